// The composed picture of each vision mode compared pixel for pixel with a
// slow reference drawing, and the focus frame and crop drawn into it.
#include "compose_ref.h"
#include "displayfixture.h"

namespace {

// Number of pixels whose colour (alpha aside) differs, with the first one.
int Differences(const QImage& got, const QImage& want, QString* first = nullptr) {
    int n = 0;
    // Only pixels inside want's size are compared, so a got image larger than want is not counted
    // past that area.
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const unsigned a = got.pixel(x, y) & 0xFFFFFF, b = want.pixel(x, y) & 0xFFFFFF;
            // n++ == 0 holds only for the first mismatch, so first keeps the earliest one in row
            // order while n still counts every differing pixel.
            if (a != b && n++ == 0 && first)
                *first = QString::asprintf("(%d, %d): %06X instead of %06X", x, y, a, b);
        }
    return n;
}

// Every test starts with both views as 300 x 200 pattern pictures that differ through their last
// argument, and with smoothing off unless the test turns it back on.
class Compose : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        settings.Smoothing = false;
        Install(pair.ImgLeft, PatternPicture(300, 200, 1));
        Install(pair.ImgRight, PatternPicture(300, 200, 2));
    }
    // The reference starts black, like the margins and the unreached parts of the composed
    // picture.
    QImage Blank(const tdisplaystate& d) {
        QImage img(d.RectDraw.Width(), d.RectDraw.Height(), QImage::Format_RGB32);
        img.fill(0u);
        return img;
    }
    // Draws a view of `d` as the display places it in `slot`.
    void Ref(QImage& out, const tdisplaystate& d, const tviewslot& slot, unsigned write,
             unsigned keep, RefOp op, int dstW, int srcW) {
        // The source offset is the view's position plus the display scroll, less the slot's crop
        // offset. write and keep select the channels that are drawn and kept, and dstW and srcW
        // are weights where 256 means full.
        const timg& v = *slot.img;
        RefDrawView(out, v, slot.DrawRect, v.posx + d.ScrollX - slot.CropOffX,
                    v.posy + d.ScrollY - slot.CropOffY, d.Zoom, write, keep, op, dstW, srcW);
    }
    void ExpectSame(const QImage& got, const QImage& want) {
        QString first;
        EXPECT_EQ(Differences(got, want, &first), 0) << first.toStdString();
    }
};

TEST_F(Compose, ParallelModeShowsEachViewShiftedAndScaledInItsArea) {
    tdisplaystate d(pair, program);
    Surface(d, 1000, 600);
    settings.VisionMode = VisionParallel;
    // SetPos takes y first, so the left view gets posx 7 and posy -3.
    pair.ImgLeft.SetPos(-3, 7);
    pair.ImgRight.SetPos(12, -20);
    d.Zoom = 2;
    d.ScrollX = 4;
    d.ScrollY = 2;
    d.Compose();
    ASSERT_EQ(d.BmpWork.size(), QSize(1000, 600));
    QImage want = Blank(d);
    Ref(want, d, d.Slot1, 0xFFFFFF, 0xFFFFFF, RefOp::Scale, 256, 256);
    // The right view is added, but in parallel mode it lands in its own area, so it adds onto
    // black.
    Ref(want, d, d.Slot2, 0xFFFFFF, 0xFFFFFF, RefOp::Add, 256, 256);
    ExpectSame(d.BmpWork, want);
    // By hand: the left view's pixel (2 * 10 - 7 - 4, 2 * 10 + 3 - 2) at (15, 15).
    EXPECT_EQ(d.BmpWork.pixel(15, 15) & 0xFFFFFF, PatternPixel(9, 21, 1) & 0xFFFFFF);
}

