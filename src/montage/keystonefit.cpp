// The vertical model with keystone: RANSAC over the linearised model, the
// exact yaw and pitch refined by Levenberg-Marquardt, cells weighed alike.
#include "montage/keystonefit.h"

#include "montage/keystonefitting.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace keystonefitting {

// The keystone counts as fixed when its standard error stays under this,
// in degrees: beyond it the matches do not say which way the views lean
// (0.4 degrees of yaw is 2.9 px at the corners of a 3000 x 2000 picture
// with a focal length of 3600 px).
constexpr double kMaxKeystoneError = 0.4;
// A keystone is applied when its yaw or its pitch is this many standard
// errors from zero.
constexpr double kKeystoneSignificance = 2.0;
// The least common roll applied: under it a roll is within what the
// right view's turn and the disparities of an ordinary pair trade.
constexpr double kMinCommonRollDegrees = 0.25;
// The matching's noise assumed at least, in pixels, so that synthetic or
// lucky data do not make a bunched set of matches look decisive.
constexpr double kNoiseFloor = 0.5;
// The common yaw is kept where it stands at least this many standard errors
// from zero: it is fixed by the spread of the disparities only, often
// weakly, and a value within the noise is better left at zero.
constexpr double kCommonSignificance = 3;
// The noise assumed at least for that standard error, in pixels: the
// matches' own RMS where it is larger. Lower than kNoiseFloor: a common yaw
// within the noise costs no more than the noise where details are, and the
// test of its significance needs the true spread to see a term that moves
// a detail by a fraction of a pixel.
constexpr double kCommonNoiseFloor = 0.1;

// Both views turned by `degrees` about their centres after their keystone
// (clockwise on the screen, y down, for a positive angle).
Homography RollAbout(double degrees, double width, double height) {
    Homography h;
    if (degrees == 0) return h;
    const double c = std::cos(degrees * kDegree), s = std::sin(degrees * kDegree);
    const double cx = width / 2, cy = height / 2;
    h.m[0][0] = c;
    h.m[0][1] = -s;
    h.m[0][2] = cx - c * cx + s * cy;
    h.m[1][0] = s;
    h.m[1][1] = c;
    h.m[1][2] = cy - s * cx - c * cy;
    return h;
}

Keystone LeftShare(const tturns& t, double focal) {
    return {-t.yaw / 2 + t.common, -t.pitch / 2, focal};
}

Keystone RightShare(const tturns& t, double focal) {
    return {t.yaw / 2 + t.common, t.pitch / 2, focal};
}

