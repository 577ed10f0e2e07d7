// Layout, crop, coordinates, modes and view commands of the display, driven
// without a window.
#include "displayfixture.h"

#include "input/composite.h"

#include <cmath>

namespace {

// Builds a rectangle from left, top, right and bottom; right and bottom are inclusive, so a 1000 x
// 600 surface is R(0, 0, 999, 599).
tscreenrect R(int l, int t, int r, int b) {
    return {l, t, r, b};
}

// Checks each edge with its own EXPECT, so a failure names the edge that differs and the test goes
// on.
void ExpectRect(const tscreenrect& got, const tscreenrect& want) {
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.bottom, want.bottom);
}

using Layout = DisplayTest;

TEST_F(Layout, ParallelSurfaceOf1000x600SharesOneColumnBetweenTheAreas) {
    tdisplaystate d(pair, program);
    Surface(d, 1000, 600);
    // The mode is changed after the display is built; UpdateLayout picks it up because the display
    // reads the fixture's settings through program.
    settings.VisionMode = VisionParallel;
    d.UpdateLayout();
    ExpectRect(d.RectDraw, R(0, 0, 999, 599));
    // Each area is half(1000 + 1) - 5 = 495 columns wide: Slot1 runs from 5 to 499 and Slot2 from
    // 499 to 993, so column 499 belongs to both; rows keep the 5-pixel margin top and bottom (5 to
    // 594).
    ExpectRect(d.Slot1.Area, R(5, 5, 499, 594));
    ExpectRect(d.Slot2.Area, R(499, 5, 993, 594));
    EXPECT_EQ(d.Slot1.img, &pair.ImgLeft);
    EXPECT_EQ(d.Slot2.img, &pair.ImgRight);
    ExpectRect(d.Slot1.DrawRect, d.Slot1.Area);
}

TEST_F(Layout, CrossedAndOverUnderPutTheRightViewFirst) {
    tdisplaystate d(pair, program);
    Surface(d, 1000, 600);
    settings.VisionMode = VisionCrossed;
    d.UpdateLayout();
    EXPECT_EQ(d.Slot1.img, &pair.ImgRight);
    settings.VisionMode = VisionOverUnder;
    d.UpdateLayout();
    EXPECT_EQ(d.Slot1.img, &pair.ImgRight);
    // h = half(600 + 1) - 5 = 295
    ExpectRect(d.Slot1.Area, R(5, 5, 994, 299));
    // Over-under areas span columns 5 to 994, the width less both margins, and are stacked: Slot2
    // starts on Slot1's last row, 299, and is 295 rows tall, ending at 593.
    ExpectRect(d.Slot2.Area, R(5, 299, 994, 593));
    settings.VisionMode = 12; // unknown modes lie side by side, right view first
    d.UpdateLayout();
    EXPECT_EQ(d.Slot1.img, &pair.ImgRight);
    // Mode 12 gives the same areas as parallel vision, with Slot2 from 499 to 993.
    ExpectRect(d.Slot2.Area, R(499, 5, 993, 594));
}

TEST_F(Layout, OverlaidModesShareTheWholeSurfaceWithTheirMasks) {
    tdisplaystate d(pair, program);
    Surface(d, 1000, 600);
    settings.VisionMode = VisionAnaglyph;
    d.UpdateLayout();
    ExpectRect(d.Slot1.Area, R(5, 5, 994, 594));
    ExpectRect(d.Slot2.Area, d.Slot1.Area);
    // Anaglyph sets red for the left view and cyan for the right, with no SetColorMask call.
    EXPECT_EQ(d.MaskLeft, 0xFF0000);
    EXPECT_EQ(d.MaskRight, 0x00FFFF);

    settings.VisionMode = VisionTransparency;
    // In transparency and alternation the left mask is the one given to SetColorMask and the right
    // mask is its 24-bit complement: 0xFF0000 gives 0x00FFFF, and 0x00FF00 gives 0xFF00FF.
    d.SetColorMask(0xFF0000);
    d.UpdateLayout();
    EXPECT_EQ(d.MaskLeft, 0xFF0000);
    EXPECT_EQ(d.MaskRight, 0x00FFFF);
    d.SetColorMask(0x00FF00);
    settings.VisionMode = VisionAlternating;
    d.UpdateLayout();
    EXPECT_EQ(d.MaskLeft, 0x00FF00);
    EXPECT_EQ(d.MaskRight, 0xFF00FF);
}

