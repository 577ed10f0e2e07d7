// The save dialog as the batch shows it, and the settings and answers its
// passes follow: its own button starts the batch, "Fermer" and the title bar
// cancel, "Oui à tout" covers the later pairs, and the folder question
// follows the settings file's [Save] askbeforecreatedir.
#include "aids/tformsize.h"
#include "core/settings.h"
#include "core/stereokinds.h"
#include "display/tformmain.h"
#include "input/headlesspair.h"
#include "montage/programwindows_ui.h"
#include "montage/savedialogbatch_ui.h"
#include "montage/tformsave.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

// Counts every question and answers from a script.
class tcounting : public tfolderquestions, public tsavequestions {
public:
    // Answers are taken from the front of each queue. When a queue is empty, the folder question
    // answers Yes and the overwrite question answers Cancel.
    std::deque<tcreateanswer> create;
    std::deque<toverwriteanswer> overwrite;
    // Call counters that the tests reset themselves before the step they measure.
    int createAsked = 0, overwriteAsked = 0, otherName = 0;
    QStringList overwritePaths;

    tcreateanswer AskCreateDirectory(const QString&) override {
        ++createAsked;
        if (create.empty()) return tcreateanswer::Yes;
        const tcreateanswer a = create.front();
        create.pop_front();
        return a;
    }
    bool EditNewFolder(QString&) override { return true; }
    void ShowError(const QString&) override {}
    // The path is recorded so that a failing count message lists the files that were asked about.
    toverwriteanswer AskOverwrite(const QString& path) override {
        ++overwriteAsked;
        overwritePaths << path;
        if (overwrite.empty()) return toverwriteanswer::Cancel;
        const toverwriteanswer a = overwrite.front();
        overwrite.pop_front();
        return a;
    }
    // Counts the request and always declines, so a test can check that no other-name dialog was
    // needed.
    bool AskOtherName(int, QString&) override {
        ++otherName;
        return false;
    }
};

// The parameter file's own save dialog, counted.
class tcountingparams : public theadlesshost {
public:
    using theadlesshost::theadlesshost;
    int dialogs = 0;
    // Counts the dialog and accepts the name unchanged.
    bool AskSaveParamName(QString&) override {
        ++dialogs;
        return true;
    }
};

// Windows the settings file leaves alone.
class tnowindowlist : public twindowlist {
public:
    // Reports no windows, so loading the settings file has no window entries to apply.
    int WindowCount() const override { return 0; }
    QString WindowName(int) const override { return {}; }
    bool WindowVisible(int) const override { return false; }
    QRect WindowBounds(int) const override { return {}; }
    void ApplyWindow(int, bool, const QRect*) override {}
    void SetWindowMarker(int, int) override {}
};

class SaveBatch : public ::testing::Test {
protected:
    // Settings is a global: it is saved here, reset to defaults and restored in TearDown. The
    // three forms are registered in AppWindows, and the dialog's question and parameter hooks are
    // pointed at this fixture's counters before any test runs.
    void SetUp() override {
        saved_ = Settings;
        Settings = tsettings();
        ASSERT_TRUE(dir.isValid());
        main = new TFormMain();
        AppWindows.FormMain = main;
        size = new TFormSize();
        AppWindows.FormSize = size;
        form = new TFormSave();
        AppWindows.FormSave = form;
        form->FolderQuestions = &asked;
        form->SaveQuestions = &asked;
        form->ParamHost = &params;
    }
    // Forms are deleted in reverse order of creation, and AppWindows is cleared so it keeps no
    // pointers to them. The working directory is set back to the one captured when the fixture was
    // built.
    void TearDown() override {
        delete form;
        delete size;
        delete main;
        AppWindows = tappwindows();
        Settings = saved_;
        QDir::setCurrent(cwd_);
    }
    // Writes two 64x48 BMPs of different colours and loads them headlessly into the main window's
    // pair. Any failing step stops the test.
    void LoadPair() {
        const QString l = dir.filePath("left.bmp"), r = dir.filePath("right.bmp");
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(qRgb(20, 80, 140));
        ASSERT_TRUE(img.save(l, "BMP"));
        img.fill(qRgb(140, 80, 20));
        ASSERT_TRUE(img.save(r, "BMP"));
        QString failed;
        theadlesshost loader(main->Pair);
        ASSERT_TRUE(LoadPairHeadless({l, r, {}, -1}, main->Pair, loader, failed));
    }
    // Only `kinds` ticked, outputs under `out` named "pair".
    void Choose(std::initializer_list<int> kinds, const QString& out) {
        // Rows without a tick box are skipped. Everything is unticked first, so choices from an
        // earlier call do not carry over.
        for (int k = 0; k < kStereoKindCount; ++k)
            if (form->Rows[std::size_t(k)].tick) form->Rows[std::size_t(k)].tick->setChecked(false);
        for (int k : kinds) form->Rows[std::size_t(k)].tick->setChecked(true);
        form->CheckBoxBase->setChecked(true);
        form->EditRepBase->setText(out);
        form->CheckBoxFileName->setChecked(true);
        form->EditFileName->setText("pair");
    }
    // Shows the dialog for the batch and does `act` once it is up.
    bool RunForBatch(const std::function<void()>& act) {
        // The single shot fires once ExecuteForBatch's event loop runs, that is while the dialog
        // is up. The caption is taken at that moment so it can be compared with the caption after
        // return.
        QTimer::singleShot(0, form, [this, act] {
            captionWhileShown = form->SpeedButtonSave->text();
            act();
        });
        // Returns whether the dialog was left in a way that starts the batch.
        return form->ExecuteForBatch();
    }

