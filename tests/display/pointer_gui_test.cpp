// The display window's pointer and keys driven offscreen with the Montage
// window beside it: clicks place points through the pair sequencing, keys
// typed in the Montage window reach the display first, the double-click zoom
// and a crop frame drawn with the mouse.
#include "displayfixture.h"

#include "app/appwindows_ui.h"
#include "display/tformmain.h"
#include "montage/sequencing.h"
#include "montage/tformbuild2.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Builds a real display window and a Montage window, registers both in AppWindows, and installs
// two flat 300 x 200 pictures, reddish on the left and bluish on the right, so a test can tell the
// two views apart by their colour.
class PointerWindow : public DisplayWindowTest {
protected:
    void SetUp() override {
        DisplayWindowTest::SetUp();
        Settings.VisionMode = VisionParallel;
        Settings.Smoothing = false;
        main = new TFormMain();
        AppWindows.FormMain = main;
        montage = new TFormBuild2();
        AppWindows.FormBuild2 = montage;
        gStarted = true;
        main->resize(1007, 627);
        Install(main->ImgLeft(), FlatPicture(300, 200, 0xFFC00000));
        Install(main->ImgRight(), FlatPicture(300, 200, 0xFF0000C0));
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        main->UpdateLayout();
        // Scroll offsets start at zero, so the positions given to At() reach the pictures without
        // any offset.
        main->Display.SetScroll(0, 0);
        main->Compose();
        main->Pointer.FirstMove = false;
    }
    // The Montage window is deleted before the display window. AppWindows is then reset to a
    // default so that no pointer to either window survives into the next test.
    void TearDown() override {
        delete montage;
        delete main;
        AppWindows = tappwindows();
        DisplayWindowTest::TearDown();
    }
    // A window point at a position relative to the left view's area.
    QPoint At(int rx, int ry) const {
        return {main->Display.Slot1.Area.left + rx, main->Display.Slot1.Area.top + ry};
    }
    // Sends a key press straight to the display window with acceptance cleared first. The result
    // then tells whether the window's handler accepted the key, not the accepted default a
    // QKeyEvent is constructed with.
    bool Consumed(int key, Qt::KeyboardModifiers m) {
        QKeyEvent e(QEvent::KeyPress, key, m);
        e.setAccepted(false);
        QCoreApplication::sendEvent(main, &e);
        return e.isAccepted();
    }

    TFormMain* main = nullptr;
    TFormBuild2* montage = nullptr;
};

// With automatic calibration and three pairs on the point tab, a first right click puts pair 1 at
// the click in the left view only. It also checks the Montage window's SBCPoint button.
TEST_F(PointerWindow, FirstRightClickOfAnAutomaticSequencePlacesTheCentre) {
    Settings.MaxPtsIndex = 3;
    Settings.CalAuto = true;
    montage->PageControl1->setCurrentIndex(TabPoint);
    CurPoint = 0;
    QTest::mouseClick(main, Qt::RightButton, {}, At(120, 80));
    EXPECT_TRUE(main->ImgLeft().pt[1].d);
    EXPECT_DOUBLE_EQ(main->ImgLeft().pt[1].x, 120);
    EXPECT_DOUBLE_EQ(main->ImgLeft().pt[1].y, 80);
    EXPECT_FALSE(main->ImgRight().pt[1].d);
    EXPECT_TRUE(montage->SBCPoint->isChecked());
}

// A drag of 30 right and 10 up changes the offsets by the screen movement scaled by Zoom, which
// gives +30 and -10 at Zoom 1.
TEST_F(PointerWindow, LeftDragMovesThePicture) {
    QTest::mousePress(main, Qt::LeftButton, {}, At(100, 100));
    QTest::mouseMove(main, At(130, 90));
    QTest::mouseRelease(main, Qt::LeftButton, {}, At(130, 90));
    EXPECT_DOUBLE_EQ(main->Display.ScrollX, 30 * main->Display.Zoom);
    EXPECT_DOUBLE_EQ(main->Display.ScrollY, -10 * main->Display.Zoom);
}

