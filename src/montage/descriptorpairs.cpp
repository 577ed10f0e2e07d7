// The nearest descriptors of each view's features among the other view's,
// both ways, from one computation of every distance between them.
#include "montage/descriptorpairs.h"

#include "engine/parallel.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#define ORVANEL_PAIRS_X86 1
#endif

int tneighbours::Count(int row) const {
    const int* i = Indices(row);
    int n = 0;
    while (n < k && i[n] >= 0) ++n;
    return n;
}

namespace {

// The integer lanes take 16 values at a time; the rows are padded with
// zeros, which add nothing to a sum.
constexpr int kLanes = 16;

// A row of whole numbers from 0 to 255: its squared differences add up to at
// most 128 × 255² = 8 323 200 for a 128-value descriptor, below 2^24, so the
// float sums of any order of addition are exact. Longer rows take the float
// way, where the sums fit in an int as well.
bool WholeBytes(const tdescriptorrows& d) {
    if (d.cols > 256) return false;
    for (int i = 0; i < d.rows; ++i) {
        const float* r = d.Row(i);
        for (int j = 0; j < d.cols; ++j)
            if (!(r[j] >= 0 && r[j] <= 255 && r[j] == std::floor(r[j]))) return false;
    }
    return true;
}

struct twholerows {
    std::vector<std::int16_t> values;
    int padded = 0;
    const std::int16_t* Row(int i) const { return values.data() + std::size_t(i) * padded; }
};

twholerows ToWhole(const tdescriptorrows& d) {
    twholerows w;
    w.padded = (d.cols + kLanes - 1) / kLanes * kLanes;
    w.values.assign(std::size_t(d.rows) * std::size_t(w.padded), 0);
    for (int i = 0; i < d.rows; ++i) {
        const float* r = d.Row(i);
        std::int16_t* o = w.values.data() + std::size_t(i) * w.padded;
        for (int j = 0; j < d.cols; ++j) o[j] = std::int16_t(r[j]);
    }
    return w;
}

#if !defined(ORVANEL_PAIRS_X86)
// Squared distances of row `a` to every row of `b`, into `out`.
void WholeSumsPlain(const std::int16_t* a, const twholerows& b, int rows, int* out) {
    for (int j = 0; j < rows; ++j) {
        const std::int16_t* r = b.Row(j);
        int s = 0;
        for (int c = 0; c < b.padded; ++c) {
            const int d = int(a[c]) - int(r[c]);
            s += d * d;
        }
        out[j] = s;
    }
}
#else
// A difference is within ±255 and its square within 65 025: a pair of them
// adds up to at most 130 050 in each 32-bit lane.
__attribute__((target("avx2"))) void WholeSumsAvx2(const std::int16_t* a, const twholerows& b,
                                                   int rows, int* out) {
    for (int j = 0; j < rows; ++j) {
        const std::int16_t* r = b.Row(j);
        __m256i acc = _mm256_setzero_si256();
        for (int c = 0; c < b.padded; c += kLanes) {
            const __m256i d =
                _mm256_sub_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + c)),
                                 _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + c)));
            acc = _mm256_add_epi32(acc, _mm256_madd_epi16(d, d));
        }
        __m128i s = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
        s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
        s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
        out[j] = _mm_cvtsi128_si32(s);
    }
}

void WholeSumsSse2(const std::int16_t* a, const twholerows& b, int rows, int* out) {
    for (int j = 0; j < rows; ++j) {
        const std::int16_t* r = b.Row(j);
        __m128i acc = _mm_setzero_si128();
        for (int c = 0; c < b.padded; c += 8) {
            const __m128i d =
                _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + c)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + c)));
            acc = _mm_add_epi32(acc, _mm_madd_epi16(d, d));
        }
        acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(1, 0, 3, 2)));
        acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(2, 3, 0, 1)));
        out[j] = _mm_cvtsi128_si32(acc);
    }
}
#endif

void WholeSums(const std::int16_t* a, const twholerows& b, int rows, int* out) {
#if defined(ORVANEL_PAIRS_X86)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        WholeSumsAvx2(a, b, rows, out);
    else
        WholeSumsSse2(a, b, rows, out);
#else
    WholeSumsPlain(a, b, rows, out);
#endif
}

// A list of the k nearest, kept in the order of (distance, index). Indices
// arrive in increasing order, so a newcomer passes an entry at its own
// distance only when that entry is further. The squared sum beside each
// distance lets a newcomer whose sum is larger than the last one's be turned
// away without its square root: it cannot be nearer.
struct tlist {
    float* distance;
    int* sum;
    int* index;
};

inline void Offer(const tlist& l, int k, int sum, int index) {
    if (sum >= l.sum[k - 1]) return;
    const float d = std::sqrt(float(sum));
    if (!(d < l.distance[k - 1])) return;
    int p = k - 2;
    for (; p >= 0 && l.distance[p] > d; --p) {
        l.distance[p + 1] = l.distance[p];
        l.sum[p + 1] = l.sum[p];
        l.index[p + 1] = l.index[p];
    }
    l.distance[p + 1] = d;
    l.sum[p + 1] = sum;
    l.index[p + 1] = index;
}

