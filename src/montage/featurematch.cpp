// Details matched between the two views: features detected cell by cell and
// paired on reduced copies, kept when unique and consistent with the pair's
// two-view geometry, each pair then found again at full resolution by local
// correlation and settled to a fraction of a pixel by a local warp fitted to
// the two windows.
#include "montage/featurematch.h"

#include "engine/parallel.h"
#include "montage/descriptorpairs.h"
#include "montage/featurecells.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <set>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Gives the memory freed so far back to the system. The allocator keeps
// freed blocks of up to 32 MB for later requests, in each thread's arena:
// without this the detections' scale pyramids (some 400 MB) and the grey
// copies would stay resident through the later stages, the views read again
// for a keystone among them.
void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// The picture as 8-bit grey, full resolution.
cv::Mat Grey(const QImage& image) {
    QImage img = image;
    if (img.format() != QImage::Format_RGB32 && img.format() != QImage::Format_ARGB32 &&
        img.format() != QImage::Format_ARGB32_Premultiplied)
        img = img.convertToFormat(QImage::Format_RGB32);
    const cv::Mat bgra(img.height(), img.width(), CV_8UC4, const_cast<uchar*>(img.constBits()),
                       size_t(img.bytesPerLine()));
    cv::Mat grey;
    cv::cvtColor(bgra, grey, cv::COLOR_BGRA2GRAY);
    return grey;
}

// Runs `other` and `mine` at once on two threads of the engine's helper (one
// after the other inside another's spread work); an exception of either
// reaches the caller once both have ended.
template <typename A, typename B> void BothCores(A other, B mine) {
    ParallelFor(2, 2, [&](int i) {
        if (i == 0)
            mine();
        else
            other();
    });
}

// A full-resolution coordinate of the centre of a reduced pixel coordinate.
double FullResolution(double v, double factor) {
    return (v + 0.5) * factor - 0.5;
}

// Features this close (reduced pixels) are one detail: the detector gives a
// detail one feature per dominant orientation.
constexpr float kSamePlace = 1.5f;
// Neighbours asked for when looking for the nearest one elsewhere.
constexpr int kNeighbours = 4;

// The feature of `keys` nearest to row `row` of `near` when it is closer than
// `ratio` times the nearest one elsewhere (a repeated pattern offers several
// places alike: none of them is the match); -1 otherwise.
int UniqueNearest(const tneighbours& near, int row, const std::vector<cv::KeyPoint>& keys,
                  double ratio) {
    const int count = near.Count(row);
    if (count == 0) return -1;
    const int* index = near.Indices(row);
    const float* distance = near.Distances(row);
    const cv::Point2f at = keys[size_t(index[0])].pt;
    for (int k = 1; k < count; ++k) {
        const cv::Point2f d = keys[size_t(index[k])].pt - at;
        if (d.dot(d) <= kSamePlace * kSamePlace) continue;
        return distance[0] < ratio * distance[k] ? index[0] : -1;
    }
    // Every neighbour asked for stands at the one place: the last of them is
    // nearer than any rival, which must pass it.
    if (count < kNeighbours) return index[0];
    return distance[0] < ratio * distance[count - 1] ? index[0] : -1;
}

tdescriptorrows Rows(const cv::Mat& descriptors) {
    tdescriptorrows d;
    if (descriptors.empty() || descriptors.type() != CV_32F) return d;
    d.data = descriptors.ptr<float>();
    d.rows = descriptors.rows;
    d.cols = descriptors.cols;
    d.stride = descriptors.step1();
    return d;
}

// The matches whose features are each other's unique nearest neighbour; the
// distances between them are computed once, on both cores.
std::vector<std::pair<int, int>> PairFeatures(const tfeatures& l, const tfeatures& r,
                                              double ratio) {
    std::vector<std::pair<int, int>> pairs;
    const tdescriptorrows dl = Rows(l.descriptors), dr = Rows(r.descriptors);
    if (l.keys.size() < 2 || r.keys.size() < 2 || dl.rows != int(l.keys.size()) ||
        dr.rows != int(r.keys.size()))
        return pairs;
    tneighbours forward, backward;
    NearestBothWays(dl, dr, kNeighbours, 2, forward, backward);
    for (int li = 0; li < int(l.keys.size()); ++li) {
        const int ri = UniqueNearest(forward, li, r.keys, ratio);
        if (ri < 0) continue;
        if (UniqueNearest(backward, ri, l.keys, ratio) != li) continue;
        pairs.emplace_back(li, ri);
    }
    return pairs;
}

