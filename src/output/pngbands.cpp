// The band-by-band making of the PNG outputs of a pass: the threads take
// whichever work is ready, a band to deflate first, then rows to hand to an
// output's writer, then rows of the views to draw, a few slices ahead.
#include "output/pngbands.h"

#include "core/atomicfile.h"
#include "core/stereokinds.h"
#include "core/timg.h"
#include "engine/parallel.h"
#include "input/picturelimits.h"
#include "output/bandpipeline.h"
#include "output/bandrows.h"
#include "output/pngrowwriter.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>

namespace {

// Slices of rows of the views drawn ahead of the writers: enough that the
// threads always find work, little memory besides the bands.
constexpr int kSlots = 8;

// The rows of the views one slice holds, and which slice they are.
struct tslot {
    trowchunk left, right;
    int slice = -1;
    bool drawn = false;
};

// One output's writer and its place in the rows.
struct twriting {
    std::unique_ptr<tatomicfile> file;
    std::unique_ptr<tpngrowwriter> writer;
    trowchunk own; // side-by-side and anaglyph rows
    int fed = 0;   // the next slice its writer takes
    bool feeding = false;
    int complete = 0;    // bands whose rows the writer has
    int handedOut = 0;   // bands given to a thread to deflate
    bool failed = false; // no more work for it
};

enum class twork { Deflate, Feed, Draw };

struct ttask {
    twork work = twork::Draw;
    int index = 0; // the output, or the slot drawn
    int item = 0;  // the band, or the slice
};

// The work of the outputs' rows shared by the threads.
class tpngpipeline {
public:
    tpngpipeline(const tcellrows& left, const tcellrows& right,
                 std::vector<tpngbandoutput>& outputs, std::vector<twriting>& writing,
                 std::vector<tslot>& slots, int height)
        : left_(left), right_(right), outputs_(outputs), writing_(writing), slots_(slots),
          height_(height), slices_((height + kBandChunkRows - 1) / kBandChunkRows) {}

    // Takes and runs work until none is left.
    void Work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            ttask t;
            if (Pick(t)) {
                ++active_;
                lock.unlock();
                int complete = 0;
                const bool ok = Run(t, complete);
                lock.lock();
                --active_;
                Done(t, ok, complete);
                changed_.notify_all();
                continue;
            }
            if (active_ == 0) break;
            changed_.wait(lock);
        }
        changed_.notify_all();
    }

private:
    // The next work, under the lock: a band to deflate, else the slice an
    // output lagging most behind can take, else the next slice to draw
    // once every output has taken the one its slot held.
    bool Pick(ttask& t) {
        for (std::size_t o = 0; o < writing_.size(); ++o) {
            twriting& w = writing_[o];
            if (!w.failed && w.handedOut < w.complete) {
                t = {twork::Deflate, int(o), w.handedOut++};
                return true;
            }
        }
        int lagging = -1;
        for (std::size_t o = 0; o < writing_.size(); ++o) {
            const twriting& w = writing_[o];
            if (w.failed || w.feeding || w.fed >= slices_) continue;
            const tslot& slot = slots_[std::size_t(w.fed % kSlots)];
            if (slot.slice != w.fed || !slot.drawn) continue;
            if (lagging < 0 || w.fed < writing_[std::size_t(lagging)].fed) lagging = int(o);
        }
        if (lagging >= 0) {
            twriting& w = writing_[std::size_t(lagging)];
            w.feeding = true;
            t = {twork::Feed, lagging, w.fed};
            return true;
        }
        if (nextDraw_ >= slices_ || std::all_of(writing_.begin(), writing_.end(),
                                                [](const twriting& w) { return w.failed; }))
            return false;
        tslot& slot = slots_[std::size_t(nextDraw_ % kSlots)];
        for (const twriting& w : writing_)
            if (!w.failed && w.fed <= slot.slice) return false;
        slot.slice = nextDraw_;
        slot.drawn = false;
        t = {twork::Draw, nextDraw_ % kSlots, nextDraw_};
        ++nextDraw_;
        return true;
    }

    // Runs the work outside the lock, `complete` the bands a fed writer has;
    // false when no memory was left for it.
    bool Run(const ttask& t, int& complete) {
        try {
            if (t.work == twork::Deflate) {
                writing_[std::size_t(t.index)].writer->DeflateAndWrite(t.item);
                return true;
            }
            tslot& slot = slots_[std::size_t(t.item % kSlots)];
            const int y0 = t.item * kBandChunkRows;
            const int n = std::min(kBandChunkRows, height_ - y0);
            if (t.work == twork::Draw) {
                slot.left.Clear(n);
                slot.right.Clear(n);
                left_.Draw(slot.left.Rows(n), y0);
                right_.Draw(slot.right.Rows(n), y0);
                return true;
            }
            twriting& w = writing_[std::size_t(t.index)];
            const tpngbandoutput& o = outputs_[std::size_t(t.index)];
            w.writer->Put(
                ComposeOutputRows(o.c, o.method, slot.left.Rows(n), slot.right.Rows(n), w.own));
            complete = w.writer->Complete();
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    // Records the end of the work, under the lock.
    void Done(const ttask& t, bool ok, int complete) {
        if (t.work == twork::Draw) {
            slots_[std::size_t(t.index)].drawn = true;
            if (!ok)
                for (twriting& w : writing_) Drop(w);
            return;
        }
        twriting& w = writing_[std::size_t(t.index)];
        if (t.work == twork::Feed) {
            ++w.fed;
            w.feeding = false;
            w.complete = std::max(w.complete, complete);
        }
        if (!ok || w.writer->Failed()) Drop(w);
    }

    // An output that failed: its file is left unwritten.
    static void Drop(twriting& w) { w.failed = true; }

    const tcellrows& left_;
    const tcellrows& right_;
    std::vector<tpngbandoutput>& outputs_;
    std::vector<twriting>& writing_;
    std::vector<tslot>& slots_;
    const int height_;
    const int slices_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int active_ = 0;
    int nextDraw_ = 0;
};

} // namespace

