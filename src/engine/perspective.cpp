// The keystone correction of a view: its projective matrix, the mapping of
// points through it and the bilinear resampling of the picture.
#include "engine/perspective.h"

#include "engine/parallel.h"
#include "engine/transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif
#if defined(__SSE4_1__) && defined(__GNUC__)
#include <immintrin.h>
#define ORVANEL_WARP_AVX2 1
#endif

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
    return ((a * (128 - w) + b * w + 0x0040004000400040ull) >> 7) & 0x00FF00FF00FF00FFull;
}

// Positions are fixed point, 2^32 to the pixel; a sample at P lies
// (P + 2^24) >> 25 128ths of a pixel from the picture's first column (or
// row): its pixel in the high bits, its weight in the low 7 (a weight that
// rounds to 128 is the next pixel at 0).
constexpr double kOne = 4294967296.0;
constexpr std::int64_t kRoundTo128ths = std::int64_t(1) << 24;
constexpr int kTo128ths = 25;
// Beyond this distance from the picture every point is outside: the position
// keeps its 2^32 fraction in 64 bits.
constexpr double kFar = 16777216.0;
// The longest run of pixels drawn from positions stepped along the parabola
// through three exactly mapped ones (its start, middle and end), and how far
// that parabola may stray from the exact map at the run's quarters, where it
// strays most (2^32 / 256: a 256th of a pixel; a projective map is so close
// to its parabola over a run that it then strays less than a 128th of a
// pixel anywhere). A run that strays more is drawn in halves.
constexpr int kRun = 256;
// A run along the picture's edge is drawn in pieces this long.
constexpr int kPiece = 16;
constexpr std::int64_t kStray = std::int64_t(1) << 24;

// Positions along a run: p at its first pixel, each step adding d, and d
// growing by dd at each step (the parabola's constant second difference).
struct tstep {
    std::int64_t p = 0, d = 0, dd = 0;
    // The position i steps on, as the steps reach it.
    std::int64_t At(std::int64_t i) const { return p + d * i + dd * (i * (i - 1) / 2); }
    void Next() {
        p += d;
        d += dd;
    }
};

// The parabola through p0 at 0, pm at m and pn at n (0 < m < n); false when
// its steps are out of all proportion (a matrix gone wild), the run then
// drawn in halves.
bool Parabola(std::int64_t p0, std::int64_t pm, std::int64_t pn, int m, int n, tstep& s) {
    const double c = (double(pn - p0) / n - double(pm - p0) / m) / (n - m);
    const double b = double(pm - p0) / m - c * m;
    // p(i) = p0 + b i + c i^2: the first step b + c, then 2 c more each time.
    if (!(std::abs(c) < 1e12) || !(std::abs(b) < 1e15)) return false;
    s.p = p0;
    s.d = std::int64_t(std::floor(b + c + 0.5));
    s.dd = std::int64_t(std::floor(2 * c + 0.5));
    return true;
}

// The least and greatest of n positions along a run.
void Span(const tstep& s, int n, std::int64_t& low, std::int64_t& high) {
    low = std::min(s.p, s.At(n - 1));
    high = std::max(s.p, s.At(n - 1));
    if (s.dd == 0) return;
    // The turn of the parabola: where the step d + dd (i - 1/2) changes sign.
    const double turn = 0.5 - double(s.d) / double(s.dd);
    if (!(turn > 0 && turn < n - 1)) return;
    for (const std::int64_t i : {std::int64_t(turn), std::int64_t(turn) + 1}) {
        low = std::min(low, s.At(i));
        high = std::max(high, s.At(i));
    }
}

#if defined(ORVANEL_WARP_AVX2)

#define WARP_AVX2 __attribute__((target("avx2")))

// A row's two neighbours mixed across by their weights: a*(127 - w) + b*w + a
// in 16-bit lanes, rounded to 128ths.
WARP_AVX2 inline __m256i AcrossAvx2(__m256i pair, __m256i weights, __m256i interleave,
                                    __m256i first, __m256i half) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(
            _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_shuffle_epi8(pair, interleave), weights),
                             _mm256_shuffle_epi8(pair, first)),
            half),
        7);
}

