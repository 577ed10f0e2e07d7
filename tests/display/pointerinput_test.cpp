// Pointer and key handling of the display without a window: which point a
// press places, the drags, the crop frame tool, the wheel, hover and keys.
#include "displayfixture.h"

#include "display/pointerinput.h"
#include "montage/sequencing.h"

#include <Qt>

#include <cmath>
#include <vector>

namespace {

// Drives a tpointerinput bound to a tdisplaystate over a 1000 x 600 surface without a window. Its
// hooks are replaced by lambdas that record selected pairs, the active tab, the advances after a
// pair and the commands sent, so each test checks effects through these fields.
class Pointer : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        settings.VisionMode = VisionParallel;
        Install(pair.ImgLeft, FlatPicture(300, 200, 0xFFC00000));
        Install(pair.ImgRight, FlatPicture(300, 200, 0xFF0000C0));
        Surface(d, 1000, 600);
        d.UpdateLayout();
        d.SetScroll(0, 0);
        d.GetCurrent();
        in.Hooks.SelectPair = [this](int i) { selected.push_back(i); };
        in.Hooks.ActiveTab = [this] { return tab; };
        in.Hooks.SetActiveTab = [this](int t) { tab = t; };
        in.Hooks.AdvanceAfterPair = [this] { ++advanced; };
        in.Hooks.Command = [this](tdisplaycommand c) { commands.push_back(c); };
        in.FirstMove = false;
    }
    // Window position of a point relative to the left slot's area.
    double X(double rx) const { return d.Slot1.Area.left + rx; }
    double Y(double ry) const { return d.Slot1.Area.top + ry; }
    // Sets the pressed button's flag in the shift state, as a real press carries it. For a middle
    // press the right flag is written false, so neither flag is set.
    void Press(tmousebutton b, double x, double y, tshiftstate s = {}) {
        (b == tmousebutton::Left ? s.left : s.right) = b != tmousebutton::Middle;
        in.MouseDown(b, s, x, y);
    }
    // A move has no button argument, so the held button is recorded only in the shift state.
    // Middle is recorded as the right button held.
    void Move(tmousebutton b, double x, double y, tshiftstate s = {}) {
        (b == tmousebutton::Left ? s.left : s.right) = true;
        in.MouseMove(s, x, y);
    }
    void Release(tmousebutton b, double x, double y) { in.MouseUp(b, {}, x, y); }
    tshiftstate Shift(bool ctrl = false) {
        tshiftstate s;
        s.shift = true;
        s.ctrl = ctrl;
        return s;
    }

    // d must be declared before in, because in is constructed from it and members are initialised
    // in declaration order.
    tdisplaystate d{pair, program};
    tpointerinput in{d};
    std::vector<int> selected;
    std::vector<tdisplaycommand> commands;
    // Starts on the point tab, so presses behave as they do there unless a test changes tab.
    int tab = TabPoint;
    int advanced = 0;
};

// With tool 2 and default buttons, a right press places current pair 2 at the pointer in the left
// view only. The release advances the sequence once.
TEST_F(Pointer, RightButtonPlacesAndLeftButtonDragsByDefault) {
    curPoint = 2;
    settings.MouseTool = 2;
    Press(tmousebutton::Right, X(40), Y(30));
    EXPECT_TRUE(in.Placing);
    EXPECT_TRUE(pair.ImgLeft.pt[2].d);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.pt[2].x, 40);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.pt[2].y, 30);
    EXPECT_FALSE(pair.ImgRight.pt[2].d);
    Release(tmousebutton::Right, X(40), Y(30));
    EXPECT_EQ(advanced, 1);
    EXPECT_FALSE(in.Placing);

    // At Zoom 2 a move of 10 right and 5 up scrolls by 20 and -10. The release 3 further right
    // adds 6, giving 26, and does not advance the sequence.
    d.Zoom = 2;
    Press(tmousebutton::Left, X(100), Y(100));
    EXPECT_TRUE(in.Dragging);
    Move(tmousebutton::Left, X(110), Y(95));
    EXPECT_DOUBLE_EQ(d.ScrollX, 20);
    EXPECT_DOUBLE_EQ(d.ScrollY, -10);
    Release(tmousebutton::Left, X(113), Y(95));
    EXPECT_DOUBLE_EQ(d.ScrollX, 26);
    EXPECT_EQ(advanced, 1);
}

