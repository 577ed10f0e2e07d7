// Rows of the outputs made in bands: a few rows of each view drawn at a
// time, and the same rows of every output composed from them.
#pragma once

#include "engine/anaglyphmix.h"
#include "engine/imageview.h"
#include "output/composition.h"

#include <cstdint>
#include <vector>

// Rows drawn and handed over at a time: a row of blocks of the tallest JPEG
// sampling, small enough to stay in the cache between drawing and
// compression.
constexpr int kBandChunkRows = 16;

// The kinds whose rows are made from the same rows of the two views: a view
// alone, the pairs side by side, the double stereo and the anaglyph.
bool KindMadeFromViewRows(int kind);

// A few rows of pixels, cleared when made.
struct trowchunk {
    std::vector<std::uint8_t> pixels;
    ImageView view;

    void Make(int width, PixelFormat format, int rows = kBandChunkRows);
    // The first n rows.
    ImageView Rows(int n) const;
    void Clear(int n);
};

// Rows of the output of `c` made from the same n rows of the left and right
// cells: one of the cells itself, or composed in `own` (output wide, made
// by Make and never written outside the cells, so the bands between the
// cells stay black) side by side or mixed as the anaglyph by `method`.
ImageView ComposeOutputRows(const tcomposition& c, AnaglyphMethod method, const ImageView& left,
                            const ImageView& right, trowchunk& own);
