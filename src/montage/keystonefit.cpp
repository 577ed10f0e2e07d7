// The vertical model with keystone: RANSAC over the linearised model, the
// exact yaw and pitch refined by Levenberg-Marquardt, cells weighed alike.
#include "montage/keystonefit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
// The grid that weighs the matches, over the left picture.
constexpr int kCellsX = 6, kCellsY = 4;
// Fewer inliers than this do not fix five parameters with any margin.
constexpr int kMinKeystoneInliers = 8;
// The keystone counts as fixed when its standard error stays under this,
// in degrees: beyond it the matches do not say which way the views lean (a
// quarter of a degree of yaw is 1.8 px at the corners of a 3000 x 2000
// picture with a focal length of 3600 px).
constexpr double kMaxKeystoneError = 0.25;
// The matching's noise assumed at least, in pixels, so that synthetic or
// lucky data do not make a bunched set of matches look decisive.
constexpr double kNoiseFloor = 0.5;

struct tgeometry {
    double wl = 0, hl = 0, wr = 0, hr = 0, fl = 0, fr = 0;
};

struct twarps {
    Homography left, right;
};

Keystone LeftShare(double yaw, double pitch, double focal) {
    return {-yaw / 2, -pitch / 2, focal};
}

Keystone RightShare(double yaw, double pitch, double focal) {
    return {yaw / 2, pitch / 2, focal};
}

twarps Warps(const tgeometry& g, double yaw, double pitch) {
    return {KeystoneHomography(LeftShare(yaw, pitch, g.fl), g.wl, g.hl),
            KeystoneHomography(RightShare(yaw, pitch, g.fr), g.wr, g.hr)};
}

// The matches through the corrections; `ok` false where one leaves the
// picture's hemisphere.
void Correct(const std::vector<tpointmatch>& matches, const twarps& w,
             std::vector<tpointmatch>& out, std::vector<char>& ok) {
    out.resize(matches.size());
    ok.assign(matches.size(), 0);
    for (size_t i = 0; i < matches.size(); ++i) {
        const tpointmatch& m = matches[i];
        tpointmatch& c = out[i];
        ok[i] = w.left.Map(m.xl, m.yl, c.xl, c.yl) && w.right.Map(m.xr, m.yr, c.xr, c.yr);
    }
}

int CellOf(const tpointmatch& m, const tgeometry& g) {
    // Clamped before the conversion: a point far outside stays defined.
    const int cx = int(std::clamp(std::floor(m.xl * kCellsX / g.wl), 0.0, kCellsX - 1.0));
    const int cy = int(std::clamp(std::floor(m.yl * kCellsY / g.hl), 0.0, kCellsY - 1.0));
    return cy * kCellsX + cx;
}

// 1 / (the flagged matches in the cell) for each flagged match, 0 for the
// others.
std::vector<double> CellWeights(const std::vector<tpointmatch>& matches,
                                const std::vector<char>& flags, const tgeometry& g) {
    std::array<int, kCellsX * kCellsY> count{};
    for (size_t i = 0; i < matches.size(); ++i)
        if (flags[i]) ++count[size_t(CellOf(matches[i], g))];
    std::vector<double> w(matches.size(), 0.0);
    for (size_t i = 0; i < matches.size(); ++i)
        if (flags[i]) w[i] = 1.0 / count[size_t(CellOf(matches[i], g))];
    return w;
}

// Solves the n x n system a x = r (n <= 5) by elimination with partial
// pivoting; false when it is singular against the size of its entries.
template <int N>
bool SolveSmall(std::array<std::array<double, N>, N> a, std::array<double, N> r,
                std::array<double, N>& x) {
    double scale = 0;
    for (const auto& row : a)
        for (double v : row) scale = std::max(scale, std::abs(v));
    if (!(scale > 0) || !std::isfinite(scale)) return false;
    for (int c = 0; c < N; ++c) {
        int p = c;
        for (int i = c + 1; i < N; ++i)
            if (std::abs(a[i][c]) > std::abs(a[p][c])) p = i;
        if (!(std::abs(a[p][c]) > 1e-12 * scale)) return false;
        std::swap(a[p], a[c]);
        std::swap(r[p], r[c]);
        for (int i = c + 1; i < N; ++i) {
            const double f = a[i][c] / a[c][c];
            for (int j = c; j < N; ++j) a[i][j] -= f * a[c][j];
            r[i] -= f * r[c];
        }
    }
    for (int i = N - 1; i >= 0; --i) {
        double s = r[i];
        for (int j = i + 1; j < N; ++j) s -= a[i][j] * x[j];
        x[i] = s / a[i][i];
        if (!std::isfinite(x[i])) return false;
    }
    return true;
}