twarps Warps(const tgeometry& g, const tturns& t) {
    return {RollAbout(t.roll, g.wl, g.hl) * KeystoneHomography(LeftShare(t, g.fl), g.wl, g.hl),
            RollAbout(t.roll, g.wr, g.hr) * KeystoneHomography(RightShare(t, g.fr), g.wr, g.hr)};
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
// A yaw `common` added to both shares moves vl to vl (1 + common ul / fl)
// and vr likewise, which adds common (ur vr / fr - ul vl / fl) to the
// right-hand side: about common v d / f, d the horizontal disparity. It
// levels a pair whose base line leans in depth (one camera looked straight
// ahead, the other one turned), where the vertical disparity grows with the
// height and the nearness; it is fixed only by details at several depths,
// the constant part of d being the magnification's. The sixth feature.
// A roll `roll` of both views about their centres moves v to v + roll u in
// each, which adds roll (ur - ul): about -roll d. It levels a pair whose one
// camera stood higher than the other, where the vertical disparity grows
// with the nearness alone. The seventh.

tfeatures Features(const tpointmatch& m, const tgeometry& g, double s) {
    const double ur = m.xr - g.wr / 2, vr = m.yr - g.hr / 2;
    const double ul = m.xl - g.wl / 2, vl = m.yl - g.hl / 2;
    return {ur / s,
            vr / s,
            1.0,
            (ul * vl / g.fl + ur * vr / g.fr) / (2 * s),
            -(vl * vl / g.fl + vr * vr / g.fr) / (2 * s),
            (ur * vr / g.fr - ul * vl / g.fl) / s,
            (ur - ul) / s};
}

// The residual of the first N terms (N = 3: the model without keystone).
template <int N>
double LinearResidual(const std::array<double, N>& c, const tfeatures& f, double yl) {
    double p = 0;
    for (int k = 0; k < N; ++k) p += c[size_t(k)] * f[size_t(k)];
    return yl - p;
}

// Yaw and pitch in degrees from the linear coefficients.
void LinearKeystone(const std::array<double, 5>& c, double s, double& yaw, double& pitch) {
    yaw = c[3] / s / kDegree;
    pitch = c[4] / s / kDegree;
}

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
bool ExactModel(const tprepared& p, const std::vector<double>& weights, const tturns& t,
                tverticalmodel& model, std::vector<double>& residuals) {
    std::vector<tpointmatch> corrected;
    std::vector<char> ok;
    Correct(*p.matches, Warps(p.g, t), corrected, ok);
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

// Levenberg-Marquardt over the turns of `mask` (kYawPitch, kCommonYaw,
// kCommonRoll) in degrees, the similarity solved again at every step (the
// cost is that of the best similarity, so its derivatives are those of the
// residuals with the similarity re-fitted).
double& Turn(tturns& t, int k) {
    return k == 0 ? t.yaw : k == 1 ? t.pitch : k == 2 ? t.common : t.roll;
}

bool RefineExact(const tprepared& p, const std::vector<double>& weights, unsigned mask,
                 tturns& turns, tverticalmodel& model) {
    std::vector<double> r;
    if (!ExactModel(p, weights, turns, model, r)) return false;
    for (size_t i = 0; i < r.size(); ++i)
        if (weights[i] > 0 && !std::isfinite(r[i])) return false;
    double cost = WeightedCost(weights, r);
    double lambda = 1e-3;
    // A thousandth of a degree moves a corner by about a hundredth of a
    // pixel: well above rounding, well below the curvature.
    const double h = 1e-3;
    for (int it = 0; it < 50; ++it) {
        std::array<std::vector<double>, 4> d;
        for (int k = 0; k < 4; ++k) {
            if (!(mask >> k & 1)) continue;
            std::vector<double> plus, minus;
            tverticalmodel unused;
            tturns tp = turns, tm = turns;
            Turn(tp, k) += h;
            Turn(tm, k) -= h;
            if (!ExactModel(p, weights, tp, unused, plus) ||
                !ExactModel(p, weights, tm, unused, minus))
                return true;
            d[size_t(k)].resize(r.size());
            for (size_t i = 0; i < r.size(); ++i) d[size_t(k)][i] = (plus[i] - minus[i]) / (2 * h);
        }
        std::array<std::array<double, 4>, 4> jj{};
        std::array<double, 4> jr{};
        for (size_t i = 0; i < r.size(); ++i) {
            if (!(weights[i] > 0)) continue;
            bool finite = true;
            for (int k = 0; k < 4; ++k)
                if (mask >> k & 1) finite = finite && std::isfinite(d[size_t(k)][i]);
            if (!finite) continue;
            const double w = weights[i];
            for (int a = 0; a < 4; ++a) {
                if (!(mask >> a & 1)) continue;
                jr[size_t(a)] += w * d[size_t(a)][i] * r[i];
                for (int b = 0; b < 4; ++b)
                    if (mask >> b & 1)
                        jj[size_t(a)][size_t(b)] += w * d[size_t(a)][i] * d[size_t(b)][i];
            }
        }
        // Unused turns are held by an identity row.
        for (int k = 0; k < 4; ++k)
            if (!(mask >> k & 1)) jj[size_t(k)][size_t(k)] = 1;
        bool stepped = false;
        for (int tries = 0; tries < 10 && !stepped; ++tries) {
            std::array<std::array<double, 4>, 4> a = jj;
            std::array<double, 4> rhs{}, step{};
            for (int k = 0; k < 4; ++k) {
                if (!(mask >> k & 1)) continue;
                a[size_t(k)][size_t(k)] *= 1 + lambda;
                rhs[size_t(k)] = -jr[size_t(k)];
            }
            if (!SolveSmall<4>(a, rhs, step)) {
                lambda *= 10;
                continue;
            }
            tturns next = turns;
            double length = 0;
            for (int k = 0; k < 4; ++k) {
                if (!(mask >> k & 1)) continue;
                Turn(next, k) += step[size_t(k)];
                length += step[size_t(k)] * step[size_t(k)];
            }
            if (!std::isfinite(length)) return true;
            tverticalmodel nextModel;
            std::vector<double> rn;
            if (ExactModel(p, weights, next, nextModel, rn)) {
                bool finite = true;
                for (size_t i = 0; i < rn.size(); ++i)
                    if (weights[i] > 0 && !std::isfinite(rn[i])) finite = false;
                const double nextCost = finite ? WeightedCost(weights, rn) : INFINITY;
                if (nextCost <= cost) {
                    turns = next;
                    model = nextModel;
                    r.swap(rn);
                    const double gain = cost - nextCost;
                    cost = nextCost;
                    lambda = std::max(lambda / 10, 1e-9);
                    stepped = true;
                    if (std::sqrt(length) < 1e-7 || gain <= 1e-14 * cost) return true;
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

// The model over cell weights refined on `c.flags`, the inliers chosen again
// while they change (as RobustVerticalFit does); the first `turns` of the
// yaw, the pitch and the common yaw are refined too (0: none), the others
// stay as they are. False when no model could be fitted; otherwise `c`
// holds the model of its final inliers.
bool Consensus(const tprepared& p, unsigned turns, int least, tconsensus& c) {
    c.limit = p.firstThreshold;
    bool refined = false, current = false;
    auto refine = [&]() {
        const std::vector<double> w = CellWeights(*p.matches, c.flags, p.g);
        tturns t = c.turns;
        tverticalmodel m;
        std::vector<double> r;
        if (turns != 0 && !RefineExact(p, w, turns, t, m)) return false;
        if (!ExactModel(p, w, t, m, r)) return false;
        c.turns = t;
        c.model = m;
        c.residuals.swap(r);
        refined = current = true;
        return true;
    };
    for (int round = 0; round < 10; ++round) {
        if (std::count(c.flags.begin(), c.flags.end(), 1) < least || !refine()) break;
        c.limit = NextThreshold(c.residuals, c.flags, p.firstThreshold);
        std::vector<char> next = Within(c.residuals, c.limit);
        for (size_t i = 0; i < p.allowed.size(); ++i)
            if (!p.allowed[i]) next[i] = 0;
        if (next == c.flags) break;
        if (std::count(next.begin(), next.end(), 1) < least) break;
        c.flags.swap(next);
        current = false;
    }
    // Ten rounds that still changed the inliers: the model of the last ones.
    return refined && (current || refine());
}

// Whether the inliers fix the turns of the linearised model's first N terms
// (5: yaw and pitch, 6: the common yaw too, 7: the common roll too): the
// standard errors of yaw and pitch, each textured cell counted as one
// observation and the noise taken at least kNoiseFloor. `commonErrors`
// (N - 5 of them) takes those of the common terms, in degrees, the noise
// then taken at least kCommonNoiseFloor; their caller weighs them.
template <int N>
bool TurnsAreFixed(const tprepared& p, const std::vector<char>& flags,
                   const std::vector<double>& residuals, double* commonErrors = nullptr,
                   double* keystoneErrors = nullptr) {
    const auto& matches = *p.matches;
    int count = 0;
    for (char f : flags) count += f ? 1 : 0;
    if (count < kMinKeystoneInliers) return false;
    const std::vector<double> w = CellWeights(matches, flags, p.g);
    std::array<std::array<double, N>, N> n{};
    double sw = 0, sr = 0;
    for (size_t i = 0; i < matches.size(); ++i) {
        if (!(w[i] > 0)) continue;
        const auto& f = p.features[i];
        for (int a = 0; a < N; ++a)
            for (int b = 0; b < N; ++b)
                n[size_t(a)][size_t(b)] += w[i] * f[size_t(a)] * f[size_t(b)];
        sw += w[i];
        sr += w[i] * residuals[i] * residuals[i];
    }
    if (!(sw >= 3)) return false;
    const double rms = std::sqrt(sr / sw);
    // The diagonal of the inverse, column by column.
    for (int k = 3; k < N; ++k) {
        std::array<double, N> e{}, x{};
        e[size_t(k)] = 1;
        if (!SolveSmall<N>(n, e, x) || !(x[size_t(k)] > 0)) return false;
        // Coefficient error in pixels per scaled unit, to degrees.
        const double unit = std::sqrt(x[size_t(k)]) / p.scale / kDegree;
        if (k >= 5) {
            if (commonErrors) commonErrors[k - 5] = std::max(kCommonNoiseFloor, rms) * unit;
            continue;
        }
        const double error = std::max(kNoiseFloor, rms) * unit;
        if (keystoneErrors) keystoneErrors[k - 3] = error;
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

// The matches whose horizontal disparity lies within the spread of the
// flagged ones': between the tenth and ninetieth percentiles, widened by
// their distance on either side and by a hundredth of the widest picture.
std::vector<char> PlausibleDisparities(const std::vector<tpointmatch>& matches,
                                       const std::vector<char>& flags, double width) {
    std::vector<double> d;
    for (size_t i = 0; i < matches.size(); ++i)
        if (flags[i]) d.push_back(matches[i].xl - matches[i].xr);
    std::vector<char> ok(matches.size(), 0);
    if (d.empty()) return ok;
    std::sort(d.begin(), d.end());
    const double lo = d[d.size() / 10], hi = d[d.size() - 1 - d.size() / 10];
    const double margin = (hi - lo) + 0.01 * width;
    for (size_t i = 0; i < matches.size(); ++i) {
        const double x = matches[i].xl - matches[i].xr;
        ok[i] = x >= lo - margin && x <= hi + margin;
    }
    return ok;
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
    out.left = LeftShare({}, g.fl);
    out.right = RightShare({}, g.fr);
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
    if (c.flags.empty() || !Consensus(p, 0u, 3, c)) return true;
    out.model = c.model;
    out.inlier = c.flags;
    out.threshold = c.limit;
    Measure(*p.matches, c.flags, c.residuals, p.g, out);
    return true;
}

// The change of scale a view's correction makes from its middle to its
// side or its top (see kMaxPoseSlant); infinite beyond 45 degrees.
double Slant(const Keystone& k, double width, double height) {
    const double yaw = std::abs(k.yawDegrees), pitch = std::abs(k.pitchDegrees);
    if (!(yaw < 45 && pitch < 45 && k.focal > 0)) return INFINITY;
    return std::max(std::tan(yaw * kDegree) * width, std::tan(pitch * kDegree) * height) / 2 /
           k.focal;
}

// The result of a consensus; false when its keystone is too steep: beyond
// kMaxKeystoneDegrees between the views, or from the cameras' pose beyond
// kMaxPoseSlant in either view.
bool Settled(const tkeystoneinput& in, const tgeometry& g, const tconsensus& c, bool fromPose,
             tkeystoneresult& out) {
    const double yaw = c.turns.yaw, pitch = c.turns.pitch;
    out = tkeystoneresult{};
    out.keystoneFixed = true;
    out.commonYawFixed = c.turns.common != 0;
    out.yawDegrees = yaw;
    out.pitchDegrees = pitch;
    out.commonYawDegrees = c.turns.common;
    out.commonRollFixed = c.turns.roll != 0;
    out.commonRollDegrees = c.turns.roll;
    out.left = LeftShare(c.turns, g.fl);
    out.right = RightShare(c.turns, g.fr);
    out.model = c.model;
    out.inlier = c.flags;
    out.threshold = c.limit;
    Measure(in.matches, c.flags, c.residuals, g, out);
    out.tooSteep = fromPose ? !(Slant(out.left, g.wl, g.hl) <= kMaxPoseSlant &&
                                Slant(out.right, g.wr, g.hr) <= kMaxPoseSlant)
                            : !(std::abs(yaw) <= kMaxKeystoneDegrees &&
                                std::abs(pitch) <= kMaxKeystoneDegrees);
    out.fitted = !out.tooSteep;
    return out.fitted;
}

} // namespace keystonefitting

using namespace keystonefitting;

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
    tconsensus pose;
    tprepared posed = p;
    const bool hasPose = PoseConsensus(posed, in, pose);
    // The model without keystone, or the pose's where it explains more.
    auto flatOrPose = [&]() {
        FitFlatWeighted(p, seed, flat, out);
        if (hasPose && PoseExplainsMore(in, posed.g, pose, out.inlier))
            return Settled(in, posed.g, pose, true, out);
        return true;
    };

    double yaw = 0, pitch = 0;
    std::vector<char> flags = LinearRansac<5>(p, seed, yaw, pitch);
    if (flags.empty()) return flatOrPose();
    // A linear guess far beyond any refusal is no start: start level.
    if (!(std::abs(yaw) < 4 * kMaxKeystoneDegrees && std::abs(pitch) < 4 * kMaxKeystoneDegrees))
        yaw = pitch = 0;

    tconsensus c;
    c.flags = std::move(flags);
    c.turns.yaw = yaw;
    c.turns.pitch = pitch;
    double keystoneErrors[2] = {INFINITY, INFINITY};
    if (!Consensus(p, kYawPitch, kMinKeystoneInliers, c) ||
        !TurnsAreFixed<5>(p, c.flags, c.residuals, nullptr, keystoneErrors) ||
        // A keystone within its noise is no keystone: the pair is left
        // uncorrected rather than bent by chance.
        (std::abs(c.turns.yaw) < kKeystoneSignificance * keystoneErrors[0] &&
         std::abs(c.turns.pitch) < kKeystoneSignificance * keystoneErrors[1]))
        return flatOrPose();
    // The common yaw, from the keystone's consensus; kept where the matches
    // fix it and it stays within the limit of a keystone.
    // A wrong match that lands within the threshold has any horizontal
    // disparity, and the common yaw's term grows with it: only disparities
    // near those of the keystone's inliers may take part.
    tprepared pc = p;
    pc.allowed = PlausibleDisparities(in.matches, c.flags, std::max(g.wl, g.wr));
    tconsensus common = c;
    for (size_t i = 0; i < common.flags.size(); ++i)
        if (!pc.allowed[i]) common.flags[i] = 0;
    const bool cok = Consensus(pc, kYawPitch | kCommonYaw, kMinKeystoneInliers, common);
    double commonError = INFINITY;
    if (cok && std::abs(common.turns.common) <= kMaxKeystoneDegrees &&
        TurnsAreFixed<6>(pc, common.flags, common.residuals, &commonError) &&
        std::abs(common.turns.common) >= kCommonSignificance * commonError)
        c = std::move(common);
    if (in.commonRoll) {
        // The common roll with the common yaw, each kept where it stands out
        // of its noise; the roll alone again where only it does.
        auto fitWith = [&](unsigned mask, tconsensus& t, double* errors) {
            for (size_t i = 0; i < t.flags.size(); ++i)
                if (!pc.allowed[i]) t.flags[i] = 0;
            if (!(mask & kCommonYaw)) t.turns.common = 0;
            return Consensus(pc, mask, kMinKeystoneInliers, t) &&
                   std::abs(t.turns.roll) <= kMaxKeystoneDegrees &&
                   std::abs(t.turns.common) <= kMaxKeystoneDegrees &&
                   TurnsAreFixed<7>(pc, t.flags, t.residuals, errors);
        };
        auto stands = [](double value, double error) {
            return std::abs(value) >= kCommonSignificance * error;
        };
        // A roll this small is within what the turn and the disparities of
        // an ordinary pair trade between them: it is left to the turn.
        auto rollStands = [&](double value, double error) {
            return stands(value, error) && std::abs(value) >= kMinCommonRollDegrees;
        };
        tconsensus both = c;
        double errors[2] = {INFINITY, INFINITY};
        if (fitWith(kYawPitch | kCommonYaw | kCommonRoll, both, errors) &&
            rollStands(both.turns.roll, errors[1])) {
            if (stands(both.turns.common, errors[0])) {
                c = std::move(both);
            } else {
                tconsensus rolled = c;
                if (fitWith(kYawPitch | kCommonRoll, rolled, errors) &&
                    rollStands(rolled.turns.roll, errors[1]))
                    c = std::move(rolled);
            }
        }
    }
    if (hasPose && PoseExplainsMore(in, posed.g, pose, c.flags))
        return Settled(in, posed.g, pose, true, out);
    return Settled(in, g, c, false, out);
}

bool KeystoneResidual(const tkeystoneresult& fit, const tkeystoneinput& in, const tpointmatch& m,
                      double& residual) {
    const Homography hl = RollAbout(fit.commonRollDegrees, in.leftWidth, in.leftHeight) *
                          KeystoneHomography(fit.left, in.leftWidth, in.leftHeight);
    const Homography hr = RollAbout(fit.commonRollDegrees, in.rightWidth, in.rightHeight) *
                          KeystoneHomography(fit.right, in.rightWidth, in.rightHeight);
    tpointmatch c;
    if (!hl.Map(m.xl, m.yl, c.xl, c.yl) || !hr.Map(m.xr, m.yr, c.xr, c.yr)) return false;
    residual = fit.model.Residual(c);
    return true;
}
