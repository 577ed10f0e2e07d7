// "Perspective par 4 points": each view's keystone from the rectangle its
// four points mark, the relative part shared between the views, then the
// magnification over the corners and the turn by C and A1.
#include "montage/fourpoints.h"

#include "core/freetexts.h"
#include "core/viewkeystone.h"
#include "core/viewpair.h"
#include "montage/alignment.h"
#include "montage/autoalign.h"
#include "montage/magnification.h"
#include "montage/perspective.h"

#include <cmath>

const std::array<int, 4> kRectanglePairs = {PtStereo0, PtStereo1, PtStereo2, PtStereo3};

namespace {

QString Number(double v) {
    QString text = QString::number(v, 'f', 2);
    // No minus sign on a value that prints as zero.
    if (text.startsWith('-') && text.mid(1).toDouble() == 0) text.remove(0, 1);
    return text;
}

QString Refusal(const RectangleKeystone& k, bool left) {
    const QString view = FreeText(left ? "ViewLeft" : "ViewRight");
    switch (k.refusal) {
    case RectangleRefusal::None:
        return {};
    case RectangleRefusal::NotFinite:
        return FreeText("RectangleNotFinite").arg(view);
    case RectangleRefusal::Collinear:
        return FreeText("RectangleCollinear").arg(view);
    case RectangleRefusal::NotConvex:
        return FreeText("RectangleNotConvex").arg(view);
    case RectangleRefusal::TooSteep:
        return FreeText("RectangleTooSteep").arg(view).arg(Number(kMaxRectangleDegrees));
    }
    return {};
}

// The two corner pairs furthest apart in height in the left view.
std::pair<int, int> TallestCorners(const timg& left) {
    std::pair<int, int> best{kRectanglePairs[0], kRectanglePairs[1]};
    double tallest = -1;
    for (int a : kRectanglePairs)
        for (int b : kRectanglePairs) {
            const double h = left.pt[size_t(b)].y - left.pt[size_t(a)].y;
            if (h > tallest) {
                tallest = h;
                best = {a, b};
            }
        }
    return best;
}

// The views' magnification difference over the rectangle's height (left
// over right, as the pictures were read), corrected as "Appliquer
// correction de grandissement" does with d1 and d2 on the two corners
// furthest apart in height, when it exceeds what is left alone; then
// "Caler en Rotation". Returns the magnification.
double MatchCornerHeights(talignhost& host) {
    tviewpair& pair = host.Pair();
    timg& left = pair.ImgLeft;
    timg& right = pair.ImgRight;
    const auto [top, bottom] = TallestCorners(left);
    const double heightLeft = (left.pt[size_t(bottom)].y - left.pt[size_t(top)].y) * left.dz;
    const double heightRight = (right.pt[size_t(bottom)].y - right.pt[size_t(top)].y) * right.dz;
    const double scale = heightRight > 0 ? heightLeft / heightRight : 1.0;
    const bool magnified = left.dz != 1 || right.dz != 1;
    if (!(std::abs(scale - 1) > kMinAutoScaleChange) && !magnified) {
        AlignRotation(host);
        return scale;
    }
    for (timg* v : {&left, &right}) {
        v->PlacePoint(PtDz1, v->pt[size_t(top)].x, v->pt[size_t(top)].y);
        v->PlacePoint(PtDz2, v->pt[size_t(bottom)].x, v->pt[size_t(bottom)].y);
    }
    // Both turns undone first: the magnification measures unturned views;
    // the right view is resampled, as the automatic alignment does.
    LevelOnCentre(host);
    host.MakeCurrent(false);
    if (!ApplyZoomCorrection(host, false)) AlignRotation(host);
    return scale;
}

} // namespace