// Four pixels at a time on processors with the wider lanes: the positions
// stepped in 64-bit lanes, each pixel's two pairs of neighbours gathered in
// one read each, then the same integers as the two-pixel mix. Returns how
// many pixels it drew (a multiple of four).
WARP_AVX2 int InsideAvx2(std::uint8_t* out, const tstep& sx, const tstep& sy, int n,
                         const std::uint8_t* base, std::ptrdiff_t stride) {
    const int groups = n / 4;
    // Lane k holds the position k + 4j and its step to k + 4j + 4, which is
    // 4 d + dd (4 i + 6) and grows by 16 dd.
    __m256i px = _mm256_setr_epi64x(sx.At(0), sx.At(1), sx.At(2), sx.At(3));
    __m256i py = _mm256_setr_epi64x(sy.At(0), sy.At(1), sy.At(2), sy.At(3));
    __m256i qx = _mm256_setr_epi64x(4 * sx.d + 6 * sx.dd, 4 * sx.d + 10 * sx.dd,
                                    4 * sx.d + 14 * sx.dd, 4 * sx.d + 18 * sx.dd);
    __m256i qy = _mm256_setr_epi64x(4 * sy.d + 6 * sy.dd, 4 * sy.d + 10 * sy.dd,
                                    4 * sy.d + 14 * sy.dd, 4 * sy.d + 18 * sy.dd);
    const __m256i rx = _mm256_set1_epi64x(16 * sx.dd), ry = _mm256_set1_epi64x(16 * sy.dd);
    const __m256i round = _mm256_set1_epi64x(kRoundTo128ths);
    const __m256i low7 = _mm256_set1_epi64x(127);
    const __m256i strides = _mm256_set1_epi64x(stride);
    const __m256i interleave = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15));
    const __m256i first = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1));
    const __m256i spread =
        _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9));
    const __m256i half = _mm256_set1_epi16(64);
    const auto* rows = reinterpret_cast<const long long*>(base);
    const auto* below = reinterpret_cast<const long long*>(base + stride);
    for (int g = 0; g < groups; ++g) {
        const __m256i u = _mm256_srli_epi64(_mm256_add_epi64(px, round), kTo128ths);
        const __m256i v = _mm256_srli_epi64(_mm256_add_epi64(py, round), kTo128ths);
        // Row times stride (the row fits 32 bits, the stride is signed) plus
        // four bytes a column.
        const __m256i at = _mm256_add_epi64(_mm256_mul_epi32(_mm256_srli_epi64(v, 7), strides),
                                            _mm256_slli_epi64(_mm256_srli_epi64(u, 7), 2));
        const __m256i top = _mm256_i64gather_epi64(rows, at, 1);
        const __m256i bottom = _mm256_i64gather_epi64(below, at, 1);
        const __m256i wx = _mm256_and_si256(u, low7), wy = _mm256_and_si256(v, low7);
        const __m256i wxs = _mm256_shuffle_epi8(
            _mm256_or_si256(_mm256_slli_epi64(wx, 8), _mm256_sub_epi64(low7, wx)), spread);
        const __m256i wys = _mm256_shuffle_epi8(wy, spread);
        const __m256i t = AcrossAvx2(top, wxs, interleave, first, half);
        const __m256i d = AcrossAvx2(bottom, wxs, interleave, first, half);
        const __m256i r = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_add_epi16(_mm256_slli_epi16(t, 7),
                                              _mm256_mullo_epi16(_mm256_sub_epi16(d, t), wys)),
                             half),
            7);
        // Each half packs its two pixels into its low 8 bytes.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(r, r), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + std::ptrdiff_t(g) * 16),
                         _mm256_castsi256_si128(packed));
        px = _mm256_add_epi64(px, qx);
        py = _mm256_add_epi64(py, qy);
        qx = _mm256_add_epi64(qx, rx);
        qy = _mm256_add_epi64(qy, ry);
    }
    return groups * 4;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#undef WARP_AVX2
