// The save dialog driven offscreen: its outputs against `orvanel-cli render`
// on the same pair and settings, bad size fields, the preview request, the
// Montage window's items, a single kind through the size dialog, every
// stored value read back after a settings round trip, the dialog as the
// batch shows it and the answers its passes keep, and the settings file's
// folder question.
#include "aids/tformsize.h"
#include "app/cli_render.h"
#include "core/jpegdefaults.h"
#include "core/paths.h"
#include "core/runflags.h"
#include "core/settings.h"
#include "core/stereokinds.h"
#include "display/alignsteps.h"
#include "display/tformmain.h"
#include "input/headlesspair.h"
#include "montage/programwindows_ui.h"
#include "montage/savedialogbatch_ui.h"
#include "montage/tformbuild2.h"
#include "montage/tformsave.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <tuple>

namespace {

// Answers every folder question with Yes and every overwrite with Cancel.
class tyesfolders : public tfolderquestions {
public:
    tcreateanswer AskCreateDirectory(const QString&) override { return tcreateanswer::Yes; }
    // The name is accepted as it is, so the folder the dialog proposes gets created.
    bool EditNewFolder(QString&) override { return true; }
    // Errors are dropped, so no message box opens.
    void ShowError(const QString&) override {}
};
class tnooverwrite : public tsavequestions {
public:
    toverwriteanswer AskOverwrite(const QString&) override { return toverwriteanswer::Cancel; }
    // No other name is given, so a file that already exists stays in place.
    bool AskOtherName(int, QString&) override { return false; }
};

// Records what the dialog asks of the preview window.
class tfakepreview : public QWidget, public tpreviewwindow {
public:
    // The target is kept so a test can ask for a new presentation through PreviewModeRequested, as
    // the preview window would.
    void SetRequestTarget(tpreviewsource* t) override { target = t; }
    int PreviewMode() const override { return mode; }
    void ShowWithCaption(const QString& c) override { captions << c; }
    // The mode of the last picture is kept, and PreviewMode reports it back to the dialog.
    void ShowPicture(const QImage& p, int m) override {
        picture = p;
        mode = m;
    }
    tpreviewsource* target = nullptr;
    int mode = 0;
    QStringList captions;
    QImage picture;
};

// A picture whose pixels all differ, so a misplaced pixel changes the file.
QImage Pattern(int w, int h, int seed) {
    // The channels mix x, y and the seed, each masked to 0..255. At x = 1, y = 0 with seed 1 the
    // pixel is (8, 3, 14), and seeds 1 and 2 make the two views differ.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y,
                         qRgb((x * 7 + seed) & 0xFF, (y * 5 + x * 3) & 0xFF,
                              ((x ^ y) * 11 + seed * 3) & 0xFF));
    return img;
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as an empty array. Callers check for empty first, so two
    // missing files are never taken as equal.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SaveDialog : public ::testing::Test {
protected:
    // Settings and JPEG defaults are kept for TearDown. Each test starts from default settings, no
    // window ratio, and the three windows registered in AppWindows, main first.
    void SetUp() override {
        saved_ = Settings;
        savedJpeg_ = JpegDefaults;
        Settings = tsettings();
        WinRatioW = WinRatioH = 0;
        ASSERT_TRUE(dir.isValid());
        main = new TFormMain();
        AppWindows.FormMain = main;
        size = new TFormSize();
        AppWindows.FormSize = size;
        form = new TFormSave();
        AppWindows.FormSave = form;
        // Scripted answers replace the dialog's question boxes and the parameter file's host, so
        // no modal box waits for a user.
        form->FolderQuestions = &folders;
        form->SaveQuestions = &overwrite;
        form->ParamHost = &params;
    }
    // Objects are deleted in the reverse order of their creation. Then the registry, the settings,
    // the JPEG defaults and the working directory taken when the fixture was built are put back.
    void TearDown() override {
        delete form;
        delete size;
        delete main;
        AppWindows = tappwindows();
        Settings = saved_;
        JpegDefaults = savedJpeg_;
        QDir::setCurrent(cwd_);
    }
    // Two pictures of w x h on disk, loaded as the command line loads them,
    // the right view turned and shifted.
    void LoadPair(int w, int h) {
        // BMP is lossless, so every pixel of Pattern reaches the loader unchanged.
        leftFile = dir.filePath("left.bmp");
        rightFile = dir.filePath("right.bmp");
        ASSERT_TRUE(Pattern(w, h, 1).save(leftFile, "BMP"));
        ASSERT_TRUE(Pattern(w, h, 2).save(rightFile, "BMP"));
        QString failed;
        theadlesshost loader(main->Pair, Settings);
        // A failed load stops the test here.
        ASSERT_TRUE(LoadPairHeadless({leftFile, rightFile, {}, -1}, main->Pair, loader, failed));
        timg& r = main->ImgRight();
        // The right view gets a stereo point at its centre, a small turn and a fractional shift,
        // so the outputs depend on the whole transform.
        r.PlacePoint(PtStereo0, w / 2.0, h / 2.0);
        r.rot = 0.03;
        r.posx = 6.5;
        r.posy = -4;
    }
    // Only `kinds` ticked, outputs under `out` named "pair".
    void Choose(std::initializer_list<int> kinds, const QString& out) {
        // Kinds without a tick box are skipped when the ticks are cleared.
        for (int k = 0; k < kStereoKindCount; ++k)
            if (form->Rows[std::size_t(k)].tick) form->Rows[std::size_t(k)].tick->setChecked(false);
        for (int k : kinds) form->Rows[std::size_t(k)].tick->setChecked(true);
        // With the base folder and the name forced, each kind lands in its own subfolder of `out`
        // as pair_<suffix>, for example out/x/pair_X.bmp for the crossed view.
        form->CheckBoxBase->setChecked(true);
        form->EditRepBase->setText(out);
        form->CheckBoxFileName->setChecked(true);
        form->EditFileName->setText("pair");
    }
    QStringList Log() {
        QStringList lines;
        for (int i = 0; i < form->ListBoxName->count(); ++i)
            lines << form->ListBoxName->item(i)->text();
        return lines;
    }
    // Both the fields and the stored user size are set, so a field that later cannot be read has a
    // stored value to fall back on.
    void Custom(int w, int h) {
        form->ComboBoxSize->setCurrentIndex(PresetCustom);
        form->EditW->setText(QString::number(w));
        form->EditH->setText(QString::number(h));
        Settings.SaveWUser = w;
        Settings.SaveHUser = h;
    }