// The matches to keep of those that share a place in one view (within
// `near` pixels) but not in the other (more than `apart` pixels): one of the
// two is wrong and nothing says which, so neither is kept.
std::vector<char> Unshared(const std::vector<tpointmatch>& matches, double near, double apart) {
    std::vector<char> keep(matches.size(), 1);
    std::vector<size_t> order(matches.size());
    for (int side = 0; side < 2; ++side) {
        const auto x = [side](const tpointmatch& m) { return side ? m.xr : m.xl; };
        const auto y = [side](const tpointmatch& m) { return side ? m.yr : m.yl; };
        const auto xo = [side](const tpointmatch& m) { return side ? m.xl : m.xr; };
        const auto yo = [side](const tpointmatch& m) { return side ? m.yl : m.yr; };
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return x(matches[a]) < x(matches[b]); });
        for (size_t a = 0; a < order.size(); ++a) {
            const tpointmatch& p = matches[order[a]];
            for (size_t b = a + 1; b < order.size(); ++b) {
                const tpointmatch& q = matches[order[b]];
                if (x(q) - x(p) > near) break;
                if (std::hypot(x(q) - x(p), y(q) - y(p)) > near) continue;
                if (std::hypot(xo(q) - xo(p), yo(q) - yo(p)) > apart)
                    keep[order[a]] = keep[order[b]] = 0;
            }
        }
    }
    return keep;
}

template <typename T> void KeepMarked(std::vector<T>& v, const std::vector<char>& keep) {
    size_t kept = 0;
    for (size_t i = 0; i < v.size(); ++i)
        if (keep[i]) v[kept++] = v[i];
    v.resize(kept);
}

// Two settled matches this close in one view (full-resolution pixels) and
// this far apart in the other cannot both be right: no surface squeezes a
// detail to a third of its size between the views.
constexpr double kSettledNear = 0.5;
constexpr double kSettledApart = 1.5;

// The fewest matches that the geometry is fitted to.
constexpr size_t kMinGeometry = 15;

// The matches that the two-view geometry most of them share explains: a
// fundamental matrix (right point x' on the line F x of left point x) fitted
// robustly with the generous `threshold` in pixels (lens distortion, features
// found on a reduced copy). It catches a match one period of a pattern too
// high or too low; along the epipolar lines (about the rows) only the
// uniqueness of the matches helps. The robust fit tells a scene that is
// mostly one plane (a box in front) from one with depth, so the plane's
// matches do not outvote those off it. False when too few matches fix a
// geometry or it explains fewer than half of them.
bool FitGeometry(const std::vector<tpointmatch>& matches, double threshold,
                 std::vector<char>& inlier) {
    if (matches.size() < kMinGeometry) return false;
    std::vector<cv::Point2f> pl, pr;
    for (const tpointmatch& m : matches) {
        pl.emplace_back(float(m.xl), float(m.yl));
        pr.emplace_back(float(m.xr), float(m.yr));
    }
    std::vector<uchar> mask;
    cv::Mat fit;
    try {
        fit = cv::findFundamentalMat(pl, pr, cv::USAC_DEFAULT, threshold, 0.999, 2000, mask);
    } catch (const cv::Exception&) {
        return false; // points no geometry can be fitted to (all on a line)
    }
    if (fit.rows != 3 || fit.cols != 3 || mask.size() != matches.size()) return false;
    inlier.resize(mask.size());
    size_t inliers = 0;
    for (size_t i = 0; i < mask.size(); ++i) inliers += size_t(inlier[i] = mask[i] != 0);
    return 2 * inliers >= matches.size();
}

// One parabola through three samples: the offset of its top from the middle.
bool PeakOffset(float before, float at, float after, double& offset) {
    const double d = double(before) - 2.0 * at + after;
    if (!(d < 0)) return false;
    offset = 0.5 * (double(before) - after) / d;
    return std::abs(offset) <= 1.0;
}

