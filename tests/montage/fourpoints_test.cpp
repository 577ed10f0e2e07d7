// "Perspective par 4 points" on generated pinhole pairs: the corners of a
// rectangle projected by two cameras 0.3 units apart, the right one turned;
// the command corrects both views and turns them by C and A1, and the test
// measures on the true geometry what is left.
#include "core/freetexts.h"
#include "core/viewkeystone.h"
#include "engine/perspective.h"
#include "montage/alignment.h"
#include "montage/fourpoints.h"
#include "montage/perspective.h"

#include "alignhost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kW = 800, kH = 600;

struct tcamera {
    double x = 0;
    double yaw = 0, pitch = 0; // degrees, as in the engine's test
};

struct tpoint3 {
    double x, y, z;
};

// Where a camera at (cam.x, 0, 0), turned as Ry(-yaw) * Rx(-pitch) carries
// space into it (the rotations of KeystoneHomography's comment), sees p in
// a kW x kH picture of focal length f.
CornerPoint Project(const tcamera& cam, const tpoint3& p, double f) {
    const double a = cam.pitch * kPi / 180, b = cam.yaw * kPi / 180;
    const double x = p.x - cam.x;
    const double y1 = std::cos(a) * p.y + std::sin(a) * p.z;
    const double z1 = -std::sin(a) * p.y + std::cos(a) * p.z;
    const double x2 = std::cos(b) * x - std::sin(b) * z1;
    const double z2 = std::sin(b) * x + std::cos(b) * z1;
    return {f * x2 / z2 + kW / 2.0, f * y1 / z2 + kH / 2.0};
}

// A rectangle facing the z axis: centre (cx, cy, z), half sizes hx, hy.
struct trect {
    double cx, cy, z, hx, hy;
    // Its point at (u, v) in [-1, 1]^2; the corners in the order the user
    // places them in a test.
    tpoint3 At(double u, double v) const { return {cx + u * hx, cy + v * hy, z}; }
};

// Where the detail of the picture as read at `p` stands on the montage plane.
QPointF OnMontage(const timg& view, CornerPoint p) {
    double w = 0, h = 0;
    ViewSizeAsRead(view, w, h);
    EXPECT_TRUE(KeystoneHomography(view.keystone, w, h).Map(p.x, p.y, p.x, p.y));
    return MontagePosition(view, p.x / view.dz, p.y / view.dz);
}

double SideDegrees(const timg& v, int a, int b) {
    return std::atan2(v.pt[size_t(b)].y - v.pt[size_t(a)].y,
                      v.pt[size_t(b)].x - v.pt[size_t(a)].x) *
           180 / kPi;
}

double AngleBetween(double a, double b) {
    return std::abs(std::remainder(a - b, 180.0));
}

class FourPoints : public ::testing::Test {
protected:
    tviewpair pair;
    trecordinghost host{pair};

    void SetUp() override {
        ResetFreeTexts();
        MakeBlankPair(pair, kW, kH);
    }
    double Focal() const { return ViewFocal(pair.ImgLeft); }

    // C, A1, A2, A3 on the corners top left, bottom right, top right, bottom
    // left: not the order of a walk round the rectangle.
    void PlaceCorners(const trect& r, const tcamera& left, const tcamera& right) {
        const double uv[4][2] = {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            const tpoint3 p = r.At(uv[i][0], uv[i][1]);
            const CornerPoint l = Project(left, p, Focal());
            const CornerPoint q = Project(right, p, Focal());
            pair.ImgLeft.PlacePoint(kRectanglePairs[size_t(i)], l.x, l.y);
            pair.ImgRight.PlacePoint(kRectanglePairs[size_t(i)], q.x, q.y);
        }
    }

    // The largest vertical disparity on the montage plane over a 7 x 7
    // grid of the rectangle.
    double WorstDisparity(const trect& r, const tcamera& left, const tcamera& right) {
        double worst = 0;
        for (int i = 0; i <= 6; ++i)
            for (int j = 0; j <= 6; ++j) {
                const tpoint3 p = r.At(-1 + i / 3.0, -1 + j / 3.0);
                const QPointF l = OnMontage(pair.ImgLeft, Project(left, p, Focal()));
                const QPointF q = OnMontage(pair.ImgRight, Project(right, p, Focal()));
                worst = std::max(worst, std::abs(l.y() - q.y()));
            }
        return worst;
    }
};

struct tscene {
    tcamera left, right;
    trect rect;
};

const trect kFrame{0.0, -0.1, 4.0, 1.0, 0.7};
const trect kOffFrame{0.6, 0.4, 3.0, 0.5, 0.35};

std::vector<tscene> TurnedScenes() {
    std::vector<tscene> s;
    for (double yaw : {-4.0, -1.5, 0.0, 2.5, 4.0})
        for (double pitch : {-2.0, 0.0, 1.0, 2.0})
            for (const trect& r : {kFrame, kOffFrame})
                s.push_back({{-0.15}, {0.15, yaw, pitch}, r});
    return s;
}

} // namespace

