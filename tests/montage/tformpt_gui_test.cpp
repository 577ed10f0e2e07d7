// The points table window beside a display window: what showing it lists,
// presses on its rows, rows dragged onto rows with and without Shift, typed
// cells, "Appliquer", "Annuler" and the menu command that shows it.
#include "core/runflags.h"
#include "core/settings.h"
#include "display/tformmain.h"
#include "montage/programwindows_ui.h"
#include "montage/tformbuild2.h"
#include "montage/tformpt.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Each test starts from default settings, with a main window and a points window registered in
// AppWindows. Both views hold 1024 x 768 bitmaps and the same three pairs, and FormShow has filled
// the grid once before any test body runs.
class PointsWindow : public testing::Test {
protected:
    // The current settings are kept and replaced by defaults, so stored settings or an earlier
    // test cannot change what the grid shows; TearDown puts them back.
    void SetUp() override {
        saved_ = Settings;
        Settings = tsettings();
        CurPoint = 0;
        main = new TFormMain();
        AppWindows.FormMain = main;
        pt = new TFormPt();
        AppWindows.FormPt = pt;
        // Each view is Reset after its bitmap is made and before any point is placed on it.
        for (timg* v : {&left(), &right()}) {
            v->bitmap = NewViewBitmap(1024, 768);
            v->Reset();
        }
        // Grid row = point index + 1, because row 0 is the header: pair 1 lands on row 2, pair 2
        // on row 3 and pair 3 on row 4.
        left().PlacePoint(1, 512.25, 384.5);
        right().PlacePoint(1, 500, 380);
        left().PlacePoint(2, 10, 20);
        right().PlacePoint(2, 11, 21);
        left().PlacePoint(3, 30, 40);
        right().PlacePoint(3, 31, 41);
        // Fills the grid without showing the window; tests that need row geometry call show()
        // themselves.
        pt->FormShow();
    }
    // The points window is deleted before the main window, the reverse of their creation, and only
    // then is AppWindows emptied.
    void TearDown() override {
        delete pt;
        delete main;
        AppWindows = tappwindows();
        Settings = saved_;
        CurPoint = 0;
    }
    timg& left() { return main->ImgLeft(); }
    timg& right() { return main->ImgRight(); }
    QString cell(int row, int col) { return pt->StringGrid1->item(row, col)->text(); }
    // Returns all kTableColumns texts of row r in column order, so a whole row can be compared at
    // once.
    QStringList row(int r) {
        QStringList all;
        for (int c = 0; c < kTableColumns; ++c) all << cell(r, c);
        return all;
    }
    // A press on one row, a move past the drag distance and a release on another.
    void drag(int from, int to, Qt::KeyboardModifiers mods) {
        // Both ends are the centres of column 1 cells, so the press falls on the source row and
        // the release on the target row.
        QWidget* port = pt->StringGrid1->viewport();
        const QPoint a =
            pt->StringGrid1->visualRect(pt->StringGrid1->model()->index(from, 1)).center();
        const QPoint b =
            pt->StringGrid1->visualRect(pt->StringGrid1->model()->index(to, 1)).center();
        send(port, QEvent::MouseButtonPress, a, Qt::LeftButton, mods);
        send(port, QEvent::MouseMove, b, Qt::LeftButton, mods);
        send(port, QEvent::MouseButtonRelease, b, Qt::NoButton, mods);
    }
    static void send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
                     Qt::KeyboardModifiers mods) {
        // The fourth argument is the button that caused the event: LeftButton for a press or
        // release, none for a move. `buttons` is what is held, so the move carries LeftButton and
        // reads as a drag, while the release carries none.
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, mods);
        QApplication::sendEvent(w, &e);
    }

    TFormMain* main = nullptr;
    TFormPt* pt = nullptr;

private:
    tsettings saved_;
};