    QTemporaryDir dir;
    TFormMain* main = nullptr;
    TFormSize* size = nullptr;
    TFormSave* form = nullptr;
    tyesfolders folders;
    tnooverwrite overwrite;
    tviewpair scratch;
    theadlesshost params{scratch, Settings};
    QString leftFile, rightFile;

private:
    tsettings saved_;
    tjpegoptions savedJpeg_;
    QString cwd_ = QDir::currentPath();
};

// The parameter false saves BMP; true saves JPEG.
class SaveDialogFormats : public SaveDialog, public ::testing::WithParamInterface<bool> {};

TEST_P(SaveDialogFormats, OutputsMatchTheCommandLineByteForByte) {
    const bool jpeg = GetParam();
    // The JPEG options as the command line sets them from the settings.
    JpegDefaults.quality = 90;
    JpegDefaults.hSubsampling = Settings.JpegHSampling;
    JpegDefaults.vSubsampling = Settings.JpegVSampling;
    LoadPair(240, 160);
    form->show();
    const QString gui = dir.filePath("gui");
    Choose({KindLeft, KindRight, KindCrossed, KindAnaglyph, KindParams}, gui);
    form->CheckBoxJPEG->setChecked(jpeg);
    form->ComboBoxSize->setCurrentIndex(2); // 320*240
    form->ComboBoxAdaptImage->setCurrentIndex(1);
    form->EditSepar->setText("10");
    // Saves without a click; the five kinds write five "Ok - " lines to the log.
    form->SpeedButtonSaveClick();
    const QStringList log = Log();
    EXPECT_EQ(log.filter("Ok - ").size(), 5) << log.join('\n').toStdString();

    // The same pair from the parameter file the dialog wrote, the same choices.
    const QString ext = jpeg ? ".jpg" : ".bmp";
    const QString prm = gui + "/prm/pair.prm";
    ASSERT_TRUE(QFile::exists(prm));
    const QString cli = dir.filePath("cli");
    // Settings are copied before the command-line run and restored after it. Its output and error
    // streams go to temporary files.
    const tsettings keep = Settings;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // The run uses the same prm file, kinds, 320x240 size, adapt mode 1, band of 10, format and
    // name that the dialog had.
    const int code = RunRenderCommand(
        {"--prm", prm, "--kinds", "L,R,X,A,Prm", "--size", "320x240", "--adapt", "1", "--sep", "10",
         "--format", jpeg ? "jpg" : "bmp", "--out", cli, "--name", "pair", "--noini"},
        out, err);
    std::fclose(out);
    std::fclose(err);
    Settings = keep;
    ASSERT_EQ(code, 0);
    for (const char* file : {"/l/pair_L", "/r/pair_R", "/x/pair_X", "/ana/pair_A"}) {
        const QByteArray a = Bytes(gui + file + ext);
        // A missing GUI file fails here, before its empty bytes could match a missing command-line
        // file.
        ASSERT_FALSE(a.isEmpty()) << file;
        EXPECT_TRUE(a == Bytes(cli + file + ext)) << file;
    }
    // The parameter files must match as well.
    EXPECT_EQ(Bytes(prm), Bytes(cli + "/prm/pair.prm"));
    // Adapt mode 1 keeps the width of 320.
    EXPECT_EQ(QImage(gui + "/x/pair_X" + ext).width(), 2 * 320 + 10);
}

