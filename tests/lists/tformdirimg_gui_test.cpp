// The pair sorter window: opening a folder, the middle bar that runs both
// sides, the confirmation of deletion on each side, greying and swapping.
#include "lists/tformdirimg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

// Exercises TFormDirImg, which shows a left and a right folder of images side by side, each side
// holding its Data (entries, selection, folder) along with its list box, buttons and labels. Its
// file picker and confirmation box are replaced by lambdas, so the tests run without dialogs: the
// fixture writes three 8×6 bitmaps on the left and two 5×4 on the right, and Open answers the
// picker with a chosen path. The tests check how selection, the middle buttons that act on both
// sides, deletion with confirmation, swapping and the Ok hand-over of checked pairs keep both
// sides and their widgets in step.
struct Sorter : ::testing::Test {
    QTemporaryDir left, right;
    TFormDirImg form;
    QStringList confirmations;
    bool yes = true;

    void SetUp() override {
        for (const char* n : {"l1.bmp", "l2.bmp", "l3.bmp"}) Picture(left, n, 8, 6);
        for (const char* n : {"r1.bmp", "r2.bmp"}) Picture(right, n, 5, 4);
        // Each confirmation is logged as "caption: text" and answered with yes, so a test refuses
        // by setting it false.
        form.Confirm = [this](const QString& text, const QString& caption) {
            confirmations << caption + ": " + text;
            return yes;
        };
    }
    // ASSERT_TRUE in a void helper only returns from the helper; the test itself carries on.
    static void Picture(QTemporaryDir& dir, const char* name, int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::gray);
        ASSERT_TRUE(image.save(dir.filePath(name), "BMP"));
    }
    void Open(TFormDirImg::tside& side, const QString& chosen) {
        // The picker ignores its arguments and returns chosen; a path to no file, such as
        // .../Images, still loads that folder with its first entry selected.
        form.PickFile = [chosen](const QString&, const QString&, const QString&) { return chosen; };
        form.OpenFolder(side);
    }
};

} // namespace

TEST_F(Sorter, OpeningTheRightFolderFirstSelectsTheChosenFile) {
    QStringList titles;
    form.PickFile = [&](const QString& t, const QString&, const QString& name) {
        titles << t + "|" + name;
        return right.filePath("r2.bmp");
    };
    form.OpenFolder(form.R);
    EXPECT_EQ(titles, QStringList{QString::fromUtf8("Choisissez le Répertoire Droit|Images")});
    // The chosen r2.bmp is entry 1 of 2, and the position label counts from 1.
    EXPECT_EQ(form.R.Data.Count(), 2);
    EXPECT_EQ(form.R.Data.Selected, 1);
    EXPECT_EQ(form.R.CheckListBox->currentRow(), 1);
    EXPECT_EQ(form.R.StatusPosition->text(), "2/2");
    // The label shows the selected picture's size; an empty side shows w=0 h=0.
    EXPECT_EQ(form.R.LabelInfo->text(), "w=5 h=4");
    EXPECT_EQ(form.L.Data.Count(), 0);
    EXPECT_EQ(form.L.LabelInfo->text(), "w=0 h=0");
}

TEST_F(Sorter, MiddleNextIsDisabledAsSoonAsOneSideIsAtItsEnd) {
    Open(form.L, left.filePath("Images"));
    Open(form.R, right.filePath("Images"));
    EXPECT_TRUE(form.ToolButtonNextM->isEnabled());
    // L has three entries and R two: one step puts both on row 1, R's last, so the middle Next is
    // disabled although L's own Next is not.
    form.ToolButtonNextM->click();
    EXPECT_EQ(form.L.Data.Selected, 1);
    EXPECT_EQ(form.R.Data.Selected, 1);
    EXPECT_FALSE(form.ToolButtonNextM->isEnabled());
    EXPECT_TRUE(form.L.ToolButtonN->isEnabled());
    form.Next(form.R); // next on the last keeps it
    EXPECT_EQ(form.R.Data.Selected, 1);
}