// The model linearised in the keystone. With the shares above, to first
// order in the angles, KeystoneHomography moves a height v (from the
// picture's centre, focal f) to v (1 + yaw u / f) for a yaw and to
// v - pitch v^2 / f for a pitch once the centre is brought back, so
// that left corrected = a right corrected + ... reads, with the left view's
// share opposite to the right one's and b near 1,
//   vl = a ur + b vr + t + yaw (ul vl / fl + ur vr / fr) / 2
//        - pitch (vl^2 / fl + vr^2 / fr) / 2,
// each view's terms taken at its own point (they differ by the disparity,
// the vertical shift and the roll). Linear in (a, b, t, yaw, pitch). The
// features are divided by the picture's half side `s` so that the five
// columns have the same size; the keystone's coefficients are then s times
// the angles in radians.
std::array<double, 5> Features(const tpointmatch& m, const tgeometry& g, double s) {
    const double ur = m.xr - g.wr / 2, vr = m.yr - g.hr / 2;
    const double ul = m.xl - g.wl / 2, vl = m.yl - g.hl / 2;
    return {ur / s, vr / s, 1.0, (ul * vl / g.fl + ur * vr / g.fr) / (2 * s),
            -(vl * vl / g.fl + vr * vr / g.fr) / (2 * s)};
}

// The residual of the first N terms (N = 3: the model without keystone).
template <int N>
double LinearResidual(const std::array<double, N>& c, const std::array<double, 5>& f, double yl) {
    double p = 0;
    for (int k = 0; k < N; ++k) p += c[size_t(k)] * f[size_t(k)];
    return yl - p;
}

// Yaw and pitch in degrees from the linear coefficients.
void LinearKeystone(const std::array<double, 5>& c, double s, double& yaw, double& pitch) {
    yaw = c[3] / s / kDegree;
    pitch = c[4] / s / kDegree;
}

struct tprepared {
    const std::vector<tpointmatch>* matches = nullptr;
    tgeometry g;
    double scale = 1;
    double firstThreshold = 2;
    std::vector<std::array<double, 5>> features;
};

// RANSAC over N-match samples of the first N terms of the linearised model
// (5: with keystone, 3: without), each consensus scored by its cells: the
// sum of 1 / (matches in the cell) over its inliers, so that a busy object
// cannot outvote the rest of the view. Returns the inlier flags of the best,
// empty when no sample fixes a model, and the keystone it holds (N = 5).
template <int N>
std::vector<char> LinearRansac(const tprepared& p, std::uint32_t seed, double& yaw, double& pitch) {
    const auto& matches = *p.matches;
    const int n = int(matches.size());
    std::vector<char> all(matches.size(), 1);
    const std::vector<double> cellWeight = CellWeights(matches, all, p.g);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, n - 1);
    std::array<double, N> best{};
    double bestScore = -1;
    int iterations = 2000;
    for (int it = 0; it < iterations; ++it) {
        std::array<int, N> s{};
        bool distinct = true;
        for (int k = 0; k < N && distinct; ++k) {
            s[size_t(k)] = pick(rng);
            for (int j = 0; j < k; ++j)
                if (s[size_t(j)] == s[size_t(k)]) distinct = false;
        }
        if (!distinct) continue;
        std::array<std::array<double, N>, N> a{};
        std::array<double, N> r{}, model{};
        for (int k = 0; k < N; ++k) {
            const auto& f = p.features[size_t(s[size_t(k)])];
            for (int j = 0; j < N; ++j) a[size_t(k)][size_t(j)] = f[size_t(j)];
            r[size_t(k)] = matches[size_t(s[size_t(k)])].yl;
        }
        if (!SolveSmall<N>(a, r, model)) continue;
        double score = 0;
        int count = 0;
        for (int i = 0; i < n; ++i)
            if (std::abs(LinearResidual<N>(model, p.features[size_t(i)], matches[size_t(i)].yl)) <=
                p.firstThreshold) {
                score += cellWeight[size_t(i)];
                ++count;
            }
        if (score > bestScore) {
            bestScore = score;
            best = model;
            // Enough samples for a 99.9 % chance of one clean sample.
            const double w = double(count) / n;
            const double clean = std::pow(w, N);
            if (clean >= 1.0)
                iterations = it + 1;
            else if (clean > 0) {
                // In doubles: a poor consensus asks for more than an int holds.
                const double needed = std::ceil(std::log(0.001) / std::log1p(-clean));
                if (needed < iterations) iterations = std::min(iterations, it + 1 + int(needed));
            }
        }
    }
    if (bestScore < 0) return {};
    std::vector<char> flags(matches.size(), 0);
    for (int i = 0; i < n; ++i)
        flags[size_t(i)] = std::abs(LinearResidual<N>(best, p.features[size_t(i)],
                                                      matches[size_t(i)].yl)) <= p.firstThreshold;
    yaw = pitch = 0;
    if constexpr (N == 5) LinearKeystone(best, p.scale, yaw, pitch);
    return flags;
}

