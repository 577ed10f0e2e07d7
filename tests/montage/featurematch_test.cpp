// Matched details against the exact geometry of generated views: the right
// view is the same drawing moved, stretched, leant, turned or seen in
// perspective, so each match's right point is known to the drawing's
// precision; and matches over the whole of a real hand-held pair.
#include "montage/featurematch.h"
#include "support/stereoscene.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

namespace {

// The drawing with its colours pulled towards the ground's grey by `contrast`
// (1 keeps it), then grain of up to `grain` grey levels.
QImage Faint(const QImage& drawing, double contrast, quint32 seed, int grain) {
    QImage out = drawing.convertToFormat(QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int noise = int(rng.bounded(2 * grain + 1)) - grain;
            const auto level = [&](int v) {
                return std::clamp(int(std::lround(120 + (v - 120) * contrast)) + noise, 0, 255);
            };
            row[x] = qRgb(level(qRed(row[x])), level(qGreen(row[x])), level(qBlue(row[x])));
        }
    }
    return out;
}

// The textured drawing seen through `place`: faint everywhere but in `strong`
// (a rectangle of the drawing, which moves with it).
QImage StrongIn(int w, int h, quint32 seed, const QRectF& strong, double contrast,
                const QTransform& place, quint32 grain) {
    const QImage drawing = TexturedPicture(w, h, seed, place);
    QImage out = Faint(drawing, contrast, grain, 2);
    QPainter p(&out);
    QPainterPath clip;
    clip.addPolygon(place.map(QPolygonF(strong)));
    p.setClipPath(clip);
    p.drawImage(0, 0, Faint(drawing, 1, grain, 2));
    return out;
}

// The matches in each cell of a grid over a picture of w x h, row by row.
std::vector<int> CountPerCell(const std::vector<tpointmatch>& matches, int w, int h, int across,
                              int down) {
    std::vector<int> n(size_t(across * down), 0);
    for (const tpointmatch& m : matches) {
        const int i = std::clamp(int(m.xl * across / w), 0, across - 1);
        const int j = std::clamp(int(m.yl * down / h), 0, down - 1);
        ++n[size_t(j * across + i)];
    }
    return n;
}

struct tcoverage {
    const char* name;
    // The strongly textured part, as shares of the picture.
    double x, y, width, height;
    double faint;
    double dx, dy;
};

void PrintTo(const tcoverage& c, std::ostream* os) {
    *os << c.name;
}

class MatchCoverage : public ::testing::TestWithParam<tcoverage> {};

} // namespace

// Texture strong in one part and faint elsewhere: the faint cells are
// detected again with the lower threshold and every cell holds matches, all
// where the drawing put them.
TEST_P(MatchCoverage, EveryTexturedCellHoldsMatches) {
    const tcoverage& c = GetParam();
    const int w = 1200, h = 800;
    const QRectF strong(c.x * w, c.y * h, c.width * w, c.height * h);
    QTransform place;
    place.translate(c.dx, c.dy);
    const QImage left = StrongIn(w, h, 9, strong, c.faint, {}, 1);
    const QImage right = StrongIn(w, h, 9, strong, c.faint, place, 2);
    tmatchstats stats;
    const std::vector<tpointmatch> matches = MatchViews(left, right, {}, &stats);
    ASSERT_GE(matches.size(), 300u) << c.name;
    EXPECT_GT(stats.poorCellsLeft, 0) << c.name;
    const std::vector<int> cells = CountPerCell(matches, w, h, 6, 4);
    ASSERT_EQ(stats.cellsAcross, 6);
    ASSERT_EQ(stats.cellsDown, 4);
    EXPECT_EQ(stats.matchesPerCell, cells) << c.name;
    int inStrong = 0;
    for (const tpointmatch& m : matches) {
        if (strong.contains(m.xl, m.yl)) ++inStrong;
        EXPECT_LT(std::hypot(m.xr - m.xl - c.dx, m.yr - m.yl - c.dy), 1.0)
            << c.name << " at " << m.xl << ", " << m.yl;
    }
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_GE(cells[i], 5) << c.name << ", cell " << i;
    // Not all of them on the strong part, as when the strongest features
    // were kept whatever their place.
    EXPECT_GE(4 * (int(matches.size()) - inStrong), int(matches.size())) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Scenes, MatchCoverage,
                         ::testing::Values(tcoverage{"strong top left, faint elsewhere", 0, 0,
                                                     1.0 / 3, 0.5, 0.08, -14, 2.3},
                                           tcoverage{"strong band on the right, faint elsewhere",
                                                     0.75, 0, 0.25, 1, 0.1, -9, -1.6}),
                         [](const ::testing::TestParamInfo<tcoverage>& info) {
                             return std::string(1, char('A' + info.index));
                         });

namespace {

// A checkerboard of `square` pixels over the drawing's left half (nearer:
// seen through `board`), the textured drawing elsewhere (through `ground`),
// with grain.
QImage BoardView(int w, int h, int square, const QTransform& board, const QTransform& ground,
                 quint32 grain) {
    QImage img = TexturedPicture(w, h, 21, ground);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setTransform(board);
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(QRectF(-200, -200, w / 2.0 + 200, h + 400));
    p.setBrush(QColor(25, 25, 25));
    for (int j = -200 / square; j * square < h + 200; ++j)
        for (int i = -200 / square; (i + 1) * square <= w / 2; ++i)
            if ((i + j) % 2 == 0) p.drawRect(QRectF(i * square, j * square, square, square));
    p.end();
    return Faint(img, 1, grain, 6);
}

} // namespace