// Lists of k for `rows` rows, empty.
struct tlists {
    int k = 0;
    std::vector<float> distance;
    std::vector<int> sum;
    std::vector<int> index;

    tlists(int rows, int count)
        : k(count), distance(std::size_t(rows) * count, FLT_MAX),
          sum(std::size_t(rows) * count, INT_MAX), index(std::size_t(rows) * count, -1) {}
    tlist At(int row) {
        const std::size_t o = std::size_t(row) * std::size_t(k);
        return {distance.data() + o, sum.data() + o, index.data() + o};
    }
};

// Squared sums in float, for rows that are not whole bytes: the lists then
// compare their distances alone.
void FloatSums(const float* a, const tdescriptorrows& b, std::vector<float>& out) {
    for (int j = 0; j < b.rows; ++j) {
        const float* r = b.Row(j);
        float s = 0;
        for (int c = 0; c < b.cols; ++c) {
            const float d = a[c] - r[c];
            s += d * d;
        }
        out[std::size_t(j)] = s;
    }
}

inline void OfferFloat(const tlist& l, int k, float squared, int index) {
    const float d = std::sqrt(squared);
    if (!(d < l.distance[k - 1])) return;
    int p = k - 2;
    for (; p >= 0 && l.distance[p] > d; --p) {
        l.distance[p + 1] = l.distance[p];
        l.index[p + 1] = l.index[p];
    }
    l.distance[p + 1] = d;
    l.index[p + 1] = index;
}

// The first k of two lists of one row, the first list's entries before the
// second's at the same distance (its indices are the lower ones); `scratch`
// holds k entries.
void Merge(const tlist& into, const tlist& other, int k, tlists& scratch) {
    const tlist out = scratch.At(0);
    int p = 0, q = 0;
    for (int n = 0; n < k; ++n) {
        const bool first =
            q >= k || other.index[q] < 0 || (p < k && into.distance[p] <= other.distance[q]);
        const tlist& from = first ? into : other;
        const int at = first ? p++ : q++;
        out.distance[n] = from.distance[at];
        out.sum[n] = from.sum[at];
        out.index[n] = from.index[at];
    }
    std::copy(out.distance, out.distance + k, into.distance);
    std::copy(out.sum, out.sum + k, into.sum);
    std::copy(out.index, out.index + k, into.index);
}

void Publish(const tlists& from, tneighbours& to) {
    to.k = from.k;
    to.index = from.index;
    to.distance = from.distance;
}

} // namespace

void NearestBothWays(const tdescriptorrows& a, const tdescriptorrows& b, int k, int threads,
                     tneighbours& forward, tneighbours& backward) {
    k = std::max(1, k);
    tlists fwd(a.rows, k);
    threads = std::clamp(threads, 1, std::max(1, a.rows));
    std::vector<tlists> back(std::size_t(threads), tlists(b.rows, k));
    if (a.rows > 0 && b.rows > 0 && a.cols == b.cols) {
        const bool whole = WholeBytes(a) && WholeBytes(b);
        twholerows wa, wb;
        if (whole) {
            wa = ToWhole(a);
            wb = ToWhole(b);
        }
        // Each thread takes a run of a's rows: its own backward lists see
        // them in increasing order, and the runs merge in order after.
        ParallelFor(threads, threads, [&](int t) {
            const int from = int(std::int64_t(a.rows) * t / threads);
            const int to = int(std::int64_t(a.rows) * (t + 1) / threads);
            tlists& mine = back[std::size_t(t)];
            std::vector<int> sums(std::size_t(b.rows));
            std::vector<float> squares(whole ? 0 : std::size_t(b.rows));
            for (int i = from; i < to; ++i) {
                const tlist f = fwd.At(i);
                if (whole) {
                    WholeSums(wa.Row(i), wb, b.rows, sums.data());
                    for (int j = 0; j < b.rows; ++j) {
                        Offer(f, k, sums[std::size_t(j)], j);
                        Offer(mine.At(j), k, sums[std::size_t(j)], i);
                    }
                } else {
                    FloatSums(a.Row(i), b, squares);
                    for (int j = 0; j < b.rows; ++j) {
                        OfferFloat(f, k, squares[std::size_t(j)], j);
                        OfferFloat(mine.At(j), k, squares[std::size_t(j)], i);
                    }
                }
            }
        });
        tlists scratch(1, k);
        for (int t = 1; t < threads; ++t)
            for (int j = 0; j < b.rows; ++j)
                Merge(back[0].At(j), back[std::size_t(t)].At(j), k, scratch);
    }
    Publish(fwd, forward);
    Publish(back[0], backward);
}