// The exact model for a yaw and pitch: the similarity by weighted least
// squares over the corrected matches, and every match's residual (NaN where
// a correction fails).
bool ExactModel(const tprepared& p, const std::vector<double>& weights, double yaw, double pitch,
                tverticalmodel& model, std::vector<double>& residuals) {
    std::vector<tpointmatch> corrected;
    std::vector<char> ok;
    Correct(*p.matches, Warps(p.g, yaw, pitch), corrected, ok);
    std::vector<double> w = weights;
    for (size_t i = 0; i < w.size(); ++i)
        if (!ok[i]) w[i] = 0;
    if (!FitVerticalModelWeighted(corrected, w, model)) return false;
    residuals.assign(corrected.size(), std::nan(""));
    for (size_t i = 0; i < corrected.size(); ++i)
        if (ok[i]) residuals[i] = model.Residual(corrected[i]);
    return true;
}

double WeightedCost(const std::vector<double>& weights, const std::vector<double>& residuals) {
    double s = 0;
    for (size_t i = 0; i < weights.size(); ++i)
        if (weights[i] > 0) s += weights[i] * residuals[i] * residuals[i];
    return s;
}

// Levenberg-Marquardt over (yaw, pitch) in degrees, the similarity solved
// again at every step (the cost is that of the best similarity, so its
// derivatives are those of the residuals with the similarity re-fitted).
bool RefineExact(const tprepared& p, const std::vector<double>& weights, double& yaw, double& pitch,
                 tverticalmodel& model) {
    std::vector<double> r;
    if (!ExactModel(p, weights, yaw, pitch, model, r)) return false;
    for (size_t i = 0; i < r.size(); ++i)
        if (weights[i] > 0 && !std::isfinite(r[i])) return false;
    double cost = WeightedCost(weights, r);
    double lambda = 1e-3;
    // A thousandth of a degree moves a corner by about a hundredth of a
    // pixel: well above rounding, well below the curvature.
    const double h = 1e-3;
    for (int it = 0; it < 50; ++it) {
        std::vector<double> rp, rm, ry, rpt;
        tverticalmodel unused;
        if (!ExactModel(p, weights, yaw + h, pitch, unused, rp) ||
            !ExactModel(p, weights, yaw - h, pitch, unused, rm) ||
            !ExactModel(p, weights, yaw, pitch + h, unused, ry) ||
            !ExactModel(p, weights, yaw, pitch - h, unused, rpt))
            return true;
        double jj[2][2] = {{0, 0}, {0, 0}}, jr[2] = {0, 0};
        for (size_t i = 0; i < r.size(); ++i) {
            if (!(weights[i] > 0)) continue;
            const double dy = (rp[i] - rm[i]) / (2 * h), dp = (ry[i] - rpt[i]) / (2 * h);
            if (!std::isfinite(dy) || !std::isfinite(dp)) continue;
            const double w = weights[i];
            jj[0][0] += w * dy * dy;
            jj[0][1] += w * dy * dp;
            jj[1][1] += w * dp * dp;
            jr[0] += w * dy * r[i];
            jr[1] += w * dp * r[i];
        }
        bool stepped = false;
        for (int tries = 0; tries < 10 && !stepped; ++tries) {
            const double a = jj[0][0] * (1 + lambda), d = jj[1][1] * (1 + lambda), b = jj[0][1];
            const double det = a * d - b * b;
            if (!(det > 0)) {
                lambda *= 10;
                continue;
            }
            const double sy = -(d * jr[0] - b * jr[1]) / det;
            const double sp = -(a * jr[1] - b * jr[0]) / det;
            if (!std::isfinite(sy) || !std::isfinite(sp)) return true;
            tverticalmodel next;
            std::vector<double> rn;
            if (ExactModel(p, weights, yaw + sy, pitch + sp, next, rn)) {
                bool finite = true;
                for (size_t i = 0; i < rn.size(); ++i)
                    if (weights[i] > 0 && !std::isfinite(rn[i])) finite = false;
                const double nextCost = finite ? WeightedCost(weights, rn) : INFINITY;
                if (nextCost <= cost) {
                    yaw += sy;
                    pitch += sp;
                    model = next;
                    r.swap(rn);
                    const double gain = cost - nextCost;
                    cost = nextCost;
                    lambda = std::max(lambda / 10, 1e-9);
                    stepped = true;
                    if (std::hypot(sy, sp) < 1e-7 || gain <= 1e-14 * cost) return true;
                    break;
                }
            }
            lambda *= 10;
        }
        if (!stepped) return true;
    }
    return true;
}

