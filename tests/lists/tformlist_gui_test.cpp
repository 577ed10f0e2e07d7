// The list window and the slideshow options window: texts, the buttons that
// fill the list, the selection commands on the focused box, the options'
// OK, the batch command without a save dialog and the progress shown.
#include "lists/tformdiaporama.h"
#include "lists/tformlist.h"

#include "core/freetexts.h"
#include "core/runflags.h"
#include "core/settings.h"
#include "core/stereokinds.h"
#include "lists/batchsaver.h"
#include "lists/slideshow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

namespace {

// Exercises the list window TFormList together with the options window TFormDiaporama, which owns
// the tdiaporama the list shows. The fixture saves the global Settings and restores them, and
// clears gBusy, after each test; it names the stereo kinds before any window exists and replaces
// the file dialog, message box and yes/no question with lambdas that record titles, folders and
// texts, so tests can feed answers and compare what was asked. Tests then drive button handlers,
// mouse clicks on the list boxes and batch progress, and check the list's data, the boxes and the
// window title, which ends with the current kind's name.
struct ListWindow : ::testing::Test {
    // Copied when the fixture is built, before the test changes anything; TearDown writes it back.
    tsettings saved = Settings;
    // The kinds' names exist before any window, as at start-up.
    bool named = (InitStereoKinds(), true);
    TFormDiaporama options;
    // Built in SetUp over options; declared after it, so it is destroyed before options.
    std::unique_ptr<TFormList> form;
    QStringList asked; // title | folder of each open dialog
    QStringList answer;
    QStringList messages;

    void SetUp() override {
        form = std::make_unique<TFormList>(options);
        // Each dialog records "title|folder" and returns answer, the paths the test set
        // beforehand.
        form->AskFiles = [this](const QString& t, const QString& f, const QString&, bool) {
            asked << t + "|" + f;
            return answer;
        };
        options.MessageBox = [this](const QString& text, const QString& caption) {
            messages << caption + ": " + text;
        };
        options.AskYesNo = [](const QString&, const QString&) {};
    }
    void TearDown() override {
        Settings = saved;
        gBusy = false;
    }
    tdiaporama& list() { return options.Diaporama; }
};

} // namespace