TEST_F(Layout, FullScreenUsesTheWholeClientAndHiddenStatusBarGivesItsRows) {
    tdisplaystate d(pair, program);
    d.SetClientSize(1007, 627);
    d.StatusBarVisible = false;
    d.LayoutViews();
    // With the status bar hidden, only 7 columns and 7 rows come off the client (1007 - 7 = 1000,
    // 627 - 7 = 620); the 20 rows that Surface adds for the bar go to the views.
    ExpectRect(d.RectClient, R(0, 0, 999, 619));
    d.FullScreen = true;
    d.LayoutViews();
    ExpectRect(d.RectClient, R(0, 0, 1006, 626));
}

TEST_F(Layout, NegativeViewGapMovesTheAreasApart) {
    tdisplaystate d(pair, program);
    Surface(d, 1000, 600);
    settings.VisionMode = VisionParallel;
    d.SetViewGap(-6); // even: stays -6, MarginX = |-6 - 5| = 11
    EXPECT_EQ(d.MarginX, 11);
    EXPECT_EQ(settings.OpenSepar, 4);
    d.UpdateLayout();
    // w = half(1001) - 11 = 489
    ExpectRect(d.Slot1.Area, R(11, 5, 499, 594));
    // Slot2 ends at 499 + 489 - 1 = 987: the outer margins grow to 11 while the two areas still
    // meet at column 499.
    ExpectRect(d.Slot2.Area, R(499, 5, 987, 594));
    d.SetViewGap(7); // odd: raised to 8; OpenSepar = 13 rounded down to even
    EXPECT_EQ(d.MarginX, 5);
    EXPECT_EQ(settings.OpenSepar, 12);
}

// Counts how often the layout asks the user for the band width.
class CountingSeparationDialog : public tseparationdialog {
public:
    // Counts the AskForSplit calls, to compare with the number of layouts that should have asked.
    int asked = 0;
    QString AutoText() const override { return auto_; }
    void SetAutoText(const QString& t) override { auto_ = t; }
    QString ManualText() const override { return manual_; }
    void SetManualText(const QString& t) override { manual_ = t; }
    bool AskForSplit() override {
        ++asked;
        return false; // "Ignore": no band
    }
    int AskChoice() const override { return 0; }
    bool ManualChosen() const override { return false; }

private:
    QString auto_, manual_;
};

TEST_F(Layout, AskAlwaysOpensTheSeparationDialogAtEachSideBySideOrOverUnderLayout) {
    CountingSeparationDialog dialog;
    // The dialog is registered through a free function rather than on d, and it is unregistered at
    // the end of the test because it is a local object.
    SetSeparationDialog(&dialog);
    settings.ExtractOption = 0;
    tdisplaystate d(pair, program);
    Install(pair.ImgLeft, FlatPicture(64, 32, 0xFF808080));
    Surface(d, 1000, 600);
    settings.VisionMode = VisionParallel;
    // With ExtractOption 0, two layouts in a row with nothing changed still ask twice: each
    // side-by-side or over-under UpdateLayout asks once, and anaglyph never asks.
    d.UpdateLayout();
    d.UpdateLayout();
    EXPECT_EQ(dialog.asked, 2);
    settings.VisionMode = VisionOverUnder;
    d.UpdateLayout();
    EXPECT_EQ(dialog.asked, 3);
    settings.VisionMode = VisionAnaglyph;
    d.UpdateLayout();
    EXPECT_EQ(dialog.asked, 3);
    SetSeparationDialog(nullptr);
}