// Three robust deviations of the inliers' residuals, never above the first
// threshold nor under a quarter of it (as RobustVerticalFit does).
double NextThreshold(const std::vector<double>& residuals, const std::vector<char>& flags,
                     double first) {
    std::vector<double> r;
    for (size_t i = 0; i < residuals.size(); ++i)
        if (flags[i] && std::isfinite(residuals[i])) r.push_back(std::abs(residuals[i]));
    if (r.empty()) return first;
    std::nth_element(r.begin(), r.begin() + r.size() / 2, r.end());
    return std::clamp(3 * 1.4826 * r[r.size() / 2], first / 4, first);
}

std::vector<char> Within(const std::vector<double>& residuals, double limit) {
    std::vector<char> f(residuals.size(), 0);
    for (size_t i = 0; i < residuals.size(); ++i)
        f[i] = std::isfinite(residuals[i]) && std::abs(residuals[i]) <= limit;
    return f;
}

struct tconsensus {
    std::vector<char> flags;
    double yaw = 0, pitch = 0;
    tverticalmodel model;
    std::vector<double> residuals;
    double limit = 0;
};

// The model over cell weights refined on `c.flags`, the inliers chosen again
// while they change (as RobustVerticalFit does); with `keystone` the yaw and
// pitch are refined too, else they stay at zero. False when no model could
// be fitted; otherwise `c` holds the model of its final inliers.
bool Consensus(const tprepared& p, bool keystone, int least, tconsensus& c) {
    c.limit = p.firstThreshold;
    bool refined = false, current = false;
    auto refine = [&]() {
        const std::vector<double> w = CellWeights(*p.matches, c.flags, p.g);
        double y = c.yaw, pt = c.pitch;
        tverticalmodel m;
        std::vector<double> r;
        if (keystone && !RefineExact(p, w, y, pt, m)) return false;
        if (!ExactModel(p, w, y, pt, m, r)) return false;
        c.yaw = y;
        c.pitch = pt;
        c.model = m;
        c.residuals.swap(r);
        refined = current = true;
        return true;
    };
    for (int round = 0; round < 10; ++round) {
        if (std::count(c.flags.begin(), c.flags.end(), 1) < least || !refine()) break;
        c.limit = NextThreshold(c.residuals, c.flags, p.firstThreshold);
        std::vector<char> next = Within(c.residuals, c.limit);
        if (next == c.flags) break;
        if (std::count(next.begin(), next.end(), 1) < least) break;
        c.flags.swap(next);
        current = false;
    }
    // Ten rounds that still changed the inliers: the model of the last ones.
    return refined && (current || refine());
}