// Bool runs the suite once with false and once with true.
INSTANTIATE_TEST_SUITE_P(BmpAndJpeg, SaveDialogFormats, ::testing::Bool());

TEST_F(SaveDialog, CameraKindsAndAnaglyphMethodMatchTheCommandLine) {
    JpegDefaults.quality = 90;
    JpegDefaults.hSubsampling = Settings.JpegHSampling;
    JpegDefaults.vSubsampling = Settings.JpegVSampling;
    LoadPair(240, 160);
    form->show();
    const QString gui = dir.filePath("gui");
    Choose({KindMpo, KindHsbs, KindHou, KindAnaglyph, KindParams}, gui);
    form->CheckBoxJPEG->setChecked(true);
    form->ComboBoxSize->setCurrentIndex(2); // 320*240
    // Index 3 is stored at once as AnaglyphMethod 3. The command line gets it as "dubois", and the
    // byte comparison checks that both pick the same method.
    form->ComboBoxAnaglyph->setCurrentIndex(3);
    EXPECT_EQ(Settings.AnaglyphMethod, 3);
    form->SpeedButtonSaveClick();
    const QStringList log = Log();
    EXPECT_EQ(log.filter("Ok - ").size(), 5) << log.join('\n').toStdString();

    const QString cli = dir.filePath("cli");
    const tsettings keep = Settings;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int code = RunRenderCommand({"--prm", gui + "/prm/pair.prm", "--kinds", "MPO,HSBS,HOU,A",
                                       "--size", "320x240", "--anaglyph", "dubois", "--format",
                                       "jpg", "--out", cli, "--name", "pair", "--noini"},
                                      out, err);
    std::fclose(out);
    std::fclose(err);
    Settings = keep;
    ASSERT_EQ(code, 0);
    for (const char* file :
         {"/mpo/pair_MPO.mpo", "/hsbs/pair_HSBS.jpg", "/hou/pair_HOU.jpg", "/ana/pair_A.jpg"}) {
        const QByteArray a = Bytes(gui + file);
        ASSERT_FALSE(a.isEmpty()) << file;
        EXPECT_TRUE(a == Bytes(cli + file)) << file;
    }
    // The half-width frame is the dialog's whole size.
    EXPECT_EQ(QImage(gui + "/hsbs/pair_HSBS.jpg").size(), QSize(320, 240));
}