    QTemporaryDir dir;
    TFormMain* main = nullptr;
    TFormSize* size = nullptr;
    TFormSave* form = nullptr;
    tcounting asked;
    tviewpair scratch;
    // The parameter host is built on a scratch pair, separate from the main window's pair.
    tcountingparams params{scratch};
    QString captionWhileShown;

private:
    tsettings saved_;
    QString cwd_ = QDir::currentPath();
};

TEST_F(SaveBatch, OnlyTheDialogsOwnButtonStartsTheBatch) {
    struct tcase {
        const char* name;
        std::function<void(TFormSave*)> act;
        bool starts;
    };
    // Five ways of leaving the dialog. Only the save button and Return, which triggers the default
    // button, start the batch.
    const tcase cases[] = {
        {"its default button", [](TFormSave* f) { f->SpeedButtonSave->click(); }, true},
        {"Return", [](TFormSave* f) { QTest::keyClick(f, Qt::Key_Return); }, true},
        {"Fermer", [](TFormSave* f) { f->SpeedButtonCancel->click(); }, false},
        {"the title bar's close button", [](TFormSave* f) { f->close(); }, false},
        {"Escape", [](TFormSave* f) { QTest::keyClick(f, Qt::Key_Escape); }, false},
    };
    const QString saveCaption = form->SpeedButtonSave->text();
    for (const tcase& c : cases) {
        captionWhileShown.clear();
        EXPECT_EQ(RunForBatch([&] { c.act(form); }), c.starts) << c.name;
        // While shown for the batch, the save button reads "Lancer le traitement par lots"; its
        // own caption is put back once the dialog returns.
        EXPECT_EQ(captionWhileShown, QString::fromUtf8("Lancer le traitement par lots")) << c.name;
        EXPECT_EQ(form->SpeedButtonSave->text(), saveCaption) << c.name;
        EXPECT_FALSE(form->isVisible()) << c.name;
    }
    // Nothing was saved by choosing.
    EXPECT_TRUE(form->LastReport().log.isEmpty());
    // Shown by the Montage window afterwards, its button saves again.
    LoadPair();
    // After those batch runs, a plain show and click saves at once and leaves the dialog open. The
    // left kind is written to the "l" subfolder with the "_L" suffix.
    form->show();
    Choose({KindLeft}, dir.filePath("after"));
    form->SpeedButtonSave->click();
    EXPECT_TRUE(QFile::exists(dir.filePath("after/l/pair_L.bmp")));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(SaveBatch, YesToAllOnTheFirstPairCoversTheRestAndNoFileDialogOpens) {
    LoadPair();
    form->show();
    const QString out = dir.filePath("out");
    Choose({KindLeft, KindCrossed, KindParams}, out);
    // This first save creates every output, so every later save meets existing files.
    form->SpeedButtonSaveClick(); // every output exists from now on
    form->hide();
    ASSERT_TRUE(QFile::exists(out + "/prm/pair.prm"));
    const int dialogsBefore = params.dialogs;

    // AskSaveOptions shows the dialog, and the queued click on its save button makes it return
    // true.
    tsavedialogbatch saver(form);
    QTimer::singleShot(0, form, [this] { form->SpeedButtonSave->click(); });
    ASSERT_TRUE(saver.AskSaveOptions());
    // The counters are cleared so that only the questions asked during the batch are counted.
    asked.overwriteAsked = 0;
    asked.overwritePaths.clear();
    // The parameter file first, then the pictures: "Oui à tout" to each.
    asked.overwrite = {toverwriteanswer::YesToAll, toverwriteanswer::YesToAll};
    // The same pair is saved four times. Only the first save asks: once for the parameter file and
    // once for the first picture, each answered "Oui à tout". Each save logs three "Ok - " lines,
    // one per ticked kind.
    for (int pairNo = 0; pairNo < 4; ++pairNo) {
        QStringList log;
        ASSERT_TRUE(saver.SaveCurrentPair(&log)) << pairNo;
        EXPECT_EQ(log.filter("Ok - ").size(), 3) << pairNo << log.join('\n').toStdString();
    }
    EXPECT_EQ(asked.overwriteAsked, 2) << asked.overwritePaths.join('\n').toStdString();
    EXPECT_EQ(params.dialogs, dialogsBefore) << "the parameter file's dialog never opens";
    EXPECT_EQ(asked.otherName, 0);

    // A new batch asks again.
    QTimer::singleShot(0, form, [this] { form->SpeedButtonSave->click(); });
    ASSERT_TRUE(saver.AskSaveOptions());
    // Three No answers bring three more questions, on top of the 2 already counted, for the
    // parameter file and the two pictures. No file is written.
    asked.overwrite = {toverwriteanswer::No, toverwriteanswer::No, toverwriteanswer::No};
    QStringList log;
    ASSERT_TRUE(saver.SaveCurrentPair(&log));
    // The parameter file and each of the two pictures.
    EXPECT_EQ(asked.overwriteAsked, 2 + 3);
    EXPECT_EQ(log.filter("Ok - ").size(), 0) << log.join('\n').toStdString();
    EXPECT_EQ(asked.otherName, 0) << "No keeps the file: no dialog for another name";
    EXPECT_EQ(params.dialogs, dialogsBefore);
}

TEST_F(SaveBatch, TheSettingsFilesFolderQuestionSettingIsFollowedByTheDialog) {
    struct tcase {
        const char* line;
        int questions;
    };
    // Each case writes its own settings file in a new folder, holding only the [Save] line.
    const tcase cases[] = {{"askbeforecreatedir=0", 0}, {"askbeforecreatedir=1", 1}};
    int n = 0;
    for (const tcase& c : cases) {
        const QString ini = dir.filePath(QStringLiteral("kvtq%1/orvanel.ini").arg(n));
        QDir().mkpath(QFileInfo(ini).absolutePath());
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[Save]\n") + c.line + "\n");
        f.close();
        tnowindowlist windows;
        // Loaded with an empty window list, so only the settings values are applied.
        LoadSettings(Settings, windows, {ini, QSize(1920, 1080), ".", ",", QRect()});
        ASSERT_EQ(Settings.AskBeforeCreateDir, c.questions > 0) << c.line;

        LoadPair();
        form->show();
        // A new, not yet existing output folder for each case makes creating folders necessary.
        const QString out = dir.filePath(QStringLiteral("fresh%1").arg(n++));
        Choose({KindLeft, KindAnaglyph}, out);
        asked.createAsked = 0;
        // One "Oui à tout" answer covers the later folders, so when the setting is 1 exactly one
        // question is expected.
        asked.create = {tcreateanswer::YesToAll};
        // Ctrl+T then Return: the default button saves.
        form->activateWindow();
        // Return in the file name edit triggers the default button, which saves directly without
        // the batch.
        QTest::keyClick(form->EditFileName, Qt::Key_Return);
        EXPECT_EQ(asked.createAsked, c.questions) << c.line;
        EXPECT_TRUE(QFile::exists(out + "/l/pair_L.bmp")) << c.line;
        EXPECT_TRUE(QFile::exists(out + "/ana/pair_A.bmp")) << c.line;
        form->hide();
    }
}

} // namespace

