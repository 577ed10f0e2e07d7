// The keystone correction of a view: its projective matrix, the mapping of
// points through it and the bilinear resampling of the picture.
#include "engine/perspective.h"

#include "engine/transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

bool Finite(const Homography& h) {
    for (const auto& row : h.m)
        for (double v : row)
            if (!std::isfinite(v)) return false;
    return true;
}

// The four channels of a pixel word in 16-bit lanes.
inline std::uint64_t Spread(std::uint32_t p) {
    std::uint64_t v = p;
    v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
    v = (v | (v << 8)) & 0x00FF00FF00FF00FFull;
    return v;
}

inline std::uint32_t Gather(std::uint64_t v) {
    v &= 0x00FF00FF00FF00FFull;
    v = (v | (v >> 8)) & 0x0000FFFF0000FFFFull;
    v = (v | (v >> 16)) & 0x00000000FFFFFFFFull;
    return std::uint32_t(v);
}

// Weights in 128ths of a pixel: each lane stays below 2^16 at every step. The
// shift moves each lane's low bits into the top of the lane below: the mask
// clears them before the result is mixed again.
inline std::uint64_t Mix(std::uint64_t a, std::uint64_t b, std::uint64_t w) {
    return (a * (128 - w) + b * w + 0x0040004000400040ull) >> 7 & 0x00FF00FF00FF00FFull;
}

void WarpRows(const ImageView& src, const ImageView& dst, const Homography& h,
              std::uint32_t background, int y0, int y1) {
    const double maxX = src.width - 1, maxY = src.height - 1;
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* out = dst.Row(y);
        for (int x = 0; x < dst.width; ++x) {
            const double w = h.m[2][0] * x + h.m[2][1] * y + h.m[2][2];
            std::uint32_t pixel = background;
            if (w > 0) {
                const double sx = (h.m[0][0] * x + h.m[0][1] * y + h.m[0][2]) / w;
                const double sy = (h.m[1][0] * x + h.m[1][1] * y + h.m[1][2]) / w;
                // Half a pixel beyond the outer pixels' centres still shows them.
                if (sx >= -0.5 && sx < maxX + 0.5 && sy >= -0.5 && sy < maxY + 0.5) {
                    const double cx = std::clamp(sx, 0.0, maxX), cy = std::clamp(sy, 0.0, maxY);
                    const int ix = int(cx), iy = int(cy);
                    const int jx = std::min(ix + 1, src.width - 1);
                    const int jy = std::min(iy + 1, src.height - 1);
                    const std::uint64_t wx = std::uint64_t(std::lround((cx - ix) * 128));
                    const std::uint64_t wy = std::uint64_t(std::lround((cy - iy) * 128));
                    const std::uint64_t top =
                        Mix(Spread(src.Pixel(ix, iy)), Spread(src.Pixel(jx, iy)), wx);
                    const std::uint64_t bottom =
                        Mix(Spread(src.Pixel(ix, jy)), Spread(src.Pixel(jx, jy)), wx);
                    pixel = Gather(Mix(top, bottom, wy));
                }
            }
            std::memcpy(out + std::ptrdiff_t(x) * 4, &pixel, 4);
        }
    }
}

} // namespace

bool Homography::Map(double x, double y, double& X, double& Y) const {
    const double w = m[2][0] * x + m[2][1] * y + m[2][2];
    if (!(w > 0)) return false;
    const double u = (m[0][0] * x + m[0][1] * y + m[0][2]) / w;
    const double v = (m[1][0] * x + m[1][1] * y + m[1][2]) / w;
    if (!std::isfinite(u) || !std::isfinite(v)) return false;
    X = u;
    Y = v;
    return true;
}

Homography Homography::Inverse(bool* ok) const {
    const auto& a = m;
    Homography r;
    const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const double c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    double largest = 0;
    for (const auto& row : a)
        for (double v : row) largest = std::max(largest, std::abs(v));
    if (!Finite(*this) || !(std::abs(det) > 1e-12 * largest * largest * largest)) {
        if (ok) *ok = false;
        return Homography{};
    }
    r.m[0][0] = c00 / det;
    r.m[1][0] = c01 / det;
    r.m[2][0] = c02 / det;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
    if (ok) *ok = Finite(r);
    return Finite(r) ? r : Homography{};
}

Homography Homography::operator*(const Homography& o) const {
    Homography r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += m[i][k] * o.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

Homography KeystoneHomography(const Keystone& k, double width, double height) {
    const double f = k.focal;
    if (k.IsNone() || !(f > 0) || !std::isfinite(f) || !std::isfinite(k.yawDegrees) ||
        !std::isfinite(k.pitchDegrees))
        return Homography{};
    const double cx = width / 2, cy = height / 2;
    const double b = k.yawDegrees * kPi / 180, a = k.pitchDegrees * kPi / 180;
    Homography K, Kinv, Ry, Rx;
    K.m[0][0] = f, K.m[0][2] = cx, K.m[1][1] = f, K.m[1][2] = cy;
    Kinv.m[0][0] = 1 / f, Kinv.m[0][2] = -cx / f, Kinv.m[1][1] = 1 / f, Kinv.m[1][2] = -cy / f;
    Ry.m[0][0] = std::cos(b), Ry.m[0][2] = std::sin(b);
    Ry.m[2][0] = -std::sin(b), Ry.m[2][2] = std::cos(b);
    Rx.m[1][1] = std::cos(a), Rx.m[1][2] = -std::sin(a);
    Rx.m[2][1] = std::sin(a), Rx.m[2][2] = std::cos(a);
    Homography h = K * Rx * Ry * Kinv;
    double X = cx, Y = cy;
    if (!h.Map(cx, cy, X, Y)) return Homography{};
    Homography T;
    T.m[0][2] = cx - X;
    T.m[1][2] = cy - Y;
    h = T * h;
    return Finite(h) ? h : Homography{};
}

double DefaultFocal(int width, int height) {
    return 1.2 * std::max(width, height);
}

void WarpPerspective(const ImageView& src, const ImageView& dst, const Homography& dstToSrc,
                     std::uint32_t background) {
    if (dst.Empty() || !dst.Is32()) return;
    if (src.Empty() || !src.Is32() || !Finite(dstToSrc)) {
        // Nothing of the picture shows: the whole destination is background.
        for (int y = 0; y < dst.height; ++y)
            for (int x = 0; x < dst.width; ++x)
                std::memcpy(dst.Row(y) + std::ptrdiff_t(x) * 4, &background, 4);
        return;
    }
    const int rows = dst.height;
    const int threads = std::min(EngineThreads(), std::max(1, rows / 64));
    const int band = (rows + threads - 1) / threads;
    std::vector<std::thread> pool;
    std::vector<char> started(size_t(threads), 0);
    for (int t = 1; t < threads; ++t) {
        const int y0 = t * band, y1 = std::min(rows, y0 + band);
        if (y0 >= y1) {
            started[size_t(t)] = 1;
            continue;
        }
        try {
            pool.emplace_back([&, y0, y1] { WarpRows(src, dst, dstToSrc, background, y0, y1); });
            started[size_t(t)] = 1;
        } catch (...) {
        }
    }
    WarpRows(src, dst, dstToSrc, background, 0, std::min(rows, band));
    for (auto& th : pool) th.join();
    // A band whose thread could not start is drawn here.
    for (int t = 1; t < threads; ++t)
        if (!started[size_t(t)])
            WarpRows(src, dst, dstToSrc, background, t * band, std::min(rows, (t + 1) * band));
}