TEST_F(SaveDialog, BadSizeFieldsFallBackOrFailWithACause) {
    LoadPair(120, 80);
    const QString out = dir.filePath("bad");
    Choose({KindCrossed}, out);
    Custom(200, 100);
    // "2OO" holds the letter O, not zeros, so the field cannot be read.
    form->EditW->setText("2OO");
    form->EditSepar->setText("-4");
    form->SpeedButtonSaveClick();
    // The letters fall back on the stored user width, the band on its own.
    EXPECT_EQ(form->EditW->text(), "    200");
    // 400 = 2 x 200 with nothing between the views, so the -4 band adds no width.
    EXPECT_EQ(QImage(out + "/x/pair_X.bmp").size(), QSize(400, 100));

    Custom(200000, 100000);
    Choose({KindAnaglyph}, out);
    form->SpeedButtonSaveClick();
    const QStringList log = Log();
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log[1], "Error!!! - File not Save");
    EXPECT_TRUE(log[2].contains("over the limit")) << log[2].toStdString();
    EXPECT_FALSE(QFile::exists(out + "/ana/pair_A.bmp"));

    // A zero width fails the same way and writes nothing.
    Custom(0, 100);
    form->SpeedButtonSaveClick();
    EXPECT_TRUE(Log().contains("Error!!! - File not Save"));
    EXPECT_FALSE(QFile::exists(out + "/ana/pair_A.bmp"));
}

