// How well the pair is aligned as a user can judge it: the vertical
// disparity left between homologous details on the montage plane, and the
// magnification difference the C-A1 distances show when it was not corrected.
#pragma once

#include "core/viewpair.h"
#include "montage/verticalfit.h"

#include <vector>

// Vertical disparities (left height minus right height, montage pixels):
// their count, root mean square and largest magnitude.
struct tdisparity {
    int count = 0;
    double rms = 0;
    double max = 0;
};

tdisparity DisparityOf(const std::vector<double>& heights);

// Over the homologous pairs placed in both views: C, A1, A2, d1, d2 and the
// window pair.
tdisparity PointsDisparity(const tviewpair& pair);

// Over matched details given in the views' present bitmaps.
tdisparity MatchesDisparity(const tviewpair& pair, const std::vector<tpointmatch>& matches);

// The least difference between the C-A1 distances of the two views that
// tells of a magnification difference (0.5 %).
constexpr double kMagnificationHintRatio = 0.005;

// The difference, in percent of the shorter one, between the C-A1 distances
// of the views when it exceeds kMagnificationHintRatio while the
// magnification pairs d1 and d2 are not both placed; 0 otherwise (C or A1
// missing, a distance under a pixel, or the magnification step in use).
double UncorrectedMagnificationPercent(const tviewpair& pair);
