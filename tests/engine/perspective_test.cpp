// The keystone correction: its matrix and points against values worked out by
// hand from the camera model, and its resampling against hand-worked pixels.
#include "engine/perspective.h"
#include "engine/transform.h"

#include "engine_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

Homography Translation(double tx, double ty) {
    Homography h;
    h.m[0][2] = tx;
    h.m[1][2] = ty;
    return h;
}

// One channel of a pixel word.
int Channel(std::uint32_t p, int c) {
    return int(p >> (8 * c) & 0xFF);
}

RefPic Warp(const RefPic& src, int w, int h, const Homography& hm, std::uint32_t bg) {
    Canvas in(src, false);
    Canvas out(UniformPic(w, h, 0x12345678), true);
    WarpPerspective(in.View(), out.View(), hm, bg);
    return ReadBack(out.View());
}

} // namespace

// The camera model worked through for a yaw b with f = 1000 on a 2000 x 1000
// picture (cx = 1000, cy = 500), s = sin b, c = cos b. A pixel (x, y) is the
// ray (u / f, v / f, 1), u = x - cx, v = y - cy; Ry(b) takes it to
// (u c / f + s, v / f, c - u s / f), seen again at
//   X = cx + (u c + f s) / z,  Y = cy + v / z,  z = c - u s / f.
// The centre (u = v = 0) lands at (cx + f tan b, cy): the translation
// -f tan b brings it back. As a matrix (rows of K Ry K^-1, then T):
//   [(1 - s c) / c, 0, f s (c - s) / c;  -s cy / f, 1, cy (s + c - 1);  -s / f, 0, s + c]
// (with cx = f). For b = 2 deg: s = 0.0348994967025, c = 0.9993908270191;
// divided by H22 = s + c = 1.0342903237216:
//   [0.9336933986982, 0, 32.5641443705906; -0.0168712284656, 0.9668465198454,
//    16.5767400772990; -3.374245693117e-5, 0, 1].
// The corners: (0, 0) -> (32.5641443706, 16.5767400773),
// (2000, 0) -> (2037.4479405329, -18.4079776392) and the bottom ones mirrored
// about y = 500: the right side grows taller.
TEST(KeystoneHomography, YawMatchesTheCameraModelWorkedByHand) {
    const Homography h = KeystoneHomography({2, 0, 1000}, 2000, 1000);
    const double n = h.m[2][2];
    ASSERT_GT(n, 0);
    const double expected[3][3] = {{0.9336933986982402, 0, 32.564144370590554},
                                   {-0.01687122846558457, 0.9668465198454019, 16.576740077299043},
                                   {-3.374245693116914e-05, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(h.m[i][j] / n, expected[i][j], 1e-9 * (1 + std::abs(expected[i][j])))
                << i << "," << j;

    struct tcorner {
        double x, y, X, Y;
    };
    const tcorner corners[] = {
        {0, 0, 32.56414437059059, 16.576740077299064},
        {2000, 0, 2037.4479405329348, -18.40797763923365},
        {0, 1000, 32.56414437059059, 983.4232599227009},
        {2000, 1000, 2037.4479405329348, 1018.4079776392336},
        {1000, 500, 1000, 500},
    };
    for (const tcorner& c : corners) {
        double X = -1, Y = -1;
        ASSERT_TRUE(h.Map(c.x, c.y, X, Y));
        EXPECT_NEAR(X, c.X, 1e-8) << c.x << "," << c.y;
        EXPECT_NEAR(Y, c.Y, 1e-8) << c.x << "," << c.y;
    }
}

// A pitch a with the same picture, s = sin a, c = cos a: Rx(a) takes the ray
// (p, q, 1) to (p, q c - s, q s + c), seen at X = cx + f p / w,
// Y = cy + f (q c - s) / w, w = q s + c; the centre lands at cy - f tan a and
// is brought back by + f tan a. For a = 1 deg (s = 0.0174524064373,
// c = 0.9998476951564): (0, 0), p = -1, q = -0.5, w = 0.9911214919377,
// X = 1000 - 1000 / w = -8.9580421114, Y = 500 + 1000 (-0.5 c - s) / w
// + 17.4550649282 = -4.5558673581; (0, 1000), q = 0.5, w = 1.0085738983751:
// X = 8.5010115658, Y = 995.8250107678. The top grows wider.
TEST(KeystoneHomography, PitchMatchesTheCameraModelWorkedByHand) {
    const Homography h = KeystoneHomography({0, 1, 1000}, 2000, 1000);
    struct tcorner {
        double x, y, X, Y;
    };
    const tcorner corners[] = {
        {0, 0, -8.958042111358054, -4.555867358148898},
        {2000, 0, 2008.958042111358, -4.555867358148898},
        {0, 1000, 8.50101156578296, 995.8250107678308},
        {2000, 1000, 1991.4989884342172, 995.8250107678308},
        {1000, 500, 1000, 500},
    };
    for (const tcorner& c : corners) {
        double X = -1, Y = -1;
        ASSERT_TRUE(h.Map(c.x, c.y, X, Y));
        EXPECT_NEAR(X, c.X, 1e-8) << c.x << "," << c.y;
        EXPECT_NEAR(Y, c.Y, 1e-8) << c.x << "," << c.y;
    }
}

TEST(KeystoneHomography, KeepsTheCentreAndIsTheIdentityWithoutATurnOrAFocalLength) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct tcase {
        Keystone k;
        bool identity;
    };
    const tcase cases[] = {
        {{0, 0, 1000}, true},   {{0, 0, 0}, true},      {{3, 0, 0}, true},
        {{3, 0, -500}, true},   {{3, 0, nan}, true},    {{3, 0, inf}, true},
        {{nan, 0, 1000}, true}, {{0, inf, 1000}, true}, {{120, 0, 1000}, true},
        {{3, -2, 1000}, false}, {{-4, 2, 7200}, false}, {{0, -8, 500}, false},
    };
    for (const tcase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.k.yawDegrees << "/" << c.k.pitchDegrees << " f " << c.k.focal);
        const Homography h = KeystoneHomography(c.k, 6000, 4000);
        if (c.identity) {
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) EXPECT_EQ(h.m[i][j], i == j ? 1.0 : 0.0);
            continue;
        }
        double X = 0, Y = 0;
        ASSERT_TRUE(h.Map(3000, 2000, X, Y));
        EXPECT_NEAR(X, 3000, 1e-9);
        EXPECT_NEAR(Y, 2000, 1e-9);
    }
}

