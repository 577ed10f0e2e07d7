// Vertical disparity of the aligned pair and the magnification difference
// its C-A1 distances show.
#include "montage/verticaldisparity.h"

#include "montage/alignment.h"

#include <algorithm>
#include <cmath>

namespace {

// The pairs placed on the same detail in both views.
constexpr int kHomologousPairs[] = {PtStereo0, PtStereo1, PtStereo2, PtDz1, PtDz2, PtWin1};

// Straight-line length between two points in the same view, used for the C-A1 distance of each
// view.
double Distance(const trealpoint& a, const trealpoint& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

} // namespace

// Folds the heights into one summary. Example: heights 3 and -4 give count 2, rms sqrt((9+16)/2) ≈
// 3.54 and max 4.
tdisparity DisparityOf(const std::vector<double>& heights) {
    tdisparity d;
    double sum = 0;
    for (double h : heights) {
        // A non-finite height is not counted at all, so it affects neither the count nor the root
        // mean square.
        if (!std::isfinite(h)) continue;
        ++d.count;
        sum += h * h;
        d.max = std::max(d.max, std::abs(h));
    }
    // With no finite height, rms and max both stay 0, and count 0 tells this apart from a perfect
    // alignment.
    if (d.count > 0) d.rms = std::sqrt(sum / d.count);
    return d;
}

tdisparity PointsDisparity(const tviewpair& pair) {
    std::vector<double> heights;
    // Only the pairs that PairUsable accepts add a height, so fewer points can give a count below
    // the list's six.
    for (int index : kHomologousPairs)
        if (PairUsable(pair, index))
            heights.push_back(MontagePosition(pair.ImgLeft, index).y() -
                              MontagePosition(pair.ImgRight, index).y());
    return DisparityOf(heights);
}

tdisparity MatchesDisparity(const tviewpair& pair, const std::vector<tpointmatch>& matches) {
    std::vector<double> heights;
    heights.reserve(matches.size());
    for (const tpointmatch& m : matches)
        heights.push_back(MontagePosition(pair.ImgLeft, m.xl, m.yl).y() -
                          MontagePosition(pair.ImgRight, m.xr, m.yr).y());
    return DisparityOf(heights);
}

// Example: C-A1 is 200 pixels on the left and 202 on the right, so ratio = 202/200 - 1 = 0.01,
// above 0.005, and the result is 1 percent.
double UncorrectedMagnificationPercent(const tviewpair& pair) {
    if (!PairUsable(pair, PtStereo0) || !PairUsable(pair, PtStereo1)) return 0;
    // When both d1 and d2 are placed, the magnification is taken as handled, and nothing is
    // reported.
    if (PairUsable(pair, PtDz1) && PairUsable(pair, PtDz2)) return 0;
    const double l = Distance(pair.ImgLeft.pt[PtStereo0], pair.ImgLeft.pt[PtStereo1]);
    const double r = Distance(pair.ImgRight.pt[PtStereo0], pair.ImgRight.pt[PtStereo1]);
    // The negated test also sends NaN distances to 0. The minimum of 1 keeps the division in the
    // ratio from blowing up.
    if (!(l >= 1 && r >= 1)) return 0;
    const double ratio = std::max(l, r) / std::min(l, r) - 1;
    return ratio > kMagnificationHintRatio ? 100 * ratio : 0;
}