// MouseSwap makes the right button drag without placing anything, while the left button places
// pair 2.
TEST_F(Pointer, SwappedButtonsExchangeTheRoles) {
    settings.MouseSwap = true;
    curPoint = 2;
    settings.MouseTool = 2;
    Press(tmousebutton::Right, X(40), Y(30));
    EXPECT_TRUE(in.Dragging);
    EXPECT_FALSE(pair.ImgLeft.pt[2].d);
    Release(tmousebutton::Right, X(40), Y(30));
    Press(tmousebutton::Left, X(40), Y(30));
    EXPECT_TRUE(pair.ImgLeft.pt[2].d);
}

// With ScrollSpeed set, moves leave the offsets alone. The release applies the whole 40 pixel
// distance from the press at 100 to the release at 140.
TEST_F(Pointer, SlowScrollingMovesThePictureOnlyOnRelease) {
    settings.ScrollSpeed = true;
    Press(tmousebutton::Left, X(100), Y(100));
    Move(tmousebutton::Left, X(130), Y(100));
    EXPECT_DOUBLE_EQ(d.ScrollX, 0);
    Release(tmousebutton::Left, X(140), Y(100));
    EXPECT_DOUBLE_EQ(d.ScrollX, 40);
}

// With three pairs, the first right press in the turned and shifted right view selects pair 1 and
// makes that view current. It moves the view's centre to the picture point under the pointer while
// keeping the rotation at 0.4. Picture point (10,20) must stay at the same screen place, so the
// position compensates for the new centre.
TEST_F(Pointer, FirstPressOfAnAutomaticSequencePlacesTheCentreWithoutMovingThePicture) {
    settings.MaxPtsIndex = 3;
    settings.MouseTool = 2;
    timg& v = pair.ImgRight;
    v.SetRotation(0.4, 80, 120);
    v.SetPos(7, -5);
    const tpointd before = d.PictureToScreen(d.Slot2, 10, 20);
    const double rx = 200, ry = 90;
    const double x = d.Slot2.Area.left + rx, y = d.Slot2.Area.top + ry;
    // P is computed before the press, against the view as it was before the press.
    const tpointd P = d.RelativeToPicture(d.Slot2, rx, ry);
    Press(tmousebutton::Right, x, y);
    EXPECT_EQ(curPoint, 1);
    ASSERT_EQ(selected, std::vector<int>{1});
    EXPECT_EQ(d.Current.img, &v);
    EXPECT_TRUE(v.pt[1].d);
    EXPECT_NEAR(v.CentreX(), P.x, 1e-9);
    EXPECT_NEAR(v.CentreY(), P.y, 1e-9);
    EXPECT_NEAR(v.rot, 0.4, 1e-12);
    const tpointd after = d.PictureToScreen(d.Slot2, 10, 20);
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    EXPECT_FALSE(pair.ImgLeft.pt[1].d);
}

// With two pairs, a first press on the geometry tab goes to pair 7. From the load tab it goes to
// pair 1 and also switches the tab to the point tab.
TEST_F(Pointer, FirstPressFollowsTheStepOnShow) {
    settings.MaxPtsIndex = 2;
    tab = TabGeometry;
    Press(tmousebutton::Right, X(50), Y(50));
    EXPECT_EQ(curPoint, 7);
    Release(tmousebutton::Right, X(50), Y(50));
    curPoint = 0;
    tab = TabLoad;
    Press(tmousebutton::Right, X(50), Y(50));
    EXPECT_EQ(curPoint, 1);
    EXPECT_EQ(tab, TabPoint);
}