TEST(Homography, InverseUndoesTheMapAndRefusesASingularMatrix) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0, 6000), turn(-6, 6);
    for (int i = 0; i < 50; ++i) {
        const Homography h =
            KeystoneHomography({turn(rng), turn(rng), 3000 + pos(rng)}, 6000, 4000);
        bool ok = false;
        const Homography inv = h.Inverse(&ok);
        ASSERT_TRUE(ok);
        const double x = pos(rng), y = pos(rng) * 2 / 3;
        double X, Y, bx, by;
        ASSERT_TRUE(h.Map(x, y, X, Y));
        ASSERT_TRUE(inv.Map(X, Y, bx, by));
        EXPECT_NEAR(bx, x, 1e-7);
        EXPECT_NEAR(by, y, 1e-7);
        const Homography both = inv * h;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(both.m[r][c] / both.m[2][2], r == c ? 1 : 0, 1e-9);
    }
    Homography singular; // its second row twice the first
    singular.m[0][0] = 1, singular.m[0][1] = 3, singular.m[0][2] = 5;
    singular.m[1][0] = 2, singular.m[1][1] = 6, singular.m[1][2] = 10;
    Homography bad;
    bad.m[0][1] = std::numeric_limits<double>::quiet_NaN();
    for (const Homography& h : {singular, bad}) {
        bool ok = true;
        const Homography inv = h.Inverse(&ok);
        EXPECT_FALSE(ok);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(inv.m[r][c], r == c ? 1.0 : 0.0);
    }
    // Behind the camera or at the horizon: no point.
    Homography behind;
    behind.m[2][2] = -1;
    double X = 7, Y = 8;
    EXPECT_FALSE(behind.Map(1, 1, X, Y));
    EXPECT_EQ(X, 7);
    EXPECT_EQ(Y, 8);
}

