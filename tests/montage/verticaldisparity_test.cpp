// The vertical disparity left between the views and the magnification
// difference the C-A1 distances show, on pairs whose geometry is known.
#include "montage/verticaldisparity.h"

#include "alignhost.h"
#include "core/freetexts.h"
#include "montage/infotexts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

class Disparity : public ::testing::Test {
protected:
    void SetUp() override { MakeBlankPair(pair, 800, 600); }
    timg& L() { return pair.ImgLeft; }
    timg& R() { return pair.ImgRight; }
    void Place(int index, double xl, double yl, double xr, double yr) {
        L().PlacePoint(index, xl, yl);
        R().PlacePoint(index, xr, yr);
    }
    tviewpair pair;
};

TEST(DisparityOf, RootMeanSquareAndLargestMagnitude) {
    struct {
        std::vector<double> heights;
        int count;
        double rms, max;
    } cases[] = {
        {{}, 0, 0, 0},
        {{0}, 1, 0, 0},
        {{3, -4}, 2, std::sqrt(12.5), 4},
        {{-2, -1, -3}, 3, std::sqrt(14.0 / 3), 3},
        // A height that is not a number counts for nothing.
        {{NAN, 1.5}, 1, 1.5, 1.5},
    };
    for (const auto& c : cases) {
        const tdisparity d = DisparityOf(c.heights);
        EXPECT_EQ(d.count, c.count);
        EXPECT_NEAR(d.rms, c.rms, 1e-12);
        EXPECT_NEAR(d.max, c.max, 1e-12);
    }
}

TEST_F(Disparity, OverTheHomologousPairsPlacedInBothViews) {
    // Right view shifted 20 px left and 10 px down onto the left C.
    R().SetPos(10, -20);
    Place(PtStereo0, 100, 100, 120, 90);  // 100 - (90 + 10) = 0
    Place(PtStereo1, 600, 100, 620, 95);  // 100 - 105 = -5
    Place(PtStereo2, 300, 400, 320, 392); // 400 - 402 = -2
    // Not homologous details, or not placed in both views: left out.
    Place(PtCurrent, 10, 10, 10, 500);
    Place(PtOrient1, 10, 10, 10, 500);
    Place(PtCadre1, 10, 10, 10, 500);
    L().PlacePoint(PtDz1, 50, 50);
    const tdisparity d = PointsDisparity(pair);
    EXPECT_EQ(d.count, 3);
    EXPECT_NEAR(d.rms, std::sqrt(29.0 / 3), 1e-12);
    EXPECT_NEAR(d.max, 5, 1e-12);
    // d1, d2 and the window pair count too.
    Place(PtDz1, 50, 50, 70, 30);      // 50 - 40 = 10
    Place(PtDz2, 50, 550, 70, 530);    // 550 - 540 = 10
    Place(PtWin1, 400, 300, 410, 290); // 0
    const tdisparity all = PointsDisparity(pair);
    EXPECT_EQ(all.count, 6);
    EXPECT_NEAR(all.rms, std::sqrt(229.0 / 6), 1e-12);
    EXPECT_NEAR(all.max, 10, 1e-12);
}

TEST_F(Disparity, MeasuredOnTheMontagePlaneOfTurnedViews) {
    // The right view turned a quarter counter-clockwise about its C (400,
    // 300): its point 10 px right of C stands 10 px above C.
    R().PlacePoint(PtStereo0, 400, 300);
    L().PlacePoint(PtStereo0, 400, 300);
    R().SetRot(kPi / 2);
    Place(PtStereo1, 700, 290, 410, 300);
    const tdisparity d = PointsDisparity(pair);
    EXPECT_EQ(d.count, 2);
    EXPECT_NEAR(d.max, 0, 1e-9);
    // Lowering the left A1 by 2 px leaves 2 px on that pair.
    L().PlacePoint(PtStereo1, 700, 292);
    EXPECT_NEAR(PointsDisparity(pair).max, 2, 1e-9);
    EXPECT_NEAR(PointsDisparity(pair).rms, std::sqrt(2.0), 1e-9);
}

TEST_F(Disparity, OverMatchedDetails) {
    R().SetPos(-2, 0);
    const std::vector<tpointmatch> matches = {{10, 20, 15, 22}, {50, 60, 40, 61.5}};
    const tdisparity d = MatchesDisparity(pair, matches);
    EXPECT_EQ(d.count, 2);
    EXPECT_NEAR(d.rms, std::sqrt(0.125), 1e-12); // heights 0 and 0.5
    EXPECT_NEAR(d.max, 0.5, 1e-12);
    EXPECT_EQ(MatchesDisparity(pair, {}).count, 0);
}

TEST_F(Disparity, MagnificationTheCentreToA1DistancesShow) {
    struct {
        const char* what;
        double rightLength; // the left C-A1 distance is 500 px
        bool d1, d2;
        double percent;
    } cases[] = {
        {"2 % longer on the right", 510, false, false, 2.0},
        {"2 % shorter on the right", 500 / 1.02, false, false, 2.0},
        {"0.4 %: under the threshold", 502, false, false, 0},
        {"0.51 %", 502.55, false, false, 0.51},
        {"0.49 %", 502.45, false, false, 0},
        {"magnification step in use", 510, true, true, 0},
        {"only d1 placed", 510, true, false, 2.0},
    };
    for (const auto& c : cases) {
        MakeBlankPair(pair, 800, 600);
        Place(PtStereo0, 100, 300, 110, 300);
        Place(PtStereo1, 600, 300, 110 + c.rightLength, 300);
        if (c.d1) Place(PtDz1, 100, 50, 100, 50);
        if (c.d2) Place(PtDz2, 100, 550, 100, 550);
        EXPECT_NEAR(UncorrectedMagnificationPercent(pair), c.percent, 1e-9) << c.what;
    }
}

TEST_F(Disparity, NoMagnificationWithoutBothPairsOrAnyLength) {
    Place(PtStereo0, 100, 300, 110, 300);
    L().PlacePoint(PtStereo1, 600, 300);
    EXPECT_EQ(UncorrectedMagnificationPercent(pair), 0); // A1 only on the left
    R().PlacePoint(PtStereo1, 110.5, 300);
    EXPECT_EQ(UncorrectedMagnificationPercent(pair), 0); // under a pixel on the right
}

TEST(DisparityTexts, OneDecimalInThePlatformsSeparator) {
    ResetFreeTexts();
    tdisparity d;
    d.count = 3;
    d.rms = 0.4;
    d.max = 1.06;
    EXPECT_EQ(DisparityText(d, QLatin1Char('.')),
              QString::fromUtf8("Disparité verticale : 0.4 px (max 1.1 px)"));
    EXPECT_EQ(DisparityText(d, QLatin1Char(',')),
              QString::fromUtf8("Disparité verticale : 0,4 px (max 1,1 px)"));
    EXPECT_TRUE(
        MagnificationHintText(2.04, QLatin1Char(','))
            .startsWith(QString::fromUtf8(
                "Écart de grandissement entre les vues (distances C-A1) : 2,0 %.\nSi C et A1 ")));
    SetFreeText(QStringLiteral("VerticalDisparity"), QStringLiteral("Vertical disparity:"));
    EXPECT_EQ(DisparityText(d, QLatin1Char('.')),
              QStringLiteral("Vertical disparity: 0.4 px (max 1.1 px)"));
    ResetFreeTexts();
}

} // namespace
