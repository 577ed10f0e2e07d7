// Matched details against the exact geometry of generated views: the right
// view is the same drawing moved, stretched, leant or turned, so each match's
// right point is known to the drawing's precision.
#include "montage/featurematch.h"
#include "support/stereoscene.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct tplacement {
    const char* name;
    // The right view's drawing: x' = sx x + lean y + dx, y' = y + dy, then
    // turned by `degrees` and magnified by `scale` about the middle.
    double sx, lean, dx, dy, degrees, scale;
};

class MatchPrecision : public ::testing::TestWithParam<tplacement> {};

} // namespace

TEST_P(MatchPrecision, RightPointsLieWhereTheDrawingPutThem) {
    const tplacement& c = GetParam();
    const int w = 720, h = 480;
    QTransform place;
    place.translate(w / 2.0, h / 2.0);
    place.rotate(-c.degrees);
    place.scale(c.scale, c.scale);
    place.translate(-w / 2.0, -h / 2.0);
    place = QTransform(c.sx, 0, c.lean, 1, c.dx, c.dy) * place;
    const QImage left = TexturedPicture(w, h, 5);
    const QImage right = TexturedPicture(w, h, 5, place);
    const std::vector<tpointmatch> matches = MatchViews(left, right);
    ASSERT_GE(matches.size(), 300u);
    // Pixel (i, j) shows the drawing at (i + 0.5, j + 0.5).
    double sx = 0, sy = 0, mean = 0;
    int wrong = 0;
    for (const tpointmatch& m : matches) {
        const QPointF e = place.map(QPointF(m.xl + 0.5, m.yl + 0.5)) - QPointF(0.5, 0.5);
        const double ex = m.xr - e.x(), ey = m.yr - e.y();
        if (std::hypot(ex, ey) > 1) {
            ++wrong;
            continue;
        }
        sx += ex * ex;
        sy += ey * ey;
        mean += ey;
    }
    const int n = int(matches.size()) - wrong;
    // A window matched by a shift alone is off by 0.05 to 0.16 px vertically
    // here (0.06 to 0.33 px across); following the local stretch and lean
    // brings both near 0.02 px, with no bias a test of the vertical could see.
    EXPECT_LE(wrong, int(matches.size()) / 100);
    EXPECT_LT(std::sqrt(sy / n), 0.035) << c.name;
    EXPECT_LT(std::abs(mean / n), 0.02) << c.name;
    EXPECT_LT(std::sqrt(sx / n), 0.08) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Placements, MatchPrecision,
    ::testing::Values(tplacement{"raised a third of a pixel", 1, 0, -12, -1.0 / 3, 0, 1},
                      tplacement{"slanted: disparity across the width", 0.9, 0, 30, 0.25, 0, 1},
                      tplacement{"leant: disparity down the height", 1, 0.12, -25, -0.4, 0, 1},
                      tplacement{"turned and magnified", 1, 0, -10, 0.3, 2.0, 1.02}),
    [](const ::testing::TestParamInfo<tplacement>& info) {
        return std::string(1, char('A' + info.index));
    });

// A panorama pair 32,800 pixels wide, beyond the library's remapping limit:
// the matches come, with the drawing's shift, and nothing aborts.
TEST(MatchLimits, PanoramaWiderThanTheRemappingLimitIsMatched) {
    const QImage base = TexturedPicture(8200, 300, 7).scaled(32800, 1200);
    const QImage left = base.copy(0, 0, 32794, 1200);
    const QImage right = base.copy(6, 0, 32794, 1200);
    tmatchoptions options;
    options.detectSide = 8200;
    const std::vector<tpointmatch> matches = MatchViews(left, right, options);
    ASSERT_GE(matches.size(), 50u);
    size_t near = 0;
    for (const tpointmatch& m : matches)
        if (std::abs(m.xr - m.xl + 6.0) < 0.5 && std::abs(m.yr - m.yl) < 0.5) ++near;
    // The stretched drawing leaves a few details alike along the width.
    EXPECT_GE(near, matches.size() * 95 / 100);
}

// A fine grid gives the detector thousands of tied features: no more than the
// cap are kept, spread over the picture, and the matching ends.
TEST(MatchLimits, RepeatedPatternKeepsTheFeatureCap) {
    QImage grid(2400, 1600, QImage::Format_RGB32);
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x)
            grid.setPixel(x, y,
                          (x % 6 == 0 || y % 6 == 0) ? qRgb(20, 20, 20) : qRgb(230, 230, 230));
    // A little grain, as a photograph of a grid has.
    QRandomGenerator rng(11);
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x) {
            const int v = qRed(grid.pixel(x, y)) + int(rng.bounded(31)) - 15;
            const int g = std::clamp(v, 0, 255);
            grid.setPixel(x, y, qRgb(g, g, g));
        }
    tmatchoptions options;
    options.features = 1000;
    tmatchstats stats;
    MatchViews(grid, grid.copy(3, 0, 2397, 1600), options, &stats);
    EXPECT_LE(stats.leftFeatures, 1000);
    EXPECT_LE(stats.rightFeatures, 1000);
    EXPECT_GT(stats.leftFeatures, 100);
}