TEST_F(Compose, CrossedModeAtRealSizeMatchesByHand) {
    tdisplaystate d(pair, program);
    Surface(d, 1000, 600);
    settings.VisionMode = VisionCrossed;
    d.Compose();
    // Right view in the first area, left view in the second, from their origins.
    EXPECT_EQ(d.BmpWork.pixel(5 + 17, 5 + 9) & 0xFFFFFF, PatternPixel(17, 9, 2) & 0xFFFFFF);
    // On a 1000-wide surface the second area starts at x = 499, with the same 5-pixel top margin.
    EXPECT_EQ(d.BmpWork.pixel(499 + 17, 5 + 9) & 0xFFFFFF, PatternPixel(17, 9, 1) & 0xFFFFFF);
    EXPECT_EQ(d.BmpWork.pixel(5 + 300, 5 + 9) & 0xFFFFFF, 0u); // past the picture
    EXPECT_EQ(d.BmpWork.pixel(2, 2) & 0xFFFFFF, 0u);           // the margin
}

TEST_F(Compose, AnaglyphTakesRedFromTheLeftViewAndGreenBlueFromTheRight) {
    tdisplaystate d(pair, program);
    Surface(d, 500, 400);
    settings.VisionMode = VisionAnaglyph;
    pair.ImgRight.SetPos(6, 15);
    d.Compose();
    QImage want = Blank(d);
    // The left view writes red and keeps green and blue; the right view then writes green and blue
    // and keeps red.
    Ref(want, d, d.Slot1, 0xFF0000, 0x00FFFF, RefOp::Scale, 256, 256);
    Ref(want, d, d.Slot2, 0x00FFFF, 0xFF0000, RefOp::Add, 256, 256);
    ExpectSame(d.BmpWork, want);
    // By hand, at screen (25, 15): left pixel (20, 10), right pixel (5, 4).
    const unsigned l = PatternPixel(20, 10, 1), r = PatternPixel(5, 4, 2);
    // The right view sits at posx 15, posy 6, so screen (25, 15) minus the 5-pixel margin, (20,
    // 10), maps to its pixel (20 - 15, 10 - 6) = (5, 4).
    EXPECT_EQ(d.BmpWork.pixel(25, 15) & 0xFFFFFF, (l & 0xFF0000) | (r & 0x00FFFF));
    // Where the right view does not reach, green and blue stay 0.
    EXPECT_EQ(d.BmpWork.pixel(10, 15) & 0xFFFFFF, PatternPixel(5, 10, 1) & 0xFF0000);
    // Where the left view does not reach, red stays 0.
    EXPECT_EQ(d.BmpWork.pixel(5 + 310, 5 + 10) & 0xFF0000, 0u);
}

TEST_F(Compose, SmoothedAnaglyphOfFlatViewsKeepsTheirColours) {
    settings.Smoothing = true;
    Install(pair.ImgLeft, FlatPicture(200, 100, 0xFF336699));
    Install(pair.ImgRight, FlatPicture(200, 100, 0xFF99CC33));
    pair.ImgRight.SetPos(0, 10);
    tdisplaystate d(pair, program);
    Surface(d, 400, 300);
    settings.VisionMode = VisionAnaglyph;
    d.Compose();
    QImage want = Blank(d);
    Ref(want, d, d.Slot1, 0xFF0000, 0x00FFFF, RefOp::Scale, 256, 256);
    Ref(want, d, d.Slot2, 0x00FFFF, 0xFF0000, RefOp::Scale, 256, 256);
    ExpectSame(d.BmpWork, want);
    // Where both views reach, red 0x33 comes from the left colour and green and blue 0xCC33 from
    // the right.
    EXPECT_EQ(d.BmpWork.pixel(5 + 50, 5 + 50) & 0xFFFFFF, 0x33CC33u);
    // Screen x 10 is picture x 5, short of the right view's shift of 10, so only the left view's
    // red is shown.
    EXPECT_EQ(d.BmpWork.pixel(5 + 5, 5 + 50) & 0xFFFFFF, 0x330000u);
    // Picture x 205 is past the 200-wide left view, while the right view reaches up to 209.
    EXPECT_EQ(d.BmpWork.pixel(5 + 205, 5 + 50) & 0xFFFFFF, 0x00CC33u);
}

