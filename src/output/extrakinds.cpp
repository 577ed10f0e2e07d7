// The added kinds, built from the single-view compositions and the engine's
// halving and anaglyph mixing.
#include "output/extrakinds.h"

#include "core/stereokinds.h"
#include "engine/halfsize.h"
#include "engine/imagerows.h"
#include "output/composition.h"

#include <algorithm>
#include <new>

namespace {

// The rows of a view drawn at a time for the halved frames.
constexpr int kBandRows = 256;

} // namespace

QSize AnyOutputSize(int kind, int W, int H, int S) {
    if (kind == KindMpo || kind == KindHsbs || kind == KindHou)
        return W > 0 && H > 0 ? QSize(W, H) : QSize();
    return OutputBitmapSize(kind, W, H, S);
}

QSize ViewSizeInWhole(int kind, int W, int H, int S) {
    int w = W, h = H;
    switch (kind) {
    case KindCrossed:
    case KindParallel:
        w = (W - S) / 2;
        break;
    case KindOverUnder:
        h = (H - S) / 2;
        break;
    case KindDouble:
        w = (W - 2 * S) / 3;
        break;
    default:
        break;
    }
    return w > 0 && h > 0 ? QSize(w, h) : QSize();
}

bool ComposeViewPair(const timg& left, const timg& right, const tcommonframe& frame,
                     const tcomposition& c, EngineBitmap& leftOut, EngineBitmap& rightOut) {
    tcomposition one = c;
    one.kind = KindLeft;
    if (!ComposeKind(left, right, frame, one, leftOut)) return false;
    one.kind = KindRight;
    if (!ComposeKind(left, right, frame, one, rightOut)) {
        leftOut = EngineBitmap();
        return false;
    }
    return true;
}

bool ComposeOutputKind(const timg& left, const timg& right, const tcommonframe& frame,
                       const tcomposition& c, AnaglyphMethod method, EngineBitmap& out) {
    if (c.kind == KindAnaglyph && method != AnaglyphMethod::Colour) {
        // The left view drawn whole, then the right view mixed into it as it
        // is drawn.
        tcomposition mixed = c;
        mixed.mixed = true;
        mixed.method = method;
        return ComposeKind(left, right, frame, mixed, out);
    }
    if (c.kind != KindHsbs && c.kind != KindHou) return ComposeKind(left, right, frame, c, out);
    // Each view drawn a band of rows at a time and halved into the frame:
    // neither view is ever held whole.
    out = EngineBitmap();
    const PixelFormat format = c.bits24 ? PixelFormat::Bgr24 : PixelFormat::Bgra32;
    const bool hsbs = c.kind == KindHsbs;
    try {
        out.Resize(c.W, c.H, format);
        const ImageView dst = out.View();
        EngineBitmap band;
        for (const bool leftView : {true, false}) {
            tcellrows cell;
            if (!cell.Prepare(leftView ? left : right, leftView, frame, c)) {
                out = EngineBitmap();
                return false;
            }
            // HSBS: the view's rows halved across; HOU: the view's output
            // rows [j0, j1) from the rows they cover.
            const int rows = leftView ? c.H / 2 : c.H - c.H / 2;
            const int x0 = leftView ? 0 : c.W / 2, cols = leftView ? c.W / 2 : c.W - c.W / 2;
            const int count = hsbs ? c.H : rows;
            for (int j0 = 0; j0 < count; j0 += kBandRows) {
                const int j1 = std::min(count, j0 + kBandRows);
                int first = j0, last = j1;
                if (!hsbs) ShrinkRowsNeeded(c.H, rows, j0, j1, first, last);
                band.Resize(c.W, last - first, format);
                const ImageView drawn = band.View();
                cell.Draw(drawn, first);
                if (hsbs)
                    ShrinkColumnsInto(drawn, Rows(dst, first, last - first), x0, cols);
                else
                    ShrinkRowsPartInto(drawn, first, c.H, dst, leftView ? 0 : c.H / 2, rows, j0,
                                       j1);
            }
        }
    } catch (const std::bad_alloc&) {
        out = EngineBitmap();
        return false;
    }
    return true;
}