// The four weights of the cubic convolution (a = -0.5) at fraction t of
// the way from the second sample to the third.
void CubicWeights(double t, double w[4]) {
    const double t2 = t * t, t3 = t2 * t;
    w[0] = -0.5 * t3 + t2 - 0.5 * t;
    w[1] = 1.5 * t3 - 2.5 * t2 + 1;
    w[2] = -1.5 * t3 + 2 * t2 + 0.5 * t;
    w[3] = 0.5 * t3 - 0.5 * t2;
}

// The Gauss-Newton refinement of one match. The left window stays on the
// pixel grid; the right one is sampled through the coarse turn, then through
// a local warp whose horizontal part may stretch and lean (the disparity
// changes across a slanted surface, and a window matched by a shift alone
// trades that change for a false vertical offset along oblique edges) and
// whose vertical part is a shift only. The right window's gain and offset
// absorb the views' different exposure.
struct tlocalwarp {
    double ex = 0, ey = 0; // shift, in left-view pixels
    double g = 0, h = 0;   // horizontal stretch and lean
};

constexpr int kMaxWarpIterations = 12;
// The refinement stops when the shift moves by less than this.
constexpr double kWarpConvergence = 1e-3;

struct trefiner {
    const cv::Mat& left;
    const cv::Mat& right;
    // Right-view offsets of a unit left-view offset in x and in y.
    double ixx, ixy, iyx, iyy;
    int radius;
    int margin;
    double minCorrelation;

    // The right window of left offsets -r-1..r+1 under `w`, sampled bicubically
    // from the right picture, whose point (rx, ry) stands for the left point.
    // False when it reaches outside the picture. (The library's own remapping
    // rounds positions to a 32nd of a pixel, too coarse here.)
    bool Sample(double rx, double ry, const tlocalwarp& w, std::vector<double>& out) const {
        const int n = 2 * radius + 3;
        out.resize(size_t(n) * n);
        for (int j = 0; j < n; ++j) {
            const double v = j - radius - 1;
            for (int i = 0; i < n; ++i) {
                const double u = i - radius - 1;
                const double a = u + w.ex + w.g * u + w.h * v, b = v + w.ey;
                const double X = rx + ixx * a + iyx * b, Y = ry + ixy * a + iyy * b;
                const double fx = std::floor(X), fy = std::floor(Y);
                const int x0 = int(fx) - 1, y0 = int(fy) - 1;
                if (!(X >= 1 && Y >= 1) || x0 + 3 >= right.cols || y0 + 3 >= right.rows)
                    return false;
                double wx[4], wy[4];
                CubicWeights(X - fx, wx);
                CubicWeights(Y - fy, wy);
                double sum = 0;
                for (int k = 0; k < 4; ++k) {
                    const uchar* row = right.ptr<uchar>(y0 + k) + x0;
                    sum +=
                        wy[k] * (wx[0] * row[0] + wx[1] * row[1] + wx[2] * row[2] + wx[3] * row[3]);
                }
                out[size_t(j) * n + i] = sum;
            }
        }
        return true;
    }