// A press at (62,68), two pixels from placed pair 2 at (60,70), selects pair 2 and moves it to the
// pointer instead of placing current pair 3.
TEST_F(Pointer, PressNearAShownPlacedPointSelectsItsPair) {
    settings.MouseTool = 2;
    curPoint = 3;
    pair.ImgLeft.PlacePoint(2, 60, 70);
    Press(tmousebutton::Right, X(62), Y(68));
    EXPECT_EQ(curPoint, 2);
    EXPECT_EQ(selected, std::vector<int>{2});
    EXPECT_DOUBLE_EQ(pair.ImgLeft.pt[2].x, 62);
    EXPECT_FALSE(pair.ImgLeft.pt[3].d);
    Release(tmousebutton::Right, X(62), Y(68));

    // Three pixels away, or a point the tool hides, is not taken.
    selected.clear();
    curPoint = 3;
    // Pair 2 now sits at x 62, so this press is three pixels away.
    Press(tmousebutton::Right, X(65), Y(68));
    EXPECT_EQ(curPoint, 3);
    Release(tmousebutton::Right, X(65), Y(68));
    settings.MouseTool = 8;
    curPoint = 9;
    Press(tmousebutton::Right, X(62), Y(68));
    EXPECT_EQ(curPoint, 9);
    EXPECT_TRUE(selected.empty());
}

// With the orientation tool and pair 5 current, the first press places both ends, 5 and 6, at the
// press and makes 6 current. The following move then drags end 6 while end 5 stays at 20.
TEST_F(Pointer, FirstPressOfTheOrientationLinePlacesBothEndsAndDragsTheSecond) {
    settings.MouseTool = 4;
    curPoint = 5;
    Press(tmousebutton::Right, X(20), Y(40));
    EXPECT_EQ(curPoint, 6);
    EXPECT_TRUE(pair.ImgLeft.pt[5].d);
    EXPECT_TRUE(pair.ImgLeft.pt[6].d);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.pt[6].x, 20);
    Move(tmousebutton::Right, X(90), Y(45));
    EXPECT_DOUBLE_EQ(pair.ImgLeft.pt[5].x, 20);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.pt[6].x, 90);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.pt[6].y, 45);
}

// The right view's position is moved, so Ctrl places the matching point there at (20,50) rather
// than at the left view's (50,60). A Ctrl move of 5 then shifts both points by 5.
TEST_F(Pointer, CtrlPlacesAndDragsThePointInBothViews) {
    settings.MouseTool = 2;
    curPoint = 2;
    pair.ImgRight.SetPos(10, 30);
    tshiftstate ctrl;
    ctrl.ctrl = true;
    Press(tmousebutton::Right, X(50), Y(60), ctrl);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.pt[2].x, 50);
    ASSERT_TRUE(pair.ImgRight.pt[2].d);
    EXPECT_DOUBLE_EQ(pair.ImgRight.pt[2].x, 20);
    EXPECT_DOUBLE_EQ(pair.ImgRight.pt[2].y, 50);
    Move(tmousebutton::Right, X(55), Y(60), ctrl);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.pt[2].x, 55);
    EXPECT_DOUBLE_EQ(pair.ImgRight.pt[2].x, 25);
    // Without Ctrl only the view under the pointer follows.
    Move(tmousebutton::Right, X(58), Y(60));
    EXPECT_DOUBLE_EQ(pair.ImgLeft.pt[2].x, 58);
    EXPECT_DOUBLE_EQ(pair.ImgRight.pt[2].x, 25);
}

// The left view is turned by 0.7. Shift+Right adds 0.25 times (cos 0.7, sin 0.7) to the picture
// point, which is exactly 0.25 right on screen, and the right view is untouched.
TEST_F(Pointer, ShiftArrowsMoveThePointAlongTheScreenWhateverTheRotation) {
    curPoint = 2;
    timg& v = pair.ImgLeft;
    v.SetRotation(0.7, 100, 150);
    v.PlacePoint(2, 40, 50);
    pair.ImgRight.PlacePoint(2, 40, 50);
    d.SetCurrent(d.Slot1);
    const tpointd s0 = d.PictureToScreen(d.Slot1, 40, 50);
    EXPECT_TRUE(in.KeyDown(Qt::Key_Right, Shift()));
    EXPECT_NEAR(v.pt[2].x, 40 + 0.25 * std::cos(0.7), 1e-12);
    EXPECT_NEAR(v.pt[2].y, 50 + 0.25 * std::sin(0.7), 1e-12);
    const tpointd s1 = d.PictureToScreen(d.Slot1, v.pt[2].x, v.pt[2].y);
    EXPECT_NEAR(s1.x - s0.x, 0.25, 1e-9);
    EXPECT_NEAR(s1.y - s0.y, 0, 1e-9);
    EXPECT_DOUBLE_EQ(pair.ImgRight.pt[2].x, 40);

    // Shift+Ctrl+PageUp moves 1.25 up on screen in the current view and also moves the unturned
    // right view's point, 50 to 48.75.
    EXPECT_TRUE(in.KeyDown(Qt::Key_PageUp, Shift(true)));
    const tpointd s2 = d.PictureToScreen(d.Slot1, v.pt[2].x, v.pt[2].y);
    EXPECT_NEAR(s2.y - s1.y, -1.25, 1e-9);
    EXPECT_NEAR(s2.x - s1.x, 0, 1e-9);
    EXPECT_DOUBLE_EQ(pair.ImgRight.pt[2].y, 48.75);
}