TEST_F(Compose, AnaglyphModeFollowsTheGreyMethod) {
    settings.Smoothing = true;
    Install(pair.ImgLeft, FlatPicture(200, 100, 0xFF336699));
    Install(pair.ImgRight, FlatPicture(200, 100, 0xFF99CC33));
    pair.ImgRight.SetPos(0, 10);
    tdisplaystate d(pair, program);
    Surface(d, 400, 300);
    settings.VisionMode = VisionAnaglyph;
    // Method 2 puts the left view's luma in red and the right view's luma in green and blue.
    settings.AnaglyphMethod = 2;
    d.Compose();
    // Y(0x33, 0x66, 0x99) = 15.249 + 59.874 + 17.442 = 92.565 -> 93 (0x5D);
    // Y(0x99, 0xCC, 0x33) = 45.747 + 119.748 + 5.814 = 171.309 -> 171 (0xAB).
    EXPECT_EQ(d.BmpWork.pixel(5 + 50, 5 + 50) & 0xFFFFFF, 0x5DABABu);
    // Left view alone, right view alone: the other side's luma is that of black.
    EXPECT_EQ(d.BmpWork.pixel(5 + 5, 5 + 50) & 0xFFFFFF, 0x5D0000u);
    EXPECT_EQ(d.BmpWork.pixel(5 + 205, 5 + 50) & 0xFFFFFF, 0x00ABABu);
    // The masks of the colour anaglyph are back for the pointer and the marks.
    EXPECT_EQ(d.MaskLeft, 0xFF0000);
}

TEST_F(Compose, TransparencyWithARedMaskBlendsRedLeftAndGreenBlueRight) {
    tdisplaystate d(pair, program);
    Surface(d, 500, 400);
    settings.VisionMode = VisionTransparency;
    d.SetColorMask(0xFF0000);
    pair.ImgRight.SetPos(0, 15);
    d.Compose();
    QImage want = Blank(d);
    // Left with the left weight Transp2, then right with Transp1 over it.
    Ref(want, d, d.Slot1, 0xFF0000, 0x00FFFF, RefOp::Scale, 128, 128);
    Ref(want, d, d.Slot2, 0x00FFFF, 0xFF0000, RefOp::Add, 128, 128);
    ExpectSame(d.BmpWork, want);
    // The right view is shifted by 15 in x, so screen (25, 15) reads right pixel (20 - 15, 10) =
    // (5, 10), while the left view gives (20, 10).
    const unsigned l = PatternPixel(20, 10, 1), r = PatternPixel(5, 10, 2);
    // Each kept channel is scaled by 128 / 256; for example 0xFF becomes 127.
    const unsigned expected = ((((l >> 16) & 0xFF) * 128 / 256) << 16) |
                              ((((r >> 8) & 0xFF) * 128 / 256) << 8) | ((r & 0xFF) * 128 / 256);
    EXPECT_EQ(d.BmpWork.pixel(25, 15) & 0xFFFFFF, expected);
}

TEST_F(Compose, TransparencyWithAllChannelsAddsTheWeightedViews) {
    tdisplaystate d(pair, program);
    Surface(d, 500, 400);
    settings.VisionMode = VisionTransparency;
    d.Transp1 = 200;
    d.Transp2 = 100;
    d.Compose();
    QImage want = Blank(d);
    // With 200 and 100 set, the two weights swap order between the left and right reference draws.
    Ref(want, d, d.Slot1, 0xFFFFFF, 0xFFFFFF, RefOp::Scale, 200, 100);
    Ref(want, d, d.Slot2, 0xFFFFFF, 0xFFFFFF, RefOp::Add, 100, 200);
    ExpectSame(d.BmpWork, want);
}

TEST_F(Compose, AlternatingModeShowsOneViewThenTheOther) {
    tdisplaystate d(pair, program);
    Surface(d, 400, 300);
    settings.VisionMode = VisionAlternating;
    // Each Compose call switches the shown view, so three calls show left, right, left.
    d.AltPhase = 128; // as the alternation starts with the default weight
    const unsigned left = PatternPixel(30, 20, 1) & 0xFFFFFF;
    const unsigned right = PatternPixel(30, 20, 2) & 0xFFFFFF;
    d.Compose();
    EXPECT_EQ(d.BmpWork.pixel(35, 25) & 0xFFFFFF, left);
    d.Compose();
    EXPECT_EQ(d.BmpWork.pixel(35, 25) & 0xFFFFFF, right);
    d.Compose();
    EXPECT_EQ(d.BmpWork.pixel(35, 25) & 0xFFFFFF, left);
}