// A checkerboard filling half the view, slanted and nearer than the textured
// rest, both raised by a known amount: its corners all look alike, so none
// may be matched to a neighbour's place, and the rest of the view is matched.
TEST(RepeatedPattern, HalfCheckerboardGivesNoWrongMatch) {
    const int w = 1200, h = 800;
    const double rise = 3.4;
    const QTransform board(1.02, 0, 0, 1, -30, rise), ground(1, 0, 0, 1, -8, rise);
    for (int square : {16, 24, 40}) {
        const QImage left = BoardView(w, h, square, {}, {}, 1);
        const QImage right = BoardView(w, h, square, board, ground, 2);
        const std::vector<tpointmatch> matches = MatchViews(left, right);
        ASSERT_GE(matches.size(), 300u) << square;
        for (const tpointmatch& m : matches) {
            // Pixel (i, j) shows the drawing at (i + 0.5, j + 0.5).
            const QPointF p(m.xl + 0.5, m.yl + 0.5);
            const auto error = [&](const QTransform& t) {
                const QPointF e = t.map(p) - QPointF(0.5, 0.5);
                return std::hypot(m.xr - e.x(), m.yr - e.y());
            };
            double e = p.x() < w / 2.0 ? error(board) : error(ground);
            // A window on the board's edge sees both.
            if (std::abs(p.x() - w / 2.0) < 12) e = std::min(error(board), error(ground));
            EXPECT_LE(e, 2.0) << square << " px squares, at " << m.xl << ", " << m.yl;
        }
        const std::vector<int> cells = CountPerCell(matches, w, h, 6, 4);
        for (int j = 0; j < 4; ++j)
            for (int i = 3; i < 6; ++i)
                EXPECT_GE(cells[size_t(j * 6 + i)], 10) << square << ", cell " << i << ", " << j;
    }
}

// The right view seen in perspective, the far left a fifth shorter than in the
// left view: the details there are found through the shape of their
// neighbourhood, and no match strays.
TEST(PerspectiveMatch, SqueezedSideIsMatchedInEveryCell) {
    const int w = 1200, h = 800;
    for (double squeeze : {0.9, 0.8}) {
        const double m = h * (1 - squeeze) / 2;
        QPolygonF from, to;
        from << QPointF(0, 0) << QPointF(w, 0) << QPointF(w, h) << QPointF(0, h);
        to << QPointF(-10, m) << QPointF(w - 30, 0) << QPointF(w - 30, h) << QPointF(-10, h - m);
        QTransform place;
        ASSERT_TRUE(QTransform::quadToQuad(from, to, place));
        const std::vector<tpointmatch> matches =
            MatchViews(TexturedPicture(w, h, 31), TexturedPicture(w, h, 31, place));
        ASSERT_GE(matches.size(), 1000u) << squeeze;
        int over = 0;
        for (const tpointmatch& q : matches) {
            const QPointF e = place.map(QPointF(q.xl + 0.5, q.yl + 0.5)) - QPointF(0.5, 0.5);
            const double error = std::hypot(q.xr - e.x(), q.yr - e.y());
            EXPECT_LE(error, 3.0) << squeeze << " at " << q.xl << ", " << q.yl;
            if (error > 1) ++over;
        }
        EXPECT_LE(over, int(matches.size()) / 100) << squeeze;
        const std::vector<int> cells = CountPerCell(matches, w, h, 6, 4);
        for (size_t i = 0; i < cells.size(); ++i) EXPECT_GE(cells[i], 30) << squeeze << ", " << i;
    }
}

// The grid of the report follows the options; empty pictures leave it empty.
TEST(MatchStats, CellsFollowTheOptions) {
    tmatchoptions options;
    options.cellsAcross = 3;
    options.cellsDown = 2;
    tmatchstats stats;
    const QImage picture = TexturedPicture(480, 320, 3);
    QTransform place;
    place.translate(-6, 1);
    const std::vector<tpointmatch> matches =
        MatchViews(picture, TexturedPicture(480, 320, 3, place), options, &stats);
    ASSERT_EQ(stats.matchesPerCell.size(), 6u);
    EXPECT_EQ(stats.matchesPerCell, CountPerCell(matches, 480, 320, 3, 2));
    EXPECT_TRUE(MatchViews(QImage(), picture, options, &stats).empty());
    EXPECT_EQ(stats.matchesPerCell, std::vector<int>(6, 0));
}

// The shared hand-held pair: converging views whose left half the right view
// sees a quarter shorter. Matches come from both halves, not only from the
// box in front.
TEST(RealPairMatch, HandHeldPairIsMatchedInBothHalves) {
    const char* data = std::getenv("ORVANEL_TESTDATA");
    if (!data) {
        const char* ci = std::getenv("CI");
        if (ci && std::string(ci) == "true") FAIL() << "ORVANEL_TESTDATA is not set";
        GTEST_SKIP() << "ORVANEL_TESTDATA not set";
    }
    const QString dir = QString::fromLocal8Bit(data);
    const QImage l(dir + "/handheld_vase_L.jpg"), r(dir + "/handheld_vase_R.jpg");
    ASSERT_FALSE(l.isNull());
    ASSERT_FALSE(r.isNull());
    tmatchstats stats;
    const std::vector<tpointmatch> matches = MatchViews(l, r, {}, &stats);
    int leftHalf = 0;
    for (const tpointmatch& m : matches)
        if (m.xl < l.width() / 2.0) ++leftHalf;
    EXPECT_GE(leftHalf, 3);
    EXPECT_GE(int(matches.size()) - leftHalf, 100);
    EXPECT_EQ(stats.matchesPerCell, CountPerCell(matches, l.width(), l.height(), 6, 4));
}