namespace {

TEST_F(SaveBatch, EachPairIsSavedBesideItsOwnPicturesUnlessAFolderIsForced) {
    const QString a = dir.filePath("a"), b = dir.filePath("b"), forced = dir.filePath("forced");
    for (const QString& folder : {a, b}) {
        QDir().mkpath(folder);
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(qRgb(90, 90, 90));
        ASSERT_TRUE(img.save(folder + "/p_L.bmp", "BMP"));
        ASSERT_TRUE(img.save(folder + "/p_R.bmp", "BMP"));
    }
    // Loads the p_L/p_R pictures of the given folder into the main window's pair.
    auto load = [this](const QString& folder) {
        QString failed;
        theadlesshost loader(main->Pair);
        return LoadPairHeadless({folder + "/p_L.bmp", folder + "/p_R.bmp", {}, -1}, main->Pair,
                                loader, failed);
    };
    ASSERT_TRUE(load(a));
    form->show();
    Choose({KindCrossed}, a);
    // With the base folder and file name unticked, outputs go beside the loaded pictures and are
    // named from them. The crossed kind lands in "x/p_L__R_X.bmp".
    form->CheckBoxBase->setChecked(false);
    form->CheckBoxFileName->setChecked(false);
    form->hide();
    tsavedialogbatch saver(form);
    QTimer::singleShot(0, form, [this] { form->SpeedButtonSave->click(); });
    ASSERT_TRUE(saver.AskSaveOptions());
    // The choices are made once, and each pair's output lands in that pair's own folder.
    for (const QString& folder : {a, b}) {
        ASSERT_TRUE(load(folder));
        QStringList log;
        ASSERT_TRUE(saver.SaveCurrentPair(&log));
        EXPECT_TRUE(QFile::exists(folder + "/x/p_L__R_X.bmp")) << log.join('\n').toStdString();
    }
    // A forced folder takes every pair.
    form->CheckBoxBase->setChecked(true);
    form->EditRepBase->setText(forced);
    QStringList log;
    ASSERT_TRUE(saver.SaveCurrentPair(&log));
    EXPECT_TRUE(QFile::exists(forced + "/x/p_L__R_X.bmp")) << log.join('\n').toStdString();
}

} // namespace
