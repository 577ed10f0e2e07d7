// Column and row halving by averaging pairs: (a + b + 1) / 2 rounds halves up.
#include "engine/halfsize.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// cols shrinks to the room left in dst after x0, so an x0 at or past dst's width writes nothing
// yet returns true; each channel byte is averaged separately, e.g. 10 and 13 give (23 + 1) >> 1 =
// 12.
bool HalveColumnsInto(const ImageView& src, const ImageView& dst, int x0) {
    if (src.Empty() || dst.Empty() || src.format != dst.format || x0 < 0) return false;
    const int bpp = BytesPerPixel(src.format);
    const int cols = std::min(src.width / 2, dst.width - x0);
    const int rows = std::min(src.height, dst.height);
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* s = src.Row(y);
        std::uint8_t* d = dst.Row(y) + std::ptrdiff_t(x0) * bpp;
        for (int i = 0; i < cols; ++i, s += 2 * bpp, d += bpp)
            for (int c = 0; c < bpp; ++c) d[c] = std::uint8_t((s[c] + s[c + bpp] + 1) >> 1);
    }
    return true;
}

// Rows 2j and 2j + 1 of src feed output row y0 + j, each over the narrower image's width in bytes,
// so a wider dst keeps its own pixels beyond it.
bool HalveRowsInto(const ImageView& src, const ImageView& dst, int y0) {
    if (src.Empty() || dst.Empty() || src.format != dst.format || y0 < 0) return false;
    const int bpp = BytesPerPixel(src.format);
    const int rows = std::min(src.height / 2, dst.height - y0);
    const int bytes = std::min(src.width, dst.width) * bpp;
    for (int j = 0; j < rows; ++j) {
        const std::uint8_t* a = src.Row(2 * j);
        const std::uint8_t* b = src.Row(2 * j + 1);
        std::uint8_t* d = dst.Row(y0 + j);
        for (int k = 0; k < bytes; ++k) d[k] = std::uint8_t((a[k] + b[k] + 1) >> 1);
    }
    return true;
}

namespace {

// One source column (or row) and the share of it an output one covers.
struct tshare {
    int index;
    std::uint32_t weight;
};

// For outputs [first, last) of n over a source of w (all n by default): the
// sources each covers and how much, in units of 1/n of a source pixel, so an
// output's weights add up to w. shares[i - first] is output i's.
std::vector<std::vector<tshare>> Shares(int w, int n, int first = 0, int last = -1) {
    // For w = 5 and n = 2, output 0 spans 0 to 5 in halves and takes sources 0, 1, 2 with weights
    // 2, 2, 1; output 1 spans 5 to 10 and takes 2, 3, 4 with weights 1, 2, 2; each adds to 5.
    // 64-bit products keep i × w from overflowing.
    if (last < 0) last = n;
    std::vector<std::vector<tshare>> shares(static_cast<std::size_t>(last - first));
    for (int i = first; i < last; ++i) {
        const std::int64_t from = std::int64_t(i) * w, to = std::int64_t(i + 1) * w;
        for (std::int64_t k = from / n; k < w && k * n < to; ++k) {
            const std::int64_t overlap = std::min(to, (k + 1) * n) - std::max(from, k * n);
            if (overlap > 0)
                shares[std::size_t(i - first)].push_back({int(k), std::uint32_t(overlap)});
        }
    }
    return shares;
}

} // namespace

bool ShrinkColumnsInto(const ImageView& src, const ImageView& dst, int x0, int cols) {
    if (src.Empty() || dst.Empty() || src.format != dst.format || x0 < 0 || cols < 1 ||
        cols > dst.width - x0)
        return false;
    // The exact halving case takes the pair-average path, which gives the same bytes at less cost.
    if (src.width == 2 * cols) return HalveColumnsInto(src, dst, x0);
    const int bpp = BytesPerPixel(src.format);
    const int rows = std::min(src.height, dst.height);
    const auto shares = Shares(src.width, cols);
    // 255 × w stays far below 2^32 for any width a picture can have here.
    const std::uint32_t total = std::uint32_t(src.width);
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* s = src.Row(y);
        std::uint8_t* d = dst.Row(y) + std::ptrdiff_t(x0) * bpp;
        for (int i = 0; i < cols; ++i, d += bpp)
            for (int c = 0; c < bpp; ++c) {
                // Starting from half the total rounds the weighted sum to nearest; with w = 5,
                // values 10, 20, 30 under weights 2, 2, 1 give (2 + 90) / 5 = 18.
                std::uint64_t sum = total / 2;
                for (const tshare& sh : shares[std::size_t(i)])
                    sum += std::uint64_t(s[std::ptrdiff_t(sh.index) * bpp + c]) * sh.weight;
                d[c] = std::uint8_t(sum / total);
            }
    }
    return true;
}

bool ShrinkRowsInto(const ImageView& src, const ImageView& dst, int y0, int rows) {
    // The halving shortcut is taken only when the rows fit in dst; otherwise the part path runs
    // over the whole source as its one part and makes every check itself.
    if (src.height == 2 * rows && !src.Empty() && rows <= dst.height - y0)
        return HalveRowsInto(src, dst, y0);
    return ShrinkRowsPartInto(src, 0, src.height, dst, y0, rows, 0, rows);
}

void ShrinkRowsNeeded(int srcHeight, int rows, int from, int to, int& first, int& last) {
    // first rounds down and last rounds up, clamped to the source height; for 5 rows shrunk to 2,
    // outputs [1, 2) need source rows [2, 5).
    first = int(std::int64_t(from) * srcHeight / rows);
    last = int(std::min<std::int64_t>(srcHeight, (std::int64_t(to) * srcHeight + rows - 1) / rows));
}

bool ShrinkRowsPartInto(const ImageView& part, int partRow, int srcHeight, const ImageView& dst,
                        int y0, int rows, int from, int to) {
    if (part.Empty() || dst.Empty() || part.format != dst.format || y0 < 0 || rows < 1 ||
        rows > dst.height - y0 || from < 0 || to > rows || from >= to)
        return false;
    int need0 = 0, need1 = 0;
    ShrinkRowsNeeded(srcHeight, rows, from, to, need0, need1);
    // The part must hold every source row those outputs draw from, since rows are read at sh.index
    // − partRow.
    if (need0 < partRow || need1 > partRow + part.height) return false;
    const int bpp = BytesPerPixel(part.format);
    const int bytes = std::min(part.width, dst.width) * bpp;
    // Shares are built only for the outputs asked for, so each part call costs only its own rows.
    const auto shares = Shares(srcHeight, rows, from, to);
    const std::uint64_t total = std::uint64_t(srcHeight);
    std::vector<std::uint64_t> sum(static_cast<std::size_t>(bytes));
    for (int j = from; j < to; ++j) {
        // One running sum per byte of the row, reset to half the total before each output row, so
        // rounding matches ShrinkColumnsInto.
        std::fill(sum.begin(), sum.end(), total / 2);
        for (const tshare& sh : shares[std::size_t(j - from)]) {
            const std::uint8_t* s = part.Row(sh.index - partRow);
            for (int k = 0; k < bytes; ++k) sum[std::size_t(k)] += std::uint64_t(s[k]) * sh.weight;
        }
        std::uint8_t* d = dst.Row(y0 + j);
        for (int k = 0; k < bytes; ++k) d[k] = std::uint8_t(sum[std::size_t(k)] / total);
    }
    return true;
}