    // Moves (ex, ey) of `w` onto the best fit of the right window to the left
    // one. False when the fit does not settle, leaves the correlation peak or
    // needs a warp no surface gives.
    bool Settle(int x, int y, double rx, double ry, tlocalwarp& w) const {
        const int r = radius, n = 2 * r + 1;
        const cv::Mat templ = left(cv::Rect(x - r, y - r, n, n));
        // Gaussian weights: the window's middle counts most.
        const double sigma = 0.6 * r;
        std::vector<double> weight(size_t(n) * n);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                weight[size_t(j) * n + i] =
                    std::exp(-((i - r) * (i - r) + (j - r) * (j - r)) / (2 * sigma * sigma));
        const double startX = w.ex, startY = w.ey;
        double alpha = 1, beta = 0;
        std::vector<double> win;
        const int stride = n + 2;
        for (int it = 0; it < kMaxWarpIterations; ++it) {
            if (!Sample(rx, ry, w, win)) return false;
            double A[6][6] = {}, B[6] = {};
            for (int j = 0; j < n; ++j) {
                const double* row = &win[size_t(j + 1) * stride];
                const double* up = &win[size_t(j) * stride];
                const double* down = &win[size_t(j + 2) * stride];
                const uchar* t = templ.ptr<uchar>(j);
                const double v = j - r;
                for (int i = 0; i < n; ++i) {
                    const double u = i - r;
                    const double wt = weight[size_t(j) * n + i];
                    const double W = row[i + 1];
                    const double wu = 0.5 * (row[i + 2] - row[i]);
                    const double wv = 0.5 * (down[i + 1] - up[i + 1]);
                    // Derivatives along the warp's own horizontal and vertical.
                    const double wa = wu / (1 + w.g), wb = wv - w.h * wa;
                    const double J[6] = {alpha * wa, alpha * wa * u, alpha * wa * v, alpha * wb, W,
                                         1.0};
                    const double e = t[i] - (alpha * W + beta);
                    for (int p = 0; p < 6; ++p) {
                        B[p] += wt * J[p] * e;
                        for (int q = p; q < 6; ++q) A[p][q] += wt * J[p] * J[q];
                    }
                }
            }
            cv::Matx66d M;
            cv::Vec6d rhs;
            for (int p = 0; p < 6; ++p) {
                rhs[p] = B[p];
                for (int q = 0; q < 6; ++q) M(p, q) = p <= q ? A[p][q] : A[q][p];
            }
            cv::Vec6d d;
            if (!cv::solve(M, rhs, d, cv::DECOMP_CHOLESKY)) return false;
            w.ex += d[0];
            w.g += d[1];
            w.h += d[2];
            w.ey += d[3];
            alpha += d[4];
            beta += d[5];
            if (!(std::abs(w.ex - startX) <= 1 && std::abs(w.ey - startY) <= 1 &&
                  std::abs(w.g) <= 0.3 && std::abs(w.h) <= 0.3 && alpha > 0.2 && alpha < 5))
                return false;
            if (std::abs(d[0]) < kWarpConvergence && std::abs(d[3]) < kWarpConvergence &&
                std::abs(d[1]) * r < kWarpConvergence && std::abs(d[2]) * r < kWarpConvergence)
                return true;
        }
        return false;
    }