#endif

struct tsampler {
    const ImageView& src;
    const Homography& h;
    std::uint32_t background;
    std::int64_t lowX, highX, lowY, highY; // inside: low <= P < high
    int maxX, maxY;                        // in pixels

    tsampler(const ImageView& s, const Homography& m, std::uint32_t bg)
        : src(s), h(m), background(bg), maxX(s.width - 1), maxY(s.height - 1) {
        // Half a pixel beyond the outer pixels' centres still shows them.
        lowX = lowY = -(std::int64_t(1) << 31);
        highX = (std::int64_t(maxX) << 32) + (std::int64_t(1) << 31);
        highY = (std::int64_t(maxY) << 32) + (std::int64_t(1) << 31);
    }

    // The exact position of destination pixel (x, y); false where it goes to
    // or beyond the horizon, or far outside the picture.
    bool Exact(double x, double y, std::int64_t& px, std::int64_t& py) const {
        const double w = h.m[2][0] * x + h.m[2][1] * y + h.m[2][2];
        if (!(w > 0)) return false;
        const double sx = (h.m[0][0] * x + h.m[0][1] * y + h.m[0][2]) / w;
        const double sy = (h.m[1][0] * x + h.m[1][1] * y + h.m[1][2]) / w;
        if (!(std::abs(sx) < kFar) || !(std::abs(sy) < kFar)) return false;
        px = std::int64_t(std::floor(sx * kOne + 0.5));
        py = std::int64_t(std::floor(sy * kOne + 0.5));
        return true;
    }

    // Any position: the background outside, else the bilinear sample, the
    // pair of columns mixed first, then the pair of rows.
    std::uint32_t Sample(std::int64_t px, std::int64_t py) const {
        if (px < lowX || px >= highX || py < lowY || py >= highY) return background;
        const std::int64_t u = std::clamp<std::int64_t>((px + kRoundTo128ths) >> kTo128ths, 0,
                                                        std::int64_t(maxX) << 7);
        const std::int64_t v = std::clamp<std::int64_t>((py + kRoundTo128ths) >> kTo128ths, 0,
                                                        std::int64_t(maxY) << 7);
        const int ix = int(u >> 7), iy = int(v >> 7);
        const int jx = std::min(ix + 1, maxX), jy = std::min(iy + 1, maxY);
        const std::uint64_t wx = std::uint64_t(u & 127), wy = std::uint64_t(v & 127);
        const std::uint64_t top = Mix(Spread(src.Pixel(ix, iy)), Spread(src.Pixel(jx, iy)), wx);
        const std::uint64_t bottom = Mix(Spread(src.Pixel(ix, jy)), Spread(src.Pixel(jx, jy)), wx);
        return Gather(Mix(top, bottom, wy));
    }