TEST_F(Layout, SeparationWidthOpensAGapBetweenTheAreas) {
    tdisplaystate d(pair, program);
    // The hook ignores its picture and number and always reports a 20-pixel band.
    d.Hooks.SeparationWidth = [](const QImage&, int) { return 20; };
    Surface(d, 1000, 600);
    settings.VisionMode = VisionParallel;
    d.UpdateLayout();
    // w = half(1000 - 20 + 1) - 5 = 485
    ExpectRect(d.Slot1.Area, R(5, 5, 489, 594));
    // Slot2 starts 20 columns after Slot1 ends (509 - 489) and keeps its right edge at 993, as it
    // would without a band.
    ExpectRect(d.Slot2.Area, R(509, 5, 993, 594));
}

using Crop = DisplayTest;

TEST_F(Crop, CommonFrameOfTwoViewsShiftedBy20Is780Wide) {
    tdisplaystate d(pair, program);
    Install(pair.ImgLeft, FlatPicture(800, 600, 0xFF102030));
    Install(pair.ImgRight, FlatPicture(800, 600, 0xFF102030));
    pair.ImgRight.posx = 20;
    Surface(d, 2000, 700);
    settings.VisionMode = VisionParallel;
    d.CropOn = true;
    d.UpdateLayout();
    // On screen the left view covers columns 0 to 799 of its area and the right view covers 20 to
    // 819, so their common part is columns 20 to 799, 780 wide; both slots are cut to it and keep
    // all 600 rows.
    for (const tviewslot* s : {&d.Slot1, &d.Slot2}) {
        EXPECT_EQ(s->CropRect.Width(), 780);
        EXPECT_EQ(s->CropRect.Height(), 600);
        EXPECT_EQ(s->CropRect.left, s->Area.left + 20);
        EXPECT_EQ(s->CropRect.top, s->Area.top);
        EXPECT_EQ(s->CropOffX, 20);
        EXPECT_EQ(s->CropOffY, 0);
        ExpectRect(s->DrawRect, s->CropRect);
    }
}

TEST_F(Crop, FourByThreeRatioCutsA1000x700IntersectionTo932x699) {
    tdisplaystate d(pair, program);
    Install(pair.ImgLeft, FlatPicture(1000, 700, 0xFF102030));
    Install(pair.ImgRight, FlatPicture(1000, 700, 0xFF102030));
    Surface(d, 2100, 720);
    settings.VisionMode = VisionParallel;
    ratioW = 4;
    ratioH = 3;
    d.CropOn = true;
    d.UpdateLayout();
    // 932 x 699 is exactly 4:3, since 932 * 3 = 699 * 4 = 2796, and it fits inside the 1000 x 700
    // common part.
    EXPECT_EQ(d.Slot1.CropRect.Width(), 932);
    EXPECT_EQ(d.Slot1.CropRect.Height(), 699);
    EXPECT_EQ(d.Slot2.CropRect.Width(), 932);
}

TEST_F(Crop, WithOneEmptyViewTheSlotsAreDrawnWhole) {
    tdisplaystate d(pair, program);
    Install(pair.ImgLeft, FlatPicture(800, 600, 0xFF102030));
    Surface(d, 2000, 700);
    d.CropOn = true;
    d.UpdateLayout();
    // With only the left view loaded, the crop is not applied: the slot is drawn over its whole
    // area with no offset.
    ExpectRect(d.Slot1.DrawRect, d.Slot1.Area);
    EXPECT_EQ(d.Slot1.CropOffX, 0);
}

TEST_F(Crop, ManualFramePartlyLeftOfTheAreaStartsAtTheAreaWithoutMovingThePicture) {
    tdisplaystate d(pair, program);
    for (timg* v : {&pair.ImgLeft, &pair.ImgRight}) {
        Install(*v, FlatPicture(400, 300, 0xFF102030));
        v->mancropd = true;
        v->mancropl = -30; // 30 picture pixels left of the picture's origin
        v->mancropt = 10;
        v->mancropw = 200;
        v->mancroph = 100;
    }
    Surface(d, 1000, 600);
    settings.VisionMode = VisionParallel;
    // CropIndex 2 together with mancropd makes the crop follow each view's manual frame.
    settings.CropIndex = 2;
    d.Zoom = 2;
    d.ScrollX = 0;
    d.CropOn = true;
    d.UpdateLayout();
    const tviewslot& s = d.Slot1;
    // a = (-15, 5) relative, b = a + (199/2, 99/2) = (84.5, 54.5)
    EXPECT_EQ(s.CropRect.left, s.Area.left);
    EXPECT_EQ(s.CropRect.top, s.Area.top + 5);
    EXPECT_EQ(s.CropRect.right, s.Area.left + 84);
    EXPECT_EQ(s.CropRect.bottom, s.Area.top + 54);
    // The left edge is clipped to the area, so CropOffX is 0; CropOffY keeps the frame's top of 10
    // picture pixels, which is 5 screen rows at zoom 2.
    EXPECT_EQ(s.CropOffX, 0);
    EXPECT_EQ(s.CropOffY, 10);
}