    // The right point of left point (x, y) near its first estimate (rx, ry).
    bool Refine(int x, int y, double rx, double ry, tpointmatch& out) const {
        const int r = radius, m = margin;
        if (x - r < 0 || y - r < 0 || x + r >= left.cols || y + r >= left.rows) return false;
        const cv::Mat templ = left(cv::Rect(x - r, y - r, 2 * r + 1, 2 * r + 1));
        cv::Scalar mean, dev;
        cv::meanStdDev(templ, mean, dev);
        if (dev[0] < 2.0) return false; // nothing to correlate on
        const int side = 2 * (r + m) + 1;
        const double h = r + m;
        // The warped search area must lie inside the right picture.
        const double reach = h * (std::abs(ixx) + std::abs(ixy) + std::abs(iyx) + std::abs(iyy));
        if (rx - reach < 0 || ry - reach < 0 || rx + reach > right.cols - 1 ||
            ry + reach > right.rows - 1)
            return false;
        // Search pixel (u, v) shows the right picture at the left offset
        // (u - h, v - h) from (x, y). Only the part of the right picture the
        // search reaches goes to the warp: the library's remapping refuses
        // pictures of 32767 pixels or more on a side (a panorama).
        const int x0 = std::max(0, int(std::floor(rx - reach)) - 2);
        const int y0 = std::max(0, int(std::floor(ry - reach)) - 2);
        const int x1 = std::min(right.cols, int(std::ceil(rx + reach)) + 3);
        const int y1 = std::min(right.rows, int(std::ceil(ry + reach)) + 3);
        const cv::Mat part = right(cv::Rect(x0, y0, x1 - x0, y1 - y0));
        const cv::Matx23d map(ixx, iyx, rx - h * (ixx + iyx) - x0, ixy, iyy,
                              ry - h * (ixy + iyy) - y0);
        cv::Mat search;
        cv::warpAffine(part, search, map, cv::Size(side, side),
                       cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
        cv::Mat score;
        cv::matchTemplate(search, templ, score, cv::TM_CCOEFF_NORMED);
        double best = 0;
        cv::Point at;
        cv::minMaxLoc(score, nullptr, &best, nullptr, &at);
        if (!(best >= minCorrelation)) return false;
        if (at.x <= 0 || at.y <= 0 || at.x >= score.cols - 1 || at.y >= score.rows - 1)
            return false;
        double ox = 0, oy = 0;
        if (!PeakOffset(score.at<float>(at.y, at.x - 1), score.at<float>(at.y, at.x),
                        score.at<float>(at.y, at.x + 1), ox) ||
            !PeakOffset(score.at<float>(at.y - 1, at.x), score.at<float>(at.y, at.x),
                        score.at<float>(at.y + 1, at.x), oy))
            return false;
        tlocalwarp w;
        w.ex = at.x + ox - m;
        w.ey = at.y + oy - m;
        if (!Settle(x, y, rx, ry, w)) return false;
        out.xl = x;
        out.yl = y;
        out.xr = rx + ixx * w.ex + iyx * w.ey;
        out.yr = ry + ixy * w.ex + iyy * w.ey;
        return true;
    }
};

// The neighbours a local shape is fitted to, and the fewest that fix one.
constexpr size_t kShapeNeighbours = 12;
constexpr size_t kMinShapeNeighbours = 5;
// The least and most magnification a local shape may have.
constexpr double kMinShapeScale = 0.4;
constexpr double kMaxShapeScale = 2.5;
// A local shape closer to the overall one than this in every term is not
// tried again: the match failed for another reason.
constexpr double kShapeChange = 0.03;

// The plane `out` of a right coordinate (`across` or the height) over the
// left offsets from `c` of its neighbours `near`, with a shift so that the
// match's own error does not tilt it, fitted again to the three quarters of
// them it explains best, which must lie within `tolerance`.
bool FitPlane(const std::vector<tpointmatch>& coarse, const std::vector<size_t>& near,
              const tpointmatch& c, bool across, double tolerance, cv::Vec3d& out) {
    const auto value = [&](const tpointmatch& q) { return across ? q.xr - c.xr : q.yr - c.yr; };
    const size_t n = near.size();
    std::vector<char> use(n, 1);
    for (int pass = 0; pass < 2; ++pass) {
        cv::Matx33d m = cv::Matx33d::zeros();
        cv::Vec3d b(0, 0, 0);
        for (size_t k = 0; k < n; ++k) {
            if (!use[k]) continue;
            const tpointmatch& q = coarse[near[k]];
            const cv::Vec3d u(q.xl - c.xl, q.yl - c.yl, 1);
            m += u * u.t();
            b += u * value(q);
        }
        // The neighbours' spread must fix both directions.
        const double trace = m(0, 0) + m(1, 1);
        if (!(m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0) > 1e-3 * trace * trace)) return false;
        if (!cv::solve(m, b, out, cv::DECOMP_CHOLESKY)) return false;
        std::vector<std::pair<double, size_t>> error;
        for (size_t k = 0; k < n; ++k) {
            const tpointmatch& q = coarse[near[k]];
            error.emplace_back(
                std::abs(out[0] * (q.xl - c.xl) + out[1] * (q.yl - c.yl) + out[2] - value(q)), k);
        }
        std::sort(error.begin(), error.end());
        const size_t keep = std::max(kMinShapeNeighbours, n * 3 / 4);
        if (pass == 1) return error[keep - 1].first <= tolerance;
        for (size_t k = 0; k < n; ++k) use[error[k].second] = k < keep;
    }
    return false;
}