// The Shift key alone and Shift+A are both consumed, yet neither marks unset pair 3 as placed or
// turns ZoomFollow on.
TEST_F(Pointer, ShiftAloneNeverMarksAnUnsetPointAsPlaced) {
    curPoint = 3;
    EXPECT_TRUE(in.KeyDown(Qt::Key_Shift, Shift()));
    EXPECT_TRUE(in.KeyDown(Qt::Key_A, Shift()));
    EXPECT_FALSE(pair.ImgLeft.pt[3].d);
    EXPECT_FALSE(in.ZoomFollow);
}

// In parallel mode one Shift+Ctrl wheel notch of 120 moves only the left point, 0.25 right. Adding
// Alt makes the move vertical, 50 to 49.75. In anaglyph mode a -120 notch with Ctrl moves both
// points 0.25 left.
TEST_F(Pointer, ShiftWheelMovesByAQuarterPixelAndCtrlMovesBothOnlyInOverlaidModes) {
    curPoint = 2;
    pair.ImgLeft.PlacePoint(2, 40, 50);
    pair.ImgRight.PlacePoint(2, 40, 50);
    d.SetCurrent(d.Slot1);
    tshiftstate s = Shift(true);
    in.MouseWheel(120, s);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.pt[2].x, 40.25);
    EXPECT_DOUBLE_EQ(pair.ImgRight.pt[2].x, 40);
    s.alt = true;
    in.MouseWheel(120, s);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.pt[2].y, 49.75);
    settings.VisionMode = VisionAnaglyph;
    d.UpdateLayout();
    s.alt = false;
    in.MouseWheel(-120, s);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.pt[2].x, 40);
    EXPECT_DOUBLE_EQ(pair.ImgRight.pt[2].x, 39.75);
}

// One notch multiplies the percentage by 1.1, giving 110, and a notch back divides by 1.1,
// returning to 100.
TEST_F(Pointer, WheelWithoutShiftZooms) {
    d.ZoomPercent = 100;
    in.MouseWheel(120, {});
    EXPECT_NEAR(d.ZoomPercent, 110, 1e-9);
    in.MouseWheel(-120, {});
    EXPECT_NEAR(d.ZoomPercent, 100, 1e-9);
}

