// The keystone correction of a view: the projective warp that shows the
// picture as its camera would have seen it turned by a small yaw and pitch
// about the picture centre, its points mapped and its pixels resampled.
#pragma once

#include "engine/imageview.h"

#include <cstdint>

// The steepest turn, in degrees, a view's correction may hold (yaw, pitch
// or roll): beyond it a picture folds over its own horizon.
constexpr double kMaxKeystoneCorrectionDegrees = 45.0;

// A view's correction: yaw turns the camera about the picture's vertical axis
// (horizontal keystone), pitch about its horizontal axis (vertical keystone),
// both in degrees; focal is the focal length in pixels of the picture the
// correction applies to; roll then turns the corrected picture about its
// centre, clockwise on the screen for a positive angle (both views of a pair
// whose one camera stood higher take the same roll). No turn is no
// correction, whatever the focal length.
struct Keystone {
    double yawDegrees = 0;
    double pitchDegrees = 0;
    double focal = 0;
    double rollDegrees = 0;
    bool IsNone() const { return yawDegrees == 0 && pitchDegrees == 0 && rollDegrees == 0; }
};

// A 3 x 3 projective matrix acting on (x, y, 1), pixel coordinates with y down.
struct Homography {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    // (x, y) carried to (X, Y); false (X, Y untouched) where the point goes
    // to or behind the horizon (w <= 0) or the result is not finite.
    bool Map(double x, double y, double& X, double& Y) const;
    // The inverse; identity when the matrix is singular or not finite
    // (`ok` false then).
    Homography Inverse(bool* ok = nullptr) const;
    Homography operator*(const Homography& other) const;
};

// The correction of a width x height picture, centre (width / 2, height / 2):
// T * K * R * K^-1, K = [[f, 0, cx], [0, f, cy], [0, 0, 1]],
// R = Rz(roll) * Rx(pitch) * Ry(yaw) with Ry(b) = [[cos b, 0, sin b], [0, 1, 0],
// [-sin b, 0, cos b]], Rx(a) = [[1, 0, 0], [0, cos a, -sin a], [0, sin a, cos a]]
// and Rz(g) = [[cos g, -sin g, 0], [sin g, cos g, 0], [0, 0, 1]], and T the
// translation that brings the centre back where it was: the picture turns
// about its centre without sliding (the alignment's own shifts place it).
// A positive yaw makes the right side of the picture taller; a positive pitch
// makes its top wider. The identity for no turn or a focal length that is
// not positive and finite.
Homography KeystoneHomography(const Keystone& k, double width, double height);

// The focal length a correction takes when nothing better is known: 1.2 times
// the picture's larger side.
double DefaultFocal(int width, int height);

// Resamples `src` through the correction into `dst` (both 32-bit, the same
// size or not): each destination pixel (x, y) takes the bilinear sample of
// `src` at dstToSrc(x, y), weighted in 128ths of a pixel, the pair of columns
// mixed first (a half-pixel shift gives (a + b + 1) / 2); along a row the
// positions are stepped from a few exactly mapped ones and stay within a
// 128th of a pixel of the exact map. Pixels whose sample falls outside the
// picture (more than half a pixel beyond its outer pixels' centres, or
// beyond the horizon) become `background` (a pixel word, 0xAARRGGBB); all of
// them do for an empty or 24-bit `src` or a matrix that is not finite.
// Splits the rows over the engine's threads; the result does not depend on
// their number.
void WarpPerspective(const ImageView& src, const ImageView& dst, const Homography& dstToSrc,
                     std::uint32_t background);