// Hand-worked pixels: 7-bit weights, the horizontal pair mixed first, each
// mix rounding half up, so a half-pixel shift gives (a + b + 1) / 2 per channel.
TEST(WarpPerspective, IdentityAndHalfPixelShiftsGiveTheWorkedPixels) {
    std::mt19937 rng(3);
    const RefPic src = RandomPic(rng, 9, 7);
    const std::uint32_t bg = 0xFF102030;
    {
        SCOPED_TRACE("identity");
        const RefPic got = Warp(src, 9, 7, Homography{}, bg);
        EXPECT_EQ(got.px, src.px);
    }
    struct tcase {
        const char* name;
        double dx, dy;
    };
    const tcase cases[] = {{"right", 0.5, 0}, {"down", 0, 0.5}, {"left", -0.5, 0}};
    for (const tcase& c : cases) {
        SCOPED_TRACE(c.name);
        const RefPic got = Warp(src, 9, 7, Translation(c.dx, c.dy), bg);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) {
                const double sx = x + c.dx, sy = y + c.dy;
                // Half a pixel past the outer centres still shows the outer pixels.
                if (sx >= 8.5 || sy >= 6.5) {
                    EXPECT_EQ(got.at(x, y), bg) << x << "," << y;
                    continue;
                }
                const double cx = std::max(sx, 0.0); // -0.5 shows the first column
                const int x0 = int(std::floor(cx)), y0 = int(std::floor(sy));
                const int x1 = cx == x0 ? x0 : x0 + 1, y1 = sy == y0 ? y0 : y0 + 1;
                for (int ch = 0; ch < 4; ++ch) {
                    const int a = Channel(src.at(x0, y0), ch), b = Channel(src.at(x1, y1), ch);
                    EXPECT_EQ(Channel(got.at(x, y), ch), (a + b + 1) / 2)
                        << x << "," << y << " channel " << ch;
                }
            }
    }
}

TEST(WarpPerspective, PixelsFromOutsideTheViewTakeTheBackground) {
    const RefPic src = UniformPic(6, 5, 0xFF808080);
    const std::uint32_t bg = 0x00FFFFFF;
    struct tcase {
        const char* name;
        Homography h;
        int from, to; // the columns inside: sx = x + shift within [-0.5, 5.5)
    };
    Homography horizon; // every pixel at the horizon
    horizon.m[2][2] = 0;
    const tcase cases[] = {
        {"far", Translation(1e6, 0), 0, 0},       {"0.6 left", Translation(-0.6, 0), 1, 6},
        {"0.4 left", Translation(-0.4, 0), 0, 6}, {"0.5 right", Translation(0.5, 0), 0, 5},
        {"2 right", Translation(2, 0), 0, 4},     {"horizon", horizon, 0, 0},
    };
    for (const tcase& c : cases) {
        SCOPED_TRACE(c.name);
        const RefPic got = Warp(src, 6, 5, c.h, bg);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(got.at(x, y), x >= c.from && x < c.to ? 0xFF808080 : bg) << x << "," << y;
    }
}

TEST(WarpPerspective, SameBytesWhateverTheNumberOfThreads) {
    std::mt19937 rng(11);
    const RefPic src = RandomPic(rng, 301, 283);
    const Homography h = KeystoneHomography({3.5, -2.25, 350}, 301, 283) * Translation(2.3, -1.7);
    RefPic first;
    for (int threads : {1, 2, 3}) {
        SetEngineThreads(threads);
        const RefPic got = Warp(src, 290, 300, h, 0xFF000000);
        if (threads == 1)
            first = got;
        else
            EXPECT_EQ(got.px, first.px) << threads << " threads";
    }
    SetEngineThreads(1);
    // The keystone moves the pixels: not the identity, and some background.
    int background = 0;
    for (std::uint32_t p : first.px) background += p == 0xFF000000;
    EXPECT_GT(background, 0);
    EXPECT_LT(background, int(first.px.size()) / 4);
}

