// The keystone from four corners: a rectangle seen by a turned camera gives
// the turn back, the corners are sorted whatever their order, and points no
// rectangle could show are refused.
#include "engine/perspective.h"
#include "engine/rectanglekeystone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kWidth = 2000, kHeight = 1500, kFocal = 1000;

// A point of space (x right, y down, z ahead) seen by a camera at the
// origin turned by `yaw` and `pitch`: its coordinates in the camera are
// Ry(-yaw) * Rx(-pitch) * P, the rotations written out by hand as
// KeystoneHomography's comment defines them, so that the correction
// Rx(pitch) * Ry(yaw) turns the camera back to face the rectangle.
CornerPoint Seen(double x, double y, double z, double yawDeg, double pitchDeg) {
    const double a = pitchDeg * kPi / 180, b = yawDeg * kPi / 180;
    // Rx(-a) * P
    const double y1 = std::cos(a) * y + std::sin(a) * z;
    const double z1 = -std::sin(a) * y + std::cos(a) * z;
    // Ry(-b) * that
    const double x2 = std::cos(b) * x - std::sin(b) * z1;
    const double z2 = std::sin(b) * x + std::cos(b) * z1;
    return {kFocal * x2 / z2 + kWidth / 2, kFocal * y1 / z2 + kHeight / 2};
}

// The corners of a 2 x 1.5 rectangle facing the camera's rest direction at
// depth 5, seen turned: top left, top right, bottom right, bottom left.
Corners Rectangle(double yawDeg, double pitchDeg) {
    return {Seen(-1, -0.75, 5, yawDeg, pitchDeg), Seen(1, -0.75, 5, yawDeg, pitchDeg),
            Seen(1, 0.75, 5, yawDeg, pitchDeg), Seen(-1, 0.75, 5, yawDeg, pitchDeg)};
}

double SideAngle(const CornerPoint& a, const CornerPoint& b) {
    return std::atan2(b.y - a.y, b.x - a.x) * 180 / kPi;
}

} // namespace

TEST(RectangleKeystone, ARectangleSeenAtAKnownYawGivesThatYawBack) {
    // By hand, yaw 10°: cos 0.984808, sin 0.173648. The top left corner
    // (-1, -0.75, 5) is seen at x = 1000 * (-0.984808 - 0.868241) /
    // (-0.173648 + 4.924039) + 1000 = 609.92, y = 1000 * -0.75 / 4.750391 +
    // 750 = 592.12; the top right at x = 1000 * (0.984808 - 0.868241) /
    // 5.097687 + 1000 = 1022.87, y = 750 - 750 / 5.097687 = 602.87: the
    // right side, further away, is the shorter.
    const Corners seen = Rectangle(10, 0);
    EXPECT_NEAR(seen[0].x, 609.92, 0.01);
    EXPECT_NEAR(seen[0].y, 592.12, 0.01);
    EXPECT_NEAR(seen[1].x, 1022.87, 0.01);
    EXPECT_NEAR(seen[1].y, 602.87, 0.01);
    const RectangleKeystone k = SolveRectangleKeystone(seen, kWidth, kHeight, kFocal);
    ASSERT_TRUE(k.Ok());
    EXPECT_NEAR(k.yawDegrees, 10, 1e-9);
    EXPECT_NEAR(k.pitchDegrees, 0, 1e-9);
    // The correction makes the right side taller, as a positive yaw does,
    // and the opposite sides parallel.
    const Homography h = KeystoneHomography({k.yawDegrees, 0, kFocal}, kWidth, kHeight);
    CornerPoint c[4];
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(h.Map(seen[i].x, seen[i].y, c[i].x, c[i].y));
    EXPECT_NEAR(SideAngle(c[0], c[1]), SideAngle(c[3], c[2]), 1e-9);
    EXPECT_NEAR(SideAngle(c[0], c[3]), SideAngle(c[1], c[2]), 1e-9);
}