// The crop frame, zoom 1, no scroll, views unturned: a picture point is its
// position relative to the slot's area.
TEST_F(Pointer, FrameDrawnFromBottomRightToTopLeftEndsUprightAtItsUpperLeft) {
    // The right view's position shows in its frame's left edge, 188 against the left view's 200,
    // while the tops match.
    settings.MouseTool = 64;
    pair.ImgRight.SetPos(0, 12);
    Press(tmousebutton::Right, X(300), Y(250));
    EXPECT_TRUE(in.FrameDrawing);
    // Midway at (250,200) the width already counts both end pixels: 300 - 250 + 1 = 51.
    Move(tmousebutton::Right, X(250), Y(200));
    // While drawn, the views hold the rectangle under the pointer.
    EXPECT_DOUBLE_EQ(pair.ImgLeft.mancropl, 250);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.mancropt, 200);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.mancropw, 51);
    Move(tmousebutton::Right, X(200), Y(180));
    Release(tmousebutton::Right, X(200), Y(180));
    EXPECT_FALSE(in.FrameDrawing);
    for (const timg* v : {&pair.ImgLeft, &pair.ImgRight}) {
        EXPECT_TRUE(v->mancropd);
        // From (300,250) to (200,180): 300 - 200 + 1 = 101 wide and 250 - 180 + 1 = 71 high.
        EXPECT_DOUBLE_EQ(v->mancropw, 101);
        EXPECT_DOUBLE_EQ(v->mancroph, 71);
        EXPECT_DOUBLE_EQ(v->mancropt, 180);
    }
    EXPECT_DOUBLE_EQ(pair.ImgLeft.mancropl, 200);
    EXPECT_DOUBLE_EQ(pair.ImgRight.mancropl, 188);
    // The Frame fields keep the frame's edges relative to the slot: left 200, right 300, top 180,
    // bottom 250.
    EXPECT_DOUBLE_EQ(d.FrameLeft, 200);
    EXPECT_DOUBLE_EQ(d.FrameRight, 300);
    EXPECT_DOUBLE_EQ(d.FrameTop, 180);
    EXPECT_DOUBLE_EQ(d.FrameBottom, 250);
}

TEST_F(Pointer, FourToThreeCornerDragDerivesTheHeightFromTheWidth) {
    settings.MouseTool = 64;
    ratioW = 4;
    ratioH = 3;
    Press(tmousebutton::Right, X(100), Y(100));
    Move(tmousebutton::Right, X(180), Y(110));
    // 81 wide: Trunc(3 * 81 / 4) = 60 high.
    EXPECT_DOUBLE_EQ(d.FrameW, 81);
    EXPECT_DOUBLE_EQ(d.FrameH, 60);
    // The top stays at the press, 100, so the bottom is 100 + 60 - 1.
    EXPECT_DOUBLE_EQ(d.FrameBottom, 159);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.mancroph, 60);
    Release(tmousebutton::Right, X(180), Y(110));
    // The release snaps to the nearest 4:3 size: 80 x 60.
    EXPECT_DOUBLE_EQ(pair.ImgLeft.mancropw, 80);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.mancroph, 60);
    EXPECT_DOUBLE_EQ(pair.ImgRight.mancropw, 80);
}

// The frame is 50,40 and 100 x 80, so its right column is 149 and its bottom row 119. Hovering at
// the left edge finds handle 1, near the bottom-right corner handle 10, near the top-right corner
// handle 6, and inside handle 16, each with its own cursor.
TEST_F(Pointer, HoverFindsTheFrameHandlesAndDragsAnEdgeOrTheWholeFrame) {
    settings.MouseTool = 64;
    int h = 0, w = 0;
    d.Hooks.WindowFrameSize = [&](int fh, int fw) { h = fh, w = fw; };
    for (timg* v : {&pair.ImgLeft, &pair.ImgRight}) {
        v->mancropl = 50, v->mancropt = 40, v->mancropw = 100, v->mancroph = 80;
        v->mancropd = true;
    }
    in.MouseMove({}, X(50), Y(100));
    EXPECT_EQ(in.FrameHandle, 1);
    EXPECT_EQ(in.Cursor, tcursorshape::SizeWE);
    in.MouseMove({}, X(151), Y(121));
    EXPECT_EQ(in.FrameHandle, 10);
    EXPECT_EQ(in.Cursor, tcursorshape::SizeNWSE);
    in.MouseMove({}, X(149), Y(41));
    EXPECT_EQ(in.FrameHandle, 6);
    EXPECT_EQ(in.Cursor, tcursorshape::SizeNESW);
    in.MouseMove({}, X(100), Y(80));
    EXPECT_EQ(in.FrameHandle, 16);
    EXPECT_EQ(in.Cursor, tcursorshape::SizeAll);

    // Dragging the whole frame by +12 and -5 from press to release moves it to left 62 and top 35
    // without changing its size. The WindowFrameSize hook receives the height first, then the
    // width.
    Press(tmousebutton::Right, X(100), Y(80));
    Move(tmousebutton::Right, X(110), Y(75));
    Release(tmousebutton::Right, X(112), Y(75));
    EXPECT_DOUBLE_EQ(pair.ImgLeft.mancropl, 62);
    EXPECT_DOUBLE_EQ(pair.ImgRight.mancropt, 35);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.mancropw, 100);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 80);

    // The left edge: the right edge stays.
    in.MouseMove({}, X(62), Y(90));
    ASSERT_EQ(in.FrameHandle, 1);
    Press(tmousebutton::Right, X(61), Y(90));
    Move(tmousebutton::Right, X(40), Y(95));
    Release(tmousebutton::Right, X(40), Y(95));
    EXPECT_DOUBLE_EQ(pair.ImgLeft.mancropl, 40);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.mancropw, 122);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.mancroph, 80);
}