// Shift+Right typed in the Montage window moves the current point a quarter pixel right in the
// left view, 50 to 50.25. This shows that the key reaches the display's handling.
TEST_F(PointerWindow, ShiftArrowTypedInTheMontageWindowMovesTheCurrentPoint) {
    main->ImgLeft().PlacePoint(2, 50, 60);
    main->SetCurrent(main->Display.Slot1);
    montage->show();
    montage->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(montage));
    // Showing the Montage window returns to the scratch point; A1 is chosen after.
    CurPoint = 2;
    // The key goes to whichever control holds focus in the Montage window, and to the window
    // itself if none does.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : montage, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(main->ImgLeft().pt[2].x, 50.25);
    EXPECT_DOUBLE_EQ(main->ImgLeft().pt[2].y, 60);
}

// Ctrl+A and Down are accepted by the display. X and Tab stay unaccepted, so Qt passes them on to
// the focused control.
TEST_F(PointerWindow, KeysTheDisplayDoesNotTakeGoOnToTheFocusedControl) {
    EXPECT_TRUE(Consumed(Qt::Key_A, Qt::ControlModifier));
    EXPECT_TRUE(Consumed(Qt::Key_Down, Qt::NoModifier));
    EXPECT_FALSE(Consumed(Qt::Key_X, Qt::NoModifier));
    EXPECT_FALSE(Consumed(Qt::Key_Tab, Qt::NoModifier));
}

// The fitted percentage is read before the first double-click, so the second double-click can be
// checked against it after the jump to 400.
TEST_F(PointerWindow, DoubleClickJumpsToFourHundredPercentAndBack) {
    main->FitAndCompose();
    const double fit = main->Display.FitPercent;
    QTest::mouseDClick(main, Qt::LeftButton, {}, At(150, 100));
    EXPECT_DOUBLE_EQ(main->Display.ZoomPercent, 400);
    QTest::mouseDClick(main, Qt::LeftButton, {}, At(150, 100));
    EXPECT_DOUBLE_EQ(main->Display.ZoomPercent, fit);
}

// At Zoom 1 with no scroll and pair 11 current, the frame tool (MouseTool 64) is dragged from
// (250,150) up-left to (150,100). The frame ends at its upper-left corner, 150,100, and counts
// both end pixels: 250 - 150 + 1 = 101 wide and 150 - 100 + 1 = 51 high.
TEST_F(PointerWindow, CropFrameDrawnUpwardsWithTheMouse) {
    main->Display.Zoom = 1;
    main->Display.SetScroll(0, 0);
    CurPoint = 11;
    Settings.MouseTool = 64;
    QTest::mousePress(main, Qt::RightButton, {}, At(250, 150));
    QTest::mouseMove(main, At(200, 120));
    QTest::mouseMove(main, At(150, 100));
    QTest::mouseRelease(main, Qt::RightButton, {}, At(150, 100));
    const timg& v = main->ImgLeft();
    EXPECT_TRUE(v.mancropd);
    EXPECT_DOUBLE_EQ(v.mancropl, 150);
    EXPECT_DOUBLE_EQ(v.mancropt, 100);
    EXPECT_DOUBLE_EQ(v.mancropw, 101);
    EXPECT_DOUBLE_EQ(v.mancroph, 51);
}

// Selecting pair 11 keeps the frame being drawn. Selecting pair 2 clears both FrameDrawing and
// Dragging.
TEST_F(PointerWindow, ChoosingAPairWithoutTheFrameToolEndsFrameDrawing) {
    Settings.MouseTool = 64;
    main->Pointer.FrameDrawing = main->Pointer.Dragging = true;
    montage->SelectPair(11);
    EXPECT_TRUE(main->Pointer.FrameDrawing);
    montage->SelectPair(2);
    EXPECT_FALSE(main->Pointer.FrameDrawing);
    EXPECT_FALSE(main->Pointer.Dragging);
}

// Triggering the F2 redefinition item sets DefKeyF2. The next key typed in the display, F7, clears
// that flag and is stored as MontageKey.
TEST_F(PointerWindow, RedefinitionItemTakesTheNextKeyAsTheMontageWindowKey) {
    QAction* item = montage->Action(QStringLiteral("MenuOptions_defkeyF2"));
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_TRUE(DefKeyF2);
    QTest::keyClick(main, Qt::Key_F7);
    EXPECT_FALSE(DefKeyF2);
    EXPECT_EQ(MontageKey, int(Qt::Key_F7));
    // MontageKey is global, so it is set back to Less for later tests; the windowless tests expect
    // Less as the Montage key.
    MontageKey = Qt::Key_Less;
}

} // namespace
