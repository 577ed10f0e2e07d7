// The ratio constraint box, the automatic window label, the size fields and
// the four crop modes over a display without a window and recorded controls.
#include "core/settings.h"
#include "display/displayfixture.h"
#include "montage/cropmodes.h"
#include "output/sourceframe.h"

#include <cmath>
#include <vector>

namespace {

// Stands in for the crop controls: it keeps what the crop code shows, counts marker toggles and
// compose requests, and answers the ratio terms, settings and pair index from the program, so the
// tests can read the results straight from program state.
class fakecontrols : public tcropcontrols {
public:
    explicit fakecontrols(const tdisplayprogram& program) : program_(&program) {}
    tdisplaystate* display = nullptr;
    // Starting value of the label, so a test can tell that the code under test never replaced it.
    QString label = QStringLiteral("3 -Taille de la fenêtre auto: 0 * 0");
    QString width = QStringLiteral("0000"), height = QStringLiteral("0000");
    bool frameButton = false;
    int markerToggles = 0, composes = 0;
    std::vector<int> pairs;

    tdisplaystate* Display() override { return display; }
    tsettings& Choices() override { return program_->settings; }
    // Returns a reference into the program, so the ratio code writes its terms there, where the
    // tests read ratioW and ratioH after each call.
    int& RatioW() override { return program_->ratioW; }
    int& RatioH() override { return program_->ratioH; }
    int CurrentPair() const override { return program_->curPoint; }
    void ShowAutoWindowText(const QString& text) override { label = text; }
    void ShowFrameSizeFields(const QString& w, const QString& h) override {
        width = w;
        height = h;
    }
    QString FrameWidthField() const override { return width; }
    QString FrameHeightField() const override { return height; }
    void ShowFrameButton(bool down) override { frameButton = down; }
    void ToggleMarkers() override { ++markerToggles; }
    void SelectPair(int index) override { pairs.push_back(index); }
    void Compose() override { ++composes; }

private:
    // A pointer rather than a reference, so the cases of the manual-crop test can assign a fresh
    // fakecontrols over an old one.
    const tdisplayprogram* program_;
};

class CropModes : public DisplayTest {
protected:
    // Each test uses crossed vision and a 1000 x 600 display surface, and the controls point at
    // that display.
    void SetUp() override {
        DisplayTest::SetUp();
        settings.VisionMode = VisionCrossed;
        Surface(d, 1000, 600);
        c.display = &d;
    }
    // Puts the same flat picture in both views, then refreshes the layout so the display takes in
    // the new picture size.
    void Pictures(int w, int h) {
        Install(pair.ImgLeft, FlatPicture(w, h, 0xFF102030));
        Install(pair.ImgRight, FlatPicture(w, h, 0xFF102030));
        d.UpdateLayout();
    }
    tdisplaystate d{pair, program};
    // Declared after d, and SetUp wires c.display to it.
    fakecontrols c{program};
};

// One row per box index: the ratio terms, the index the box should show, and whether the automatic
// window is recomputed.
struct tratiorow {
    int index;
    int ratioW, ratioH, shown;
    bool computes;
};

TEST(RatioBox, EachItemSetsItsTermsAndTheEmptyItemTakesTheLeftPicture) {
    // Index 5 takes the 3000 x 2000 left picture as its terms, shows item 1 and does not compute;
    // a cleared box (-1) and index 6 both give 0:0 and show item 0.
    const tratiorow rows[] = {
        {0, 0, 0, 0, true}, {1, 4, 3, 1, true},        {2, 3, 2, 2, true},  {3, 3, 4, 3, true},
        {4, 2, 3, 4, true}, {5, 3000, 2000, 1, false}, {-1, 0, 0, 0, true}, // a cleared box
        {6, 0, 0, 0, true},
    };
    for (const tratiorow& r : rows) {
        const tratiochoice ch = RatioChoice(r.index, 3000, 2000);
        EXPECT_EQ(ch.ratioW, r.ratioW) << r.index;
        EXPECT_EQ(ch.ratioH, r.ratioH) << r.index;
        EXPECT_EQ(ch.shownIndex, r.shown) << r.index;
        EXPECT_EQ(ch.computes, r.computes) << r.index;
    }
}

// Values are cut toward zero (750.9 gives 750, -3.7 gives -3) and padded on the left to four
// places. Wider values are kept whole, and NaN is written as 0. On reading, only a whole integer
// counts; anything else reads as 0.
TEST(SizeFields, WrittenFourWideAndReadAsIntegersOrZero) {
    EXPECT_EQ(FrameSizeField(750.9), QStringLiteral(" 750"));
    EXPECT_EQ(FrameSizeField(12345), QStringLiteral("12345"));
    EXPECT_EQ(FrameSizeField(-3.7), QStringLiteral("  -3"));
    EXPECT_EQ(FrameSizeField(std::nan("")), QStringLiteral("   0"));
    const std::pair<const char*, int> fields[] = {
        {" 750", 750}, {"0000", 0}, {"-4", -4}, {"abc", 0}, {"", 0}, {"12.5", 0}, {"7x", 0}};
    for (const auto& [text, value] : fields)
        EXPECT_EQ(FrameSizeFromField(QString::fromLatin1(text)), value) << text;
}

TEST_F(CropModes, ALandscapeFilmRatioShowsTheConstrainedWindowWithFourDigits) {
    // 1125 x 800 at 3:2: keeping the width (1125 x 750) strays 50, keeping
    // the height (1200 x 800) strays 75.
    Pictures(1125, 800);
    EXPECT_EQ(ChooseRatio(c, 2), 2);
    EXPECT_EQ(ratioW, 3);
    EXPECT_EQ(ratioH, 2);
    // The window's height, 750, is padded with zeros to four digits here, while the size fields
    // are padded with spaces.
    EXPECT_EQ(c.label, QString::fromUtf8("Fenêtre Auto: 1125 * 0750"));
    EXPECT_EQ(c.composes, 1);
}

TEST_F(CropModes, TheEmptyItemShowsTheFirstRatioWhileTheTermsAreThePictureSize) {
    Pictures(3000, 2000);
    EXPECT_EQ(ChooseRatio(c, 5), 1);
    EXPECT_EQ(ratioW, 3000);
    EXPECT_EQ(ratioH, 2000);
    EXPECT_EQ(c.label, QString::fromUtf8("Fenêtre Auto: 3000 * 2000"));
}

TEST_F(CropModes, WithoutALeftPictureOnlyTheTermsChange) {
    // There is no left picture here, so the label keeps its starting text, and FrameFromAutoWindow
    // marks no frame and selects no pair.
    ComputeAutoWindow(c, 3.9, 4.2);
    EXPECT_EQ(ratioW, 4);
    EXPECT_EQ(ratioH, 3);
    EXPECT_EQ(c.label, QString::fromUtf8("3 -Taille de la fenêtre auto: 0 * 0"));
    FrameFromAutoWindow(c);
    EXPECT_FALSE(pair.ImgLeft.mancropd);
    EXPECT_TRUE(c.pairs.empty());
}

// Without a frame on both views (none yet, or one view's alone, as a
// parameter file may give) the manual mode starts both from the automatic
// window.
TEST_F(CropModes, ManualCropWithoutAFrameStartsFromTheAutomaticWindow) {
    const struct {
        const char* what;
        bool left, right; // the views framed before
    } cases[] = {{"no frame", false, false},
                 {"left view's frame only", true, false},
                 {"right view's frame only", false, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Pictures(400, 300);
        // Gives each framed view a 50 x 60 frame at (25, 35) and clears the frame of each unframed
        // view.
        for (timg* v : {&pair.ImgLeft, &pair.ImgRight}) {
            v->mancropd = v == &pair.ImgLeft ? k.left : k.right;
            v->mancropl = v->mancropd ? 25 : 0;
            v->mancropt = v->mancropd ? 35 : 0;
            v->mancropw = v->mancropd ? 50 : 0;
            v->mancroph = v->mancropd ? 60 : 0;
        }
        // With 400 x 300 pictures, the expected 384 is 400 less the 16 px between posx 10 and -6,
        // and 297 is 300 less the posy of 3.
        pair.ImgLeft.posx = 10;
        pair.ImgRight.posx = -6;
        pair.ImgRight.posy = 3;
        d.Zoom = 2;
        d.ScrollX = 4;
        d.ScrollY = -2;
        d.UpdateLayout();
        // A fresh set of controls per case, so the counters and the pair list hold only this
        // case's call; it must be pointed at the display again.
        c = fakecontrols(program);
        c.display = &d;
        ApplyCropMode(c, CropManual);

        // The automatic frame and the manual frame are computed from the same views, and every
        // manual corner must sit on the automatic frame's left corner.
        const tcommonframe automatic =
            ComputeSourceFrame(&pair.ImgLeft, &pair.ImgRight, false, ratioH, ratioW);
        const tcommonframe manual =
            ComputeSourceFrame(&pair.ImgLeft, &pair.ImgRight, true, ratioH, ratioW);
        ASSERT_TRUE(pair.ImgLeft.mancropd && pair.ImgRight.mancropd);
        EXPECT_DOUBLE_EQ(manual.width, 384);
        EXPECT_DOUBLE_EQ(manual.height, 297);
        for (const QPointF& corner : {manual.left, manual.right}) {
            EXPECT_NEAR(corner.x(), automatic.left.x(), 1e-9);
            EXPECT_NEAR(corner.y(), automatic.left.y(), 1e-9);
        }
        EXPECT_EQ(c.width, QStringLiteral(" 384"));
        EXPECT_EQ(c.height, QStringLiteral(" 297"));
        EXPECT_TRUE(c.frameButton);
        EXPECT_EQ(c.pairs, std::vector<int>{11});
        EXPECT_EQ(c.markerToggles, 1);
        EXPECT_FALSE(settings.AutoCrop);
        EXPECT_TRUE(d.CropOn);
    }

    // With both frames in place the mode keeps them.
    pair.ImgLeft.mancropw = 10;
    ApplyCropMode(c, CropManual);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.mancropw, 10);
}

TEST_F(CropModes, ScreenLimitsMakeTheDisplayedPageTheFrame) {
    Pictures(400, 300);
    d.Zoom = 2;
    // The frame comes from the page shown at zoom 2, starts at 0, 0 in both views and leaves the
    // frame tool up.
    ApplyCropMode(c, CropScreen);
    EXPECT_EQ(c.width, QStringLiteral(" 990"));
    EXPECT_EQ(c.height, QStringLiteral("1180"));
    for (const timg* v : {&pair.ImgLeft, &pair.ImgRight}) {
        EXPECT_DOUBLE_EQ(v->mancropw, 990);
        EXPECT_DOUBLE_EQ(v->mancroph, 1180);
        EXPECT_DOUBLE_EQ(v->mancropl, 0);
        EXPECT_DOUBLE_EQ(v->mancropt, 0);
    }
    EXPECT_FALSE(c.frameButton) << "the frame tool is not chosen";
    EXPECT_FALSE(settings.AutoCrop);
    EXPECT_EQ(c.markerToggles, 1);
}

} // namespace