// Whether the inliers fix yaw and pitch: the standard errors of the two
// keystone terms of the linearised model, each textured cell counted as one
// observation and the noise taken at least kNoiseFloor.
bool KeystoneIsFixed(const tprepared& p, const std::vector<char>& flags,
                     const std::vector<double>& residuals) {
    const auto& matches = *p.matches;
    int count = 0;
    for (char f : flags) count += f ? 1 : 0;
    if (count < kMinKeystoneInliers) return false;
    const std::vector<double> w = CellWeights(matches, flags, p.g);
    std::array<std::array<double, 5>, 5> n{};
    double sw = 0, sr = 0;
    for (size_t i = 0; i < matches.size(); ++i) {
        if (!(w[i] > 0)) continue;
        const auto& f = p.features[i];
        for (int a = 0; a < 5; ++a)
            for (int b = 0; b < 5; ++b)
                n[size_t(a)][size_t(b)] += w[i] * f[size_t(a)] * f[size_t(b)];
        sw += w[i];
        sr += w[i] * residuals[i] * residuals[i];
    }
    if (!(sw >= 3)) return false;
    const double sigma = std::max(kNoiseFloor, std::sqrt(sr / sw));
    // The diagonal of the inverse, column by column.
    for (int k = 3; k < 5; ++k) {
        std::array<double, 5> e{}, x{};
        e[size_t(k)] = 1;
        if (!SolveSmall<5>(n, e, x) || !(x[size_t(k)] > 0)) return false;
        // Coefficient error in pixels per scaled unit, to degrees.
        const double error = sigma * std::sqrt(x[size_t(k)]) / p.scale / kDegree;
        if (!(error <= kMaxKeystoneError)) return false;
    }
    return true;
}

void Measure(const std::vector<tpointmatch>& matches, const std::vector<char>& flags,
             const std::vector<double>& residuals, const tgeometry& g, tkeystoneresult& out) {
    double sum = 0, q[4] = {0, 0, 0, 0};
    int n = 0, qn[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < matches.size(); ++i) {
        if (!flags[i]) continue;
        const double r2 = residuals[i] * residuals[i];
        const int k = (matches[i].yl < g.hl / 2 ? 0 : 2) + (matches[i].xl < g.wl / 2 ? 0 : 1);
        sum += r2;
        ++n;
        q[k] += r2;
        ++qn[k];
    }
    out.inliers = n;
    out.rms = n ? std::sqrt(sum / n) : 0.0;
    out.worstQuadrantRms = 0;
    for (int k = 0; k < 4; ++k) {
        out.quadrantRms[k] = qn[k] ? std::sqrt(q[k] / qn[k]) : -1.0;
        out.worstQuadrantRms = std::max(out.worstQuadrantRms, out.quadrantRms[k]);
    }
}

tgeometry GeometryOf(const tkeystoneinput& in) {
    auto focal = [](double f, int w, int h) {
        return f > 0 && std::isfinite(f) ? f : DefaultFocal(w, h);
    };
    return {double(in.leftWidth),
            double(in.leftHeight),
            double(in.rightWidth),
            double(in.rightHeight),
            focal(in.leftFocal, in.leftWidth, in.leftHeight),
            focal(in.rightFocal, in.rightWidth, in.rightHeight)};
}

// The model without keystone: RobustVerticalFit's own result.
bool FitFlat(const tkeystoneinput& in, const tgeometry& g, double first, std::uint32_t seed,
             tkeystoneresult& out) {
    trobustfit fit;
    if (!RobustVerticalFit(in.matches, first, fit, seed)) return false;
    out.fitted = true;
    out.keystoneFixed = false;
    out.yawDegrees = out.pitchDegrees = 0;
    out.left = LeftShare(0, 0, g.fl);
    out.right = RightShare(0, 0, g.fr);
    out.model = fit.model;
    out.inlier = fit.inlier;
    out.threshold = fit.threshold;
    std::vector<double> r(in.matches.size());
    for (size_t i = 0; i < r.size(); ++i) r[i] = fit.model.Residual(in.matches[i]);
    Measure(in.matches, fit.inlier, r, g, out);
    return true;
}

