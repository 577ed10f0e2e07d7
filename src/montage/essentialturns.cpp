// The turns that level a pair found from its essential geometry.
#include "montage/essentialturns.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;
constexpr size_t kLeastMatches = 8;

struct tangles {
    double roll = 0, pitch = 0, yaw = 0;
};

// M = Rz(roll) Rx(pitch) Ry(yaw), the order in which a keystone and then a
// roll about the centre turn a view's rays.
tangles Decompose(const cv::Matx33d& m) {
    tangles a;
    a.pitch = std::asin(std::clamp(m(2, 1), -1.0, 1.0));
    a.yaw = std::atan2(-m(2, 0), m(2, 2));
    const double cp = std::cos(a.pitch), sp = std::sin(a.pitch);
    const double cy = std::cos(a.yaw), sy = std::sin(a.yaw);
    const cv::Matx33d rx(1, 0, 0, 0, cp, -sp, 0, sp, cp);
    const cv::Matx33d ry(cy, 0, sy, 0, 1, 0, -sy, 0, cy);
    const cv::Matx33d rz = m * (rx * ry).t();
    a.roll = std::atan2(rz(1, 0), rz(0, 0));
    return a;
}

cv::Matx33d AboutX(double radians) {
    const double c = std::cos(radians), s = std::sin(radians);
    return {1, 0, 0, 0, c, -s, 0, s, c};
}

} // namespace

bool EssentialTurns(const tessentialinput& in, tessentialturns& out) {
    out = tessentialturns{};
    if (!in.matches || in.matches->size() < kLeastMatches) return false;
    if (!(in.leftFocal > 0 && in.rightFocal > 0 && in.threshold > 0)) return false;
    const auto& matches = *in.matches;
    // Both views centred on their middles and brought to the left view's
    // focal length: the estimation's threshold then stays in pixels.
    const double toLeft = in.leftFocal / in.rightFocal;
    std::vector<cv::Point2d> pl, pr;
    pl.reserve(matches.size());
    pr.reserve(matches.size());
    for (const tpointmatch& m : matches) {
        pl.emplace_back(m.xl - in.leftWidth / 2, m.yl - in.leftHeight / 2);
        pr.emplace_back((m.xr - in.rightWidth / 2) * toLeft, (m.yr - in.rightHeight / 2) * toLeft);
    }
    cv::Mat mask, E, R, t;
    const double f = in.leftFocal;
    try {
        // The fundamental matrix first: its robust fit tells a scene that is
        // mostly one plane from one with depth, where the essential
        // matrix's own sampling takes the plane for the whole.
        const cv::Mat F =
            cv::findFundamentalMat(pl, pr, cv::USAC_DEFAULT, in.threshold, 0.999, 5000, mask);
        if (F.rows != 3 || F.cols != 3) return false;
        const cv::Matx33d K(f, 0, 0, 0, f, 0, 0, 0, 1);
        E = cv::Mat(K.t() * cv::Matx33d(F) * K);
        if (cv::recoverPose(E, pl, pr, R, t, f, cv::Point2d(0, 0), mask) < int(kLeastMatches))
            return false;
    } catch (const cv::Exception&) {
        return false; // no geometry fits (all on a line, all alike)
    }
    if (mask.total() != matches.size()) return false;
    out.inlier.assign(matches.size(), 0);
    for (size_t i = 0; i < matches.size(); ++i)
        out.inliers += out.inlier[i] = mask.at<uchar>(int(i)) != 0;
    if (2 * size_t(out.inliers) < matches.size()) return false;

    // The rectifying rotations: each camera turned half the relative turn,
    // then both so that the base line runs along the rows.
    const cv::Matx33d identity = cv::Matx33d::eye();
    cv::Mat r1, r2, p1, p2, q;
    cv::stereoRectify(identity, cv::noArray(), identity, cv::noArray(), cv::Size(2, 2), R, t, r1,
                      r2, p1, p2, q, 0, -1);
    cv::Matx33d ml(r1), mr(r2);
    // A turn of both about the base line keeps the rows: the one that shares
    // the pitch half and half.
    tangles l = Decompose(ml), r = Decompose(mr);
    for (int round = 0; round < 3; ++round) {
        const cv::Matx33d g = AboutX(-(l.pitch + r.pitch) / 2);
        ml = g * ml;
        mr = g * mr;
        l = Decompose(ml);
        r = Decompose(mr);
    }
    out.yaw = (r.yaw - l.yaw) / kDegree;
    out.common = (r.yaw + l.yaw) / 2 / kDegree;
    out.pitch = (r.pitch - l.pitch) / kDegree;
    out.roll = l.roll / kDegree;
    return std::isfinite(out.yaw) && std::isfinite(out.common) && std::isfinite(out.pitch) &&
           std::isfinite(out.roll);
}