// The right view's local shape about coarse match `i` (right-view offsets of
// a unit left offset across and down), fitted to its nearest coarse
// neighbours within `reach`: a hand-held pair's views may see a detail in
// perspectives so different (a quarter shorter in one than in the other)
// that its window does not correlate through the pair's overall turn. The
// heights fix it; the widths also tell the depth, which changes from one
// object to the next: where they do not lie on one plane, the shape is the
// turn and magnification the heights give. False when the neighbours do not
// fix a shape or it is no view of a surface.
bool LocalShape(const std::vector<tpointmatch>& coarse, size_t i, double reach, double tolerance,
                cv::Matx22d& shape) {
    const tpointmatch& c = coarse[i];
    std::vector<std::pair<double, size_t>> near;
    for (size_t k = 0; k < coarse.size(); ++k) {
        const double d = std::hypot(coarse[k].xl - c.xl, coarse[k].yl - c.yl);
        if (d >= 1 && d <= reach) near.emplace_back(d, k);
    }
    if (near.size() < kMinShapeNeighbours) return false;
    const size_t n = std::min(near.size(), kShapeNeighbours);
    std::partial_sort(near.begin(), near.begin() + long(n), near.end());
    std::vector<size_t> nearest;
    for (size_t k = 0; k < n; ++k) nearest.push_back(near[k].second);
    cv::Vec3d rise, run;
    if (!FitPlane(coarse, nearest, c, false, tolerance, rise)) return false;
    if (FitPlane(coarse, nearest, c, true, tolerance, run))
        shape = cv::Matx22d(run[0], run[1], rise[0], rise[1]);
    else
        shape = cv::Matx22d(rise[1], -rise[0], rise[0], rise[1]);
    cv::Vec2d scales;
    cv::SVD::compute(shape, scales, cv::SVD::NO_UV);
    return cv::determinant(shape) > 0 && scales[0] <= kMaxShapeScale && scales[1] >= kMinShapeScale;
}

} // namespace

