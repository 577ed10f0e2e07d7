// Halving a picture's width or height for the half-width side-by-side and
// half-height over-under frames of 3D televisions and players.
#pragma once

#include "engine/imageview.h"

// Writes src at half its width into dst at column x0: output column i is the
// average of source columns 2i and 2i + 1, channel by channel, halves rounded
// up; a last odd column is dropped. The rows written are min(src, dst)
// heights; columns beyond dst are not written. Formats must match (false
// otherwise, nothing written).
bool HalveColumnsInto(const ImageView& src, const ImageView& dst, int x0);

// The same over rows: output row j averages source rows 2j and 2j + 1,
// written into dst from row y0.
bool HalveRowsInto(const ImageView& src, const ImageView& dst, int y0);

// Writes src shrunk to `cols` columns into dst from column x0, each output
// column the average of the source columns it covers, weighted by how much of
// each it covers (output column i covers source [i·w/cols, (i+1)·w/cols) for a
// source w wide), rounded to nearest with halves up. A source exactly twice as
// wide as `cols` gives the bytes of HalveColumnsInto. This is how the two
// halves of a frame of odd width share it: W/2 and W − W/2 columns, nothing
// dropped. False when formats differ, `cols` < 1 or the columns do not fit.
bool ShrinkColumnsInto(const ImageView& src, const ImageView& dst, int x0, int cols);

// The same over rows: `rows` output rows written into dst from row y0.
bool ShrinkRowsInto(const ImageView& src, const ImageView& dst, int y0, int rows);

// Output rows [from, to) of ShrinkRowsInto over a source `srcHeight` tall of
// which `part` holds rows [partRow, partRow + part.height): the same bytes,
// for a source made a few rows at a time. False as ShrinkRowsInto, or when
// the part lacks a row those outputs cover (ShrinkRowsNeeded says which).
bool ShrinkRowsPartInto(const ImageView& part, int partRow, int srcHeight, const ImageView& dst,
                        int y0, int rows, int from, int to);

// The source rows [first, last) that output rows [from, to) of a shrink of
// `srcHeight` rows to `rows` cover.
void ShrinkRowsNeeded(int srcHeight, int rows, int from, int to, int& first, int& last);