TEST_F(Compose, CropBlackensOutsideTheFrameWithoutMovingThePicture) {
    tdisplaystate d(pair, program);
    Surface(d, 1000, 600);
    settings.VisionMode = VisionParallel;
    pair.ImgRight.SetPos(8, 20);
    d.Compose();
    // The picture composed without crop is kept so that the cropped result can be compared pixel
    // for pixel inside the frame.
    const QImage whole = d.BmpWork.copy();
    d.CropOn = true;
    d.Compose();
    const tviewslot& s = d.Slot2;
    ASSERT_EQ(s.CropRect.Width(), 280);
    ASSERT_EQ(s.CropRect.Height(), 192);
    // The scan covers the right area beyond the 280 x 192 frame: inside it pixels must match the
    // uncropped picture, and outside it they must be black.
    for (int y = s.Area.top; y <= s.Area.top + 220; ++y)
        for (int x = s.Area.left + 1; x <= s.Area.left + 320; ++x) {
            const bool inside = x >= s.CropRect.left && x <= s.CropRect.right &&
                                y >= s.CropRect.top && y <= s.CropRect.bottom;
            const unsigned want = inside ? whole.pixel(x, y) & 0xFFFFFF : 0u;
            ASSERT_EQ(d.BmpWork.pixel(x, y) & 0xFFFFFF, want) << x << ", " << y;
        }
}

TEST_F(Compose, FocusFrameMarksTheCurrentViewMagentaLeftGreenRight) {
    started = true;
    tdisplaystate d(pair, program);
    Surface(d, 1000, 600);
    settings.VisionMode = VisionParallel;
    d.UpdateLayout();
    d.SetCurrent(d.Slot1);
    d.Compose();
    const tscreenrect a = d.Slot1.DrawRect, b = d.Slot2.DrawRect;
    // The frame is drawn one pixel outside the current slot's DrawRect; the other slot's edge
    // stays black.
    EXPECT_EQ(d.BmpWork.pixel(a.left - 1, a.top - 1) & 0xFFFFFF, 0xFF00FFu);
    EXPECT_EQ(d.BmpWork.pixel(a.left + 40, a.bottom + 1) & 0xFFFFFF, 0xFF00FFu);
    EXPECT_EQ(d.BmpWork.pixel(b.right + 1, b.top + 40) & 0xFFFFFF, 0u);
    d.SetCurrent(d.Slot2);
    d.Compose();
    EXPECT_EQ(d.BmpWork.pixel(b.right + 1, b.top + 40) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(d.BmpWork.pixel(a.left - 1, a.top + 40) & 0xFFFFFF, 0u);
    // With VisuCurrent set, no frame is drawn around the current view.
    settings.VisuCurrent = true;
    d.Compose();
    EXPECT_EQ(d.BmpWork.pixel(b.right + 1, b.top + 40) & 0xFFFFFF, 0u);
}

TEST_F(Compose, EmptyViewLeavesItsSlotBlack) {
    // With the right picture empty, the left area is still drawn and only the second area stays
    // black.
    pair.ImgRight.bitmap = QImage();
    tdisplaystate d(pair, program);
    Surface(d, 1000, 600);
    settings.VisionMode = VisionParallel;
    d.Compose();
    EXPECT_NE(d.BmpWork.pixel(10, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(d.BmpWork.pixel(510, 10) & 0xFFFFFF, 0u);
}

TEST_F(Compose, RepeatedComposeShowsTheSamePicture) {
    tdisplaystate d(pair, program);
    Surface(d, 400, 300);
    d.Compose();
    const QImage first = d.BmpWork.copy();
    d.Compose();
    // Composing again in the fixture's default mode gives an equal image, so nothing from the
    // first pass accumulates in BmpWork.
    EXPECT_EQ(d.BmpWork, first);
}

} // namespace
