// Features found cell by cell on a reduced copy of a view: a grid over the
// picture, a lower contrast threshold where a cell finds too few, and a cap
// on each cell so that one strongly textured object cannot take them all.
#include "montage/featurecells.h"

#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

tcells Cells(const tmatchoptions& o, cv::Size size) {
    return {std::max(1, o.cellsAcross), std::max(1, o.cellsDown), size};
}

namespace {

// A cell holding fewer features than this share of its quota is detected
// again with the lower contrast threshold.
constexpr double kPoorShare = 0.5;
// No cell holds more than this many quotas: the share of the cells without
// texture goes to the others, but not all of it to one object.
constexpr int kCellCap = 2;
// The picture seen around poor cells when they are detected again, in
// reduced pixels: the detector's own border (5 px an octave) and most of a
// descriptor's reach, so that a feature near the cell's edge is described
// as the whole picture would describe it.
constexpr int kCellMargin = 40;
// A poor cell whose detail varies by less than this (grey levels) is flat, a
// wall or a sky: the lower threshold would find its grain only. A faint
// texture varies by two levels and more, a plain wall under half a level.
constexpr double kFlatDetail = 1.0;
// The blurs (reduced pixels) that leave the detail: the broad shading and
// the grain taken away.
constexpr double kBroadShading = 8;
constexpr double kGrainBlur = 1;
// A cell detected again keeps at most a quota divided by this: enough to be
// matched, without the pairing's cost of as many features as a textured cell.
constexpr int kTopUpShare = 2;
// The smallest side of a cell (reduced pixels) detected again: a smaller
// picture keeps its first detection.
constexpr int kMinSpanSide = 16;

void AppendFeature(tfeatures& to, const tfeatures& from, int i, cv::Point2f offset = {}) {
    cv::KeyPoint k = from.keys[size_t(i)];
    k.pt += offset;
    to.keys.push_back(k);
    to.descriptors.push_back(from.descriptors.row(i));
}

// At most `count` features: the strongest `count / cells` of each cell
// first, then the strongest of the rest while their cell holds fewer than
// kCellCap quotas. The detector keeps every feature tied with the last one it
// was asked for, which on a repeated pattern is most of them.
void CapFeatures(tfeatures& f, int count, const tcells& cells) {
    if (count <= 0) return;
    std::vector<int> order(f.keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&f](int a, int b) {
        return f.keys[size_t(a)].response > f.keys[size_t(b)].response;
    });
    const int quota = std::max(1, count / cells.Count());
    std::vector<int> inCell(size_t(cells.Count()), 0);
    std::vector<char> taken(f.keys.size(), 0);
    std::vector<int> kept;
    kept.reserve(size_t(count));
    for (int limit : {quota, kCellCap * quota}) {
        for (int i : order) {
            if (int(kept.size()) == count) break;
            if (taken[size_t(i)]) continue;
            const cv::KeyPoint& k = f.keys[size_t(i)];
            int& n = inCell[size_t(cells.Of(k.pt.x, k.pt.y))];
            if (n >= limit) continue;
            ++n;
            taken[size_t(i)] = 1;
            kept.push_back(i);
        }
    }
    if (kept.size() == f.keys.size()) return;
    tfeatures capped;
    capped.keys.reserve(kept.size());
    for (int i : kept) AppendFeature(capped, f, i);
    f = std::move(capped);
}

tfeatures DetectIn(const cv::Mat& picture, int count, double contrast) {
    tfeatures f;
    cv::Ptr<cv::SIFT> sift = cv::SIFT::create(std::max(0, count), 3, contrast);
    sift->detectAndCompute(picture, cv::noArray(), f.keys, f.descriptors);
    return f;
}