TEST_F(SaveDialog, ReturnSavesAndCloseGivesTheResult) {
    // The Save button is the dialog's default button, so Return in a field clicks it.
    EXPECT_TRUE(form->SpeedButtonSave->isDefault());
    EXPECT_EQ(form->windowTitle(), "Sauvegarde");
    form->show();
    int saves = 0;
    // Counts clicks from here on, after the dialog is up.
    QObject::connect(form->SpeedButtonSave, &QPushButton::clicked, [&] { ++saves; });
    form->EditFileName->setFocus();
    QTest::keyClick(form->EditFileName, Qt::Key_Return);
    EXPECT_EQ(saves, 1);
    // Fermer hides the dialog and leaves it Rejected; close() after a new show leaves it Accepted.
    form->SpeedButtonCancel->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    form->show();
    form->close();
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(SaveDialog, PreviewComposesTheAskedPresentation) {
    tfakepreview view;
    AppWindows.FormView = &view;
    // With no pair loaded, the preview only gets the caption "Image vide!".
    form->MsgPreview(2);
    EXPECT_EQ(view.captions, QStringList{"Image vide!"});

    LoadPair(120, 80);
    // The right view's turn and shift are cleared, so the frame size follows directly from the
    // pictures: 2 x 120 + 6 by 80 at real size with a band of 6.
    main->ImgRight().rot = 0;
    main->ImgRight().posx = main->ImgRight().posy = 0;
    form->ComboBoxSize->setCurrentIndex(PresetReal);
    form->EditSepar->setText("6");
    form->MsgPreview(2);
    EXPECT_EQ(view.target, form);
    EXPECT_EQ(view.captions.last(), "Préparation de l'image en cours...");
    EXPECT_EQ(view.picture.size(), QSize(2 * 120 + 6, 80));
    EXPECT_EQ(view.mode, 2);

    // Asked again by the preview window, in its over-under presentation.
    view.target->PreviewModeRequested(4);
    EXPECT_EQ(view.picture.size(), QSize(120, 2 * 80 + 6));
    view.picture = QImage();
    // Mode 5 leaves the picture unset.
    form->MsgPreview(5);
    EXPECT_TRUE(view.picture.isNull());
    AppWindows.FormView = nullptr;
}

TEST_F(SaveDialog, SingleKindThroughTheSizeDialog) {
    LoadPair(300, 200);
    auto* montage = new TFormBuild2();
    AppWindows.FormBuild2 = montage;
    const QString file = dir.filePath("one_P.bmp");
    Settings.AutoCrop = true;
    // Fires once the size dialog's modal loop runs, chooses 640*480 with a band of 12 and confirms
    // it.
    QTimer::singleShot(0, size, [this] {
        size->ComboBox1->setCurrentIndex(2); // 640*480
        size->Edit1->setValue(12);
        size->BitBtnOk->click();
    });
    // The size dialog's title is the target file, and its source is 0.
    EXPECT_TRUE(montage->SaveKindWithSize(KindParallel, file));
    EXPECT_EQ(size->windowTitle(), file);
    EXPECT_EQ(size->SizeSource, 0);
    // The frame fits inside 640 x 480, centred.
    EXPECT_EQ(QImage(file).size(), QSize(2 * 640 + 12, 480));

    const QString automatic = dir.filePath("auto_L.bmp");
    QTimer::singleShot(0, size, [this] {
        // Index 0 asks for the automatic window. ShowAutoWindowSize reports that size as doubles,
        // so it is compared after rounding.
        size->ComboBox1->setCurrentIndex(0);
        size->BitBtnOk->click();
    });
    EXPECT_TRUE(montage->SaveKindWithSize(KindLeft, automatic));
    // The automatic window of the turned and shifted pair.
    double w = 0, h = 0;
    montage->ShowAutoWindowSize(w, h);
    EXPECT_EQ(QImage(automatic).size(), QSize(qRound(w), qRound(h)));

    // Cancelling the size dialog makes SaveKindWithSize return false and write nothing.
    QTimer::singleShot(0, size, [this] { size->BitBtnCancel->click(); });
    EXPECT_FALSE(montage->SaveKindWithSize(KindLeft, dir.filePath("never.bmp")));
    EXPECT_FALSE(QFile::exists(dir.filePath("never.bmp")));
    delete montage;
    AppWindows.FormBuild2 = nullptr;
}

TEST_F(SaveDialog, MontageItemsShowTheDialogAndItsPreview) {
    LoadPair(120, 80);
    tfakepreview view;
    AppWindows.FormView = &view;
    auto* montage = new TFormBuild2();
    AppWindows.FormBuild2 = montage;
    // Ctrl+T shows the dialog, switches the Montage window to its save tab and remembers item 8 as
    // the last save.
    QAction* multi = montage->Action("MenuSave_Multi");
    ASSERT_TRUE(multi->isEnabled());
    EXPECT_EQ(multi->shortcut(), QKeySequence("Ctrl+T"));
    multi->trigger();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(montage->PageControl1->currentIndex(), int(TabSave));
    EXPECT_EQ(Settings.DefSaveIndex, 8);

    // Ctrl+S repeats the remembered item: the dialog again, on the save tab.
    form->hide();
    montage->PageControl1->setCurrentIndex(0);
    // The repeat reopens the dialog after it was hidden and the tab was moved to 0.
    montage->MenuFile_SaveCurrentMenu();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(montage->PageControl1->currentIndex(), int(TabSave));

    // The preview item keeps the preview window's current mode, 8, and sends it a picture with the
    // dialog as its target.
    view.mode = 8;
    montage->Action("MenuFile_Preview")->trigger();
    EXPECT_EQ(view.target, form);
    EXPECT_EQ(view.mode, 8);
    EXPECT_FALSE(view.picture.isNull());
    delete montage;
    AppWindows.FormBuild2 = nullptr;
    AppWindows.FormView = nullptr;
}

// "Enregistrer la Vue Gauche" asks for both views' files; cancelling the
// first still asks for the second, which the size dialog then writes.
TEST_F(SaveDialog, LeftViewItemAsksForBothFiles) {
    InitStereoKinds();
    LoadPair(90, 60);
    main->ImgRight().rot = 0;
    main->ImgRight().posx = main->ImgRight().posy = 0;
    auto* montage = new TFormBuild2();
    AppWindows.FormBuild2 = montage;
    const QString right = dir.filePath("right_R.bmp");
    QStringList titles;
    QTimer answer;
    // Every 10 ms the active modal widget is checked. The first file dialog is rejected, the
    // second is given the right view's path, and the size dialog is confirmed.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            titles << files->windowTitle();
            if (titles.size() == 1) {
                files->reject();
            } else {
                // selectFile leaves a focused name field as it is: type the name.
                if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(right);
                else
                    files->selectFile(right);
                static_cast<QDialog*>(files)->accept();
            }
        } else if (modal == size) {
            size->BitBtnOk->click();
        }
    });
    // The timer is started before the trigger, since trigger() returns only after the modal
    // dialogs close; it fires inside their loops.
    answer.start(10);
    montage->Action("MenuSave_L")->trigger();
    answer.stop();
    EXPECT_EQ(titles, QStringList({"Enregistrer Vue Gauche", "Enregistrer Vue Droite"}));
    // The right view, unturned and unshifted, is written at its own 90 x 60.
    EXPECT_EQ(QImage(right).size(), QSize(90, 60));
    // The left-view item is remembered as save item 0, and a BMP name leaves SaveJpeg off.
    EXPECT_EQ(Settings.DefSaveIndex, 0);
    EXPECT_FALSE(Settings.SaveJpeg);
    delete montage;
    AppWindows.FormBuild2 = nullptr;
}

