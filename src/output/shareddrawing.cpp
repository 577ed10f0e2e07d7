// One drawing of the two views shared by the outputs of a save pass.
#include "output/shareddrawing.h"

#include "core/stereokinds.h"
#include "core/timg.h"
#include "engine/bitmapops.h"
#include "engine/halfsize.h"
#include "engine/imagerows.h"
#include "output/extrakinds.h"

#include <algorithm>
#include <new>

namespace {

bool Has(const std::vector<int>& kinds, int kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The kinds made from the two views at the pass's size.
bool FromViews(int kind) {
    switch (kind) {
    case KindCrossed:
    case KindParallel:
    case KindOverUnder:
    case KindAnaglyph:
    case KindDouble:
    case KindLeft:
    case KindRight:
    case KindMpo:
    case KindHsbs:
    case KindHou:
        return true;
    default:
        return false;
    }
}

// The kinds made from the drawing into a picture of their own.
bool OwnPicture(int kind) {
    return kind == KindOverUnder || kind == KindAnaglyph || kind == KindHsbs || kind == KindHou;
}

// The columns [x, x + width) of a picture.
ImageView Columns(const ImageView& v, int x, int width) {
    ImageView w = v;
    w.data = v.data + std::ptrdiff_t(x) * BytesPerPixel(v.format);
    w.width = width;
    return w;
}

// The memory a save pass holds at most, the program itself and the two
// views included: under 2 GB.
constexpr std::int64_t kPassMemory = std::int64_t(1900) << 20;
constexpr std::int64_t kProgramMemory = std::int64_t(64) << 20;

// What the pictures of a pass may take besides its views.
std::int64_t PassBudget(const timg& left, const timg& right) {
    return kPassMemory - kProgramMemory - left.bitmap.sizeInBytes() - right.bitmap.sizeInBytes();
}

std::int64_t PictureBytes(const QSize& size, bool bits24) {
    return std::int64_t(size.width()) * size.height() * (bits24 ? 3 : 4);
}

bool Fresh(EngineBitmap& b, int width, int height, PixelFormat format) {
    try {
        b.Resize(width, height, format);
        return true;
    } catch (const std::bad_alloc&) {
        b = EngineBitmap();
        return false;
    }
}

} // namespace

struct tshareddrawing::tdrawn {
    tcommonframe frame;
    tcomposition c; // the layout's composition; kind is the layout
    EngineBitmap bitmap;
    int leftX = 0; // first column of each view's cell
    int rightX = 0;

