// The nearest descriptors both ways against a slow reference that sorts every
// candidate: the same neighbours in the same order, ties to the lower index,
// whatever the number of threads and whether the values are whole bytes.
#include "montage/descriptorpairs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

namespace {

struct tset {
    std::vector<float> values;
    int rows = 0;
    int cols = 0;
    tdescriptorrows Rows() const {
        tdescriptorrows d;
        d.data = values.data();
        d.rows = rows;
        d.cols = cols;
        d.stride = std::size_t(cols);
        return d;
    }
};

// Rows of whole numbers 0..`top` (small tops make many equal distances),
// or of fractions; every `copyEvery`-th row a copy of an earlier one.
tset Random(int rows, int cols, int top, bool whole, unsigned seed, int copyEvery = 0) {
    std::mt19937 rng(seed);
    tset s;
    s.rows = rows;
    s.cols = cols;
    s.values.resize(std::size_t(rows) * cols);
    for (int i = 0; i < rows; ++i) {
        float* r = &s.values[std::size_t(i) * cols];
        if (copyEvery > 0 && i > 0 && i % copyEvery == 0) {
            std::copy(r - cols, r, r);
            continue;
        }
        for (int j = 0; j < cols; ++j)
            r[j] = whole ? float(rng() % unsigned(top + 1))
                         : float(std::uniform_real_distribution<double>(0, top)(rng));
    }
    return s;
}

// Every row of `to`, sorted by (distance, index), the first k kept; the
// distance summed in double.
std::vector<std::vector<std::pair<double, int>>> Reference(const tset& from, const tset& to,
                                                           int k) {
    std::vector<std::vector<std::pair<double, int>>> out(std::size_t(from.rows));
    for (int i = 0; i < from.rows; ++i) {
        auto& list = out[std::size_t(i)];
        for (int j = 0; j < to.rows; ++j) {
            double s = 0;
            for (int c = 0; c < from.cols; ++c) {
                const double d = double(from.values[std::size_t(i) * from.cols + c]) -
                                 to.values[std::size_t(j) * to.cols + c];
                s += d * d;
            }
            list.emplace_back(std::sqrt(s), j);
        }
        std::sort(list.begin(), list.end());
        if (int(list.size()) > k) list.resize(std::size_t(k));
    }
    return out;
}

void ExpectSame(const tneighbours& got,
                const std::vector<std::vector<std::pair<double, int>>>& want, const char* way) {
    for (int i = 0; i < int(want.size()); ++i) {
        const auto& w = want[std::size_t(i)];
        ASSERT_EQ(got.Count(i), int(w.size())) << way << " row " << i;
        for (int n = 0; n < int(w.size()); ++n) {
            EXPECT_EQ(got.Indices(i)[n], w[std::size_t(n)].second) << way << " row " << i;
            EXPECT_NEAR(got.Distances(i)[n], w[std::size_t(n)].first,
                        1e-5 * (1 + w[std::size_t(n)].first))
                << way << " row " << i;
        }
        for (int n = int(w.size()); n < got.k; ++n) EXPECT_EQ(got.Indices(i)[n], -1);
    }
}

struct tcase {
    const char* name;
    int rowsA, rowsB, cols, top;
    bool whole;
    int copyEvery;
    int k;
    int threads;
};

class NearestBothWaysCase : public ::testing::TestWithParam<tcase> {};

} // namespace

TEST_P(NearestBothWaysCase, MatchesTheSortedCandidates) {
    const tcase& c = GetParam();
    const tset a = Random(c.rowsA, c.cols, c.top, c.whole, 11, c.copyEvery);
    const tset b = Random(c.rowsB, c.cols, c.top, c.whole, 23, c.copyEvery);
    tneighbours forward, backward;
    NearestBothWays(a.Rows(), b.Rows(), c.k, c.threads, forward, backward);
    ASSERT_EQ(forward.k, c.k);
    ASSERT_EQ(backward.k, c.k);
    ASSERT_EQ(forward.index.size(), std::size_t(c.rowsA) * c.k);
    ASSERT_EQ(backward.index.size(), std::size_t(c.rowsB) * c.k);
    ExpectSame(forward, Reference(a, b, c.k), "forward");
    ExpectSame(backward, Reference(b, a, c.k), "backward");
}

// Descriptors of a scale-invariant detector hold whole bytes in 128 floats;
// tops of 1 and 2 make most distances equal, so that the lower index must
// win at every place of a list and across the threads' runs.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, NearestBothWaysCase,
    ::testing::Values(tcase{"bytes", 300, 257, 128, 255, true, 0, 4, 2},
                      tcase{"bytes_three_threads", 300, 257, 128, 255, true, 0, 4, 3},
                      tcase{"ties_one_thread", 120, 90, 128, 1, true, 0, 4, 1},
                      tcase{"ties_two_threads", 120, 90, 128, 1, true, 0, 4, 2},
                      tcase{"copies", 150, 140, 128, 2, true, 7, 4, 2},
                      tcase{"short_rows", 64, 80, 20, 255, true, 0, 3, 2},
                      tcase{"fractions", 200, 180, 128, 255, false, 0, 4, 2},
                      tcase{"fewer_than_k", 40, 2, 128, 255, true, 0, 4, 2},
                      tcase{"one_row_more_threads", 1, 30, 128, 255, true, 0, 4, 2},
                      tcase{"nearest_only", 50, 60, 128, 255, true, 0, 1, 2}),
    [](const ::testing::TestParamInfo<tcase>& i) { return std::string(i.param.name); });

TEST(NearestBothWays, EmptySidesGiveEmptyLists) {
    const tset a = Random(5, 128, 255, true, 3);
    const tset none;
    tneighbours forward, backward;
    NearestBothWays(a.Rows(), none.Rows(), 4, 2, forward, backward);
    ASSERT_EQ(forward.index.size(), 5u * 4u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(forward.Count(i), 0);
    EXPECT_TRUE(backward.index.empty());
    NearestBothWays(none.Rows(), a.Rows(), 4, 2, forward, backward);
    EXPECT_TRUE(forward.index.empty());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(backward.Count(i), 0);
}

// A row that differs from another by one whole step in each of its 128
// values lies at exactly sqrt(128); the largest distance bytes allow,
// 255 · sqrt(128), is still exact.
TEST(NearestBothWays, DistancesOfWholeBytesAreExact) {
    tset a, b;
    a.rows = 1;
    b.rows = 3;
    a.cols = b.cols = 128;
    a.values.assign(128, 0.f);
    b.values.resize(3 * 128);
    for (int c = 0; c < 128; ++c) {
        b.values[std::size_t(c)] = 255.f;
        b.values[std::size_t(128 + c)] = 1.f;
        b.values[std::size_t(256 + c)] = c < 64 ? 3.f : 0.f;
    }
    tneighbours forward, backward;
    NearestBothWays(a.Rows(), b.Rows(), 3, 1, forward, backward);
    ASSERT_EQ(forward.Count(0), 3);
    EXPECT_EQ(forward.Indices(0)[0], 1);
    EXPECT_EQ(forward.Distances(0)[0], std::sqrt(128.f));
    EXPECT_EQ(forward.Indices(0)[1], 2);
    EXPECT_EQ(forward.Distances(0)[1], 24.f); // 64 · 9 = 576
    EXPECT_EQ(forward.Indices(0)[2], 0);
    EXPECT_EQ(forward.Distances(0)[2], std::sqrt(8323200.f));
}