// The right edge handle is found at x 150, one past the right column 149. Dragging it to 170 gives
// 170 - 50 + 1 = 121.
TEST_F(Pointer, FourToThreeRightEdgeDragDerivesTheHeightAndTheReleaseSnaps) {
    settings.MouseTool = 64;
    ratioW = 4;
    ratioH = 3;
    for (timg* v : {&pair.ImgLeft, &pair.ImgRight}) {
        v->mancropl = 50, v->mancropt = 40, v->mancropw = 100, v->mancroph = 80;
        v->mancropd = true;
    }
    in.MouseMove({}, X(150), Y(80));
    ASSERT_EQ(in.FrameHandle, 2);
    Press(tmousebutton::Right, X(150), Y(80));
    Move(tmousebutton::Right, X(170), Y(82));
    // 121 wide: Trunc(3 * 121 / 4) = 90 high, the top edge staying.
    EXPECT_DOUBLE_EQ(pair.ImgLeft.mancropw, 121);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.mancroph, 90);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.mancropt, 40);
    Release(tmousebutton::Right, X(170), Y(82));
    // 121 x 90 snaps to 120 x 90 (30 x 4 : 30 x 3).
    EXPECT_DOUBLE_EQ(pair.ImgLeft.mancropw, 120);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.mancroph, 90);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.mancropl, 50);
}

// A pointer one pixel from shown pair 2 gives the hand cursor, and four pixels away gives the
// default cursor.
TEST_F(Pointer, HandCursorOverAShownPoint) {
    settings.MouseTool = 2;
    pair.ImgLeft.PlacePoint(2, 60, 70);
    in.MouseMove({}, X(61), Y(71));
    EXPECT_EQ(in.Cursor, tcursorshape::Hand);
    in.MouseMove({}, X(64), Y(71));
    EXPECT_EQ(in.Cursor, tcursorshape::Default);
}

// The first double-click sets 400 percent, which is Zoom 100 / 400 = 0.25. It keeps picture point
// P under the pointer and starts no drag. The second double-click returns to the fitted
// percentage.
TEST_F(Pointer, DoubleClickTogglesBetweenTheFittedZoomAndFourHundredPercent) {
    d.FitZoom(true);
    const double fit = d.FitPercent;
    ASSERT_LT(fit, 400);
    const double x = X(120), y = Y(80);
    const tpointd P = d.ScreenToPicture(x, y);
    tshiftstate dbl;
    dbl.doubleClick = true;
    Press(tmousebutton::Left, x, y, dbl);
    EXPECT_DOUBLE_EQ(d.ZoomPercent, 400);
    EXPECT_DOUBLE_EQ(d.Zoom, 0.25);
    EXPECT_FALSE(in.Dragging);
    const tpointd Q = d.ScreenToPicture(x, y);
    EXPECT_NEAR(Q.x, P.x, 1e-9);
    EXPECT_NEAR(Q.y, P.y, 1e-9);
    Release(tmousebutton::Left, x, y);
    Press(tmousebutton::Left, x, y, dbl);
    EXPECT_DOUBLE_EQ(d.ZoomPercent, fit);
}

// Delete with Shift and Ctrl held still unplaces current pair 2.
TEST_F(Pointer, DeleteUnplacesTheCurrentPointWhateverTheModifiers) {
    curPoint = 2;
    pair.ImgLeft.PlacePoint(2, 4, 4);
    d.SetCurrent(d.Slot1);
    EXPECT_TRUE(in.KeyDown(Qt::Key_Delete, Shift(true)));
    EXPECT_FALSE(pair.ImgLeft.pt[2].d);
}