    bool Fits(const tcommonframe& f, const tcomposition& o) const {
        return SameFrame(frame, f) && o.W == c.W && o.H == c.H && o.m == c.m &&
               o.centre == c.centre && o.bits24 == c.bits24 &&
               (o.S == c.S || (o.kind != KindCrossed && o.kind != KindParallel &&
                               o.kind != KindDouble && o.kind != KindOverUnder));
    }
    ImageView Cell(int x) const { return Columns(bitmap.View(), x, c.W); }
};

tshareddrawing::tshareddrawing(const std::vector<int>& kinds) {
    const auto shared = std::count_if(kinds.begin(), kinds.end(), FromViews);
    if (shared < 2) return;
    otherSizes_ = std::any_of(kinds.begin(), kinds.end(),
                              [](int k) { return FromViews(k) && k != KindHsbs && k != KindHou; });
    if (Has(kinds, KindDouble) || (Has(kinds, KindCrossed) && Has(kinds, KindParallel)))
        layout_ = KindDouble;
    else if (Has(kinds, KindCrossed))
        layout_ = KindCrossed;
    else
        layout_ = KindParallel;
}

bool tshareddrawing::Shared(const timg& left, const timg& right, const tcommonframe& frame,
                            const tcomposition& c, const tdrawn*& drawn) {
    // The pairs side by side are windows on the drawing only when its layout
    // holds them.
    const bool held = c.kind == KindDouble     ? layout_ == KindDouble
                      : c.kind == KindCrossed  ? layout_ != KindParallel
                      : c.kind == KindParallel ? layout_ != KindCrossed
                                               : true;
    if (!layout_ || !FromViews(c.kind) || !held) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (budget_ < 0) budget_ = PassBudget(left, right);
    // The halved frames have a size of their own: the drawing is made at the
    // size of the pass's other kinds when it has any.
    const bool ownSize = c.kind == KindHsbs || c.kind == KindHou;
    if (!drawn_ && !failed_ && !(ownSize && otherSizes_)) {
        auto d = std::make_shared<tdrawn>();
        d->frame = frame;
        d->c = c;
        d->c.kind = layout_;
        d->c.mixed = false;
        const int P = c.W + c.S;
        d->leftX = layout_ == KindCrossed ? P : 0;
        d->rightX = layout_ == KindCrossed ? 0 : P;
        // Beyond the picture budget, the pass's or the memory, each output
        // draws alone.
        const std::int64_t bytes = PictureBytes(OutputBitmapSize(layout_, c.W, c.H, c.S), c.bits24);
        if (bytes <= budget_ && ComposeKind(left, right, frame, d->c, d->bitmap)) {
            drawn_ = std::move(d);
            held_ += bytes;
        } else {
            failed_ = true;
        }
    }
    if (!drawn_ || !drawn_->Fits(frame, c)) return false;
    drawn = drawn_.get();
    return true;
}

bool tshareddrawing::Draw(const timg& left, const timg& right, const tcommonframe& frame,
                          const tcomposition& c, AnaglyphMethod method, toutputpicture& out,
                          std::int64_t writing) {
    out = toutputpicture();
    const tdrawn* d = nullptr;
    if (!Shared(left, right, frame, c, d)) {
        const bool halved = c.kind == KindHsbs || c.kind == KindHou;
        const QSize size = AnyOutputSize(c.kind, c.W, c.H, c.S);
        // A halved frame holds a view's band of rows besides; an MPO two views.
        if (!Hold(left, right,
                  PictureBytes(size, c.bits24) * (c.kind == KindMpo ? 2 : 1) +
                      (halved ? PictureBytes(QSize(c.W, 256), c.bits24) : 0) + writing,
                  out.held))
            return false;
        if (c.kind == KindMpo) {
            if (!ComposeViewPair(left, right, frame, c, out.own, out.ownSecond)) return false;
            out.second = out.ownSecond.View();
        } else if (!ComposeOutputKind(left, right, frame, c, method, out.own)) {
            return false;
        }
        out.first = out.own.View();
        return true;
    }
    // A window on the drawing holds only what its writer takes.
    if (writing > 0 && !OwnPicture(c.kind) && !Hold(left, right, writing, out.held)) return false;
    const ImageView all = d->bitmap.View();
    const ImageView l = d->Cell(d->leftX), r = d->Cell(d->rightX);
    const int W = c.W, H = c.H, P = c.W + c.S;
    const PixelFormat format = all.format;
    switch (c.kind) {
    case KindLeft:
        out.first = l;
        return true;
    case KindRight:
        out.first = r;
        return true;
    case KindMpo:
        out.first = l;
        out.second = r;
        return true;
    case KindParallel:
        out.first = Columns(all, 0, 2 * W + c.S);
        return true;
    case KindCrossed:
        out.first = Columns(all, layout_ == KindDouble ? P : 0, 2 * W + c.S);
        return true;
    case KindDouble:
        out.first = all;
        return true;
    default:
        break;
    }
    // The kinds of a picture of their own, made from the views.
    const int height = c.kind == KindOverUnder ? 2 * H + c.S : H;
    if (!Hold(left, right, PictureBytes(QSize(W, height), c.bits24) + writing, out.held))
        return false;
    if (!Fresh(out.own, W, height, format)) return false;
    const ImageView dst = out.own.View();
    switch (c.kind) {
    case KindOverUnder: // right view on top
        CopyBitmap(r, Rows(dst, 0, H));
        CopyBitmap(l, Rows(dst, H + c.S, H));
        break;
    case KindAnaglyph:
        MixAnaglyph(l, r, dst, method);
        break;
    case KindHsbs:
        ShrinkColumnsInto(l, dst, 0, W / 2);
        ShrinkColumnsInto(r, dst, W / 2, W - W / 2);
        break;
    case KindHou:
        ShrinkRowsInto(l, dst, 0, H / 2);
        ShrinkRowsInto(r, dst, H / 2, H - H / 2);
        break;
    default:
        return false;
    }
    out.first = dst;
    return true;
}

bool tshareddrawing::Hold(const timg& left, const timg& right, std::int64_t bytes,
                          std::shared_ptr<void>& token) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (budget_ < 0) budget_ = PassBudget(left, right);
    released_.wait(lock, [&] { return holders_ == 0 || held_ + bytes <= budget_; });
    // Alone, and still too much: refused rather than past the budget.
    if (held_ + bytes > budget_) return false;
    held_ += bytes;
    ++holders_;
    token = std::shared_ptr<void>(nullptr, [this, bytes](void*) {
        std::lock_guard<std::mutex> let(mutex_);
        held_ -= bytes;
        --holders_;
        released_.notify_all();
    });
    return true;
}
