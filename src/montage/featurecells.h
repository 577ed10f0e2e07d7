// Features found cell by cell on a reduced copy of a view: a grid over the
// picture, a lower contrast threshold where a cell finds too few, and a cap
// on each cell so that one strongly textured object cannot take them all.
#pragma once

#include "montage/featurematch.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

struct tfeatures {
    std::vector<cv::KeyPoint> keys;
    cv::Mat descriptors;
};

// The grid of cells over a picture of `size` pixels.
struct tcells {
    int across = 1;
    int down = 1;
    cv::Size size;

    int Count() const { return across * down; }
    int Column(double x) const {
        return std::clamp(int(std::floor(x * across / std::max(1, size.width))), 0, across - 1);
    }
    int Row(double y) const {
        return std::clamp(int(std::floor(y * down / std::max(1, size.height))), 0, down - 1);
    }
    int Of(double x, double y) const { return Row(y) * across + Column(x); }
    // Columns i0..i1 of rows j0..j1.
    cv::Rect Span(int i0, int i1, int j0, int j1) const {
        const int x0 = i0 * size.width / across, x1 = (i1 + 1) * size.width / across;
        const int y0 = j0 * size.height / down, y1 = (j1 + 1) * size.height / down;
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// The grid of `o` over a picture of `size` pixels.
tcells Cells(const tmatchoptions& o, cv::Size size);

// A picture in 8-bit grey reduced by `factor` (area averaging), or the
// picture itself when `factor` is 1 or less.
cv::Mat ReducedCopy(const cv::Mat& grey, double factor);
// The features of a reduced copy, in its pixels.
tfeatures DetectReduced(const cv::Mat& small, const tmatchoptions& o, int& poorCells);