// A settings writer over no windows.
class tnowindows : public twindowlist {
public:
    // With no windows, saving and loading the settings touch no window geometry.
    int WindowCount() const override { return 0; }
    QString WindowName(int) const override { return {}; }
    bool WindowVisible(int) const override { return false; }
    QRect WindowBounds(int) const override { return {}; }
    void ApplyWindow(int, bool, const QRect*) override {}
    void SetWindowMarker(int, int) override {}
};

TEST_F(SaveDialog, StoredValuesReadBackAfterTheSettingsFile) {
    LoadPair(120, 80);
    form->show();
    Choose({KindLeft, KindParallel, KindDouble}, dir.filePath("base"));
    form->EditFileName->setText("holiday");
    // A backslashed folder on one row and a changed suffix on another must both come back
    // unchanged.
    form->Rows[KindParallel].folder->setText("E:\\stereo\\p");
    form->Rows[KindDouble].suffix->setText("_GDG");
    form->CheckBoxJPEG->setChecked(true);
    form->CheckBoxCentre->setChecked(false);
    form->CheckBoxRatio->setChecked(false);
    form->ComboBoxAdaptImage->setCurrentIndex(2);
    form->ComboBoxSource->setCurrentIndex(1);
    Custom(700, 500);
    form->EditSepar->setText("12");
    // Writes the dialog's fields into Settings; Values is the snapshot compared after the round
    // trip.
    form->StoreDialogValues();
    const tsavevalues before = form->Values();
    const tsettings stored = Settings;

    // The settings file goes under the temporary folder, with a 1920 x 1080 screen.
    const tsettingsenv env{dir.filePath("kvtq/orvanel.ini"), QSize(1920, 1080), ".", ",", QRect()};
    tnowindows windows;
    ASSERT_TRUE(SaveSettings(Settings, windows, env));
    // Settings are reset to defaults before loading, so every compared value comes from the file.
    Settings = tsettings();
    LoadSettings(Settings, windows, env);

    // A new dialog reads the loaded settings, and AppWindows is pointed at it instead of the
    // deleted one.
    delete form;
    form = new TFormSave();
    AppWindows.FormSave = form;
    form->show();
    const tsavevalues after = form->Values();
    EXPECT_EQ(after.naming.Ticked, before.naming.Ticked);
    EXPECT_EQ(after.naming.Folder, before.naming.Folder);
    EXPECT_EQ(after.naming.Suffix, before.naming.Suffix);
    EXPECT_EQ(std::tie(after.naming.RepBase, after.naming.FileName, after.naming.Rename,
                       after.ForceBase, after.naming.Jpeg),
              std::tie(before.naming.RepBase, before.naming.FileName, before.naming.Rename,
                       before.ForceBase, before.naming.Jpeg));
    EXPECT_EQ(std::tie(after.Centre, after.KeepRatio, after.Adapt, after.Source),
              std::tie(before.Centre, before.KeepRatio, before.Adapt, before.Source));
    // Storing the fresh dialog changes no setting.
    form->StoreDialogValues();
    EXPECT_EQ(std::tie(Settings.SaveWUser, Settings.SaveHUser, Settings.SaveSUser,
                       Settings.DirFileName, Settings.DirBase, Settings.AutoCrop),
              std::tie(stored.SaveWUser, stored.SaveHUser, stored.SaveSUser, stored.DirFileName,
                       stored.DirBase, stored.AutoCrop));
}

// Counts every question and answers from a script.
class tcounting : public tfolderquestions, public tsavequestions {
public:
    // Answers are taken from the front of each queue. When a queue is empty, folder questions get
    // Yes and overwrite questions get Cancel.
    std::deque<tcreateanswer> create;
    std::deque<toverwriteanswer> overwrite;
    int createAsked = 0, overwriteAsked = 0, otherName = 0;
    // Holds each path the overwrite question was asked for, printed when a count is off.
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
    toverwriteanswer AskOverwrite(const QString& path) override {
        ++overwriteAsked;
        overwritePaths << path;
        if (overwrite.empty()) return toverwriteanswer::Cancel;
        const toverwriteanswer a = overwrite.front();
        overwrite.pop_front();
        return a;
    }
    // Counted and declined, so no other name is used.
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
    // The name is accepted unchanged; only the count matters.
    bool AskSaveParamName(QString&) override {
        ++dialogs;
        return true;
    }
};