TEST_F(Crop, HostileManualFrameValuesStayInsideTheArea) {
    tdisplaystate d(pair, program);
    for (timg* v : {&pair.ImgLeft, &pair.ImgRight}) {
        Install(*v, FlatPicture(400, 300, 0xFF102030));
        v->mancropd = true;
        v->mancropl = 1e300;
        v->mancropt = std::nan("");
        v->mancropw = -1e308;
        v->mancroph = 1e308;
    }
    Surface(d, 1000, 600);
    settings.VisionMode = VisionParallel;
    settings.CropIndex = 2;
    d.CropOn = true;
    // Compose is used here in place of UpdateLayout; the frame values are huge, negative or NaN,
    // yet the crop must stay within each area.
    d.Compose();
    for (const tviewslot* s : {&d.Slot1, &d.Slot2}) {
        EXPECT_LE(s->CropRect.right, s->Area.right);
        EXPECT_LE(s->CropRect.bottom, s->Area.bottom);
    }
    std::vector<tmark> marks;
    d.SetCurrent(d.Slot1);
    d.BuildMarks(marks);
    // Even these values give four sides in each slot, 8 marks in all, just as a well-formed manual
    // frame does.
    EXPECT_EQ(marks.size(), 8u);
}

using Coordinates = DisplayTest;

TEST_F(Coordinates, ScreenToPictureUndoesPictureToScreenForATurnedShiftedView) {
    tdisplaystate d(pair, program);
    Install(pair.ImgLeft, FlatPicture(400, 300, 0xFF102030));
    Install(pair.ImgRight, FlatPicture(400, 300, 0xFF102030));
    Surface(d, 1000, 600);
    settings.VisionMode = VisionParallel;
    d.UpdateLayout();
    timg& v = pair.ImgRight;
    v.SetRotation(0.4, 120, 150);
    v.SetPos(-7, 12.5);
    d.Zoom = 1.75;
    d.ScrollX = 30;
    d.ScrollY = -11;
    // The view is turned by 0.4 about (120, 150), shifted, zoomed and scrolled; ScreenToPicture
    // gets only the screen point and must give back the picture point within 1e-9.
    const tpointd s = d.PictureToScreen(d.Slot2, 210.25, 80.5);
    const tpointd p = d.ScreenToPicture(s.x, s.y);
    EXPECT_NEAR(p.x, 210.25, 1e-9);
    EXPECT_NEAR(p.y, 80.5, 1e-9);
}

TEST_F(Coordinates, PositiveAngleTurnsThePictureCounterClockwise) {
    tdisplaystate d(pair, program);
    Install(pair.ImgLeft, FlatPicture(400, 300, 0xFF102030));
    Surface(d, 1000, 600);
    settings.VisionMode = VisionParallel;
    d.UpdateLayout();
    pair.ImgLeft.SetRotation(M_PI / 2, 0, 0);
    // A point to the right of the centre goes up on the screen.
    const tpointd s = d.PictureToScreen(d.Slot1, 10, 0);
    // At one screen pixel per picture pixel and no scroll, picture (0, 0) sits on the area's
    // corner, so (10, 0) turned a quarter turn lands 10 rows above that corner in the same column.
    EXPECT_NEAR(s.x, d.Slot1.Area.left, 1e-9);
    EXPECT_NEAR(s.y, d.Slot1.Area.top - 10, 1e-9);
}