TEST_F(FourPoints, LevelsTheRectangleWithinHalfAPixel) {
    for (const tscene& s : TurnedScenes()) {
        SCOPED_TRACE(testing::Message() << "yaw " << s.right.yaw << " pitch " << s.right.pitch
                                        << " rect at x " << s.rect.cx);
        MakeBlankPair(pair, kW, kH);
        pair.ImgLeft.keystone = Keystone{};
        pair.ImgRight.keystone = Keystone{};
        PlaceCorners(s.rect, s.left, s.right);
        QString line;
        ASSERT_TRUE(RunRectangleKeystone(host, line)) << line.toStdString();
        // Half the right camera's turn each, opposite signs.
        EXPECT_NEAR(pair.ImgRight.keystone.yawDegrees, s.right.yaw / 2, 0.02);
        EXPECT_NEAR(pair.ImgLeft.keystone.yawDegrees, -s.right.yaw / 2, 0.02);
        EXPECT_NEAR(pair.ImgRight.keystone.pitchDegrees, s.right.pitch / 2, 0.02);
        EXPECT_EQ(pair.ImgLeft.keystone.yawDegrees, -pair.ImgRight.keystone.yawDegrees);
        EXPECT_EQ(pair.ImgLeft.keystone.pitchDegrees, -pair.ImgRight.keystone.pitchDegrees);
        EXPECT_LE(WorstDisparity(s.rect, s.left, s.right), 0.5);
    }
}

TEST_F(FourPoints, WithoutTheCorrectionTheSameScenesAreNotLevel) {
    // What "Caler en Rotation" alone leaves, so that the test above means
    // something: well beyond half a pixel on the larger turns.
    const tscene s{{-0.15}, {0.15, 4.0, 2.0}, kFrame};
    PlaceCorners(s.rect, s.left, s.right);
    AlignRotation(host);
    EXPECT_GT(WorstDisparity(s.rect, s.left, s.right), 2.0);
}

TEST_F(FourPoints, CamerasTurnedApartSeeTheRectangleWithParallelSidesAfterward) {
    // Both cameras turned by half of it, the rectangle facing their mean
    // direction: the shares face each camera to the rectangle.
    for (const auto& [yaw, pitch] : {std::pair{4.0, 2.0}, {-3.0, 1.0}, {2.0, -2.0}}) {
        SCOPED_TRACE(testing::Message() << "yaw " << yaw << " pitch " << pitch);
        MakeBlankPair(pair, kW, kH);
        pair.ImgLeft.keystone = Keystone{};
        pair.ImgRight.keystone = Keystone{};
        const tcamera left{-0.15, -yaw / 2, -pitch / 2}, right{0.15, yaw / 2, pitch / 2};
        PlaceCorners(kFrame, left, right);
        for (const timg* v : {&pair.ImgLeft, &pair.ImgRight})
            ASSERT_GT(AngleBetween(SideDegrees(*v, PtStereo0, PtStereo2),
                                   SideDegrees(*v, PtStereo3, PtStereo1)),
                      0.1);
        QString line;
        ASSERT_TRUE(RunRectangleKeystone(host, line)) << line.toStdString();
        // C top left, A2 top right, A1 bottom right, A3 bottom left.
        for (const timg* v : {&pair.ImgLeft, &pair.ImgRight}) {
            EXPECT_LT(AngleBetween(SideDegrees(*v, PtStereo0, PtStereo2),
                                   SideDegrees(*v, PtStereo3, PtStereo1)),
                      0.01);
            EXPECT_LT(AngleBetween(SideDegrees(*v, PtStereo0, PtStereo3),
                                   SideDegrees(*v, PtStereo2, PtStereo1)),
                      0.01);
        }
        EXPECT_LE(WorstDisparity(kFrame, left, right), 0.5);
    }
}