// Against the exact bilinear sample in doubles: every channel within one step
// (the weights are rounded to 128ths of a pixel, the positions stepped along
// runs of pixels stray less than a 128th of a pixel). Gentle slopes (at most
// one step a pixel), so that a 128th of a pixel is below a step.
TEST(WarpPerspective, KeystoneStaysWithinAStepOfTheExactSample) {
    struct tcase {
        int w, h;
        Keystone k;
    };
    const tcase cases[] = {
        {200, 150, {-5, 3, 180}},   // strong: runs drawn in many pieces
        {1500, 120, {4, -2, 1200}}, // long rows: long runs
        {900, 600, {1, 0.5, 7200}}, // a camera's gentle correction
    };
    for (const tcase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        RefPic src;
        src.w = c.w, src.h = c.h;
        for (int y = 0; y < src.h; ++y)
            for (int x = 0; x < src.w; ++x)
                src.px.push_back(0xFF000000u | std::uint32_t(x * 255 / c.w) << 16 |
                                 std::uint32_t(y * 255 / c.h) << 8 |
                                 std::uint32_t((x + y) * 255 / (c.w + c.h)));
        const Homography h = KeystoneHomography(c.k, c.w, c.h);
        const RefPic got = Warp(src, c.w, c.h, h, 0);
        int checked = 0, worst = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                double sx, sy;
                ASSERT_TRUE(h.Map(x, y, sx, sy));
                if (sx < 0.01 || sy < 0.01 || sx > c.w - 1.01 || sy > c.h - 1.01) continue;
                const int ix = int(sx), iy = int(sy);
                const double fx = sx - ix, fy = sy - iy;
                for (int ch = 0; ch < 3; ++ch) {
                    const double v = (1 - fy) * ((1 - fx) * Channel(src.at(ix, iy), ch) +
                                                 fx * Channel(src.at(ix + 1, iy), ch)) +
                                     fy * ((1 - fx) * Channel(src.at(ix, iy + 1), ch) +
                                           fx * Channel(src.at(ix + 1, iy + 1), ch));
                    const double off = std::abs(Channel(got.at(x, y), ch) - v);
                    worst = std::max(worst, int(std::ceil(off - 1.01)));
                    EXPECT_LE(off, 1.01) << x << "," << y;
                }
                ++checked;
            }
        EXPECT_GT(checked, c.w * c.h / 2);
        ASSERT_LE(worst, 0);
    }
}

TEST(WarpPerspective, ThinPicturesAndWildMatricesNeverReadOutside) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::uint32_t bg = 0xFFABCDEF;
    std::mt19937 rng(9);
    for (const auto& size : {std::pair<int, int>{1, 9}, {9, 1}, {1, 1}}) {
        const RefPic src = RandomPic(rng, size.first, size.second);
        SCOPED_TRACE(testing::Message() << size.first << "x" << size.second);
        EXPECT_EQ(Warp(src, size.first, size.second, Homography{}, bg).px, src.px);
        // Shifted along the long side by half a pixel: the average of neighbours.
        const bool wide = size.first > 1;
        const RefPic got =
            Warp(src, size.first, size.second, Translation(wide ? 0.5 : 0, wide ? 0 : 0.5), bg);
        const int n = std::max(size.first, size.second);
        for (int i = 0; i + 1 < n; ++i)
            for (int ch = 0; ch < 4; ++ch)
                EXPECT_EQ(
                    Channel(got.px[size_t(i)], ch),
                    (Channel(src.px[size_t(i)], ch) + Channel(src.px[size_t(i + 1)], ch) + 1) / 2);
        EXPECT_EQ(got.px[size_t(n - 1)], bg);
    }
    const RefPic src = RandomPic(rng, 40, 30);
    Homography huge, tiny, wild, notANumber;
    huge.m[0][0] = huge.m[0][2] = huge.m[1][1] = huge.m[1][2] = 1e300;
    tiny.m[2][2] = 1e-300;
    wild.m[0][0] = 1e18, wild.m[1][1] = -1e18, wild.m[2][0] = 1e-18;
    notANumber.m[1][1] = nan;
    for (const Homography& h : {huge, notANumber}) {
        const RefPic got = Warp(src, 40, 30, h, bg);
        for (std::uint32_t p : got.px) ASSERT_EQ(p, bg);
    }
    // Only the pixels near the origin stay inside; the rest is background.
    for (const Homography& h : {tiny, wild}) {
        const RefPic got = Warp(src, 40, 30, h, bg);
        EXPECT_EQ(got.at(0, 0), src.at(0, 0));
        EXPECT_EQ(got.at(39, 29), bg);
    }
    // Into a larger or smaller destination, and from an empty picture.
    EXPECT_EQ(Warp(src, 70, 3, Homography{}, bg).at(39, 2), src.at(39, 2));
    EXPECT_EQ(Warp(src, 70, 3, Homography{}, bg).at(40, 2), bg);
    EXPECT_EQ(Warp(RefPic{}, 5, 4, Homography{}, bg).px, UniformPic(5, 4, bg).px);
}

