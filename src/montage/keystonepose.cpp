// The keystone fit started from the two cameras' pose: the turns that
// level a pair whose base line leans far in depth, and when they win.
#include "montage/essentialturns.h"
#include "montage/keystonefitting.h"

#include <algorithm>
#include <cmath>

namespace keystonefitting {

namespace {

// The cells of the grid that hold flagged matches.
int CellsCovered(const std::vector<tpointmatch>& matches, const std::vector<char>& flags,
                 const tgeometry& g) {
    std::array<char, kCellsX * kCellsY> seen{};
    int n = 0;
    for (size_t i = 0; i < matches.size(); ++i) {
        if (!flags[i]) continue;
        char& s = seen[size_t(CellOf(matches[i], g))];
        n += s ? 0 : 1;
        s = 1;
    }
    return n;
}

// The consensus started from the two cameras' pose (EssentialTurns) for
// the focal length of `p`: a pair whose base line leans far in depth needs
// turns well beyond where the linearised model holds, and its details at
// other depths than the busiest object's would be that model's outliers.
// False when no pose stands.
bool PoseConsensusAt(const tprepared& p, const tkeystoneinput& in, tconsensus& c) {
    tessentialinput e;
    e.matches = &in.matches;
    e.leftWidth = p.g.wl;
    e.leftHeight = p.g.hl;
    e.rightWidth = p.g.wr;
    e.rightHeight = p.g.hr;
    e.leftFocal = p.g.fl;
    e.rightFocal = p.g.fr;
    e.threshold = p.firstThreshold;
    tessentialturns pose;
    if (!EssentialTurns(e, pose)) return false;
    c.turns = {pose.yaw, pose.pitch, pose.common, in.commonRoll ? pose.roll : 0};
    // The pose's inliers lie on their epipolar lines: their disparities,
    // unlike those of matches that only fit the heights, are the depths.
    c.flags = pose.inlier;
    // Of those, the ones within the first threshold of the exact model.
    std::vector<double> r;
    tverticalmodel m;
    if (!ExactModel(p, CellWeights(in.matches, c.flags, p.g), c.turns, m, r)) return false;
    const std::vector<char> near = Within(r, p.firstThreshold);
    for (size_t i = 0; i < c.flags.size(); ++i) c.flags[i] = c.flags[i] && near[i];
    const unsigned mask = kYawPitch | kCommonYaw | (in.commonRoll ? kCommonRoll : 0u);
    return Consensus(p, mask, kMinKeystoneInliers, c);
}

} // namespace

// The pose's consensus, its focal length found when no camera gave one:
// the matches level the views for a wide range of focal lengths (the turns
// trade against it), but one camera moved between two shots sees a detail
// at one size in both once they are square to the base line, which only
// the true focal length gives; the one whose magnification is nearest 1 is
// taken. The magnification falls as the focal length grows with the views
// in one order and rises in the other: between the first two of a coarse
// scan where it crosses 1 either way, the line through them is taken (the
// matches fix the focal length far more loosely than a finer search would
// tell). `p` takes the focal length used. False when no pose stands.
bool PoseConsensus(tprepared& p, const tkeystoneinput& in, tconsensus& c) {
    const bool known = in.leftFocal > 0 || in.rightFocal > 0;
    const bool alike = p.g.wl == p.g.wr && p.g.hl == p.g.hr;
    if (known || !alike) return PoseConsensusAt(p, in, c);
    auto at = [&](double focal, tprepared& q, tconsensus& t) {
        q = p;
        q.g.fl = q.g.fr = focal;
        for (size_t i = 0; i < in.matches.size(); ++i)
            q.features[i] = Features(in.matches[i], q.g, q.scale);
        return PoseConsensusAt(q, in, t) ? std::log(t.model.Scale()) : NAN;
    };
    // From half the usual guess to one and a half times it.
    const double guess = p.g.fl;
    double lo = NAN, hi = NAN, loLog = NAN, hiLog = NAN;
    double last = NAN, lastLog = NAN;
    for (int k = 0; k <= 10 && std::isnan(hi); ++k) {
        const double focal = guess * (0.5 + 0.1 * k);
        tprepared q;
        tconsensus t;
        const double l = at(focal, q, t);
        if (!std::isfinite(l)) continue;
        if (std::isfinite(lastLog) && (lastLog >= 0) != (l >= 0)) {
            lo = last;
            loLog = lastLog;
            hi = focal;
            hiLog = l;
        }
        last = focal;
        lastLog = l;
    }
    if (!(lo < hi)) return PoseConsensusAt(p, in, c);
    const double focal = lo + (hi - lo) * loLog / (loLog - hiLog);
    tprepared q;
    // A magnification still off by more than this there crossed 1 by a
    // jump from one solution to another, not along one: no focal length
    // is found.
    constexpr double kMaxLogMagnification = 0.005;
    if (!(std::abs(at(focal, q, c)) <= kMaxLogMagnification)) return PoseConsensusAt(p, in, c);
    p = std::move(q);
    return true;
}

// Whether the pose's consensus explains clearly more than `other`: a tenth
// more of the matches, and details in as many cells. A pair the linearised
// model fits explains about as many either way, and keeps that model.
bool PoseExplainsMore(const tkeystoneinput& in, const tgeometry& g, const tconsensus& pose,
                      const std::vector<char>& other) {
    const auto explained = [](const std::vector<char>& f) {
        return double(std::count(f.begin(), f.end(), 1));
    };
    return CellsCovered(in.matches, pose.flags, g) >= CellsCovered(in.matches, other, g) &&
           explained(pose.flags) >= 1.1 * explained(other) + 3;
}

} // namespace keystonefitting