TEST_F(FourPoints, RefusesAndChangesNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct tcase {
        const char* what;
        // Per pair C, A1, A2, A3: left x, y, right x, y; a NaN x leaves the
        // point unplaced in that view.
        double pts[4][4];
        QString expected;
    };
    const QString left = FreeText("ViewLeft"), right = FreeText("ViewRight");
    const tcase cases[] = {
        {"three pairs",
         {{100, 100, 110, 100}, {700, 500, 690, 500}, {700, 100, 690, 100}, {nan, 0, nan, 0}},
         FreeText("RectangleNeedsPoints").arg(3)},
        {"the fourth only in the left view",
         {{100, 100, 110, 100}, {700, 500, 690, 500}, {700, 100, 690, 100}, {100, 500, nan, 0}},
         FreeText("RectangleNeedsPoints").arg(3)},
        {"three on a line in the right view",
         {{100, 100, 110, 100}, {700, 500, 690, 500}, {700, 100, 690, 100}, {100, 500, 400, 300}},
         FreeText("RectangleCollinear").arg(right)},
        {"one inside the others in the left view",
         {{100, 100, 110, 100}, {700, 100, 690, 100}, {400, 500, 400, 500}, {400, 250, 100, 500}},
         FreeText("RectangleNotConvex").arg(left)},
        // The left view sees a trapezium only a camera almost edge-on sees.
        {"steep in the left view",
         {{380, 50, 110, 100}, {700, 550, 690, 500}, {420, 50, 690, 100}, {100, 550, 100, 500}},
         FreeText("RectangleTooSteep").arg(left).arg(QStringLiteral("45.00"))},
    };
    for (const tcase& c : cases) {
        SCOPED_TRACE(c.what);
        MakeBlankPair(pair, kW, kH);
        for (int i = 0; i < 4; ++i) {
            if (!std::isnan(c.pts[i][0]))
                pair.ImgLeft.PlacePoint(kRectanglePairs[size_t(i)], c.pts[i][0], c.pts[i][1]);
            if (!std::isnan(c.pts[i][2]))
                pair.ImgRight.PlacePoint(kRectanglePairs[size_t(i)], c.pts[i][2], c.pts[i][3]);
        }
        const tviewpair before = pair;
        QString line;
        EXPECT_FALSE(RunRectangleKeystone(host, line));
        EXPECT_EQ(line, c.expected);
        EXPECT_TRUE(pair.ImgLeft.keystone.IsNone());
        EXPECT_TRUE(pair.ImgRight.keystone.IsNone());
        for (int i = 0; i < kPointCount; ++i) {
            for (int v = 0; v < 2; ++v) {
                const trealpoint& now = (v ? pair.ImgRight : pair.ImgLeft).pt[size_t(i)];
                const trealpoint& was = (v ? before.ImgRight : before.ImgLeft).pt[size_t(i)];
                EXPECT_EQ(now.x, was.x);
                EXPECT_EQ(now.y, was.y);
            }
        }
        EXPECT_EQ(pair.ImgRight.rot, before.ImgRight.rot);
    }
    // Without pictures.
    tviewpair empty;
    trecordinghost none(empty);
    QString line;
    EXPECT_FALSE(RunRectangleKeystone(none, line));
    EXPECT_EQ(line, FreeText("AutoNeedsPictures"));
}

TEST(FourPointsFit, SharesTheRelativeTurnHalfAndHalf) {
    // Each view's own correction worked out by the engine's solve; the
    // shares by hand from them.
    auto seen = [](double yaw, double f = 1000) {
        Corners c;
        const double uv[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i)
            c[size_t(i)] = Project({0, yaw, 0}, {uv[i][0], 0.7 * uv[i][1], 5}, f);
        return c;
    };
    const trectanglefit fit =
        FitRectangleKeystones(seen(3), kW, kH, 1000, seen(-5, 1100), kW, kH, 1100);
    ASSERT_TRUE(fit.error.isEmpty()) << fit.error.toStdString();
    EXPECT_NEAR(fit.left.yawDegrees, 3, 1e-9);
    EXPECT_NEAR(fit.right.yawDegrees, -5, 1e-9);
    EXPECT_NEAR(fit.leftShare.yawDegrees, 4, 1e-9);
    EXPECT_NEAR(fit.rightShare.yawDegrees, -4, 1e-9);
    EXPECT_EQ(fit.leftShare.focal, 1000);
    EXPECT_EQ(fit.rightShare.focal, 1100);
    EXPECT_EQ(fit.leftShare.rollDegrees, 0);
    // Each camera at 30° the other way: a share of 30° is beyond the hand's
    // limit, which says the pairs mark different corners.
    const trectanglefit steep =
        FitRectangleKeystones(seen(30), kW, kH, 1000, seen(-30), kW, kH, 1000);
    EXPECT_FALSE(steep.error.isEmpty());
    EXPECT_TRUE(steep.error.contains(QStringLiteral("30.00")));
}

TEST_F(FourPoints, PointsOfAnEarlierCorrectionAreReadAsTheyWereTaken) {
    // A correction already on the views: the corners are taken back to the
    // pictures as read, so running the command again changes nothing.
    const tscene s{{-0.15}, {0.15, 3.0, -1.5}, kFrame};
    PlaceCorners(s.rect, s.left, s.right);
    QString line;
    ASSERT_TRUE(RunRectangleKeystone(host, line));
    // The corrected cameras look askew to the base line: the right view was
    // magnified, and is read again at its dz.
    ASSERT_NE(pair.ImgRight.dz, 1.0);
    const Keystone first[2] = {pair.ImgLeft.keystone, pair.ImgRight.keystone};
    ASSERT_TRUE(RunRectangleKeystone(host, line));
    EXPECT_NEAR(pair.ImgLeft.keystone.yawDegrees, first[0].yawDegrees, 1e-4);
    EXPECT_NEAR(pair.ImgRight.keystone.pitchDegrees, first[1].pitchDegrees, 1e-4);
    EXPECT_LE(WorstDisparity(s.rect, s.left, s.right), 0.5);
}
