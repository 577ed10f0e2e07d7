// A view's keystone correction applied: its picture resampled through it and
// its points carried from one correction to another.
#include "core/viewkeystone.h"

#include "core/qimageview.h"

#include <cmath>

namespace {

// Points 0 to 12 are carried between corrections; point 13 is left as it is.
constexpr int kLastMovedPoint = 12;
constexpr std::uint32_t kUncovered = 0xFF000000u;

Homography Scaling(double f) {
    Homography s;
    s.m[0][0] = f;
    s.m[1][1] = f;
    return s;
}

// From the view's bitmap under `next` to its bitmap under its present
// correction, through the picture as read.
Homography NextToPresent(const timg& view, const Keystone& next) {
    double w = 0, h = 0;
    ViewSizeAsRead(view, w, h);
    // A zero, negative or non-finite dz counts as 1.
    const double dz = view.dz > 0 && std::isfinite(view.dz) ? view.dz : 1.0;
    const Homography present = KeystoneHomography(view.keystone, w, h);
    const Homography nextInverse = KeystoneHomography(next, w, h).Inverse();
    // With the product applied right to left, a point of the next bitmap is scaled up by dz to
    // read size and taken back through `next` to the picture as read. It then goes through the
    // present correction and is scaled down by 1/dz into the present bitmap.
    return Scaling(1 / dz) * present * nextInverse * Scaling(dz);
}

bool Warp(QImage& picture, const Homography& dstToSrc) {
    if (picture.isNull()) return true;
    // Other formats are converted to ARGB32 first; if the conversion fails, false is returned with
    // the picture unchanged.
    if (picture.format() != QImage::Format_ARGB32 && picture.format() != QImage::Format_RGB32) {
        QImage converted = picture.convertToFormat(QImage::Format_ARGB32);
        if (converted.isNull()) return false;
        picture = converted;
    }
    QImage out = NewViewBitmap(picture.width(), picture.height());
    if (out.isNull()) return false;
    WarpPerspective(ReadView(picture), WritableView(out), dstToSrc, kUncovered);
    // The picture is replaced only after the warp is done, so a failed allocation leaves it as it
    // was.
    picture = out;
    return true;
}

} // namespace

void ViewSizeAsRead(const timg& view, double& width, double& height) {
    const double dz = view.dz > 0 && std::isfinite(view.dz) ? view.dz : 1.0;
    // With a dz of 1 the sizes stay exact; otherwise they are rounded, so a width of 500 at a dz
    // of 2.5 gives 1250.
    width = dz == 1.0 ? view.Width() : std::round(view.Width() * dz);
    height = dz == 1.0 ? view.Height() : std::round(view.Height() * dz);
}

bool WarpViewPicture(timg& view) {
    if (view.keystone.IsNone() || view.bitmap.isNull()) return true;
    const Homography h = KeystoneHomography(view.keystone, view.Width(), view.Height());
    // Warp takes a destination-to-source mapping, hence the inverse.
    return Warp(view.bitmap, h.Inverse());
}

void MoveKeystonePoints(timg& view, const Keystone& next) {
    const Homography back = NextToPresent(view, next).Inverse();
    for (int i = 0; i <= kLastMovedPoint; ++i) {
        trealpoint& p = view.pt[i];
        // Unset points stay at (-1, -1); a point whose mapping fails stays where it was.
        if (p.x == -1 && p.y == -1) continue;
        double x = p.x, y = p.y;
        if (back.Map(p.x, p.y, x, y)) {
            p.x = x;
            p.y = y;
        }
    }
    // Recorded even when some points could not be mapped, so the next call starts from `next`.
    view.keystone = next;
}

bool RewarpView(timg& view, const Keystone& next) {
    // The warp works on a copy, and the points and bitmap change only after it succeeds.
    QImage picture = view.bitmap;
    if (!Warp(picture, NextToPresent(view, next))) return false;
    MoveKeystonePoints(view, next);
    view.bitmap = picture;
    return true;
}