// Ctrl+E, U and Q send their three commands in that order. Ctrl+B is not consumed. Ctrl+D flips
// AdaptAndCenter itself without sending a command. Shift+Return sends AlignRotation.
TEST_F(Pointer, CtrlKeysRunTheirCommandsAndAreConsumed) {
    tshiftstate ctrl;
    ctrl.ctrl = true;
    EXPECT_TRUE(in.KeyDown(Qt::Key_E, ctrl));
    EXPECT_TRUE(in.KeyDown(Qt::Key_U, ctrl));
    EXPECT_TRUE(in.KeyDown(Qt::Key_Q, ctrl));
    EXPECT_EQ(commands, (std::vector<tdisplaycommand>{tdisplaycommand::SwapViews,
                                                      tdisplaycommand::PopupVision,
                                                      tdisplaycommand::CloseDisplay}));
    EXPECT_FALSE(in.KeyDown(Qt::Key_B, ctrl));
    const bool adapt = settings.AdaptAndCenter;
    EXPECT_TRUE(in.KeyDown(Qt::Key_D, ctrl));
    EXPECT_EQ(settings.AdaptAndCenter, !adapt);
    commands.clear();
    EXPECT_TRUE(in.KeyDown(Qt::Key_Return, Shift()));
    EXPECT_EQ(commands, std::vector<tdisplaycommand>{tdisplaycommand::AlignRotation});
}

// With ScrollDir -1, PageUp scrolls Y by 10 and Right scrolls X by -1, and both keys are consumed.
TEST_F(Pointer, PlainKeysScrollSwitchTheViewAndLeaveTheRestToTheFocusedControl) {
    settings.ScrollDir = -1;
    EXPECT_TRUE(in.KeyDown(Qt::Key_PageUp, {}));
    EXPECT_DOUBLE_EQ(d.ScrollY, 10);
    EXPECT_TRUE(in.KeyDown(Qt::Key_Right, {}));
    EXPECT_DOUBLE_EQ(d.ScrollX, -1);
    d.SetCurrent(d.Slot1);
    // Space makes the right view current but still returns false, so the focused control sees the
    // key too.
    EXPECT_FALSE(in.KeyDown(Qt::Key_Space, {}));
    EXPECT_EQ(d.Current.img, d.Slot2.img);
    EXPECT_FALSE(in.KeyDown(Qt::Key_X, {}));
    tshiftstate pad;
    pad.keypad = true;
    // Keypad * sets ViewGap to 6 without being consumed.
    EXPECT_FALSE(in.KeyDown(Qt::Key_Asterisk, pad));
    EXPECT_EQ(d.ViewGap, 6);
    ratioW = 4;
    busy = true;
    in.ZoomFollow = false;
    // Escape clears ratioW and busy and turns ZoomFollow on, and still leaves the key to the
    // focused control.
    EXPECT_FALSE(in.KeyDown(Qt::Key_Escape, {}));
    EXPECT_EQ(ratioW, 0);
    EXPECT_FALSE(busy);
    EXPECT_TRUE(in.ZoomFollow);
}

// While defKeyF2 is false, both Less and F2 send a command. With defKeyF2 set, F2 becomes
// montageKey and toggles the window once. Less then sends nothing.
TEST_F(Pointer, MontageKeyTogglesTheWindowOnceAndCanBeRedefined) {
    EXPECT_FALSE(in.KeyDown(Qt::Key_Less, {}));
    EXPECT_FALSE(in.KeyDown(Qt::Key_F2, {}));
    EXPECT_EQ(commands.size(), 2u);
    commands.clear();
    defKeyF2 = true;
    in.KeyDown(Qt::Key_F2, {});
    EXPECT_FALSE(defKeyF2);
    EXPECT_EQ(montageKey, Qt::Key_F2);
    EXPECT_EQ(commands, std::vector<tdisplaycommand>{tdisplaycommand::ToggleMontage});
    in.KeyDown(Qt::Key_Less, {});
    EXPECT_EQ(commands.size(), 1u);
}

} // namespace
