// Zoom commands, scroll offsets and bars, and the status bar texts.
#include "displayfixture.h"

#include <cmath>

namespace {

using Zoom = DisplayTest;

// Zoom is 100 / ZoomPercent. ZoomIn from 300 stops at 400 (Zoom 0.25), while from 100 it reaches
// 150. ZoomOut from 12 stops at 10 (Zoom 10).
TEST_F(Zoom, ZoomInAndOutStopAtTheLimits) {
    tdisplaystate d(pair, program);
    Surface(d, 400, 300);
    d.ZoomPercent = 300;
    d.ZoomIn();
    EXPECT_DOUBLE_EQ(d.ZoomPercent, 400);
    EXPECT_DOUBLE_EQ(d.Zoom, 0.25);
    d.ZoomPercent = 100;
    d.ZoomIn();
    EXPECT_DOUBLE_EQ(d.ZoomPercent, 150);
    d.ZoomPercent = 12;
    d.ZoomOut();
    EXPECT_DOUBLE_EQ(d.ZoomPercent, 10);
    EXPECT_DOUBLE_EQ(d.Zoom, 10);
}

// A step multiplies or divides the percentage by 1.1. 390 becomes 429, past the limit once, and a
// further step changes nothing. 10.5 drops below 10 once and then stays.
TEST_F(Zoom, StepsMayPassTheLimitOnceThenDoNothing) {
    tdisplaystate d(pair, program);
    Surface(d, 400, 300);
    d.ZoomPercent = 390;
    d.ZoomInStep();
    EXPECT_NEAR(d.ZoomPercent, 429, 1e-9);
    const double z = d.Zoom;
    d.ZoomInStep();
    EXPECT_NEAR(d.ZoomPercent, 429, 1e-9);
    EXPECT_EQ(d.Zoom, z);
    d.ZoomPercent = 10.5;
    d.ZoomOutStep();
    EXPECT_NEAR(d.ZoomPercent, 10.5 / 1.1, 1e-9);
    d.ZoomOutStep();
    EXPECT_NEAR(d.ZoomPercent, 10.5 / 1.1, 1e-9);
}

// ZoomMax gives 400 percent and ZoomReal 100. The zoom field shows the percentage with two
// decimals.
TEST_F(Zoom, RealAndMaximumZoom) {
    tdisplaystate d(pair, program);
    Surface(d, 400, 300);
    QString field;
    d.Hooks.ZoomText = [&](const QString& t) { field = t; };
    d.ZoomMax();
    EXPECT_DOUBLE_EQ(d.Zoom, 0.25);
    EXPECT_EQ(field, QStringLiteral("400.00"));
    d.ZoomReal();
    EXPECT_DOUBLE_EQ(d.Zoom, 1);
    EXPECT_EQ(field, QStringLiteral("100.00"));
}

// Each slot is 900 x 600, so the fit is max(2000 / 900, 1500 / 600) = 2.5, which is 40 percent.
// Centring gives ScrollX = 900 * 2.5 / 2 - 2000 / 2 = 125 and ScrollY = 600 * 2.5 / 2 - 1500 / 2 =
// 0.
TEST_F(Zoom, A2000x1500PictureFitsA900x600AreaAt40PercentCentred) {
    tdisplaystate d(pair, program);
    Install(pair.ImgLeft, FlatPicture(2000, 1500, 0xFF405060));
    Install(pair.ImgRight, FlatPicture(2000, 1500, 0xFF405060));
    d.SetClientSize(1816, 637); // surface 1810 x 610
    settings.VisionMode = VisionParallel;
    d.UpdateLayout();
    ASSERT_EQ(d.Slot1.Area.Width(), 900);
    ASSERT_EQ(d.Slot1.Area.Height(), 600);
    QString field;
    d.Hooks.ZoomText = [&](const QString& t) { field = t; };
    d.FitAndCompose();
    EXPECT_DOUBLE_EQ(d.Zoom, 2.5);
    EXPECT_DOUBLE_EQ(d.ZoomPercent, 40);
    EXPECT_DOUBLE_EQ(d.FitPercent, 40);
    EXPECT_DOUBLE_EQ(d.ScrollX, 125);
    EXPECT_DOUBLE_EQ(d.ScrollY, 0);
    EXPECT_EQ(field, QStringLiteral("40.00"));

    // Without AdaptAndCenter the fit sets both offsets to zero instead of centring the picture.
    settings.AdaptAndCenter = false;
    d.FitZoom(true);
    EXPECT_EQ(d.ScrollX, 0);
    EXPECT_EQ(d.ScrollY, 0);
}

TEST_F(Zoom, FitOnTheAutomaticCropUsesTheCommonFrame) {
    tdisplaystate d(pair, program);
    Install(pair.ImgLeft, FlatPicture(2000, 1500, 0xFF405060));
    Install(pair.ImgRight, FlatPicture(2000, 1500, 0xFF405060));
    pair.ImgRight.posx = 200; // common frame 1800 x 1500 from x = 200
    d.SetClientSize(1816, 637);
    settings.VisionMode = VisionParallel;
    settings.CropIndex = 1;
    d.UpdateLayout();
    d.FitZoom(true);
    EXPECT_DOUBLE_EQ(d.Zoom, 2.5); // max(1800 / 900, 1500 / 600)
    // 900 * 2.5 / 2 - 200 - 1800 / 2
    EXPECT_DOUBLE_EQ(d.ScrollX, 1125 - 200 - 900);
    EXPECT_DOUBLE_EQ(d.ScrollY, 0);
}

TEST_F(Zoom, FitOnTheManualFrameUsesItsSize) {
    tdisplaystate d(pair, program);
    Install(pair.ImgLeft, FlatPicture(2000, 1500, 0xFF405060));
    Install(pair.ImgRight, FlatPicture(2000, 1500, 0xFF405060));
    d.SetClientSize(1816, 637);
    settings.VisionMode = VisionParallel;
    settings.CropIndex = 2;
    d.UpdateLayout();
    d.FitZoom(true);
    EXPECT_DOUBLE_EQ(d.Zoom, 2.5); // no frame yet: the picture
    for (timg* v : {&pair.ImgLeft, &pair.ImgRight}) {
        v->mancropd = true;
        v->mancropl = 100;
        v->mancropt = 50;
        v->mancropw = 450;
        v->mancroph = 150;
    }
    d.FitZoom(true);
    // The frame gives max(450 / 900, 150 / 600) = 0.5, and the offset centres the frame instead of
    // the picture.
    EXPECT_DOUBLE_EQ(d.Zoom, 0.5);
    EXPECT_DOUBLE_EQ(d.ScrollX, 900 * 0.5 / 2 - 100 - 225);
}

// In the turned and shifted right view, anchor point (120,80) must keep its screen place when Zoom
// changes to 0.5, even with ScrollX already moved to 17.
TEST_F(Zoom, ZoomKeepsTheAnchorUnderTheSameScreenPoint) {
    tdisplaystate d(pair, program);
    Install(pair.ImgLeft, FlatPicture(600, 400, 0xFF405060));
    Install(pair.ImgRight, FlatPicture(600, 400, 0xFF405060));
    Surface(d, 1000, 600);
    settings.VisionMode = VisionParallel;
    d.UpdateLayout();
    pair.ImgRight.SetRotation(0.3, 40, 50);
    pair.ImgRight.SetPos(3, 10);
    d.SetCurrent(d.Slot2);
    d.ZoomAnchorX = 120;
    d.ZoomAnchorY = 80;
    d.ZoomAnchorSet = true;
    d.ScrollX = 17;
    const tpointd before = d.PictureToScreen(d.Slot2, 120, 80);
    d.SetZoomKeepAnchor(0.5);
    const tpointd after = d.PictureToScreen(d.Slot2, 120, 80);
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
}

// Without an anchor only Zoom changes, and both offsets keep their values.
TEST_F(Zoom, WithoutAnAnchorTheOffsetsStay) {
    tdisplaystate d(pair, program);
    Surface(d, 1000, 600);
    d.UpdateLayout();
    d.ScrollX = 17;
    d.ScrollY = -4;
    d.SetZoomKeepAnchor(3);
    EXPECT_EQ(d.ScrollX, 17);
    EXPECT_EQ(d.ScrollY, -4);
    EXPECT_EQ(d.Zoom, 3);
}

using Scroll = DisplayTest;

// With ScrollDir 1 the bars show X 12 and Y -34, and with -1 both are negated. The status text
// gives X then Y, signed and padded to four digits.
TEST_F(Scroll, BarPositionsFollowTheDirectionSetting) {
    tdisplaystate d(pair, program);
    settings.ScrollDir = 1;
    d.SetScroll(-34, 12);
    EXPECT_EQ(d.ScrollBarXPosition, 12);
    EXPECT_EQ(d.ScrollBarYPosition, -34);
    settings.ScrollDir = -1;
    d.SetScroll(-34, 12);
    EXPECT_EQ(d.ScrollBarXPosition, -12);
    EXPECT_EQ(d.ScrollBarYPosition, 34);
    EXPECT_EQ(d.StatusText[5], QStringLiteral(" Scroll =  0012 / -0034"));
    // Halves round to even: 3.5 becomes 4 and 2.5 becomes 2.
    d.SetScroll(2.5, 3.5); // ties to even
    EXPECT_EQ(d.StatusText[5], QStringLiteral(" Scroll =  0004 /  0002"));
}

// With ScrollSpeed off, thumb tracking on the horizontal bar moves ScrollX to -40, repaints and
// returns true. A page event only writes the would-be offset into the text. EndScroll on the
// vertical bar changes nothing.
TEST_F(Scroll, LiveEventsMoveThePictureOthersOnlyTheText) {
    tdisplaystate d(pair, program);
    Surface(d, 400, 300);
    int composed = 0;
    d.Hooks.Repaint = [&] { ++composed; };
    settings.ScrollDir = -1;
    settings.ScrollSpeed = false; // the picture follows the thumb
    EXPECT_TRUE(d.ScrollBarEvent(true, ScrollThumbTrack, 40));
    EXPECT_EQ(d.ScrollX, -40);
    EXPECT_EQ(composed, 1);
    EXPECT_FALSE(d.ScrollBarEvent(true, ScrollPageDown, 90));
    EXPECT_EQ(d.ScrollX, -40);
    EXPECT_EQ(d.StatusText[5], QStringLiteral(" Scroll = -0090 /  0000"));
    EXPECT_FALSE(d.ScrollBarEvent(false, ScrollEndScroll, 5));
    EXPECT_EQ(d.ScrollY, 0);

    // With ScrollSpeed on, tracking is ignored. EndScroll applies its position, 5, as ScrollY -5,
    // with one more repaint.
    settings.ScrollSpeed = true; // once, when the thumb is released
    EXPECT_FALSE(d.ScrollBarEvent(false, ScrollThumbTrack, 5));
    EXPECT_TRUE(d.ScrollBarEvent(false, ScrollEndScroll, 5));
    EXPECT_EQ(d.ScrollY, -5);
    EXPECT_EQ(composed, 2);
}

using Status = DisplayTest;

TEST_F(Status, FormatsPadAsTheProgramAlwaysHas) {
    // Colour parts are padded to three digits, and pointer values take two decimals in six
    // columns. The scroll value is signed with at least four digits, so -12345 keeps all five.
    EXPECT_EQ(RgbStatusText(5, 120, 255), QStringLiteral("RGB = 005/120/255"));
    EXPECT_EQ(PointerStatusText(3.14159, -2, 1000.5, 0),
              QStringLiteral(" Img:  3.14/ -2.00 - Vue:1000.50/  0.00"));
    EXPECT_EQ(ScrollStatusText(-12345, 7), QStringLiteral(" Scroll = -12345 /  0007"));
}

// Pixel 0x0A141E reads as 010/020/030. With pair 9 current the W1 button is pressed and curPoint
// is left alone.
TEST_F(Status, PointerStatusReadsThePixelAndFollowsThePairButtons) {
    tdisplaystate d(pair, program);
    Install(pair.ImgLeft, FlatPicture(40, 30, 0xFF0A141E));
    Surface(d, 400, 300);
    settings.VisionMode = VisionParallel;
    d.UpdateLayout();
    std::vector<tpairbutton> pressed;
    d.Hooks.PairButton = [&](tpairbutton b) { pressed.push_back(b); };
    curPoint = 9;
    d.ShowPointerStatus(&d.Slot1, 12.7, 3.2, 17.7, 8.2);
    EXPECT_EQ(d.StatusText[3], QStringLiteral("RGB = 010/020/030"));
    EXPECT_EQ(d.StatusText[4], QStringLiteral(" Img: 12.70/  3.20 - Vue: 17.70/  8.20"));
    EXPECT_EQ(d.PixelColor & 0xFFFFFF, 0x0A141Eu);
    EXPECT_EQ(curPoint, 9);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0], tpairbutton::W1);

    // Outside the picture there is no pixel to read.
    d.ShowPointerStatus(&d.Slot1, -1, 3, 4, 8);
    EXPECT_EQ(d.StatusText[3], QStringLiteral("RGB"));
    EXPECT_EQ(d.PixelColor & 0xFFFFFF, 0u);

    curPoint = 10; // no button of its own: the pair sequence is locked
    d.ShowPointerStatus(&d.Slot1, 1, 1, 1, 1);
    EXPECT_EQ(pressed.back(), tpairbutton::Lock);
    EXPECT_EQ(curPoint, 0);

    curPoint = 2;
    // A null slot resets curPoint to 0 and writes the "courant" text in place of the picture
    // position.
    d.ShowPointerStatus(nullptr, 0, 0, 0, 0);
    EXPECT_EQ(curPoint, 0);
    EXPECT_EQ(d.StatusText[4], QStringLiteral("courant :   0.00 -   0.00 "));
    EXPECT_EQ(d.StatusText[3], QStringLiteral("RGB"));
}

// Before start-up the icon is 94 whatever the pair. After start-up, pairs share images in groups,
// for example 2 and 5 both give 33. Pairs 0, 13 and 4 keep 94.
TEST_F(Status, PointIconFollowsThePairAfterStartUp) {
    tdisplaystate d(pair, program);
    d.ShowPointIcon(1);
    EXPECT_EQ(d.PointIcon, 94);
    started = true;
    const std::pair<int, int> table[] = {{1, 32},   {2, 33}, {5, 33},  {3, 98},  {6, 98},
                                         {7, 95},   {8, 96}, {9, 97},  {10, 97}, {11, 110},
                                         {12, 110}, {0, 94}, {13, 94}, {4, 94}};
    for (auto [pairIndex, image] : table) {
        d.ShowPointIcon(pairIndex);
        EXPECT_EQ(d.PointIcon, image) << "pair " << pairIndex;
    }
}

} // namespace