TEST_F(Coordinates, SlotUnderThePointerFollowsTheMode) {
    tdisplaystate d(pair, program);
    Surface(d, 1000, 600);
    settings.VisionMode = VisionParallel;
    d.UpdateLayout();
    double rx, ry;
    EXPECT_EQ(&d.SlotAt(498, 10, rx, ry), &d.Slot1);
    // Column 499 is shared by both areas and goes to Slot2; rx and ry are then relative to Slot2's
    // corner (499, 5): 499 - 499 = 0 and 10 - 5 = 5.
    EXPECT_EQ(&d.SlotAt(499, 10, rx, ry), &d.Slot2);
    EXPECT_EQ(rx, 0);
    EXPECT_EQ(ry, 5);
    settings.VisionMode = VisionOverUnder;
    d.UpdateLayout();
    EXPECT_EQ(&d.SlotAt(10, 299, rx, ry), &d.Slot2);
    settings.VisionMode = VisionAnaglyph;
    d.UpdateLayout();
    d.SetCurrent(d.Slot2);
    // The overlaid areas coincide, so the point gives the current slot, which here shows the right
    // view.
    EXPECT_EQ(d.SlotAt(10, 10, rx, ry).img, &pair.ImgRight);
}

TEST_F(Coordinates, CurrentViewStaysTheSameViewWhenTheLayoutMovesIt) {
    tdisplaystate d(pair, program);
    Surface(d, 1000, 600);
    settings.VisionMode = VisionParallel;
    d.UpdateLayout();
    d.SetCurrent(d.Slot1); // the left view
    settings.VisionMode = VisionCrossed;
    d.UpdateLayout();
    const tviewslot& cur = d.GetCurrent();
    // The current slot follows the left view after crossed vision moves that view into Slot2's
    // area.
    EXPECT_EQ(cur.img, &pair.ImgLeft);
    EXPECT_EQ(cur.Area.left, d.Slot2.Area.left);
}

using Modes = DisplayTest;

TEST_F(Modes, OverlaidModesSwitchSmoothingOffAndAlternatingStartsTheTimer) {
    tdisplaystate d(pair, program);
    bool timer = false;
    bool released = false;
    d.Hooks.AlternationTimer = [&](bool run) { timer = run; };
    d.Hooks.ReleaseSmoothingButton = [&] { released = true; };
    d.Hooks.SmoothingButtonDown = [] { return true; };
    d.Transp1 = 200;
    // Switching to alternation turns smoothing off through the release hook, starts the timer,
    // raises the busy flag and starts AltPhase at Transp1.
    d.SetVisionMode(VisionAlternating);
    EXPECT_EQ(settings.VisionMode, VisionAlternating);
    EXPECT_FALSE(settings.Smoothing);
    EXPECT_TRUE(released);
    EXPECT_TRUE(timer);
    EXPECT_TRUE(busy);
    EXPECT_EQ(d.AltPhase, 200);
    d.SetVisionMode(VisionParallel);
    // Leaving alternation stops the timer and lowers busy; smoothing comes back because
    // SmoothingButtonDown reports the button as down.
    EXPECT_FALSE(timer);
    EXPECT_FALSE(busy);
    EXPECT_TRUE(settings.Smoothing); // from the Montage window's button
    d.SetVisionMode(42);
    // SetVisionMode turns an unknown mode into VisionCrossed, unlike a value written straight into
    // the settings as in the layout test.
    EXPECT_EQ(settings.VisionMode, VisionCrossed);
}

TEST_F(Modes, MagnifierFollowsThePlacedCurrentPointWhenShown) {
    tdisplaystate d(pair, program);
    settings.VisionMode = VisionParallel;
    d.UpdateLayout();
    bool visible = false;
    const timg* shownView = nullptr;
    double shownX = 0;
    d.Hooks.MagnifierVisible = [&] { return visible; };
    d.Hooks.MagnifierShow = [&](const tviewslot& s, double x, double) {
        shownView = s.img;
        shownX = x;
    };
    d.SetCurrent(d.Slot2);
    curPoint = 2;
    pair.ImgRight.PlacePoint(2, 33, 44);
    // Nothing is shown while MagnifierVisible returns false, even though the point is placed in
    // the current view.
    d.UpdateMagnifier();
    EXPECT_EQ(shownView, nullptr);
    visible = true;
    d.UpdateMagnifier();
    EXPECT_EQ(shownView, &pair.ImgRight);
    // The x passed to the hook is the point's picture coordinate, 33, not a screen position.
    EXPECT_EQ(shownX, 33);
    curPoint = 3; // not placed: nothing to show
    shownView = nullptr;
    d.UpdateMagnifier();
    EXPECT_EQ(shownView, nullptr);
}