TEST(RectangleKeystone, TurnsWithinTheLimitComeBackInAnyOrder) {
    struct tcase {
        double yaw, pitch;
    };
    const tcase cases[] = {{0, 0},       {4, 0},       {-4, 0}, {0, 2},   {0, -2},
                           {3.5, -1.75}, {-2.25, 1.5}, {30, 0}, {0, -40}, {-20, 25}};
    for (const tcase& c : cases) {
        Corners seen = Rectangle(c.yaw, c.pitch);
        // Every order the user may place them in gives the same result.
        std::array<int, 4> order = {0, 1, 2, 3};
        do {
            Corners given;
            for (int i = 0; i < 4; ++i) given[size_t(i)] = seen[size_t(order[size_t(i)])];
            const RectangleKeystone k = SolveRectangleKeystone(given, kWidth, kHeight, kFocal);
            ASSERT_TRUE(k.Ok()) << c.yaw << " " << c.pitch;
            EXPECT_NEAR(k.yawDegrees, c.yaw, 1e-9) << c.yaw << " " << c.pitch;
            EXPECT_NEAR(k.pitchDegrees, c.pitch, 1e-9) << c.yaw << " " << c.pitch;
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(k.corners[size_t(i)].x, seen[size_t(i)].x);
                EXPECT_EQ(k.corners[size_t(i)].y, seen[size_t(i)].y);
            }
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

TEST(RectangleKeystone, SortsCornersClockwiseFromTheTopLeft) {
    const Corners given = {{{300, 250}, {10, 240}, {20, 20}, {290, 5}}};
    const Corners sorted = SortCorners(given);
    const double expected[4][2] = {{20, 20}, {290, 5}, {300, 250}, {10, 240}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sorted[size_t(i)].x, expected[i][0]);
        EXPECT_EQ(sorted[size_t(i)].y, expected[i][1]);
    }
}

TEST(RectangleKeystone, RefusesWhatNoRectangleShows) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct tcase {
        const char* what;
        Corners points;
        double focal;
        RectangleRefusal refusal;
    };
    const tcase cases[] = {
        {"a coordinate not a number",
         {{{0, 0}, {100, 0}, {100, nan}, {0, 100}}},
         kFocal,
         RectangleRefusal::NotFinite},
        {"a coordinate infinite",
         {{{0, 0}, {inf, 0}, {100, 100}, {0, 100}}},
         kFocal,
         RectangleRefusal::NotFinite},
        {"no focal length",
         {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
         0,
         RectangleRefusal::NotFinite},
        {"all four at one place",
         {{{50, 50}, {50, 50}, {50, 50}, {50, 50}}},
         kFocal,
         RectangleRefusal::Collinear},
        {"two at one place",
         {{{0, 0}, {100, 0}, {100, 0}, {0, 100}}},
         kFocal,
         RectangleRefusal::Collinear},
        {"three on a line",
         {{{0, 0}, {50, 0}, {100, 0}, {50, 100}}},
         kFocal,
         RectangleRefusal::Collinear},
        {"three nearly on a line",
         {{{0, 0}, {50, 0.5}, {100, 0}, {50, 100}}},
         kFocal,
         RectangleRefusal::Collinear},
        {"all four on a line",
         {{{0, 0}, {10, 10}, {20, 20}, {30, 30}}},
         kFocal,
         RectangleRefusal::Collinear},
        {"one inside the others' triangle",
         {{{0, 0}, {200, 0}, {100, 150}, {100, 50}}},
         kFocal,
         RectangleRefusal::NotConvex},
        {"seen at 60 degrees of yaw", Rectangle(60, 0), kFocal, RectangleRefusal::TooSteep},
        {"seen at 50 degrees of pitch", Rectangle(0, -50), kFocal, RectangleRefusal::TooSteep},
        // A trapezium whose sides meet just beside the picture: only a
        // camera almost edge-on to the plane sees a rectangle so.
        {"a steep trapezium",
         {{{900, 100}, {1100, 100}, {1900, 1400}, {100, 1400}}},
         kFocal,
         RectangleRefusal::TooSteep},
    };
    for (const tcase& c : cases) {
        const RectangleKeystone k = SolveRectangleKeystone(c.points, kWidth, kHeight, c.focal);
        EXPECT_EQ(int(k.refusal), int(c.refusal)) << c.what;
        EXPECT_FALSE(k.Ok()) << c.what;
    }
    EXPECT_EQ(int(SolveRectangleKeystone(Rectangle(4, 2), 0, kHeight, kFocal).refusal),
              int(RectangleRefusal::NotFinite));
}

TEST(RectangleKeystone, APlacedPointOrderThatCrossesIsSortedNotRefused) {
    // Top left, bottom right, top right, bottom left: the sides drawn in
    // this order would cross, but the four corners are a rectangle's.
    const Corners seen = Rectangle(3, -1);
    const RectangleKeystone k =
        SolveRectangleKeystone({seen[0], seen[2], seen[1], seen[3]}, kWidth, kHeight, kFocal);
    ASSERT_TRUE(k.Ok());
    EXPECT_NEAR(k.yawDegrees, 3, 1e-9);
    EXPECT_NEAR(k.pitchDegrees, -1, 1e-9);
}