// The features of the cells that hold too few, unless flat, replaced by
// those the lower contrast threshold finds there; each rectangle of such
// cells is detected at once with a margin of the picture around it. Returns
// the cells detected again.
int TopUpPoorCells(const cv::Mat& small, const tcells& cells, const tmatchoptions& o,
                   tfeatures& f) {
    if (!(o.poorContrast > 0 && o.poorContrast < o.contrast)) return 0;
    if (small.cols < cells.across * kMinSpanSide || small.rows < cells.down * kMinSpanSide)
        return 0;
    const int quota = std::max(1, o.features / cells.Count());
    std::vector<int> inCell(size_t(cells.Count()), 0);
    for (const cv::KeyPoint& k : f.keys) ++inCell[size_t(cells.Of(k.pt.x, k.pt.y))];
    std::vector<char> poor(inCell.size(), 0);
    int poorCells = 0;
    for (size_t c = 0; c < inCell.size(); ++c)
        if (inCell[c] < kPoorShare * quota) poor[c] = 1, ++poorCells;
    if (poorCells == 0) return 0;
    // The detail of the picture: less its broad shading, through a light blur
    // against the grain.
    cv::Mat fine, broad;
    small.convertTo(fine, CV_32F);
    cv::GaussianBlur(fine, broad, cv::Size(), kBroadShading);
    cv::GaussianBlur(fine, fine, cv::Size(), kGrainBlur);
    fine -= broad;
    for (int j = 0; j < cells.down; ++j)
        for (int i = 0; i < cells.across; ++i) {
            char& p = poor[size_t(j * cells.across + i)];
            if (!p) continue;
            cv::Scalar mean, deviation;
            cv::meanStdDev(fine(cells.Span(i, i, j, j)), mean, deviation);
            if (deviation[0] < kFlatDetail) p = 0, --poorCells;
        }
    if (poorCells == 0) return 0;

    tfeatures out;
    for (size_t i = 0; i < f.keys.size(); ++i)
        if (!poor[size_t(cells.Of(f.keys[i].pt.x, f.keys[i].pt.y))]) AppendFeature(out, f, int(i));
    // Rectangles of poor cells: a row's run, grown down over the rows whose
    // same cells are all poor.
    const cv::Rect whole(0, 0, small.cols, small.rows);
    const auto at = [&](int i, int j) -> char& { return poor[size_t(j * cells.across + i)]; };
    for (int j0 = 0; j0 < cells.down; ++j0)
        for (int i0 = 0; i0 < cells.across; ++i0) {
            if (!at(i0, j0)) continue;
            int i1 = i0, j1 = j0;
            while (i1 + 1 < cells.across && at(i1 + 1, j0)) ++i1;
            const auto rowPoor = [&](int j) {
                for (int i = i0; i <= i1; ++i)
                    if (!at(i, j)) return false;
                return true;
            };
            while (j1 + 1 < cells.down && rowPoor(j1 + 1)) ++j1;
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i) at(i, j) = 0;
            const cv::Rect span = cells.Span(i0, i1, j0, j1);
            const cv::Rect seen =
                cv::Rect(span.x - kCellMargin, span.y - kCellMargin, span.width + 2 * kCellMargin,
                         span.height + 2 * kCellMargin) &
                whole;
            const int budget = std::max(1, quota * (i1 - i0 + 1) * (j1 - j0 + 1) / kTopUpShare);
            const tfeatures more = DetectIn(small(seen), budget, o.poorContrast);
            const cv::Point2f offset(float(seen.x), float(seen.y));
            for (size_t k = 0; k < more.keys.size(); ++k) {
                const cv::Point2f p = more.keys[k].pt + offset;
                const int i = cells.Column(p.x), j = cells.Row(p.y);
                if (i >= i0 && i <= i1 && j >= j0 && j <= j1)
                    AppendFeature(out, more, int(k), offset);
            }
            i0 = i1;
        }
    f = std::move(out);
    return poorCells;
}

} // namespace

cv::Mat ReducedCopy(const cv::Mat& grey, double factor) {
    if (!(factor > 1)) return grey;
    cv::Mat small;
    cv::resize(grey, small,
               cv::Size(std::max(1, int(std::lround(grey.cols / factor))),
                        std::max(1, int(std::lround(grey.rows / factor)))),
               0, 0, cv::INTER_AREA);
    return small;
}

tfeatures DetectReduced(const cv::Mat& small, const tmatchoptions& o, int& poorCells) {
    const tcells cells = Cells(o, small.size());
    tfeatures f = DetectIn(small, o.features, o.contrast);
    poorCells = TopUpPoorCells(small, cells, o, f);
    CapFeatures(f, o.features, cells);
    return f;
}