TEST_F(ListWindow, ControlsCarryTheirTexts) {
    EXPECT_EQ(form->objectName(), "FormList");
    // At start the title is "Liste:" followed by the name of kind 0.
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Liste:") + StereoKindNames[0]);
    EXPECT_EQ(form->SpeedButtonSplit->text(), ">> Split >>");
    EXPECT_EQ(form->SpeedButtonSplit->toolTip(),
              QString::fromUtf8("Déplace un Fichier sur 2 dans la Liste de Droite"));
    EXPECT_EQ(form->DupliquerSelection1->shortcut(), QKeySequence("Ctrl+D"));
    EXPECT_EQ(form->EchangerSelection->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(form->SupprimerSelection->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(form->InverserSelection->shortcut(), QKeySequence("Ctrl+I"));
    EXPECT_EQ(options.objectName(), "FormDiaporama");
    EXPECT_EQ(options.windowTitle(), "Liste");
    EXPECT_EQ(options.FileTypeButtons->buttons().size(), 8);
    // The eighth button, index 7, carries the name of kind 10, so button index and kind number
    // differ.
    EXPECT_EQ(options.FileTypeButtons->button(7)->text(), StereoKindNames[10]);
}

TEST_F(ListWindow, LeftViewsAfterParameterFilesSwitchToPairsAndKeepTheList) {
    Settings.OpenDirPrm = "/prm";
    Settings.OpenDirL = "/left";
    answer = {"/prm/a.prm"};
    // Parameter files set kind 10; adding left views then switches to pairs, kind 1, and the
    // parameter file stays as the first left entry.
    form->SpeedButtonParamClick();
    EXPECT_EQ(list().ListKind, 10);
    answer = {"/left/l0.jpg", "/left/l1.jpg"};
    form->SpeedButtonLeftClick();
    EXPECT_EQ(list().ListKind, 1);
    EXPECT_EQ(list().ListL, (QStringList{"/prm/a.prm", "/left/l0.jpg", "/left/l1.jpg"}));
    EXPECT_EQ(asked, (QStringList{QString::fromUtf8("Ouvrir : Fichier de Paramètres|/prm"),
                                  "Ouvrir : Vue Gauche|/left"}));
    EXPECT_EQ(form->ListBoxL->count(), 3);
    EXPECT_EQ(form->LabelCounts->text(), "Gauche : 3   Droite : 0");
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Liste:") + StereoKindNames[1]);
}

TEST_F(ListWindow, StereoButtonUsesTheRememberedKindWhenTheChoiceIsCancelled) {
    Settings.DragDropFileType = 2; // crossed
    Settings.OpenDirSX = "/x";
    // -1 stands for a cancelled choice: the remembered kind 2 is used, and OpenDirSX is the folder
    // offered.
    form->AskStereoKind = [](int) { return -1; };
    answer = {"/x/1.jpg"};
    form->SpeedButtonStereoClick();
    EXPECT_EQ(list().ListKind, 2);
    EXPECT_EQ(asked, QStringList{QString::fromUtf8("Ouvrir : Stéréo Croisée|/x")});
    EXPECT_EQ(list().ListL, QStringList{"/x/1.jpg"});
    // A chosen kind is remembered.
    form->AskStereoKind = [](int) { return 5; };
    form->SpeedButtonStereoClick();
    EXPECT_EQ(Settings.DragDropFileType, 5);
    EXPECT_EQ(list().ListKind, 5);
}

TEST_F(ListWindow, SelectionCommandsActOnlyOnTheBoxPressedLast) {
    list().ListL = {"a", "b", "c", "d", "e"};
    list().ListR = {"r0"};
    form->RefreshLists();
    form->show();
    form->ListBoxL->item(1)->setSelected(true);
    // A selection made in code is not enough; the command waits for a mouse press in a box.
    form->DupliquerSelection1Click(); // no box was pressed yet
    EXPECT_EQ(list().ListL.size(), 5);
    // Clicks go to the viewport at the item's centre; Ctrl adds row 3 to row 1.
    auto click = [](QListWidget* box, int row, Qt::KeyboardModifiers keys) {
        QTest::mouseClick(box->viewport(), Qt::LeftButton, keys,
                          box->visualItemRect(box->item(row)).center());
    };
    click(form->ListBoxL, 1, Qt::NoModifier);
    click(form->ListBoxL, 3, Qt::ControlModifier);
    form->DupliquerSelection1Click();
    EXPECT_EQ(list().ListL, (QStringList{"a", "b", "c", "d", "b", "d", "e"}));
    EXPECT_EQ(form->ListBoxL->count(), 7);
    // Delete acts on the right box once it was pressed.
    click(form->ListBoxR, 0, Qt::NoModifier);
    form->SupprimerSelectionClick();
    EXPECT_TRUE(list().ListR.isEmpty());
    // The left box is left alone, though rows 1 and 3 of it were pressed earlier.
    EXPECT_EQ(list().ListL.size(), 7);
}

TEST_F(ListWindow, OptionsOkMakesTheListReadyWithItsValues) {
    list().ListKind = 7; // not offered: the first kind is taken
    options.FormShow();
    EXPECT_EQ(list().ListKind, 0);
    options.FileTypeButtons->button(7)->setChecked(true);
    options.EditParams->setText(" /p/all.prm ");
    options.EditInterval->setText("abc");
    // A walk position set before OK is reset to 0 by it.
    list().IndexL = 4;
    options.BitBtnOkClick();
    EXPECT_TRUE(list().Ready);
    EXPECT_EQ(list().ListKind, 10);
    EXPECT_EQ(list().ParamsFile, "/p/all.prm");
    EXPECT_EQ(list().Interval, 100); // not a number
    EXPECT_EQ(list().IndexL, 0);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Liste:") + StereoKindNames[10]);
    // The loop box writes Loop at once, without another OK.
    options.CheckBoxBoucle->setChecked(true);
    EXPECT_TRUE(list().Loop);
}

TEST_F(ListWindow, BatchWithoutTheSaveDialogSaysSoAndSavesNothing) {
    SetBatchSaver(nullptr);
    list().ListL = {"a", "b"};
    // The options window closes with OK at once.
    QTimer::singleShot(0, &options, [this] { options.BitBtnOkClick(); });
    // The zero-delay timer fires while SaveBatchCommand waits on the options window and presses
    // OK; the batch then finds no saver and stops with gBusy clear and Timer1 idle.
    options.SaveBatchCommand();
    EXPECT_TRUE(list().Ready);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Diaporama: ") + FreeText("BatchSaverMissing")});
    EXPECT_FALSE(gBusy);
    EXPECT_FALSE(options.Timer1->isActive());
}

TEST_F(ListWindow, BatchProgressShowsCountAndFile) {
    // The label reads "done / total  file" with two spaces before the file; the bar's value and
    // maximum follow done and total.
    form->ShowProgress(12, 240, "/v/a.jpg");
    EXPECT_EQ(form->LabelProgress->text(), "12 / 240  /v/a.jpg");
    EXPECT_EQ(form->ProgressBatch->value(), 12);
    EXPECT_EQ(form->ProgressBatch->maximum(), 240);
    // Zero done with no file empties the label.
    form->ShowProgress(0, 240, QString());
    EXPECT_TRUE(form->LabelProgress->text().isEmpty());
}

namespace {

// Logs names, parameter reads and loads in call order, so a test can compare the whole sequence.
struct RecordingDisplay : tlistdisplay {
    QStringList calls;
    void SetFileNames(const QString& l, const QString& r, int kind) override {
        calls << QStringLiteral("names %1|%2 %3").arg(l, r).arg(kind);
    }
    void ReadParamFile(const QString& f, bool) override { calls << "prm " + f; }
    void LoadViews(int kind) override { calls << QStringLiteral("load %1").arg(kind); }
    void Refresh() override {}
};

} // namespace

TEST_F(ListWindow, DoubleClickShowsThatPair) {
    RecordingDisplay display;
    options.SetDisplay(&display);
    list().ListKind = 1;
    list().ListL = {"/v/l0.jpg", "/v/l1.jpg"};
    list().ListR = {"/v/r0.jpg", "/v/r1.jpg"};
    form->RefreshLists();
    form->show();
    QListWidget* box = form->ListBoxR;
    const QPoint at = box->visualItemRect(box->item(1)).center();
    // A double click is a press and release, then the double press.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, at);
    // A double click on right row 1 sets IndexL to 1 and shows pair 1 from both columns, names
    // first, then the load.
    EXPECT_EQ(display.calls, (QStringList{"names /v/l1.jpg|/v/r1.jpg 1", "load 1"}));
    EXPECT_EQ(list().IndexL, 1);
    // Detached before the local display goes out of scope.
    options.SetDisplay(nullptr);
}

TEST_F(ListWindow, DragToTheOtherBoxMovesTheSelection) {
    list().ListL = {"a", "b", "c"};
    list().ListR = {"x"};
    form->RefreshLists();
    form->ListBoxL->item(0)->setSelected(true);
    form->ListBoxL->item(2)->setSelected(true);
    // Left rows 0 and 2, selected in the widget, move in row order before row 0 of the right box.
    form->DropFromBox(form->ListBoxL, form->ListBoxR, 0);
    EXPECT_EQ(list().ListL, QStringList{"b"});
    EXPECT_EQ(list().ListR, (QStringList{"a", "c", "x"}));
    EXPECT_EQ(form->ListBoxR->count(), 3);
}

TEST_F(ListWindow, TheSortersPairsFillTheListWhichIsShown) {
    list().ListKind = 2;
    list().ListL = {"/o/x.jpg"};
    // A kind-2 list is replaced by the two pairs, the kind becomes 1 and the window is shown.
    form->TakePairs({"/p/a_L.jpg", "/p/b_L.jpg"}, {"/p/a_R.jpg", "/p/b_R.jpg"});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(list().ListKind, 1);
    ASSERT_EQ(form->ListBoxL->count(), 2);
    EXPECT_EQ(form->ListBoxL->item(1)->text(), "/p/b_L.jpg");
    EXPECT_EQ(form->ListBoxR->item(0)->text(), "/p/a_R.jpg");
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Liste:") + StereoKindNames[1]);
}

TEST_F(ListWindow, TheBatchsProgressComesInFrontAtEveryEntry) {
    EXPECT_FALSE(form->isVisible());
    // Progress brings a hidden window back.
    form->ShowProgress(1, 12, "/v/a.jpg");
    EXPECT_TRUE(form->isVisible()) << "the progress and its Stop are shown";
    form->hide();
    form->ShowProgress(4, 12, "/v/d.jpg");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->LabelProgress->text(), "4 / 12  /v/d.jpg");
    // Never kept above everything: the batch's questions must come above it.
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The end of the batch, 0 done with no file, does not hide the window.
    form->ShowProgress(0, 12, QString());
    EXPECT_TRUE(form->isVisible()) << "the list stays open for the final message";
}