// The model without keystone over cells: RANSAC scored by cells, then the
// weighted consensus; `flat` (RobustVerticalFit's) where that fails.
bool FitFlatWeighted(const tprepared& p, std::uint32_t seed, const tkeystoneresult& flat,
                     tkeystoneresult& out) {
    out = flat;
    tconsensus c;
    double yaw = 0, pitch = 0;
    c.flags = LinearRansac<3>(p, seed, yaw, pitch);
    if (c.flags.empty() || !Consensus(p, false, 3, c)) return true;
    out.model = c.model;
    out.inlier = c.flags;
    out.threshold = c.limit;
    Measure(*p.matches, c.flags, c.residuals, p.g, out);
    return true;
}

} // namespace

bool FitKeystone(const tkeystoneinput& in, tkeystoneresult& out, std::uint32_t seed) {
    out = tkeystoneresult{};
    if (in.leftWidth <= 0 || in.leftHeight <= 0 || in.rightWidth <= 0 || in.rightHeight <= 0)
        return false;
    for (const auto& m : in.matches)
        if (!std::isfinite(m.xl) || !std::isfinite(m.yl) || !std::isfinite(m.xr) ||
            !std::isfinite(m.yr))
            return false;
    const tgeometry g = GeometryOf(in);
    // As the automatic alignment's first threshold: two pixels, more on
    // pictures beyond 1600 pixels where the matching's error grows.
    const double first = std::max(2.0, std::max(in.leftWidth, in.leftHeight) / 800.0);
    if (!FitFlat(in, g, first, seed, out)) return false;
    if (!in.perspective) return true;
    const tkeystoneresult flat = out;

    tprepared p;
    p.matches = &in.matches;
    p.g = g;
    p.scale = std::max(g.wr, g.hr) / 2;
    p.firstThreshold = first;
    p.features.reserve(in.matches.size());
    for (const auto& m : in.matches) p.features.push_back(Features(m, g, p.scale));
    if (int(in.matches.size()) < kMinKeystoneInliers) return FitFlatWeighted(p, seed, flat, out);

    double yaw = 0, pitch = 0;
    std::vector<char> flags = LinearRansac<5>(p, seed, yaw, pitch);
    if (flags.empty()) return FitFlatWeighted(p, seed, flat, out);
    // A linear guess far beyond any refusal is no start: start level.
    if (!(std::abs(yaw) < 4 * kMaxKeystoneDegrees && std::abs(pitch) < 4 * kMaxKeystoneDegrees))
        yaw = pitch = 0;

    tconsensus c;
    c.flags = std::move(flags);
    c.yaw = yaw;
    c.pitch = pitch;
    if (!Consensus(p, true, kMinKeystoneInliers, c) || !KeystoneIsFixed(p, c.flags, c.residuals))
        return FitFlatWeighted(p, seed, flat, out);
    yaw = c.yaw;
    pitch = c.pitch;
    out = tkeystoneresult{};
    out.keystoneFixed = true;
    out.yawDegrees = yaw;
    out.pitchDegrees = pitch;
    out.left = LeftShare(yaw, pitch, g.fl);
    out.right = RightShare(yaw, pitch, g.fr);
    out.model = c.model;
    out.inlier = c.flags;
    out.threshold = c.limit;
    Measure(in.matches, c.flags, c.residuals, g, out);
    out.tooSteep =
        !(std::abs(yaw) <= kMaxKeystoneDegrees && std::abs(pitch) <= kMaxKeystoneDegrees);
    out.fitted = !out.tooSteep;
    return out.fitted;
}

bool KeystoneResidual(const tkeystoneresult& fit, const tkeystoneinput& in, const tpointmatch& m,
                      double& residual) {
    const Homography hl = KeystoneHomography(fit.left, in.leftWidth, in.leftHeight);
    const Homography hr = KeystoneHomography(fit.right, in.rightWidth, in.rightHeight);
    tpointmatch c;
    if (!hl.Map(m.xl, m.yl, c.xl, c.yl) || !hr.Map(m.xr, m.yr, c.xr, c.yr)) return false;
    residual = fit.model.Residual(c);
    return true;
}