class Marks : public DisplayTest {
protected:
    // Both views 400 x 300 side by side, the homologous points' marks shown.
    void ShowPointMarks(tdisplaystate& d) {
        Install(pair.ImgLeft, FlatPicture(400, 300, 0xFF102030));
        Install(pair.ImgRight, FlatPicture(400, 300, 0xFF102030));
        Surface(d, 1000, 600);
        settings.VisionMode = VisionParallel;
        settings.ShowGrid = true;
        settings.GridIndex = 1;
    }
};

TEST_F(Marks, PlacedHomologousPointGetsArmsCircleAndCaption) {
    tdisplaystate d(pair, program);
    ShowPointMarks(d);
    settings.MouseTool = 2;
    d.UpdateLayout();
    pair.ImgLeft.PlacePoint(2, 100.7, 50.2);
    std::vector<tmark> marks;
    d.BuildMarks(marks);
    // (5 + 100.7, 5 + 50.2) truncated
    const int X = 105, Y = 55;
    // One point gives six marks: 0 to 3 are arms, 4 is the circle and 5 is the caption; the vector
    // is rebuilt on each call, not appended to.
    ASSERT_EQ(marks.size(), 6u);
    EXPECT_EQ(marks[0].kind, tmark::Line);
    EXPECT_EQ(marks[0].x1, X - 20);
    EXPECT_EQ(marks[0].x2, X - 2);
    // Each arm runs from 2 to 20 pixels off the point, leaving a 4-pixel gap in the middle.
    EXPECT_EQ(marks[1].x1, X + 2);
    EXPECT_EQ(marks[1].x2, X + 20);
    EXPECT_EQ(marks[2].y1, Y - 20);
    EXPECT_EQ(marks[4].kind, tmark::Circle);
    EXPECT_EQ(marks[4].x1, X);
    EXPECT_EQ(marks[4].y1, Y);
    EXPECT_EQ(marks[4].x2, 10);
    EXPECT_EQ(marks[5].text, QStringLiteral("stereo1"));
    EXPECT_EQ(marks[5].x1, X + 5);
    EXPECT_EQ(marks[0].colour, 0xFFFFFFFFu);

    // "Lignes homologues": arms across the whole window.
    settings.GridIndex = 3;
    d.BuildMarks(marks);
    EXPECT_EQ(marks[0].x1, 0);
    // With GridIndex 3 the horizontal arms reach the window's left edge and its full client width.
    EXPECT_EQ(marks[1].x2, d.ClientWidth);

    // A point of a pair the tool does not show is not drawn; black markers.
    d.MarkerColor = 0;
    pair.ImgLeft.PlacePoint(7, 10, 10);
    d.BuildMarks(marks);
    EXPECT_EQ(marks.size(), 6u);
    // Point 7 adds no marks under mouse tool 2, and MarkerColor 0 turns the marks opaque black.
    EXPECT_EQ(marks[0].colour, 0xFF000000u);

    settings.VisuCurrent = true;
    d.BuildMarks(marks);
    EXPECT_TRUE(marks.empty());
}