// The dialog as the batch shows it: every question counted and answered
// from a script.
class SaveBatch : public SaveDialog {
protected:
    // The scripted answers and the counted host replace the base fixture's ones after its SetUp
    // has built the dialog.
    void SetUp() override {
        SaveDialog::SetUp();
        form->FolderQuestions = &asked;
        form->SaveQuestions = &asked;
        form->ParamHost = &countedParams;
    }
    // Shows the dialog for the batch and does `act` once it is up.
    bool RunForBatch(const std::function<void()>& act) {
        // The zero-delay shot runs inside ExecuteForBatch's modal loop. It records the button's
        // caption while the dialog is up, then acts on the dialog.
        QTimer::singleShot(0, form, [this, act] {
            captionWhileShown = form->SpeedButtonSave->text();
            act();
        });
        // True when the batch is to start.
        return form->ExecuteForBatch();
    }

    tcounting asked;
    tcountingparams countedParams{scratch, Settings};
    QString captionWhileShown;
};

TEST_F(SaveBatch, OnlyTheDialogsOwnButtonStartsTheBatch) {
    struct tcase {
        const char* name;
        std::function<void(TFormSave*)> act;
        bool starts;
    };
    // The Save button and Return start the batch; Fermer, the close button and Escape do not.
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
        // While shown for the batch, the Save button reads "Lancer le traitement par lots". Its
        // own caption is back afterwards, and the dialog is hidden in every case.
        EXPECT_EQ(captionWhileShown, QString::fromUtf8("Lancer le traitement par lots")) << c.name;
        EXPECT_EQ(form->SpeedButtonSave->text(), saveCaption) << c.name;
        EXPECT_FALSE(form->isVisible()) << c.name;
    }
    // Nothing was saved by choosing.
    EXPECT_TRUE(form->LastReport().log.isEmpty());
    // Shown by the Montage window afterwards, its button saves again.
    LoadPair(64, 48);
    form->show();
    Choose({KindLeft}, dir.filePath("after"));
    form->SpeedButtonSave->click();
    // Outside a batch the button saves at once and the dialog stays up.
    EXPECT_TRUE(QFile::exists(dir.filePath("after/l/pair_L.bmp")));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(SaveBatch, YesToAllOnTheFirstPairCoversTheRestAndNoFileDialogOpens) {
    LoadPair(64, 48);
    form->show();
    const QString out = dir.filePath("out");
    Choose({KindLeft, KindCrossed, KindParams}, out);
    form->SpeedButtonSaveClick(); // every output exists from now on
    form->hide();
    ASSERT_TRUE(QFile::exists(out + "/prm/pair.prm"));
    const int dialogsBefore = countedParams.dialogs;

    tsavedialogbatch saver(form);
    QTimer::singleShot(0, form, [this] { form->SpeedButtonSave->click(); });
    // The scripted click answers the options dialog, so the batch starts.
    ASSERT_TRUE(saver.AskSaveOptions());
    // The counters are cleared so only the batch's questions are counted.
    asked.overwriteAsked = 0;
    asked.overwritePaths.clear();
    // The parameter file first, then the pictures: "Oui à tout" to each.
    asked.overwrite = {toverwriteanswer::YesToAll, toverwriteanswer::YesToAll};
    for (int pairNo = 0; pairNo < 4; ++pairNo) {
        QStringList log;
        // Four pairs write three outputs each, yet only two questions are asked: one YesToAll for
        // the parameter file and one for the pictures, each covering every later pair.
        ASSERT_TRUE(saver.SaveCurrentPair(&log)) << pairNo;
        EXPECT_EQ(log.filter("Ok - ").size(), 3) << pairNo << log.join('\n').toStdString();
    }
    EXPECT_EQ(asked.overwriteAsked, 2) << asked.overwritePaths.join('\n').toStdString();
    EXPECT_EQ(countedParams.dialogs, dialogsBefore) << "the parameter file's dialog never opens";
    EXPECT_EQ(asked.otherName, 0);

    // A new batch asks again.
    QTimer::singleShot(0, form, [this] { form->SpeedButtonSave->click(); });
    ASSERT_TRUE(saver.AskSaveOptions());
    // Three No answers, one per question. overwriteAsked is not cleared, so the count is the first
    // batch's 2 plus these 3.
    asked.overwrite = {toverwriteanswer::No, toverwriteanswer::No, toverwriteanswer::No};
    QStringList log;
    ASSERT_TRUE(saver.SaveCurrentPair(&log));
    // The parameter file and each of the two pictures.
    EXPECT_EQ(asked.overwriteAsked, 2 + 3);
    // Every file is kept, so no log line says Ok.
    EXPECT_EQ(log.filter("Ok - ").size(), 0) << log.join('\n').toStdString();
    EXPECT_EQ(asked.otherName, 0) << "No keeps the file: no dialog for another name";
    EXPECT_EQ(countedParams.dialogs, dialogsBefore);
}

