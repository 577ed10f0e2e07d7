// A generated stereo scene for the alignment's accuracy: textured planes at
// several depths seen by two pinhole cameras whose poses the test chooses,
// and a vertical disparity measured on two pictures by patch correlation.
#pragma once

#include <QImage>

#include <vector>

struct tpinholecamera {
    double x = 0;            // centre along the baseline, scene units
    double z = 0;            // centre forward of the first camera, scene units
    double yawDegrees = 0;   // about the vertical axis
    double pitchDegrees = 0; // about the horizontal axis
    double rollDegrees = 0;  // about the optical axis
    double focal = 700;      // pixels
};

// The scene: a far textured wall and three textured boards at 3 to 8 units,
// as camera `cam` sees it in a width x height picture (principal point at the
// centre, y down), 2 x 2 samples per pixel.
QImage RenderPinholeScene(const tpinholecamera& cam, int width, int height);

struct tdisparitystats {
    // Vertical RMS (right less left, pixels) by quadrant of the left picture:
    // top-left, top-right, bottom-left, bottom-right; -1 without a patch.
    double quadrantRms[4] = {-1, -1, -1, -1};
    int patches = 0;
    double Worst() const;
};

// Patches of the left picture found again in the right one by normalised
// correlation (horizontal search over maxDx pixels either way, vertical over
// maxDy), the vertical offset settled by a parabola through the best three.
tdisparitystats MeasureVerticalDisparity(const QImage& left, const QImage& right, int maxDx,
                                         int maxDy);

// Where the patch of `picture` centred on (px, py), half side r, is found in
// `other` within `reach` pixels either way of (cx, cy): the best normalised
// correlation (-2 when none), its place to a fraction of a pixel vertically.
double FindPatch(const QImage& picture, int px, int py, int r, const QImage& other, int cx, int cy,
                 int reachX, int reachY, double& x, double& y);
