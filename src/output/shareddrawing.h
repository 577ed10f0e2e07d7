// The two views of a save pass drawn once, side by side, for every output
// that shows them at the same size and scale.
#pragma once

#include "engine/anaglyphmix.h"
#include "engine/imageview.h"
#include "output/composition.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class timg;

// The picture an output writes: `first` (and `second`, the right view of an
// MPO) are windows either on the shared drawing or on `own`.
struct toutputpicture {
    // The pass's memory `own` and `ownSecond` take, given back after them.
    std::shared_ptr<void> held;
    ImageView first;
    ImageView second;
    EngineBitmap own;
    EngineBitmap ownSecond;
};

// Single views, the side-by-side pairs and the double stereo are windows on
// one drawing of the views; the anaglyph, the over-under pair, the MPO and
// the halved frames are made from its two views. Each picture is the one
// ComposeOutputKind (ComposeViewPair for the MPO) draws, byte for byte: the
// drawing maps every view from its own cell's corner. Outputs of another
// size or scale, and a pass with a single picture kind, draw on their own.
// Several threads may ask at once: the first draws, the others wait. The
// views, the drawing and the pictures held at once stay within the pass's
// memory budget: a drawing beyond it is not made, an output whose picture
// would exceed it waits for the others' to be let go, and one that exceeds
// it alone is refused.
class tshareddrawing {
public:
    // `kinds`: the picture kinds of the pass, which decide the drawing's
    // layout (left and right, right and left, or left, right and left).
    explicit tshareddrawing(const std::vector<int>& kinds);

    // The picture of c.kind (the anaglyph after `method`), and `writing`
    // bytes the writer will take held with it. False when there is nothing
    // to draw or no memory for it.
    bool Draw(const timg& left, const timg& right, const tcommonframe& frame, const tcomposition& c,
              AnaglyphMethod method, toutputpicture& out, std::int64_t writing = 0);

    // The layout kind of the shared drawing (crossed, parallel or double);
    // 0 when the pass draws every output on its own.
    int Layout() const { return layout_; }

private:
    struct tdrawn;
    bool Shared(const timg& left, const timg& right, const tcommonframe& frame,
                const tcomposition& c, const tdrawn*& drawn);

    // Waits until `bytes` more fit in the budget or nothing else is held,
    // and holds them until `token` is let go. False when they do not fit
    // even alone.
    bool Hold(const timg& left, const timg& right, std::int64_t bytes,
              std::shared_ptr<void>& token);

    int layout_ = 0;
    bool otherSizes_ = false; // kinds besides the halved frames share the drawing
    std::mutex mutex_;
    std::shared_ptr<tdrawn> drawn_;
    bool failed_ = false;
    std::condition_variable released_;
    std::int64_t budget_ = -1; // bytes for the pictures besides the views; -1: not known yet
    std::int64_t held_ = 0;    // bytes the drawing and the held pictures take
    int holders_ = 0;          // pictures held
};