    // n pixels from stepped positions, every sample and its right
    // and lower neighbours inside the picture: no test per pixel.
    void Inside(std::uint8_t* out, tstep sx, tstep sy, int n) const {
        const std::uint8_t* base = src.data;
        const std::ptrdiff_t stride = src.stride;
        auto at = [&](std::int64_t qx, std::int64_t qy, int& wx, int& wy) {
            const std::int64_t u = (qx + kRoundTo128ths) >> kTo128ths;
            const std::int64_t v = (qy + kRoundTo128ths) >> kTo128ths;
            wx = int(u & 127);
            wy = int(v & 127);
            return base + std::ptrdiff_t(v >> 7) * stride + std::ptrdiff_t(u >> 7) * 4;
        };
        int i = 0;
#if defined(ORVANEL_WARP_AVX2)
        if (n >= 4 && HasAvx2()) {
            i = InsideAvx2(out, sx, sy, n, base, stride);
            out += std::ptrdiff_t(i) * 4;
            n -= i;
            sx = {sx.At(i), sx.d + sx.dd * i, sx.dd};
            sy = {sy.At(i), sy.d + sy.dd * i, sy.dd};
            i = 0;
        }
#endif
#if defined(__SSE4_1__)
        // Two pixels at a time, each channel in a 16-bit lane: the columns by
        // a*(127 - w) + b*w + a, the rows by (t << 7) + (b - t)*w, the same
        // integers as Mix.
        const __m128i interleave =
            _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
        const __m128i first =
            _mm_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1);
        const __m128i spread = _mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3);
        const __m128i half = _mm_set1_epi16(64);
        auto two = [&](const std::uint8_t* a, const std::uint8_t* b, int wxa, int wya, int wxb,
                       int wyb) {
            const __m128i top =
                _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
            const __m128i bottom =
                _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + stride)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + stride)));
            const __m128i wx = _mm_shuffle_epi8(
                _mm_cvtsi32_si128((wxa << 8 | (127 - wxa)) | (wxb << 8 | (127 - wxb)) << 16),
                spread);
            const __m128i wy = _mm_shuffle_epi8(_mm_cvtsi32_si128(wya | wyb << 16), spread);
            auto across = [&](__m128i pair) {
                return _mm_srli_epi16(
                    _mm_add_epi16(
                        _mm_add_epi16(_mm_maddubs_epi16(_mm_shuffle_epi8(pair, interleave), wx),
                                      _mm_shuffle_epi8(pair, first)),
                        half),
                    7);
            };
            const __m128i t = across(top);
            const __m128i d = across(bottom);
            const __m128i r = _mm_srli_epi16(
                _mm_add_epi16(
                    _mm_add_epi16(_mm_slli_epi16(t, 7), _mm_mullo_epi16(_mm_sub_epi16(d, t), wy)),
                    half),
                7);
            return _mm_packus_epi16(r, r);
        };
        for (; i + 1 < n; i += 2) {
            int wxa, wya, wxb, wyb;
            const std::uint8_t* a = at(sx.p, sy.p, wxa, wya);
            sx.Next(), sy.Next();
            const std::uint8_t* b = at(sx.p, sy.p, wxb, wyb);
            sx.Next(), sy.Next();
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + std::ptrdiff_t(i) * 4),
                             two(a, b, wxa, wya, wxb, wyb));
        }
        if (i < n) {
            int wx, wy;
            const std::uint8_t* a = at(sx.p, sy.p, wx, wy);
            const int pixel = _mm_cvtsi128_si32(two(a, a, wx, wy, wx, wy));
            std::memcpy(out + std::ptrdiff_t(i) * 4, &pixel, 4);
        }
#else
        for (; i < n; ++i, sx.Next(), sy.Next()) {
            int wx, wy;
            const std::uint8_t* a = at(sx.p, sy.p, wx, wy);
            std::uint32_t p[4];
            std::memcpy(&p[0], a, 4);
            std::memcpy(&p[1], a + 4, 4);
            std::memcpy(&p[2], a + stride, 4);
            std::memcpy(&p[3], a + stride + 4, 4);
            const std::uint64_t top = Mix(Spread(p[0]), Spread(p[1]), std::uint64_t(wx));
            const std::uint64_t bottom = Mix(Spread(p[2]), Spread(p[3]), std::uint64_t(wx));
            const std::uint32_t pixel = Gather(Mix(top, bottom, std::uint64_t(wy)));
            std::memcpy(out + std::ptrdiff_t(i) * 4, &pixel, 4);
        }