std::vector<tpointmatch> MatchViews(const QImage& leftImage, const QImage& rightImage,
                                    const tmatchoptions& options, tmatchstats* stats) {
    std::vector<tpointmatch> result;
    if (stats) *stats = tmatchstats{};
    const tcells leftCells = Cells(options, cv::Size(leftImage.width(), leftImage.height()));
    if (stats) {
        stats->cellsAcross = leftCells.across;
        stats->cellsDown = leftCells.down;
        stats->matchesPerCell.assign(size_t(leftCells.Count()), 0);
    }
    if (leftImage.isNull() || rightImage.isNull()) return result;
    auto start = std::chrono::steady_clock::now();
    auto stageDone = [&](const char* stage) {
        const auto now = std::chrono::steady_clock::now();
        if (options.stageDone)
            options.stageDone(stage, std::chrono::duration<double>(now - start).count());
        start = now;
    };

    // The reduced grey copies of both views at once, then their features one
    // view after the other: a detection holds its scale pyramids, some 400 MB
    // on a 1600-px copy, which two at once would double. The full-resolution
    // grey copies, which only the refinement reads, are not held meanwhile:
    // they are made again while the features are paired.
    const int side =
        std::max({leftImage.width(), leftImage.height(), rightImage.width(), rightImage.height()});
    const double factor = std::max(1.0, double(side) / std::max(64, options.detectSide));
    cv::Mat greyL, greyR;
    tfeatures fl, fr;
    int poorL = 0, poorR = 0;
    {
        cv::Mat smallL, smallR;
        BothCores([&] { smallR = ReducedCopy(Grey(rightImage), factor); },
                  [&] { smallL = ReducedCopy(Grey(leftImage), factor); });
        ReturnFreedMemory();
        fl = DetectReduced(smallL, options, poorL);
        fr = DetectReduced(smallR, options, poorR);
        ReturnFreedMemory();
        // Unreduced copies are the grey pictures themselves.
        if (!(factor > 1)) {
            greyL = smallL;
            greyR = smallR;
        }
    }
    std::vector<std::pair<int, int>> pairs;
    BothCores(
        [&] {
            if (greyL.empty()) greyL = Grey(leftImage);
            if (greyR.empty()) greyR = Grey(rightImage);
        },
        [&] { pairs = PairFeatures(fl, fr, options.ratio); });
    const auto full = [&](const std::pair<int, int>& p) {
        const cv::Point2f& l = fl.keys[size_t(p.first)].pt;
        const cv::Point2f& r = fr.keys[size_t(p.second)].pt;
        return tpointmatch{FullResolution(l.x, factor), FullResolution(l.y, factor),
                           FullResolution(r.x, factor), FullResolution(r.y, factor)};
    };
    std::vector<tpointmatch> coarse;
    for (const auto& p : pairs) coarse.push_back(full(p));
    if (stats) stats->coarse = int(pairs.size());
    // Unique places, then the geometry most matches share.
    const double samePlace = kSamePlace * factor;
    const double threshold = std::max(3.0, 2 * factor);
    std::vector<char> keep = Unshared(coarse, samePlace, 2 * samePlace);
    KeepMarked(pairs, keep);
    KeepMarked(coarse, keep);
    if (stats) stats->unique = int(pairs.size());
    if (FitGeometry(coarse, threshold, keep)) {
        KeepMarked(pairs, keep);
        KeepMarked(coarse, keep);
    }
    if (stats) {
        stats->leftFeatures = int(fl.keys.size());
        stats->rightFeatures = int(fr.keys.size());
        stats->consistent = int(coarse.size());
        stats->poorCellsLeft = poorL;
        stats->poorCellsRight = poorR;
    }
    stageDone("matching");
    if (coarse.size() < 3) return result;

    // The turn and magnification of the coarse matches shape the search
    // windows; a pair they do not fix is searched unturned.
    tverticalmodel model;
    trobustfit fit;
    if (RobustVerticalFit(coarse, std::max(2.0, 1.5 * factor), fit) && fit.inliers >= 3) {
        const double s = fit.model.Scale();
        if (s > 0.5 && s < 2.0) model = fit.model;
    }
    const double s2 = model.a * model.a + model.b * model.b;
    const trefiner refiner{greyL,
                           greyR,
                           model.b / s2,
                           -model.a / s2,
                           model.a / s2,
                           model.b / s2,
                           std::max(3, options.radius),
                           int(std::ceil(2 * factor)) + 2,
                           options.minCorrelation};

    // A match the overall turn does not find is sought again through the
    // shape of its neighbourhood, fitted to the coarse matches this near.
    const double shapeReach = side / 4.0;

    // Each left detail once; the two halves of the list on the two cores.
    std::vector<std::pair<int, int>> starts;
    std::set<std::pair<int, int>> seen;
    std::vector<size_t> order;
    for (size_t i = 0; i < coarse.size(); ++i) {
        const std::pair<int, int> key(int(std::lround(coarse[i].xl)),
                                      int(std::lround(coarse[i].yl)));
        if (!seen.insert(key).second) continue;
        starts.push_back(key);
        order.push_back(i);
    }
    std::vector<tpointmatch> refined(order.size());
    std::vector<char> ok(order.size(), 0);
    auto work = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) {
            const tpointmatch& c = coarse[order[k]];
            const int x = starts[k].first, y = starts[k].second;
            // The coarse right point moved with the left one onto the grid.
            const double dx = x - c.xl, dy = y - c.yl;
            const auto refine = [&](const trefiner& with) {
                const double rx = c.xr + with.ixx * dx + with.iyx * dy;
                const double ry = c.yr + with.ixy * dx + with.iyy * dy;
                return with.Refine(x, y, rx, ry, refined[k]);
            };
            ok[k] = refine(refiner);
            cv::Matx22d shape;
            if (ok[k] || !LocalShape(coarse, order[k], shapeReach, threshold, shape)) continue;
            // Again through the shape of the neighbourhood, where it differs.
            const cv::Matx22d overall(refiner.ixx, refiner.iyx, refiner.ixy, refiner.iyy);
            if (cv::norm(shape - overall, cv::NORM_INF) < kShapeChange) continue;
            ok[k] =
                refine(trefiner{greyL, greyR, shape(0, 0), shape(1, 0), shape(0, 1), shape(1, 1),
                                refiner.radius, refiner.margin, refiner.minCorrelation});
        }
    };
    const size_t half = order.size() / 2;
    BothCores([&] { work(half, order.size()); }, [&] { work(0, half); });
    for (size_t k = 0; k < order.size(); ++k)
        if (ok[k]) result.push_back(refined[k]);
    // Two details settled on one place of the other view: a repeated pattern.
    KeepMarked(result, Unshared(result, kSettledNear, kSettledApart));
    if (stats)
        for (const tpointmatch& m : result)
            ++stats->matchesPerCell[size_t(leftCells.Of(m.xl, m.yl))];
    stageDone("refinement");
    return result;
}