// Random corrections up to the horizon, shifted and scaled so the picture
// covers part of the destination: each pixel is the background where its
// exact position is outside, else near the exact bilinear sample; the reads
// stay inside the picture (the address sanitizer's build watches them).
TEST(WarpPerspective, RandomCorrectionsSampleNearTheExactMapAndReadOnlyThePicture) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> turn(-40, 40), shift(-30, 30), scale(0.3, 3),
        focal(10, 200);
    RefPic src;
    src.w = 37, src.h = 23;
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x)
            src.px.push_back(0xFF000000u | std::uint32_t(x * 7) << 16 | std::uint32_t(y * 11) << 8 |
                             std::uint32_t(x * 3 + y * 5));
    const std::uint32_t bg = 0x7F010203;
    int inside = 0;
    for (int round = 0; round < 300; ++round) {
        Homography h = KeystoneHomography({turn(rng), turn(rng), focal(rng)}, 60, 45) *
                       Translation(shift(rng), shift(rng));
        const double s = scale(rng);
        for (int r = 0; r < 3; ++r) h.m[r][0] *= s, h.m[r][1] *= s;
        const RefPic got = Warp(src, 60, 45, h, bg);
        for (int y = 0; y < 45; ++y)
            for (int x = 0; x < 60; ++x) {
                double sx, sy;
                const bool mapped = h.Map(x, y, sx, sy);
                // A 64th of a pixel either side of the edge may go either way.
                const double e = 1.0 / 64;
                const bool in = mapped && sx >= -0.5 + e && sx < src.w - 0.5 - e &&
                                sy >= -0.5 + e && sy < src.h - 0.5 - e;
                const bool out = !mapped || sx < -0.5 - e || sx >= src.w - 0.5 + e ||
                                 sy < -0.5 - e || sy >= src.h - 0.5 + e;
                if (out) {
                    ASSERT_EQ(got.at(x, y), bg) << round << ": " << x << "," << y;
                    continue;
                }
                if (!in) continue;
                ++inside;
                const double cx = std::clamp(sx, 0.0, src.w - 1.0);
                const double cy = std::clamp(sy, 0.0, src.h - 1.0);
                const int ix = std::min(int(cx), src.w - 2), iy = std::min(int(cy), src.h - 2);
                const double fx = cx - ix, fy = cy - iy;
                for (int ch = 0; ch < 3; ++ch) {
                    const double v = (1 - fy) * ((1 - fx) * Channel(src.at(ix, iy), ch) +
                                                 fx * Channel(src.at(ix + 1, iy), ch)) +
                                     fy * ((1 - fx) * Channel(src.at(ix, iy + 1), ch) +
                                           fx * Channel(src.at(ix + 1, iy + 1), ch));
                    // One step of rounding, and up to a 64th of a pixel of a
                    // slope of 11 steps a pixel.
                    ASSERT_NEAR(Channel(got.at(x, y), ch), v, 1.2)
                        << round << ": " << x << "," << y << " channel " << ch;
                }
            }
    }
    EXPECT_GT(inside, 30000);
}

// A pixel's sample depends on its position only, not on its place in the row:
// drawn among four, two, alone, or one by one at the picture's edge (the
// row's pixels are drawn in groups while the run lies inside the picture).
TEST(WarpPerspective, TheSameSampleWhateverThePixelsPlaceInTheRow) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> frac(0, 1);
    const RefPic src = RandomPic(rng, 40, 30);
    for (int round = 0; round < 20; ++round) {
        const double fx = 2 + frac(rng), fy = 2 + frac(rng);
        const RefPic whole = Warp(src, 24, 20, Translation(fx, fy), 0);
        // Shifted k columns: the same samples k pixels to the left.
        for (int k = -4; k <= 7; ++k) {
            SCOPED_TRACE(testing::Message() << round << ": shift " << k);
            const int w = 24 - k;
            const RefPic got = Warp(src, w, 20, Translation(fx + k, fy), 0);
            for (int y = 0; y < 20; ++y)
                for (int x = std::max(0, -k); x < w; ++x)
                    ASSERT_EQ(got.at(x, y), whole.at(x + k, y)) << x << "," << y;
        }
    }
}