TEST_F(Marks, TheFourthHomologousPointIsDrawnAndNamedAfterTheOthers) {
    tdisplaystate d(pair, program);
    ShowPointMarks(d);
    d.UpdateLayout();
    pair.ImgLeft.PlacePoint(PtStereo3, 100.7, 50.2);
    std::vector<tmark> marks;
    // The orientation tool shows C and the orientation line, not A3.
    settings.MouseTool = 4;
    d.BuildMarks(marks);
    EXPECT_TRUE(marks.empty());
    settings.MouseTool = 2;
    d.BuildMarks(marks);
    ASSERT_EQ(marks.size(), 6u);
    EXPECT_EQ(marks[4].x1, 105);
    EXPECT_EQ(marks[5].text, QStringLiteral("stereo3"));
    // A caption of its own (from a parameter file) is kept.
    pair.ImgLeft.pt[PtStereo3].c = QStringLiteral("coin");
    d.BuildMarks(marks);
    EXPECT_EQ(marks[5].text, QStringLiteral("coin"));
    // The stored caption stays the spare point's.
    pair.ImgLeft.ResetPoint(PtStereo3);
    EXPECT_EQ(pair.ImgLeft.pt[PtStereo3].c, QStringLiteral("reserve"));
}

TEST_F(Marks, GridLinesEvery50PixelsAndManualFrameInBothSlots) {
    tdisplaystate d(pair, program);
    Surface(d, 1000, 600);
    settings.VisionMode = VisionParallel;
    settings.ShowGrid = true;
    settings.GridIndex = 2;
    settings.MouseTool = 0;
    d.UpdateLayout();
    std::vector<tmark> marks;
    d.BuildMarks(marks);
    // x = 50 .. 950 (below 999), y = 50 .. 550 (below 599)
    ASSERT_EQ(marks.size(), 19u + 11u);
    EXPECT_EQ(marks[0].kind, tmark::DottedLine);
    // The 19 vertical lines at x = 50 to 950 come first, each spanning the full height down to row
    // 599.
    EXPECT_EQ(marks[0].x1, 50);
    EXPECT_EQ(marks[0].y2, 599);

    settings.ShowGrid = false;
    pair.ImgLeft.mancropd = true;
    pair.ImgLeft.mancropl = 10;
    pair.ImgLeft.mancropt = 20;
    pair.ImgLeft.mancropw = 100;
    pair.ImgLeft.mancroph = 50;
    d.SetCurrent(d.Slot1);
    d.BuildMarks(marks);
    ASSERT_EQ(marks.size(), 8u); // four sides per slot, Slot2 first
    // Slot1 shows the left view, so its sides are marks 4 to 7: the corner (5, 5) plus the frame
    // offsets, with the last row at 5 + 20 + 50 - 1 = 74 and the last column at 5 + 10 + 100 - 1 =
    // 114.
    EXPECT_EQ(marks[4].x1, 5 + 10);
    EXPECT_EQ(marks[4].y1, 5 + 20);
    EXPECT_EQ(marks[5].y1, 5 + 20 + 50 - 1);
    EXPECT_EQ(marks[6].x1, 5 + 10 + 100 - 1);
}

TEST_F(Marks, OrientationLineIsDrawnByExclusiveOr) {
    tdisplaystate d(pair, program);
    Surface(d, 1000, 600);
    settings.VisionMode = VisionParallel;
    settings.ShowGrid = true;
    settings.MouseTool = 4;
    d.UpdateLayout();
    pair.ImgRight.PlacePoint(5, 10, 10);
    pair.ImgRight.PlacePoint(6, 60, 30);
    std::vector<tmark> marks;
    d.BuildMarks(marks);
    bool found = false;
    for (const tmark& m : marks)
        if (m.kind == tmark::XorDottedLine) {
            found = true;
            // In parallel vision the right view sits in Slot2; the line runs between points 5 and
            // 6, at their picture x plus the area's left edge.
            EXPECT_EQ(m.x1, d.Slot2.Area.left + 10);
            EXPECT_EQ(m.x2, d.Slot2.Area.left + 60);
        }
    EXPECT_TRUE(found);
}

using Views = DisplayTest;