#endif
    }

    // True when the sample at this position and its right and lower
    // neighbours lie inside the picture.
    bool Within(std::int64_t px, std::int64_t py) const {
        const std::int64_t u = (px + kRoundTo128ths) >> kTo128ths;
        const std::int64_t v = (py + kRoundTo128ths) >> kTo128ths;
        return u >= 0 && v >= 0 && u < (std::int64_t(maxX) << 7) && v < (std::int64_t(maxY) << 7);
    }

    // Pixels [x, x + n) of row y, the exact positions at x and x + n given
    // (a and b false where they are not points): stepped along the parabola
    // through them and the exact position halfway where it stays within
    // kStray of the exact positions at the quarters, else in halves; a
    // single pixel from its exact position.
    void Run(std::uint8_t* out, int x, int n, int y, bool a, std::int64_t ax, std::int64_t ay,
             bool b, std::int64_t bx, std::int64_t by) const {
        if (n == 1) {
            const std::uint32_t pixel = a ? Sample(ax, ay) : background;
            std::memcpy(out + std::ptrdiff_t(x) * 4, &pixel, 4);
            return;
        }
        std::int64_t mx = 0, my = 0;
        const int m = n / 2;
        const bool mid = Exact(x + m, y, mx, my);
        tstep sx, sy;
        if (a && b && mid && Parabola(ax, mx, bx, m, n, sx) && Parabola(ay, my, by, m, n, sy) &&
            Close(x, y, m / 2, sx, sy) && Close(x, y, (m + n) / 2, sx, sy)) {
            std::uint8_t* row = out + std::ptrdiff_t(x) * 4;
            std::int64_t lowX, highX, lowY, highY;
            Span(sx, n, lowX, highX);
            Span(sy, n, lowY, highY);
            if (src.width > 1 && src.height > 1 && Within(lowX, lowY) && Within(highX, highY)) {
                Inside(row, sx, sy, n);
            } else {
                // Along the picture's edge: pieces of kPiece pixels, each
                // drawn in groups where it lies inside, else one by one.
                for (int i = 0; i < n; i += kPiece) {
                    const int k = std::min(kPiece, n - i);
                    std::uint8_t* piece = row + std::ptrdiff_t(i) * 4;
                    Span(sx, k, lowX, highX);
                    Span(sy, k, lowY, highY);
                    if (src.width > 1 && src.height > 1 && Within(lowX, lowY) &&
                        Within(highX, highY)) {
                        Inside(piece, sx, sy, k);
                        sx = {sx.At(k), sx.d + sx.dd * k, sx.dd};
                        sy = {sy.At(k), sy.d + sy.dd * k, sy.dd};
                        continue;
                    }
                    for (int j = 0; j < k; ++j, sx.Next(), sy.Next()) {
                        const std::uint32_t pixel = Sample(sx.p, sy.p);
                        std::memcpy(piece + std::ptrdiff_t(j) * 4, &pixel, 4);
                    }
                }
            }
            return;
        }
        Run(out, x, m, y, a, ax, ay, mid, mx, my);
        Run(out, x + m, n - m, y, mid, mx, my, b, bx, by);
    }

    // True when the stepped position i pixels into the run from x stays
    // within kStray of the exact one.
    bool Close(int x, int y, int i, const tstep& sx, const tstep& sy) const {
        std::int64_t ex, ey;
        if (i <= 0) return true;
        return Exact(x + i, y, ex, ey) && std::abs(sx.At(i) - ex) <= kStray &&
               std::abs(sy.At(i) - ey) <= kStray;
    }
};

void WarpRows(const ImageView& src, const ImageView& dst, const Homography& h,
              std::uint32_t background, int y0, int y1) {
    const tsampler sampler(src, h, background);
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* out = dst.Row(y);
        // Each run's end is the next one's start: one exact position each.
        std::int64_t ax = 0, ay = 0, bx = 0, by = 0;
        bool a = sampler.Exact(0, y, ax, ay);
        for (int x = 0; x < dst.width; x += kRun) {
            const int n = std::min(kRun, dst.width - x);
            const bool b = sampler.Exact(x + n, y, bx, by);
            sampler.Run(out, x, n, y, a, ax, ay, b, bx, by);
            a = b, ax = bx, ay = by;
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
        !std::isfinite(k.pitchDegrees) || !std::isfinite(k.rollDegrees))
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
    Homography Rz;
    const double g = k.rollDegrees * kPi / 180;
    Rz.m[0][0] = std::cos(g), Rz.m[0][1] = -std::sin(g);
    Rz.m[1][0] = std::sin(g), Rz.m[1][1] = std::cos(g);
    Homography h = K * Rz * Rx * Ry * Kinv;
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
    ParallelRows(dst.height, 64,
                 [&](int y0, int y1) { WarpRows(src, dst, dstToSrc, background, y0, y1); });
}