TEST_F(SaveBatch, TheSettingsFilesFolderQuestionSettingIsFollowedByTheDialog) {
    struct tcase {
        const char* line;
        int questions;
    };
    // A settings file holding only that line decides whether folder creation is asked: 0 gives no
    // question, 1 gives one.
    const tcase cases[] = {{"askbeforecreatedir=0", 0}, {"askbeforecreatedir=1", 1}};
    int n = 0;
    for (const tcase& c : cases) {
        const QString ini = dir.filePath(QStringLiteral("kvtq%1/orvanel.ini").arg(n));
        QDir().mkpath(QFileInfo(ini).absolutePath());
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Writes one [Save] section with the single line.
        f.write(QByteArray("[Save]\n") + c.line + "\n");
        f.close();
        tnowindows windows;
        LoadSettings(Settings, windows, {ini, QSize(1920, 1080), ".", ",", QRect()});
        ASSERT_EQ(Settings.AskBeforeCreateDir, c.questions > 0) << c.line;

        LoadPair(64, 48);
        form->show();
        // A fresh folder per case, so its subfolders must be created.
        const QString out = dir.filePath(QStringLiteral("fresh%1").arg(n++));
        Choose({KindLeft, KindAnaglyph}, out);
        asked.createAsked = 0;
        // One YesToAll covers both kind folders, so at most one question is counted.
        asked.create = {tcreateanswer::YesToAll};
        // Ctrl+T then Return: the default button saves.
        form->activateWindow();
        QTest::keyClick(form->EditFileName, Qt::Key_Return);
        EXPECT_EQ(asked.createAsked, c.questions) << c.line;
        EXPECT_TRUE(QFile::exists(out + "/l/pair_L.bmp")) << c.line;
        EXPECT_TRUE(QFile::exists(out + "/ana/pair_A.bmp")) << c.line;
        form->hide();
    }
}

TEST_F(SaveBatch, EachPairIsSavedBesideItsOwnPicturesUnlessAFolderIsForced) {
    // Each folder holds its own p_L.bmp and p_R.bmp, a flat grey 40 x 30.
    const QString a = dir.filePath("a"), b = dir.filePath("b"), forced = dir.filePath("forced");
    for (const QString& folder : {a, b}) {
        QDir().mkpath(folder);
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(qRgb(90, 90, 90));
        ASSERT_TRUE(img.save(folder + "/p_L.bmp", "BMP"));
        ASSERT_TRUE(img.save(folder + "/p_R.bmp", "BMP"));
    }
    auto load = [this](const QString& folder) {
        QString failed;
        theadlesshost loader(main->Pair, Settings);
        return LoadPairHeadless({folder + "/p_L.bmp", folder + "/p_R.bmp", {}, -1}, main->Pair,
                                loader, failed);
    };
    ASSERT_TRUE(load(a));
    form->show();
    Choose({KindCrossed}, a);
    // With the base folder and file name unticked, outputs go beside each pair's pictures and are
    // named from both files: p_L__R_X.bmp in the x subfolder.
    form->CheckBoxBase->setChecked(false);
    form->CheckBoxFileName->setChecked(false);
    form->hide();
    tsavedialogbatch saver(form);
    QTimer::singleShot(0, form, [this] { form->SpeedButtonSave->click(); });
    ASSERT_TRUE(saver.AskSaveOptions());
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
