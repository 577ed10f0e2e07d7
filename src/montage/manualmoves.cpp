// Manual moves and rotations of the views, the quick rotations with their
// orientation codes, and the "Annulations" commands.
#include "montage/manualmoves.h"

#include "core/settings.h"
#include "core/viewops.h"
#include "montage/alignment.h"
#include "montage/sequencing.h"

// Above 100 % zoom a step is 1 picture pixel, or 0.25 in precision mode; at 100 % or less it is 5,
// or 1 in precision mode. For example, at 200 % with precision on, a move is a quarter pixel.
double ManualStep(double zoomPercent, bool precision) {
    if (zoomPercent > 100) return precision ? 0.25 : 1;
    return precision ? 1 : 5;
}

// Works on a copy of the current view's position, changes one coordinate by the step, then sets
// both at once so that SetViewPos sees the whole new position; then the redraw and the shift texts
// follow.
void ManualMove(talignhost& host, tmovedirection direction) {
    const double s = ManualStep(host.ZoomPercent(), host.PrecisionMode());
    timg& v = CurrentView(host);
    double px = v.posx;
    double py = v.posy;
    switch (direction) {
    case MoveUp:
        py -= s;
        break;
    case MoveDown:
        py += s;
        break;
    case MoveLeft:
        px -= s;
        break;
    case MoveRight:
        px += s;
        break;
    }
    // SetViewPos takes the vertical position before the horizontal one.
    SetViewPos(host, v, py, px);
    host.Compose();
    host.ShowShiftInfo();
}

void ManualRotate(talignhost& host, int rotationItem, bool clockwise) {
    // Any item outside RotateCurrent..RotateHomologous runs nothing; the direction goes to Rotate
    // as 0 for clockwise and 2 for counter-clockwise.
    if (rotationItem < RotateCurrent || rotationItem > RotateHomologous) return;
    Rotate(host, rotationItem, clockwise ? 0 : 2);
}

// A single mirror keeps the turn and adds "H" or "V"; no mirror gives the turn alone.
QString OrientationCode(const timg& view) {
    switch (view.mirror) {
    case MirrorRows:
        return QString::asprintf("%dH", view.autorot);
    case MirrorColumns:
        return QString::asprintf("%dV", view.autorot);
    // Both mirrors are a half turn.
    case MirrorRows | MirrorColumns:
        // For example, autorot 270 with both mirrors shows "90", and 180 shows "0".
        return QString::asprintf("%d", (view.autorot + 180) % 360);
    default:
        return QString::asprintf("%d", view.autorot);
    }
}

// Both codes are shown as "0" because both views get their read orientation back.
void CancelPairRotation(talignhost& host) {
    host.Running() = false;
    host.ShowOrientationCodes(QStringLiteral("0"), QStringLiteral("0"));
    RestoreOrientation(host.Pair().ImgLeft);
    RestoreOrientation(host.Pair().ImgRight);
    host.Compose();
}

// Only the current view is restored, so only its code becomes "0"; the other view's code is built
// from its own turn and mirror.
void CancelViewRotation(talignhost& host) {
    host.Running() = false;
    RestoreOrientation(CurrentView(host));
    const timg& left = host.Pair().ImgLeft;
    const timg& right = host.Pair().ImgRight;
    if (host.LeftIsCurrent())
        host.ShowOrientationCodes(QStringLiteral("0"), OrientationCode(right));
    else
        host.ShowOrientationCodes(OrientationCode(left), QStringLiteral("0"));
    host.Compose();
}

// The two cancel items return here, before DefRotationsIndex is written, so a cancel is never the
// remembered item.
void RunQuickRotation(talignhost& host, int index) {
    if (index == QuickCoupleCancel) return CancelPairRotation(host);
    if (index == QuickViewCancel) return CancelViewRotation(host);

    int pairCode = 0;
    int viewCode = 0;
    switch (index) {
    case QuickCouple90:
        pairCode = TurnQuarterCW;
        break;
    case QuickCouple180:
        pairCode = TurnHalf;
        break;
    case QuickCouple270:
        pairCode = TurnQuarterCCW;
        break;
    case QuickView90:
        viewCode = TurnQuarterCW;
        break;
    case QuickView180:
        viewCode = TurnHalf;
        break;
    case QuickView270:
        viewCode = TurnQuarterCCW;
        break;
    case QuickMirrorRows:
        viewCode = MirrorRows;
        break;
    case QuickMirrorColumns:
        viewCode = MirrorColumns;
        break;
    default:
        return; // a separator runs nothing
    }

    // Only a turn or mirror item gets this far; it is remembered as the default for the submenu.
    host.Running() = false;
    host.Choices().DefRotationsIndex = index;
    tviewpair& pair = host.Pair();
    // A couple item sets only pairCode and turns both views together; a view item leaves pairCode
    // 0 and turns or mirrors only the current view.
    if (pairCode != 0)
        TurnPair(pair.ImgLeft, pair.ImgRight, pairCode);
    else
        TurnCurrent(CurrentView(host), viewCode);
    host.ShowOrientationCodes(OrientationCode(pair.ImgLeft), OrientationCode(pair.ImgRight));
    host.Compose();
}

// With kQuickRotationCount 13, valid menu indexes run from 0 to 12.
int QuickRotationIndex(int remembered) {
    return BoundMenuIndex(remembered, kQuickRotationCount);
}

void ClearCurrentPoint(talignhost& host) {
    host.Running() = false;
    // With no pair in hand (an index outside 0..kPointCount-1), no point is cleared, but the view
    // is still redrawn.
    if (host.CurrentPair() >= 0 && host.CurrentPair() < kPointCount)
        CurrentView(host).SetPointDefined(host.CurrentPair(), false);
    host.Compose();
}

void CancelDisplayMoves(talignhost& host) {
    // The current zoom is applied again, centred, which undoes scrolling without touching any view
    // parameter.
    host.ReapplyZoom();
    host.Compose();
}

void CancelLevelling(talignhost& host) {
    host.Running() = false;
    // Both positions go back to 0 for each view.
    SetViewPos(host, host.Pair().ImgLeft, 0, 0);
    SetViewPos(host, host.Pair().ImgRight, 0, 0);
    host.Compose();
    host.ShowShiftInfo();
}

void RazRotation(talignhost& host, bool both) {
    host.Running() = false;
    if (both) {
        // Each view turns back to angle 0 about its own centre, so the centre stays in place.
        for (timg* v : {&host.Pair().ImgLeft, &host.Pair().ImgRight})
            SetViewRotation(host, *v, 0, v->CentreY(), v->CentreX());
    } else {
        timg& v = CurrentView(host);
        SetViewRotation(host, v, 0, v.CentreY(), v.CentreX());
    }
    host.ShowShiftInfo();
    host.Compose();
}

void ResetParameters(talignhost& host) {
    host.Running() = false;
    host.ResetViews();
    host.Compose();
    // The grid choice is reset after the redraw; the form then forgets the last point and presses
    // its lock buttons.
    host.Choices().GridIndex = 0;
    host.AfterParametersReset();
}
