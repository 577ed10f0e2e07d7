// The rows of the outputs made in bands, composed from the views' rows.
#include "output/bandrows.h"

#include "core/stereokinds.h"

#include <cstring>

namespace {

// The cells of a side-by-side kind from left to right (true: the left view).
std::vector<bool> CellOrder(int kind) {
    // Crossed puts the right view in the first cell; double stereo repeats the left view on both
    // sides.
    switch (kind) {
    case KindCrossed:
        return {false, true};
    case KindParallel:
        return {true, false};
    case KindDouble:
        return {true, false, true};
    default:
        return {};
    }
}

} // namespace

bool KindMadeFromViewRows(int kind) {
    switch (kind) {
    case KindLeft:
    case KindRight:
    case KindCrossed:
    case KindParallel:
    case KindDouble:
    case KindAnaglyph:
        return true;
    default:
        return false;
    }
}

// Rows are packed with no padding: stride is width × bytes per pixel; every pixel starts at zero.
void trowchunk::Make(int width, PixelFormat format, int rows) {
    view.width = width;
    view.height = rows;
    view.format = format;
    view.stride = std::ptrdiff_t(width) * BytesPerPixel(format);
    pixels.assign(std::size_t(view.stride) * std::size_t(rows), 0);
    view.data = pixels.data();
}

// Shares the chunk's buffer; n must not exceed the rows made.
ImageView trowchunk::Rows(int n) const {
    ImageView v = view;
    v.height = n;
    return v;
}

// Only the first n rows are zeroed.
void trowchunk::Clear(int n) {
    std::memset(pixels.data(), 0, std::size_t(view.stride) * std::size_t(n));
}

ImageView ComposeOutputRows(const tcomposition& c, AnaglyphMethod method, const ImageView& left,
                            const ImageView& right, trowchunk& own) {
    // A view alone is returned as it is and `own` is not touched.
    if (c.kind == KindLeft) return left;
    if (c.kind == KindRight) return right;
    const int n = left.height;
    const ImageView picture = own.Rows(n);
    if (c.kind == KindAnaglyph) {
        MixAnaglyph(left, right, picture, method);
        return picture;
    }
    const int bpp = BytesPerPixel(left.format);
    const std::size_t cellBytes = std::size_t(left.width) * std::size_t(bpp);
    const std::vector<bool> cells = CellOrder(c.kind);
    // Cell k starts at k × (cell bytes + gap bytes): in BGR with 100-pixel cells and S 10, the
    // second cell starts at byte 330; the gap bytes are never written, so they keep Make's zeros.
    for (int y = 0; y < n; ++y)
        for (std::size_t k = 0; k < cells.size(); ++k)
            std::memcpy(picture.Row(y) + k * (cellBytes + std::size_t(c.S) * std::size_t(bpp)),
                        (cells[k] ? left : right).Row(y), cellBytes);
    return picture;
}
