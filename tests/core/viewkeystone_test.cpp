// A view's keystone correction: the points follow the details the picture
// shows, whichever way the picture was resampled, and come back unchanged.
#include "core/viewkeystone.h"
#include "core/viewops.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

namespace {

// Bright 3 x 3 squares centred on the grid points of a black picture.
QImage Dots(int w, int h, int step) {
    QImage img = NewViewBitmap(w, h);
    img.fill(0xFF000000u);
    for (int y = step; y < h - 2; y += step)
        for (int x = step; x < w - 2; x += step)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) img.setPixel(x + dx, y + dy, 0xFFFFFFFFu);
    return img;
}

// The brightness-weighted centre of the picture around (x, y).
bool Centroid(const QImage& img, double x, double y, double& cx, double& cy) {
    double sum = 0, sx = 0, sy = 0;
    for (int j = int(y) - 4; j <= int(y) + 4; ++j)
        for (int i = int(x) - 4; i <= int(x) + 4; ++i) {
            if (i < 0 || j < 0 || i >= img.width() || j >= img.height()) return false;
            const double v = qRed(img.pixel(i, j));
            sum += v, sx += v * i, sy += v * j;
        }
    if (sum <= 0) return false;
    cx = sx / sum, cy = sy / sum;
    return true;
}

} // namespace

TEST(ViewKeystone, PointsKeepMarkingTheirDetails) {
    const QImage asRead = Dots(480, 320, 40);
    const struct {
        const char* what;
        Keystone first, second;
        double dz;
    } cases[] = {
        {"yaw", Keystone{3, 0, 500}, Keystone{}, 1.0},
        {"pitch then both", Keystone{0, -2, 500}, Keystone{2.5, 1.5, 600}, 1.0},
        {"reduced view", Keystone{-2, 1, 500}, Keystone{1, -1, 500}, 1.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        timg view;
        view.bitmap = asRead;
        view.Reset();
        // Points on a few dots, one unset.
        const double xs[] = {40, 440, 240, 80}, ys[] = {40, 280, 160, 280};
        for (int i = 0; i < 4; ++i) view.PlacePoint(PtStereo0 + i, xs[i], ys[i]);
        view.ResetPoint(PtWin1);
        const timg original = view;

        // The first correction as a reload gives it: the picture as read
        // resampled, then reduced by dz; the points moved the same way.
        MoveKeystonePoints(view, c.first);
        ASSERT_TRUE(WarpViewPicture(view));
        EXPECT_EQ(view.pt[PtWin1].x, -1);
        // The second one by resampling the picture on screen.
        view.dz = 1.0;
        ASSERT_TRUE(RewarpView(view, c.second));
        for (int i = 0; i < 4; ++i) {
            const trealpoint& p = view.pt[PtStereo0 + i];
            double cx = 0, cy = 0;
            ASSERT_TRUE(Centroid(view.bitmap, p.x, p.y, cx, cy)) << i;
            EXPECT_NEAR(cx, p.x, 0.25) << i;
            EXPECT_NEAR(cy, p.y, 0.25) << i;
        }
        // Back to no correction: the points return where they were.
        view.dz = c.dz;
        for (int i = 0; i < 4; ++i) {
            view.pt[PtStereo0 + i].x /= c.dz;
            view.pt[PtStereo0 + i].y /= c.dz;
        }
        view.bitmap = view.bitmap.scaled(int(std::round(480 / c.dz)), int(std::round(320 / c.dz)));
        MoveKeystonePoints(view, Keystone{});
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(view.pt[PtStereo0 + i].x * c.dz, original.pt[PtStereo0 + i].x, 1e-6);
            EXPECT_NEAR(view.pt[PtStereo0 + i].y * c.dz, original.pt[PtStereo0 + i].y, 1e-6);
        }
        EXPECT_TRUE(view.keystone.IsNone());
    }
}

TEST(ViewKeystone, TurnOrMirrorTakesTheCorrectionOffWithItsPoints) {
    for (const int code : {1, 2, 3, 4, 8}) {
        SCOPED_TRACE(code);
        timg view;
        view.bitmap = Dots(480, 320, 40);
        view.Reset();
        // Turns and mirrors count pixel i as [i, i + 1): the dot's centre.
        view.PlacePoint(PtStereo1, 120.5, 80.5);
        ASSERT_TRUE(RewarpView(view, Keystone{2, -1, 500}));
        const bool turned = code < 4 ? TurnView(view, code) : MirrorView(view, code);
        ASSERT_TRUE(turned);
        EXPECT_TRUE(view.keystone.IsNone());
        // The point still marks its dot, wherever the turn took it.
        const trealpoint& p = view.pt[PtStereo1];
        double cx = 0, cy = 0;
        ASSERT_TRUE(Centroid(view.bitmap, p.x, p.y, cx, cy));
        EXPECT_NEAR(cx + 0.5, p.x, 0.3);
        EXPECT_NEAR(cy + 0.5, p.y, 0.3);
    }
}