TEST_F(PointsWindow, ShowingListsBothViewsPointsUnderTheirCaptions) {
    EXPECT_EQ(pt->windowTitle(), QStringLiteral("FormPt"));
    EXPECT_EQ(pt->StringGrid1->rowCount(), 14) << "a header row and points 0 to 12";
    EXPECT_EQ(row(0), QStringList({"Nom", "Index", "dfg", "xg", "yg", "dfd", "xd", "yd"}));
    // Pair 1 sits on row 2 under caption stereo0, and coordinates are written with two decimals,
    // so 384.5 shows as "384.50" and 500 as "500.00".
    EXPECT_EQ(row(2),
              QStringList({"stereo0", "1", "T", "512.25", "384.50", "T", "500.00", "380.00"}));
    EXPECT_EQ(cell(13, 0), QStringLiteral("cadre2"));
}

TEST_F(PointsWindow, DraggingARowSwapsItOrCopiesItWithShiftUntilApplied) {
    // Showing and processing events gives the rows real rectangles before drag() reads visualRect.
    pt->show();
    QApplication::processEvents();
    // Row 3 holds pair 2 (10, 20) and row 4 holds pair 3 (30, 40); without Shift their coordinates
    // change places.
    drag(3, 4, Qt::NoModifier); // A1 onto A2
    EXPECT_EQ(cell(4, 3), QStringLiteral("10.00"));
    EXPECT_EQ(cell(3, 3), QStringLiteral("30.00"));
    EXPECT_EQ(cell(3, 0), QStringLiteral("stereo1")) << "captions stay";
    EXPECT_DOUBLE_EQ(left().pt[2].x, 10) << "only the grid changes";
    // After the swap row 3 holds 30; with Shift it is copied, so both rows read 30.00.
    drag(3, 4, Qt::ShiftModifier);
    EXPECT_EQ(cell(4, 3), QStringLiteral("30.00"));
    EXPECT_EQ(cell(3, 3), QStringLiteral("30.00"));

    // Apply writes the grid to the views. Pair 2 takes row 3's left x of 30, pair 3 keeps row 4's
    // copied right y of 41, and pair 3's caption is still row 4's stereo2.
    pt->SpeedButtonApply->click();
    EXPECT_DOUBLE_EQ(left().pt[2].x, 30);
    EXPECT_DOUBLE_EQ(right().pt[3].y, 41);
    EXPECT_EQ(left().pt[3].c, QStringLiteral("stereo2"));

    // "Annuler" puts back the grid of the last showing and applies it.
    pt->SpeedButtonCancel->click();
    // These are the values filled by SetUp's FormShow.
    EXPECT_DOUBLE_EQ(left().pt[2].x, 10);
    EXPECT_EQ(cell(3, 3), QStringLiteral("10.00"));
    pt->SpeedButtonEdit->click();
    EXPECT_NE(pt->StringGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);

    // A drag released outside the grid changes nothing.
    QWidget* port = pt->StringGrid1->viewport();
    // The press is on row 5; the move and the release are at (-50, -50), above and to the left of
    // the viewport.
    const QPoint a = pt->StringGrid1->visualRect(pt->StringGrid1->model()->index(5, 1)).center();
    const QStringList before = row(5);
    send(port, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::NoModifier);
    send(port, QEvent::MouseMove, QPoint(-50, -50), Qt::LeftButton, Qt::NoModifier);
    send(port, QEvent::MouseButtonRelease, QPoint(-50, -50), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(row(5), before);
}

TEST_F(PointsWindow, ACellBeingTypedIsAppliedByTheButton) {
    pt->show();
    // The window is made active so the cell editor can take focus and be found as the viewport's
    // focus widget.
    QApplication::setActiveWindow(pt);
    pt->SpeedButtonEdit->click();
    const QModelIndex x = pt->StringGrid1->model()->index(2, ColLeftX);
    pt->StringGrid1->setCurrentIndex(x);
    // Row 2 is pair 1; edit() opens the line editor on its left x cell.
    pt->StringGrid1->edit(x);
    auto* editor = qobject_cast<QLineEdit*>(pt->StringGrid1->viewport()->focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("abc"));
    // A real mouse click reaches Apply while the editor still holds "abc". The typed text ends up
    // in the grid, and in the view as an unreadable coordinate.
    QTest::mouseClick(pt->SpeedButtonApply, Qt::LeftButton);
    EXPECT_EQ(cell(2, ColLeftX), QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(left().pt[1].x, 0) << "an unreadable coordinate is stored as 0";
}

TEST_F(PointsWindow, APressMakesTheRowsPairAndTheColumnsViewCurrent) {
    // The left view is made current first, so the switch to the right view can be seen.
    main->SetCurrent(main->Display.SlotOf(&left()));
    // Row 4, minus the header row, is pair 3, and a right-view column makes the right view
    // current.
    pt->StringGrid1MouseDown(4, ColRightX, false);
    EXPECT_EQ(CurPoint, 3);
    EXPECT_EQ(main->GetCurrent().img, &right());
    pt->StringGrid1MouseDown(0, ColLeftY, false);
    EXPECT_EQ(CurPoint, 1) << "the header row selects pair 1";
    EXPECT_EQ(main->GetCurrent().img, &left());
}

TEST_F(PointsWindow, TheMontageMenuShowsTheTable) {
    // Emitting aboutToShow lets the menu update its items before one of them is checked for being
    // enabled.
    auto* form = new TFormBuild2();
    AppWindows.FormBuild2 = form;
    Q_EMIT form->Submenu(QStringLiteral("MenuBuild"))->aboutToShow();
    QAction* edit = form->Action(QStringLiteral("MenuBuild_EditPoints"));
    ASSERT_TRUE(edit->isEnabled());
    pt->move(0, 0); // where a settings file that stored it never shown puts it
    edit->trigger();
    EXPECT_TRUE(pt->isVisible());
    // Up to 2 pixels are allowed between the frame's centre and the centre of the available area.
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((pt->frameGeometry().center() - centre).manhattanLength(), 2)
        << "the first showing opens centred on the screen";
    pt->SpeedButtonOk->click();
    EXPECT_FALSE(pt->isVisible());
    delete form;
    AppWindows.FormBuild2 = nullptr;
}

} // namespace

// This test sits outside the anonymous namespace but uses the same fixture. For each set of large
// or negative coordinates, pair 5 on the left and pair 6 on the right get the values and the grid
// is refilled. Every column must then be wider than each text it holds, such as "12345.67" or
// "-1.00".
TEST_F(PointsWindow, EveryColumnShowsItsWidestNumberWhole) {
    // Large photographs: coordinates of four and five digits, negative ones.
    const double values[][2] = {{4732.5, 3155.25}, {12345.67, 9999.99}, {-1, -1}};
    for (const auto& v : values) {
        left().PlacePoint(5, v[0], v[1]);
        right().PlacePoint(6, v[0], v[1]);
        pt->show();
        // The window is shown first, then FormShow refills the grid with the new values while it
        // is visible.
        pt->FormShow();
        QApplication::processEvents();
        const QFontMetrics fm(pt->StringGrid1->font());
        for (int r = 0; r < pt->StringGrid1->rowCount(); ++r)
            for (int c = 0; c < kTableColumns; ++c) {
                const QString text = cell(r, c);
                // The check is strictly greater, so a text exactly as wide as its column counts as
                // cut.
                EXPECT_GT(pt->StringGrid1->columnWidth(c), fm.horizontalAdvance(text))
                    << "row " << r << " column " << c << " " << text.toStdString();
            }
        // No column is cut at the window's edge.
        int columns = 0;
        for (int c = 0; c < kTableColumns; ++c) columns += pt->StringGrid1->columnWidth(c);
        // The sum of all column widths must fit inside the viewport's width.
        EXPECT_LE(columns, pt->StringGrid1->viewport()->width()) << v[0];
    }
}
