// The nearest descriptors of each view's features among the other view's,
// both ways, from one computation of every distance between them.
#pragma once

#include <cstddef>
#include <vector>

// Descriptors as rows of `cols` floats, `stride` floats apart.
struct tdescriptorrows {
    const float* data = nullptr;
    int rows = 0;
    int cols = 0;
    std::size_t stride = 0;

    const float* Row(int i) const { return data + std::size_t(i) * stride; }
};

// Up to `k` neighbours of each row, nearest first; `index` -1 past the last
// (when the other side has fewer than `k` rows). Of neighbours at the same
// distance, the lower index comes first.
struct tneighbours {
    int k = 0;
    std::vector<int> index;      // rows × k
    std::vector<float> distance; // rows × k, Euclidean

    const int* Indices(int row) const { return index.data() + std::size_t(row) * std::size_t(k); }
    const float* Distances(int row) const {
        return distance.data() + std::size_t(row) * std::size_t(k);
    }
    // How many neighbours the row has.
    int Count(int row) const;
};

// The `k` nearest rows of `b` to each row of `a` (`forward`) and of `a` to
// each row of `b` (`backward`), every distance computed once, spread over
// `threads` threads. The distances are the square root, in float, of the
// sum of squared differences; descriptors of whole numbers from 0 to 255 (a
// scale-invariant detector's, kept as floats) give that sum exactly
// whatever the order of the additions, and are compared as integers.
void NearestBothWays(const tdescriptorrows& a, const tdescriptorrows& b, int k, int threads,
                     tneighbours& forward, tneighbours& backward);
