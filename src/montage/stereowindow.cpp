// The stereo window: the right view shifted so that a reference pair shows a
// chosen parallax, the calculation modes of that parallax, the cancel command
// and the window tab's slider.
#include "montage/stereowindow.h"

#include "core/runflags.h"
#include "core/settings.h"
#include "display/displaystate.h"
#include "montage/alignment.h"
#include "montage/manualmoves.h"
#include "output/sourceframe.h"

#include <cmath>

namespace {

// Integer division rounds odd sizes down: a view 101 pixels wide gives x 50.
QPointF PictureCentre(const timg& view) {
    // Integer halves, as the cancel command places them.
    return QPointF(view.Width() / 2, view.Height() / 2);
}

// The picture point of a view shown at a position relative to its slot's
// area: the inverse of the montage position, zoom and scroll.
QPointF PictureAtScreen(const talignhost& host, const timg& v, double rx, double ry) {
    // A zoom of 0 is taken as 1, otherwise every screen point would map to the same picture point.
    const double z = host.Zoom() == 0 ? 1.0 : host.Zoom();
    const double cx = v.CentreX(), cy = v.CentreY();
    // Rotating the screen offset (u, w) by the view's angle about its centre undoes the montage
    // rotation; with rot 0 the result is simply the centre plus (u, w).
    const double c = std::cos(v.rot), s = std::sin(v.rot);
    const double u = z * rx - cx - v.posx - host.ScrollX();
    const double w = z * ry - cy - v.posy - host.ScrollY();
    return QPointF(cx + u * c - w * s, cy + u * s + w * c);
}

} // namespace

void PlaceStereoWindow(talignhost& host, double offset, int windowPair) {
    tviewpair& pair = host.Pair();
    timg& left = pair.ImgLeft;
    timg& right = pair.ImgRight;
    // Pair C placed in both views serves both as the fallback reference and as the vertical
    // alignment.
    const bool centred = PairUsable(pair, PtStereo0);

    QPointF pl, pr;
    // Only the two window pairs are accepted as reference; any other windowPair falls through to C
    // or the picture centres.
    if ((windowPair == PtWin1 || windowPair == PtWin2) && PairUsable(pair, windowPair)) {
        pl = QPointF(left.pt[windowPair].x, left.pt[windowPair].y);
        pr = QPointF(right.pt[windowPair].x, right.pt[windowPair].y);
    } else if (centred) {
        pl = QPointF(left.CentreX(), left.CentreY());
        pr = QPointF(right.CentreX(), right.CentreY());
    } else {
        pl = PictureCentre(left);
        pr = PictureCentre(right);
    }

    // The vertical gap is read before both views go to the origin; with C usable it is replaced by
    // the gap between the C points so they end level.
    double dy = left.posy - right.posy;
    SetViewPos(host, left, 0, 0);
    SetViewPos(host, right, 0, 0);
    if (centred) dy = left.CentreY() - right.CentreY();
    // Positions are taken with both views at the origin, so mL.x - mR.x cancels the parallax and
    // offset adds the wanted one: mL.x 400, mR.x 380 and offset 12 put the right view at x 32.
    const QPointF mL = MontagePosition(left, pl.x(), pl.y());
    const QPointF mR = MontagePosition(right, pr.x(), pr.y());
    SetViewPos(host, right, dy, mL.x() - mR.x() + offset);

    // The right view's frame keeps its place under the display frame.
    if (right.mancropd) {
        const tmanualframe frame = host.ManualFrame();
        const QPointF origin = PictureAtScreen(host, right, frame.left, frame.top);
        right.mancropl = origin.x();
        right.mancropt = origin.y();
    }

    // The crop mode reruns before composing so the composed image uses the new shift.
    host.RerunCropMode();
    host.Compose();
    host.ShowWindowSlider(RoundEven(offset));
    host.ShowAutoWindowSize();
    host.ShowShiftInfo();
}

void WindowReferenceSize(const tviewpair& pair, bool autoCrop, const trendercontext& context,
                         double& width, double& height) {
    // Both outputs start at 0, so every early return reports a 0 x 0 window.
    width = height = 0;
    const timg& left = pair.ImgLeft;
    if (autoCrop) {
        // Without a left picture there is no window to measure.
        if (left.Width() <= 0 || left.Height() <= 0) return;
        const tcommonframe f =
            ComputeSourceFrame(&left, &pair.ImgRight, false, context.ratioH, context.ratioW);
        if (!f.valid) return;
        width = f.width;
        height = f.height;
    } else if (left.mancropd) {
        width = left.mancropw;
        height = left.mancroph;
    }
}

double WindowModeOffset(const tviewpair& pair, int mode, bool autoCrop,
                        const trendercontext& context) {
    // With a 1200 x 800 window and fraction 0.03: user width gives 36, film height 1.5 x 800 x
    // 0.03 = 36, digital height 800 x 4/3 x 0.03 = 32.
    const double fraction = context.infinityFraction;
    double w = 0, h = 0;
    switch (mode) {
    case CalcUserWidth:
        WindowReferenceSize(pair, autoCrop, context, w, h);
        return w * fraction;
    case CalcFilmHeight:
        WindowReferenceSize(pair, autoCrop, context, w, h);
        return 1.5 * h * fraction;
    case CalcDigitalHeight:
        WindowReferenceSize(pair, autoCrop, context, w, h);
        return h * 4 / 3 * fraction;
    case CalcImageWidth:
        // Only this mode ignores autoCrop and the frames; abs makes a negative width count as
        // positive.
        return std::abs(pair.ImgLeft.Width()) * fraction;
    default:
        return 0;
    }
}

void RunWindowMode(talignhost& host, int mode) {
    if (mode == CalcCancel) {
        CancelWindowing(host);
        return;
    }
    // Cancel is handled first, so it never reaches DefCalcIndex; indices outside 0..5 do nothing.
    if (mode < 0 || mode >= kWindowCalcCount) return;
    tsettings& settings = host.Choices();
    settings.DefCalcIndex = mode;
    // The slider goes to 0 first; PlaceStereoWindow then shows the new offset on it.
    if (mode == CalcImageWidth) host.ShowWindowSlider(0);
    PlaceStereoWindow(host,
                      WindowModeOffset(host.Pair(), mode, settings.AutoCrop, host.RenderContext()));
}

void CancelWindowing(talignhost& host) {
    tviewpair& pair = host.Pair();
    // PtWin2 of each view becomes its picture centre, so placing with offset 0 on that pair brings
    // the centres to zero parallax.
    for (timg* v : {&pair.ImgLeft, &pair.ImgRight}) {
        const QPointF c = PictureCentre(*v);
        v->PlacePoint(PtWin2, c.x(), c.y());
    }
    PlaceStereoWindow(host, 0, PtWin2);
}

void SlideWindow(talignhost& host, int from, int to) {
    if (!host.LeftIsCurrent()) host.MakeCurrent(true);
    timg& left = host.Pair().ImgLeft;
    // The left view moves by the thumb difference, keeping its y: from 20 to 25 adds 5 to its x
    // position.
    SetViewPos(host, left, left.posy, left.posx + (to - from));
    host.Compose();
    host.ShowShiftInfo();
}

void SlideWindowStep(talignhost& host, bool toRight) {
    // Without a shown crop the automatic crop is set first, then ManualMove applies one step.
    if (!host.CropShown()) host.SetAutomaticCrop();
    ManualMove(host, toRight ? MoveRight : MoveLeft);
}