TEST_F(Views, ClearViewBlanksThePictureAndForgetsTheFile) {
    tdisplaystate d(pair, program);
    bool caption = false;
    d.Hooks.CaptionChanged = [&] { caption = true; };
    Install(pair.ImgLeft, FlatPicture(40, 30, 0xFF405060));
    pair.ImgLeft.filename = QStringLiteral("/tmp/a.jpg");
    pair.ImgLeft.posx = 5;
    pair.StereoType = 1;
    d.ClearView(pair.ImgLeft);
    EXPECT_EQ(pair.ImgLeft.Width(), 40);
    // The picture keeps its 40 x 30 size and only its colour is blanked, checked on the RGB bits
    // at (20, 10).
    EXPECT_EQ(pair.ImgLeft.bitmap.pixel(20, 10) & 0xFFFFFF, 0u);
    EXPECT_TRUE(pair.ImgLeft.filename.isEmpty());
    EXPECT_EQ(pair.ImgLeft.posx, 0);
    // Clearing also changes the pair's StereoType, here from 1 to 9, and its info text.
    EXPECT_EQ(pair.StereoType, 9);
    EXPECT_EQ(pair.ImageInfo, QStringLiteral("Aucun Fichier Image Chargé"));
    EXPECT_TRUE(caption);
    EXPECT_TRUE(d.Caption(StereoKindNames).endsWith(QStringLiteral("Aucun Fichier Image Chargé")));
}

TEST_F(Views, ResetViewsKeepsPicturesAndRecentresAtTheSameZoom) {
    tdisplaystate d(pair, program);
    Install(pair.ImgLeft, FlatPicture(2000, 1500, 0xFF405060));
    Install(pair.ImgRight, FlatPicture(2000, 1500, 0xFF405060));
    pair.ImgLeft.filename = QStringLiteral("l.jpg");
    pair.ImgRight.SetRot(1.0);
    pair.ImgRight.PlacePoint(3, 1, 2);
    curPoint = 3;
    pointsLocked = true;
    d.CropOn = true;
    d.SetClientSize(1816, 637);
    settings.VisionMode = VisionParallel;
    d.UpdateLayout();
    d.Zoom = 2.5;
    d.ResetViews();
    // ResetViews also drops the current point and the lock, the turn, the placed points and the
    // cropping, and it switches VisuCurrent on.
    EXPECT_EQ(curPoint, 0);
    EXPECT_FALSE(pointsLocked);
    EXPECT_EQ(pair.ImgRight.rot, 0);
    EXPECT_FALSE(pair.ImgRight.pt[3].d);
    EXPECT_EQ(pair.ImgLeft.filename, QStringLiteral("l.jpg"));
    EXPECT_EQ(pair.ImgLeft.Width(), 2000);
    EXPECT_FALSE(d.CropOn);
    EXPECT_TRUE(settings.VisuCurrent);
    // The surface is 1809 x 610, so each area is 900 x 600 screen pixels, or 2250 x 1500 picture
    // pixels at zoom 2.5; centring the 2000 x 1500 picture gives ScrollX = (2250 - 2000) / 2 = 125
    // and ScrollY = 0.
    EXPECT_DOUBLE_EQ(d.ScrollX, 125);
    EXPECT_DOUBLE_EQ(d.ScrollY, 0);
}

TEST_F(Views, SwapViewsExchangesTheRecordsAndTheirFolders) {
    tdisplaystate d(pair, program);
    Install(pair.ImgLeft, FlatPicture(40, 30, 0xFF0000FF));
    Install(pair.ImgRight, FlatPicture(50, 30, 0xFFFF0000));
    pair.ImgLeft.posx = 3;
    settings.OpenDirL = QStringLiteral("/l");
    settings.OpenDirR = QStringLiteral("/r");
    settings.VisionMode = VisionParallel;
    d.UpdateLayout();
    d.SetCurrent(d.Slot1);
    d.SwapViews();
    EXPECT_EQ(pair.ImgLeft.Width(), 50);
    EXPECT_EQ(pair.ImgRight.posx, 3);
    // The two folder settings are swapped along with the views: OpenDirL now holds the right
    // view's folder.
    EXPECT_EQ(settings.OpenDirL, QStringLiteral("/r"));
    EXPECT_EQ(d.GetCurrent().img, &pair.ImgLeft); // the slot stays current

    // In transparency the current view travels to the other slot with its picture.
    settings.VisionMode = VisionTransparency;
    d.UpdateLayout();
    d.SetCurrent(d.Slot1);
    d.SwapViews();
    EXPECT_EQ(d.GetCurrent().img, &pair.ImgRight);
}

} // namespace
