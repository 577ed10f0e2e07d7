// A band of a picture's rows as a view of its own, sharing its pixels.
#pragma once

#include "engine/imageview.h"

// The rows [y, y + rows) of `v`.
inline ImageView Rows(const ImageView& v, int y, int rows) {
    ImageView w = v;
    w.data = v.Row(y);
    w.height = rows;
    return w;
}
