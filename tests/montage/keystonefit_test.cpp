// The keystone fit on generated scenes whose true camera turns are known:
// the levelled residuals, the turns found, the views swapped and refusals.
#include "montage/keystonefit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = 3000, kHeight = 2000;
constexpr double kFocal = 3600;

struct tvec {
    double x, y, z;
};

struct tmat {
    double m[3][3];
    tvec operator*(const tvec& v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    tmat operator*(const tmat& o) const {
        tmat r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) r.m[i][j] += m[i][k] * o.m[k][j];
        return r;
    }
    tmat T() const {
        tmat r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
        return r;
    }
};

double Rad(double degrees) {
    return degrees * kPi / 180;
}

// Turns about the camera's vertical axis (yaw), horizontal axis (pitch) and
// optical axis (roll), x right, y down, z forward.
tmat Yaw(double d) {
    const double c = std::cos(Rad(d)), s = std::sin(Rad(d));
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
tmat Pitch(double d) {
    const double c = std::cos(Rad(d)), s = std::sin(Rad(d));
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
tmat Roll(double d) {
    const double c = std::cos(Rad(d)), s = std::sin(Rad(d));
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

struct trig {
    const char* what;
    double yaw, pitch, roll, focalRatio;
    // The left camera looks straight along the normal of the base line and
    // the right one carries the whole turn; otherwise both converge by half
    // the yaw and half the pitch each (a hand-held pair aimed at its subject).
    bool leftStraight = false;
    // The nearest and the farthest depth planes.
    double nearZ = 4, farZ = 15;
    // The right picture's size (and focal length) against the left one's.
    double rightSize = 1;
    // How much lower the right camera stands than the left one, in units
    // of the scene (the base line is 0.3 long).
    double rise = 0;
    // How far ahead of the left camera the right one stands.
    double forward = 0;
    // Both cameras' focal length, in pixels of the left picture.
    double focal = kFocal;
};

struct tscene {
    tkeystoneinput in;
    // Noise-free matches spread over the view, for measuring.
    std::vector<tpointmatch> clean;
};

// The world is the frame the corrected views share: the left camera at the
// origin, the right one 0.3 units along x. Each camera's picture is that
// frame turned back by its share of the keystone (the inverse of what the
// correction does), the right one also rolled and magnified.
struct tcameras {
    tmat left, right; // world to camera
    double fl, fr;
    int rightWidth, rightHeight;
    double rise, forward;
};

tcameras Cameras(const trig& r) {
    tcameras c;
    c.fl = r.focal;
    c.fr = r.focal * r.focalRatio * r.rightSize;
    c.rightWidth = int(std::lround(kWidth * r.rightSize));
    c.rightHeight = int(std::lround(kHeight * r.rightSize));
    c.rise = r.rise;
    c.forward = r.forward;
    if (r.leftStraight) {
        c.left = Yaw(0);
        c.right = (Roll(r.roll) * Pitch(r.pitch) * Yaw(r.yaw)).T();
    } else {
        c.left = (Pitch(-r.pitch / 2) * Yaw(-r.yaw / 2)).T();
        c.right = (Pitch(r.pitch / 2) * Yaw(r.yaw / 2)).T() * Roll(r.roll).T();
    }
    return c;
}

bool Project(const tmat& cam, double f, int w, int h, const tvec& p, double& x, double& y) {
    const tvec c = cam * p;
    if (!(c.z > 0)) return false;
    x = f * c.x / c.z + w / 2.0;
    y = f * c.y / c.z + h / 2.0;
    return x >= 0 && x < w && y >= 0 && y < h;
}

bool MatchOf(const tcameras& c, const tvec& p, tpointmatch& m) {
    return Project(c.left, c.fl, kWidth, kHeight, p, m.xl, m.yl) &&
           Project(c.right, c.fr, c.rightWidth, c.rightHeight,
                   {p.x - 0.3, p.y - c.rise, p.z - c.forward}, m.xr, m.yr);
}

// A point seen at (x, y) of the straight left view at depth z.
tvec PointAt(double x, double y, double z) {
    return {(x - kWidth / 2.0) * z / kFocal, (y - kHeight / 2.0) * z / kFocal, z};
}

double Uniform(std::mt19937& rng) {
    return (double(rng()) + 0.5) / 4294967296.0;
}

double Gauss(std::mt19937& rng) {
    return std::sqrt(-2 * std::log(Uniform(rng))) * std::cos(2 * kPi * Uniform(rng));
}

// 500 matches over the whole view on four depth planes, 300 more bunched in
// one cell of the grid on the nearest plane, 0.2 px of noise on each
// coordinate, then a fifth of the total as wrong matches; or clean: the
// same without noise and wrong matches.
tscene Scene(const trig& r, std::uint32_t seed = 7, bool clean = false) {
    const double noise = clean ? 0 : 0.2;
    std::mt19937 rng(seed);
    const tcameras c = Cameras(r);
    const double depths[4] = {r.nearZ, r.nearZ + (r.farZ - r.nearZ) / 4,
                              r.nearZ + (r.farZ - r.nearZ) / 2, r.farZ};
    tscene s;
    s.in.leftWidth = kWidth;
    s.in.leftHeight = kHeight;
    s.in.rightWidth = c.rightWidth;
    s.in.rightHeight = c.rightHeight;
    s.in.leftFocal = c.fl;
    s.in.rightFocal = c.fr;
    auto noisy = [&](tpointmatch m) {
        m.xl += noise * Gauss(rng);
        m.yl += noise * Gauss(rng);
        m.xr += noise * Gauss(rng);
        m.yr += noise * Gauss(rng);
        return m;
    };
    for (int i = 0; i < 500; ++i) {
        const double x = kWidth * Uniform(rng), y = kHeight * Uniform(rng);
        tpointmatch m;
        if (MatchOf(c, PointAt(x, y, depths[rng() % 4]), m)) s.in.matches.push_back(noisy(m));
    }
    for (int i = 0; i < 300; ++i) {
        // Cell (1, 1) of 6 x 4: x in [500, 1000), y in [500, 1000).
        const double x = 550 + 400 * Uniform(rng), y = 550 + 400 * Uniform(rng);
        tpointmatch m;
        if (MatchOf(c, PointAt(x, y, r.nearZ), m)) s.in.matches.push_back(noisy(m));
    }
    const size_t good = s.in.matches.size();
    for (size_t i = 0; i < (clean ? 0 : good / 4); ++i) {
        // Wrong matches: anywhere, at least 10 px off any height.
        tpointmatch m;
        m.xl = kWidth * Uniform(rng);
        m.yl = kHeight * Uniform(rng);
        m.xr = c.rightWidth * Uniform(rng);
        m.yr = m.yl + (Uniform(rng) < 0.5 ? -1 : 1) * (10 + 200 * Uniform(rng));
        s.in.matches.push_back(m);
    }
    // Shuffled so that no order helps.
    std::shuffle(s.in.matches.begin(), s.in.matches.end(), rng);
    for (int gy = 0; gy < 16; ++gy)
        for (int gx = 0; gx < 24; ++gx) {
            tpointmatch m;
            const double x = (gx + 0.5) * kWidth / 24, y = (gy + 0.5) * kHeight / 16;
            if (MatchOf(c, PointAt(x, y, depths[(gx + gy) % 4]), m)) s.clean.push_back(m);
        }
    return s;
}

struct tquadrants {
    double rms[4] = {0, 0, 0, 0};
    double worst = 0;
};

// The vertical residual of the clean matches after the fit's corrections,
// per quadrant of the left picture.
tquadrants Residuals(const tkeystoneresult& fit, const tscene& s) {
    double sum[4] = {0, 0, 0, 0};
    int n[4] = {0, 0, 0, 0};
    for (const auto& m : s.clean) {
        double r = 0;
        if (!KeystoneResidual(fit, s.in, m, r)) continue;
        const int q = (m.yl < kHeight / 2 ? 0 : 2) + (m.xl < kWidth / 2 ? 0 : 1);
        sum[q] += r * r;
        ++n[q];
    }
    tquadrants q;
    for (int k = 0; k < 4; ++k) {
        q.rms[k] = n[k] ? std::sqrt(sum[k] / n[k]) : 1e9;
        q.worst = std::max(q.worst, q.rms[k]);
    }
    return q;
}

tkeystoneinput Swapped(const tkeystoneinput& in) {
    tkeystoneinput s = in;
    for (auto& m : s.matches) {
        std::swap(m.xl, m.xr);
        std::swap(m.yl, m.yr);
    }
    std::swap(s.leftWidth, s.rightWidth);
    std::swap(s.leftHeight, s.rightHeight);
    std::swap(s.leftFocal, s.rightFocal);
    return s;
}

} // namespace

TEST(KeystoneFit, GeneratedPairsAreLevelledEverywhereAndTheTurnsFound) {
    // The converging rig is exactly what the corrections undo, so the fit
    // must find its yaw and pitch. A degree of yaw moves a corner by
    // 1500 * 1000 / 3600 * pi / 180 = 7 px; with 0.2 px of noise on ~800
    // matches the turns scatter by about 0.015 degree, and a few wrong
    // matches that land within the threshold by chance (weighed heavily in a
    // sparse cell) pull them by up to 0.05 degree even without noise: over
    // 40 scenes of three rigs the worst error was 0.052 degree, so 0.08.
    // The rig whose left camera looks straight is not levelled by shares of
    // half and half alone: in their frame the base line leans by half the
    // yaw, bz = 0.3 sin 2 deg = 0.0105 units, and a height v at depth Z
    // moves by v bz / Z, 2.6 px at the near plane's edge (Z 4) against
    // 0.7 px at the far one (Z 15), which no similarity takes away (0.42 px
    // in the worst quadrant without it). The common yaw, half the relative
    // one, squares both views to the base line again. It stands out from
    // the noise only where the depths differ enough: on the far scene
    // (10 to 37.5 units) its standard error is about 0.6 degree, on the near
    // one 0.45. Where it is left at zero the far scene keeps under 0.2 px.
    // The turns also meet the roll: a yaw about an axis rolled by 3 degrees
    // is 4 sin 3 deg = 0.2 degree of pitch, half of it in each share; 0.15
    // degree holds both.
    const struct {
        trig rig;
        double turnTolerance;
        // The largest clean RMS in a quadrant, in pixels.
        double levelled;
        // How far the views swapped may stray from the opposite turns where
        // the shares cannot level the pair: the compromise is measured in
        // the other view's pixels and cells.
        double swapTolerance = 0;
        // The common yaw expected (half the yaw where the left camera looks
        // straight, none where both converge) and how far it may stray.
        double common = 0, commonTolerance = 0.3;
    } cases[] = {
        {{"converging, the largest turns", 4, 2, 3, 1.03}, 0.08, 0.3},
        {{"converging, every sign reversed", -4, -2, -3, 1 / 1.03}, 0.08, 0.3},
        {{"converging, small turns", 1.5, -0.7, 1, 1.01}, 0.08, 0.3},
        {{"no keystone, rolled and magnified", 0, 0, 2, 1.02}, 0.08, 0.3},
        {{"left straight, near scene", 4, 2, 3, 1.03, true, 4, 15}, 0.15, 0.3, 0.08, 2, 0.3},
        {{"left straight, far scene", 4, 2, 3, 1.03, true, 10, 37.5}, 0.15, 0.3, 0.08, 2, 0.3},
        {{"left straight, near, every sign reversed", -4, -2, -3, 1 / 1.03, true, 4, 15},
         0.15,
         0.3,
         0.08,
         -2,
         0.3},
        {{"left straight, near, yaw only", 3, 0, 0, 1, true, 3, 12}, 0.15, 0.3, 0.08, 1.5, 0.3},
        {{"converging, right picture 0.8 the size", -3, 1.5, 2, 1, false, 4, 15, 0.8}, 0.08, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rig.what);
        const tscene s = Scene(c.rig);
        tkeystoneresult fit;
        ASSERT_TRUE(FitKeystone(s.in, fit));
        // No keystone is found where there is none to find.
        EXPECT_EQ(fit.keystoneFixed, c.rig.yaw != 0 || c.rig.pitch != 0);
        EXPECT_NEAR(fit.yawDegrees, c.rig.yaw, c.turnTolerance);
        EXPECT_NEAR(fit.pitchDegrees, c.rig.pitch, c.turnTolerance);
        EXPECT_DOUBLE_EQ(fit.left.yawDegrees, -fit.yawDegrees / 2 + fit.commonYawDegrees);
        EXPECT_DOUBLE_EQ(fit.right.yawDegrees, fit.yawDegrees / 2 + fit.commonYawDegrees);
        EXPECT_DOUBLE_EQ(fit.left.pitchDegrees, -fit.pitchDegrees / 2);
        EXPECT_DOUBLE_EQ(fit.right.pitchDegrees, fit.pitchDegrees / 2);
        EXPECT_EQ(fit.commonYawFixed, fit.commonYawDegrees != 0);
        EXPECT_NEAR(fit.commonYawDegrees, c.common, c.commonTolerance);
        EXPECT_DOUBLE_EQ(fit.right.focal, s.in.rightFocal);
        // A fifth of the matches are wrong; the clean ones are kept.
        const int clean = int(s.in.matches.size() * 4 / 5);
        EXPECT_GE(fit.inliers, clean * 95 / 100);
        EXPECT_LE(fit.inliers, clean + 5);
        const tquadrants q = Residuals(fit, s);
        for (int k = 0; k < 4; ++k) EXPECT_LE(q.rms[k], c.levelled) << "quadrant " << k;
        // Over the noisy inliers: 0.2 px on both heights is 0.28 px already.
        EXPECT_LE(fit.worstQuadrantRms, c.levelled + 0.15);

        tkeystoneinput flatIn = s.in;
        flatIn.perspective = false;
        tkeystoneresult flat;
        ASSERT_TRUE(FitKeystone(flatIn, flat));
        EXPECT_EQ(flat.yawDegrees, 0);
        EXPECT_FALSE(flat.keystoneFixed);
        const tquadrants fq = Residuals(flat, s);
        std::printf("%-36s yaw %+.3f pitch %+.3f common %+.3f | worst quadrant %.3f px (fit "
                    "%.3f) | without keystone %.3f px (fit %.3f)\n",
                    c.rig.what, fit.yawDegrees, fit.pitchDegrees, fit.commonYawDegrees, q.worst,
                    fit.worstQuadrantRms, fq.worst, flat.worstQuadrantRms);
        if (c.rig.yaw != 0) {
            EXPECT_GT(fq.worst, 3 * q.worst);
        }

        // The views swapped give the opposite turns: on clean matches within
        // 0.02 degree; with noise and wrong matches the two fits differ as
        // any two would, which gave at most 0.06 degree over 40 scenes of
        // five rigs. Without the roll: the model turns the right view only,
        // so swapped, a roll of the camera that becomes the left one is a
        // vertical disparity in proportion to the horizontal one (3 degrees
        // of it over 270 px of disparity is 14 px), which no correction of
        // the right view removes.
        trig unrolled = c.rig;
        unrolled.roll = 0;
        for (bool clean : {true, false}) {
            SCOPED_TRACE(clean ? "swapped, clean" : "swapped, noisy");
            const tscene u = Scene(unrolled, 7, clean);
            tkeystoneresult ahead, back;
            ASSERT_TRUE(FitKeystone(u.in, ahead));
            ASSERT_TRUE(FitKeystone(Swapped(u.in), back));
            const double tolerance = std::max(c.swapTolerance, clean ? 0.02 : 0.08);
            EXPECT_NEAR(back.yawDegrees, -ahead.yawDegrees, tolerance);
            EXPECT_NEAR(back.pitchDegrees, -ahead.pitchDegrees, tolerance);
            // The common yaw keeps its sign: each view's share is the same,
            // only their names trade places.
            EXPECT_NEAR(back.commonYawDegrees, ahead.commonYawDegrees, c.commonTolerance);
            std::printf("%-36s %s, unrolled: yaw %+.3f pitch %+.3f common %+.3f, swapped %+.3f "
                        "%+.3f %+.3f\n",
                        c.rig.what, clean ? "clean" : "noisy", ahead.yawDegrees, ahead.pitchDegrees,
                        ahead.commonYawDegrees, back.yawDegrees, back.pitchDegrees,
                        back.commonYawDegrees);
        }
    }
}

TEST(KeystoneFit, WithoutPerspectiveTheResultIsTheRobustVerticalFit) {
    const tscene s = Scene({"converging", 3, 1, 1, 1.01});
    tkeystoneinput in = s.in;
    in.perspective = false;
    tkeystoneresult fit;
    ASSERT_TRUE(FitKeystone(in, fit, 5));
    trobustfit plain;
    ASSERT_TRUE(RobustVerticalFit(in.matches, 3000 / 800.0, plain, 5));
    EXPECT_EQ(fit.model.a, plain.model.a);
    EXPECT_EQ(fit.model.b, plain.model.b);
    EXPECT_EQ(fit.model.t, plain.model.t);
    EXPECT_EQ(fit.inlier, plain.inlier);
    EXPECT_EQ(fit.inliers, plain.inliers);
    EXPECT_DOUBLE_EQ(fit.rms, plain.rms);
    EXPECT_TRUE(fit.left.IsNone() && fit.right.IsNone());
}

TEST(KeystoneFit, TheSameSeedGivesTheSameFit) {
    const tscene s = Scene({"converging", -2, 1.5, -1, 0.99});
    tkeystoneresult a, b;
    ASSERT_TRUE(FitKeystone(s.in, a, 11));
    ASSERT_TRUE(FitKeystone(s.in, b, 11));
    EXPECT_EQ(a.yawDegrees, b.yawDegrees);
    EXPECT_EQ(a.pitchDegrees, b.pitchDegrees);
    EXPECT_EQ(a.model.t, b.model.t);
    EXPECT_EQ(a.inlier, b.inlier);
}

TEST(KeystoneFit, OneBusyObjectDoesNotDecideTheTurn) {
    // 40 matches over the view carry the true keystone; 600 on one object in
    // one cell agree with a model that is off by 3 px there only (a wrong
    // depth edge, say). Counted one by one they pull the keystone by 0.39
    // degree of yaw and 0.25 of pitch (the fit with every weight 1 does);
    // weighed by cells they are one cell among twenty.
    const trig rig{"converging", 3, -1.5, 0, 1};
    const tcameras c = Cameras(rig);
    tkeystoneinput in;
    in.leftWidth = in.rightWidth = kWidth;
    in.leftHeight = in.rightHeight = kHeight;
    in.leftFocal = in.rightFocal = kFocal;
    std::mt19937 rng(3);
    for (int gy = 0; gy < 5; ++gy)
        for (int gx = 0; gx < 8; ++gx) {
            tpointmatch m;
            const double x = 150 + gx * 2700.0 / 7, y = 150 + gy * 1700.0 / 4;
            if (MatchOf(c, PointAt(x, y, 5 + gx % 3), m)) in.matches.push_back(m);
        }
    for (int i = 0; i < 600; ++i) {
        tpointmatch m;
        const double x = 2050 + 400 * Uniform(rng), y = 1050 + 400 * Uniform(rng);
        ASSERT_TRUE(MatchOf(c, PointAt(x, y, 5), m));
        // A residual of up to 1.5 px, within the inlier threshold, that
        // grows across the object like a keystone of its own.
        m.yl += 1.5 * (x - 2050) / 400 * (y - 1050) / 400;
        in.matches.push_back(m);
    }
    tkeystoneresult fit;
    ASSERT_TRUE(FitKeystone(in, fit));
    EXPECT_NEAR(fit.yawDegrees, 3, 0.1);
    EXPECT_NEAR(fit.pitchDegrees, -1.5, 0.1);
}

TEST(KeystoneFit, MatchesThatDoNotFixTheKeystoneGiveNoneOrARefusal) {
    const trig level{"level", 0, 0, 0, 1};
    const tcameras c = Cameras(level);
    auto along = [&](std::vector<std::pair<double, double>> at) {
        tkeystoneinput in;
        in.leftWidth = in.rightWidth = kWidth;
        in.leftHeight = in.rightHeight = kHeight;
        in.leftFocal = in.rightFocal = kFocal;
        int i = 0;
        for (auto [x, y] : at) {
            tpointmatch m;
            if (MatchOf(c, PointAt(x, y, 4 + (i++ % 5)), m)) in.matches.push_back(m);
        }
        return in;
    };
    std::vector<std::pair<double, double>> row, rows, diagonal, bunch, few;
    for (int i = 0; i < 60; ++i) {
        row.push_back({100 + 45 * i, 700});
        rows.push_back({100 + 90 * (i / 2), i % 2 ? 400.0 : 1600.0});
        diagonal.push_back({100 + 45 * i, 100 + 30 * i});
        bunch.push_back({1400 + 5 * (i % 8), 950 + 12 * (i / 8)});
    }
    few = {{100, 100}, {2900, 100}, {100, 1900}, {2900, 1900}, {1500, 1000}, {800, 1500}};
    const struct {
        const char* what;
        tkeystoneinput in;
        bool fitted;
    } cases[] = {
        {"one horizontal row: not even a turn", along(row), false},
        {"one diagonal line at several depths: the turn, no keystone", along(diagonal), true},
        {"two rows: the turn, no keystone", along(rows), true},
        {"bunched in the centre: no keystone", along(bunch), true},
        {"six matches: too few for a keystone", along(few), true},
        {"two matches", along({{100, 100}, {2000, 1500}}), false},
        {"no matches", along({}), false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        tkeystoneresult fit;
        EXPECT_EQ(FitKeystone(k.in, fit), k.fitted);
        EXPECT_EQ(fit.fitted, k.fitted);
        EXPECT_FALSE(fit.keystoneFixed);
        EXPECT_FALSE(fit.tooSteep);
        EXPECT_EQ(fit.yawDegrees, 0);
        EXPECT_EQ(fit.pitchDegrees, 0);
    }
    // A picture without size, or a match that is not a number, is refused;
    // a match far outside the pictures is one more wrong match.
    tkeystoneinput empty = along(few);
    empty.leftWidth = 0;
    tkeystoneresult fit;
    EXPECT_FALSE(FitKeystone(empty, fit));
    const tscene s = Scene({"converging", 2, 1, 0, 1});
    tkeystoneinput bad = s.in;
    bad.matches[3].yr = NAN;
    EXPECT_FALSE(FitKeystone(bad, fit));
    bad.matches[3] = {1e300, -1e300, 1e300, 1e300};
    ASSERT_TRUE(FitKeystone(bad, fit));
    EXPECT_FALSE(fit.inlier[3]);
    EXPECT_NEAR(fit.yawDegrees, 2, 0.08);
}

TEST(KeystoneFit, AKeystoneBeyondEightDegreesIsRefused) {
    const struct {
        trig rig;
        bool refused;
    } cases[] = {
        {{"yaw 7.5", 7.5, 0, 0, 1}, false},
        {{"yaw 10", 10, 0, 0, 1}, true},
        {{"pitch -9", 0, -9, 0, 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rig.what);
        const tscene s = Scene(c.rig);
        tkeystoneresult fit;
        EXPECT_EQ(FitKeystone(s.in, fit), !c.refused);
        EXPECT_EQ(fit.tooSteep, c.refused);
        EXPECT_TRUE(fit.keystoneFixed);
        EXPECT_NEAR(fit.yawDegrees, c.rig.yaw, 0.1);
        EXPECT_NEAR(fit.pitchDegrees, c.rig.pitch, 0.1);
    }
}

TEST(KeystoneFit, WithoutAKeystoneTheTurnIsStillWeighedByCells) {
    // Two rows of 30 matches across the view (rows do not fix a pitch) on a
    // turn of a = 0.01, and 600 matches of one busy object along the upper
    // row, in one cell, whose own turn is 0.016 (1.5 px either side over its
    // 500 px, so the rows end 9 px away from its model). Counted match by
    // match the object outvotes the rows and the plain robust fit takes its
    // turn; counted by cells it is one cell against twelve.
    tkeystoneinput in;
    in.leftWidth = in.rightWidth = kWidth;
    in.leftHeight = in.rightHeight = kHeight;
    in.leftFocal = in.rightFocal = kFocal;
    auto add = [&](double xr, double yr, double extra) {
        in.matches.push_back({xr + 20, 0.01 * xr + yr + 5 + extra, xr, yr});
    };
    for (int i = 0; i < 30; ++i) {
        add(50 + 100 * i, 400, 0);
        add(50 + 100 * i, 1600, 0);
    }
    std::mt19937 rng(5);
    for (int i = 0; i < 600; ++i) {
        const double x = 1000 + 500 * Uniform(rng);
        add(x, 400, 3.0 * (x - 1250) / 500);
    }
    tkeystoneresult fit;
    ASSERT_TRUE(FitKeystone(in, fit));
    EXPECT_FALSE(fit.keystoneFixed);
    EXPECT_EQ(fit.yawDegrees, 0);
    EXPECT_EQ(fit.pitchDegrees, 0);
    trobustfit plain;
    ASSERT_TRUE(RobustVerticalFit(in.matches, 3000 / 800.0, plain));
    std::printf("turn over cells %.5f, match by match %.5f, true 0.01\n", fit.model.a,
                plain.model.a);
    EXPECT_NEAR(fit.model.a, 0.01, 0.0002);
    EXPECT_GT(std::abs(plain.model.a - 0.01), 0.001);
}

TEST(KeystoneFit, ACameraStandingLowerIsLevelledByACommonRoll) {
    // The right camera 5 mm to 2 cm lower over a base line of 0.3 m: the
    // vertical disparity is the horizontal one times rise / 0.3, 72 to 270 px
    // of it between the far and the near plane, so 1.2 to 8 px left in a
    // quadrant by a fit that turns the right view only. Both views turned by
    // -atan(rise / 0.3) (0.95 to 3.8 degrees) level it; the common yaw of a
    // left camera looking straight is found with it.
    const struct {
        trig rig;
        double common;
    } cases[] = {
        {{"converging, 5 mm lower", 3, 1, 1, 1.01, false, 4, 15, 1, 0.005}, 0},
        {{"converging, 2 cm lower", 3, 1, 1, 1.01, false, 4, 15, 1, 0.02}, 0},
        {{"left straight, 1 cm lower", 3, 1, 1, 1.01, true, 4, 15, 1, 0.01}, 1.5},
        {{"left straight, 2 cm higher", -3, 1, -1, 0.99, true, 4, 15, 1, -0.02}, -1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rig.what);
        const tscene s = Scene(c.rig);
        tkeystoneresult plain;
        ASSERT_TRUE(FitKeystone(s.in, plain));
        EXPECT_FALSE(plain.commonRollFixed);
        EXPECT_EQ(plain.commonRollDegrees, 0);
        const double expected = -std::atan(c.rig.rise / 0.3) * 180 / kPi;
        tkeystoneinput in = s.in;
        in.commonRoll = true;
        tkeystoneresult fit;
        ASSERT_TRUE(FitKeystone(in, fit));
        EXPECT_TRUE(fit.commonRollFixed);
        EXPECT_NEAR(fit.commonRollDegrees, expected, 0.1);
        EXPECT_NEAR(fit.commonYawDegrees, c.common, 0.3);
        EXPECT_NEAR(fit.yawDegrees, c.rig.yaw, 0.1);
        EXPECT_NEAR(fit.pitchDegrees, c.rig.pitch, 0.1);
        const tquadrants q = Residuals(fit, s), pq = Residuals(plain, s);
        std::printf("%-28s roll %+.3f (%+.3f) common %+.3f | worst quadrant %.3f px, without "
                    "the roll %.3f px\n",
                    c.rig.what, fit.commonRollDegrees, expected, fit.commonYawDegrees, q.worst,
                    pq.worst);
        for (int k = 0; k < 4; ++k) EXPECT_LE(q.rms[k], 0.2) << "quadrant " << k;
        EXPECT_GT(pq.worst, 1.0);
        // The views swapped: the base line is the same line, but the views
        // are turned to the left view's rows, now those of the rolled
        // camera: the common roll grows by the camera's roll. On the 5 mm
        // rise that leaves 0.06 degree, within its noise, so none.
        tkeystoneinput swapped = Swapped(in);
        tkeystoneresult back;
        ASSERT_TRUE(FitKeystone(swapped, back));
        EXPECT_NEAR(back.commonRollDegrees, fit.commonRollDegrees + c.rig.roll, 0.15);
        EXPECT_NEAR(back.yawDegrees, -fit.yawDegrees, 0.1);
    }
    // Without a rise the roll stays at zero.
    tkeystoneinput level = Scene({"level", 3, 1, 1, 1.01}).in;
    level.commonRoll = true;
    tkeystoneresult fit;
    ASSERT_TRUE(FitKeystone(level, fit));
    EXPECT_EQ(fit.commonRollDegrees, 0);
}

TEST(KeystoneFit, WithoutAFocalLengthTheViewsSwappedFindTheSameOne) {
    // The left camera a step ahead of the right one as well as aside, the
    // right one turned towards it (the base line leaning 20 degrees in
    // depth), no camera giving the focal length: the fit finds the one that
    // leaves the views at one size once square to the base line, whichever
    // view comes first (the magnification falls as the focal length grows
    // in one order, rises in the other). The true one, 2800 px, is not the
    // guess of 1.2 x 3000. Clean matches: each order within half a percent
    // of it, the turns opposite within a tenth of a degree (a percent of
    // focal length moves the yaw by about an eighth of a degree here).
    const struct { double yaw, forward; } cases[] = {{-12, -0.11}, {12, 0.11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        trig rig{"a step aside and back", c.yaw, 0.5, 0.5, 1, true, 4, 15};
        rig.forward = c.forward;
        rig.focal = 2800;
        tscene s = Scene(rig, 7, true);
        s.in.leftFocal = s.in.rightFocal = 0;
        tkeystoneresult ahead, back;
        ASSERT_TRUE(FitKeystone(s.in, ahead));
        ASSERT_TRUE(FitKeystone(Swapped(s.in), back));
        std::printf("yaw %+.0f: focal %.1f / %.1f, yaw %+.3f / %+.3f, pitch %+.3f / %+.3f\n", c.yaw,
                    ahead.left.focal, back.left.focal, ahead.yawDegrees, back.yawDegrees,
                    ahead.pitchDegrees, back.pitchDegrees);
        EXPECT_NEAR(ahead.left.focal, 2800, 14);
        EXPECT_NEAR(back.left.focal, 2800, 14);
        EXPECT_NEAR(ahead.yawDegrees, c.yaw, 0.1);
        EXPECT_NEAR(back.yawDegrees, -ahead.yawDegrees, 0.1);
        EXPECT_NEAR(back.pitchDegrees, -ahead.pitchDegrees, 0.1);
    }
}