TEST_F(Sorter, DelPressesGreyOrDeleteOnEachSide) {
    Open(form.L, left.filePath("l3.bmp"));
    Open(form.R, right.filePath("r2.bmp"));
    // A left press greys the entry.
    QTest::mousePress(form.L.ToolButtonDel, Qt::LeftButton);
    EXPECT_FALSE(form.L.Data.Entries[2].enabled);
    EXPECT_TRUE(confirmations.isEmpty());
    // Another button on the middle Del asks on each side in turn.
    QTest::mousePress(form.ToolButtonDelM, Qt::RightButton);
    // The texts name each side's row, 2 then 1; after both deletions L moves to row 1 and R has
    // one entry left.
    EXPECT_EQ(confirmations, (QStringList{"Delete: Ligne: 2", "Delete: Ligne: 1"}));
    EXPECT_EQ(form.L.Data.Count(), 2);
    EXPECT_EQ(form.L.Data.Selected, 1);
    EXPECT_EQ(form.R.Data.Count(), 1);
    // No: nothing goes.
    yes = false;
    // false is the non-left-button path, which asks before deleting; the refusal leaves R as it
    // was.
    form.DelPressed(form.R, false);
    EXPECT_EQ(form.R.Data.Count(), 1);
}

TEST_F(Sorter, SwapExchangesBothSidesAndTheirPictures) {
    Open(form.L, left.filePath("l2.bmp"));
    Open(form.R, right.filePath("r1.bmp"));
    // Both sides trade their data: L now holds R's two entries, with row 0 selected and a 5×4
    // picture, and R holds L's three with l2.bmp on row 1.
    form.ToolButtonSwapClick();
    EXPECT_EQ(form.L.Data.Count(), 2);
    EXPECT_EQ(form.L.Data.Selected, 0);
    EXPECT_EQ(form.R.Data.Selected, 1);
    EXPECT_EQ(form.L.LabelInfo->text(), "w=5 h=4");
    EXPECT_EQ(form.R.CheckListBox->item(1)->text(), "l2.bmp");
}

TEST_F(Sorter, AnEmptyFolderLeavesTheSideEmpty) {
    QTemporaryDir empty;
    Open(form.L, empty.filePath("Images"));
    EXPECT_EQ(form.L.Data.Count(), 0);
    // With no image found, Folder is the current directory and both Del buttons are disabled.
    EXPECT_EQ(form.L.Data.Folder, QDir::currentPath());
    EXPECT_FALSE(form.L.ToolButtonDel->isEnabled());
    EXPECT_FALSE(form.ToolButtonDelM->isEnabled());
}

TEST_F(Sorter, OkHandsTheCheckedPairsOnRowByRow) {
    Open(form.L, left.filePath("l1.bmp"));
    Open(form.R, right.filePath("r1.bmp"));
    QList<QStringList> handed;
    QStringList told;
    form.OnPairs = [&](const QStringList& l, const QStringList& r) { handed << l << r; };
    form.Inform = [&](const QString& text, const QString&) { told << text; };

    // Nothing checked: the user is told how to mark the pairs, nothing goes on.
    form.ToolButtonOk->click();
    EXPECT_TRUE(handed.isEmpty());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QString::fromUtf8("cochez")));

    // Rows 0 and 1 checked on both sides, row 1 greyed on the left; the third
    // left entry has no partner.
    for (int row : {0, 1}) {
        form.L.CheckListBox->item(row)->setCheckState(Qt::Checked);
        form.R.CheckListBox->item(row)->setCheckState(Qt::Checked);
    }
    form.L.CheckListBox->item(2)->setCheckState(Qt::Checked);
    form.SelectRow(form.L, 1);
    form.DelPressed(form.L, /*leftButton*/ true);
    form.ToolButtonOk->click();
    // The row greyed on the left is left out although checked on both sides, and the checked left
    // row 2 has no partner, so only row 0's pair is handed over, as one left list and one right
    // list of full paths.
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed[0], QStringList{QDir(left.path()).filePath("l1.bmp")});
    EXPECT_EQ(handed[1], QStringList{QDir(right.path()).filePath("r1.bmp")});
    EXPECT_EQ(told.size(), 1);
}