trectanglefit FitRectangleKeystones(const Corners& left, double leftWidth, double leftHeight,
                                    double leftFocal, const Corners& right, double rightWidth,
                                    double rightHeight, double rightFocal) {
    trectanglefit fit;
    fit.left = SolveRectangleKeystone(left, leftWidth, leftHeight, leftFocal);
    fit.right = SolveRectangleKeystone(right, rightWidth, rightHeight, rightFocal);
    fit.error = Refusal(fit.left, true);
    if (fit.error.isEmpty()) fit.error = Refusal(fit.right, false);
    if (!fit.error.isEmpty()) return fit;
    const double yaw = (fit.left.yawDegrees - fit.right.yawDegrees) / 2;
    const double pitch = (fit.left.pitchDegrees - fit.right.pitchDegrees) / 2;
    fit.leftShare = Keystone{yaw, pitch, leftFocal, 0};
    fit.rightShare = Keystone{-yaw, -pitch, rightFocal, 0};
    const double steepest = std::max(std::abs(yaw), std::abs(pitch));
    if (steepest > kMaxHandKeystoneDegrees)
        fit.error = FreeText("RectangleShareTooLarge")
                        .arg(Number(steepest))
                        .arg(Number(kMaxHandKeystoneDegrees));
    return fit;
}

CornerPoint PointAsRead(const timg& view, int index) {
    double w = 0, h = 0;
    ViewSizeAsRead(view, w, h);
    const double dz = view.dz > 0 && std::isfinite(view.dz) ? view.dz : 1.0;
    CornerPoint p{view.pt[size_t(index)].x * dz, view.pt[size_t(index)].y * dz};
    if (!view.keystone.IsNone()) {
        bool ok = false;
        const Homography back = KeystoneHomography(view.keystone, w, h).Inverse(&ok);
        // A point beyond the horizon is no corner: it is refused as such.
        if (!ok || !back.Map(p.x, p.y, p.x, p.y)) p = {NAN, NAN};
    }
    return p;
}

bool RunRectangleKeystone(talignhost& host, QString& line) {
    tviewpair& pair = host.Pair();
    if (pair.ImgLeft.bitmap.isNull() || pair.ImgRight.bitmap.isNull()) {
        line = FreeText("AutoNeedsPictures");
        return false;
    }
    int placed = 0;
    for (int index : kRectanglePairs)
        if (PairUsable(pair, index)) ++placed;
    if (placed < 4) {
        line = FreeText("RectangleNeedsPoints").arg(placed);
        return false;
    }
    Corners corners[2];
    double width[2], height[2], focal[2];
    const timg* views[2] = {&pair.ImgLeft, &pair.ImgRight};
    for (int v = 0; v < 2; ++v) {
        for (int i = 0; i < 4; ++i)
            corners[v][size_t(i)] = PointAsRead(*views[v], kRectanglePairs[size_t(i)]);
        ViewSizeAsRead(*views[v], width[v], height[v]);
        focal[v] = ViewFocal(*views[v]);
    }
    const trectanglefit fit = FitRectangleKeystones(corners[0], width[0], height[0], focal[0],
                                                    corners[1], width[1], height[1], focal[1]);
    if (!fit.error.isEmpty()) {
        line = fit.error;
        return false;
    }
    if (!SetPairKeystones(host, fit.leftShare, fit.rightShare)) {
        line = FreeText("KeystoneRefused").arg(pair.ImgLeft.filename);
        return false;
    }
    // The corners now stand as the corrected views show them: the
    // magnification, the turn and the height follow from them as usual.
    const double magnification = MatchCornerHeights(host);
    line = FreeText("RectangleResult")
               .arg(Number(fit.rightShare.yawDegrees - fit.leftShare.yawDegrees))
               .arg(Number(fit.rightShare.pitchDegrees - fit.leftShare.pitchDegrees))
               .arg(QString::number(magnification, 'f', 4))
               .arg(Number(fit.left.yawDegrees))
               .arg(Number(fit.left.pitchDegrees))
               .arg(Number(fit.right.yawDegrees))
               .arg(Number(fit.right.pitchDegrees));
    return true;
}