bool PngBandsCanMake(const tcomposition& c) {
    if (!KindMadeFromViewRows(c.kind)) return false;
    const QSize size = OutputBitmapSize(c.kind, c.W, c.H, c.S);
    return !size.isEmpty() && PictureSizeAllowed(size.width(), size.height());
}

bool WritePngOutputsInBands(const timg& left, const timg& right, const tcommonframe& frame,
                            std::vector<tpngbandoutput>& outputs, int threads) {
    if (outputs.empty()) return false;
    const tcomposition& first = outputs.front().c;
    for (const tpngbandoutput& o : outputs)
        if (!PngBandsCanMake(o.c) || !SameCells(o.c, first)) return false;
    const PixelFormat format = first.bits24 ? PixelFormat::Bgr24 : PixelFormat::Bgra32;
    tcellrows leftCell, rightCell;
    std::vector<tslot> slots(kSlots);
    tpngspares spares; // outlives the writers
    std::vector<twriting> writing(outputs.size());
    try {
        if (!leftCell.Prepare(left, true, frame, first) ||
            !rightCell.Prepare(right, false, frame, first))
            return false;
        for (tslot& s : slots) {
            s.left.Make(first.W, format);
            s.right.Make(first.W, format);
        }
        for (std::size_t o = 0; o < outputs.size(); ++o) {
            const tcomposition& c = outputs[o].c;
            if (c.kind != KindLeft && c.kind != KindRight)
                writing[o].own.Make(OutputBitmapSize(c.kind, c.W, c.H, c.S).width(), format);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::size_t o = 0; o < outputs.size(); ++o) {
        tpngbandoutput& out = outputs[o];
        twriting& w = writing[o];
        out.written = false;
        out.cause.clear();
        const QSize size = OutputBitmapSize(out.c.kind, out.c.W, out.c.H, out.c.S);
        w.writer = std::make_unique<tpngrowwriter>(&spares);
        w.file = std::make_unique<tatomicfile>(out.path, out.replace);
        if (!w.file->Open()) {
            out.cause = w.file->ErrorString();
            w.failed = true;
        } else if (!w.writer->Start(w.file->Device(), size.width(), size.height(), format,
                                    out.icc)) {
            out.cause = w.writer->Error();
            w.failed = true;
        }
    }
    tpngpipeline pipeline(leftCell, rightCell, outputs, writing, slots, first.H);
    ParallelFor(std::max(1, threads), threads, [&](int) { pipeline.Work(); });
    for (std::size_t o = 0; o < outputs.size(); ++o) {
        tpngbandoutput& out = outputs[o];
        twriting& w = writing[o];
        if (!out.cause.isEmpty()) continue;
        if (w.failed || !w.writer->Finish()) {
            out.cause = w.writer->Error();
            if (out.cause.isEmpty()) out.cause = QStringLiteral("not enough memory");
        } else if (!w.file->Commit()) {
            out.cause = w.file->ErrorString();
        } else {
            out.written = true;
        }
        w.file.reset();
    }
    return true;
}
