// The keystone corrections of the views: set by hand, from the automatic
// alignment's fit, or cancelled; the points follow and the pair is read again.
#include "montage/perspective.h"

#include "core/viewkeystone.h"
#include "core/viewpair.h"
#include "input/focallength.h"
#include "montage/alignment.h"

#include <cmath>

namespace {

bool Acceptable(const Keystone& k) {
    return std::isfinite(k.yawDegrees) && std::isfinite(k.pitchDegrees) &&
           std::isfinite(k.rollDegrees) &&
           std::abs(k.rollDegrees) <= kMaxKeystoneCorrectionDegrees &&
           std::abs(k.yawDegrees) <= kMaxKeystoneCorrectionDegrees &&
           std::abs(k.pitchDegrees) <= kMaxKeystoneCorrectionDegrees &&
           (k.IsNone() || (std::isfinite(k.focal) && k.focal > 0));
}

bool Same(const Keystone& a, const Keystone& b) {
    if (a.IsNone() && b.IsNone()) return true;
    return a.yawDegrees == b.yawDegrees && a.pitchDegrees == b.pitchDegrees &&
           a.rollDegrees == b.rollDegrees && a.focal == b.focal;
}

} // namespace

double CameraFocal(const timg& view) {
    if (view.filename.isEmpty()) return 0;
    double w = 0, h = 0;
    ViewSizeAsRead(view, w, h);
    // Both pictures of an MPO come from the same camera: its first says.
    const double f = PictureFocalPixels(view.filename, 0, int(w), int(h));
    return f > 0 ? f : 0;
}

double ViewFocal(const timg& view) {
    if (view.keystone.focal > 0 && std::isfinite(view.keystone.focal)) return view.keystone.focal;
    const double f = CameraFocal(view);
    if (f > 0) return f;
    double w = 0, h = 0;
    ViewSizeAsRead(view, w, h);
    return DefaultFocal(int(w), int(h));
}

bool SetPairKeystones(talignhost& host, const Keystone& left, const Keystone& right,
                      bool readAgain) {
    if (!Acceptable(left) || !Acceptable(right)) return false;
    tviewpair& pair = host.Pair();
    const Keystone next[2] = {left.IsNone() ? Keystone{} : left,
                              right.IsNone() ? Keystone{} : right};
    timg* views[2] = {&pair.ImgLeft, &pair.ImgRight};
    bool reload = false;
    for (int i = 0; i < 2; ++i) {
        timg& v = *views[i];
        if (Same(v.keystone, next[i])) continue;
        if (v.filename.isEmpty() || v.bitmap.isNull()) {
            // Nothing to read again: the picture on screen is resampled.
            if (!RewarpView(v, next[i])) return false;
        } else {
            MoveKeystonePoints(v, next[i]);
            reload = true;
        }
    }
    if (!readAgain) return true;
    if (reload) {
        const bool leftWasCurrent = host.LeftIsCurrent();
        // The points already stand where the new corrections put them; the
        // reading of a magnified view would divide them by its magnification
        // once more.
        const auto leftPoints = pair.ImgLeft.pt, rightPoints = pair.ImgRight.pt;
        host.ReloadViews();
        pair.ImgLeft.pt = leftPoints;
        pair.ImgRight.pt = rightPoints;
        host.MakeCurrent(leftWasCurrent);
    }
    host.Compose();
    return true;
}

bool SetViewKeystone(talignhost& host, bool left, double yawDegrees, double pitchDegrees) {
    tviewpair& pair = host.Pair();
    timg& view = left ? pair.ImgLeft : pair.ImgRight;
    // The roll a fit gave the pair stays.
    Keystone k = view.keystone;
    k.yawDegrees = yawDegrees;
    k.pitchDegrees = pitchDegrees;
    k.focal = ViewFocal(view);
    const Keystone other = left ? pair.ImgRight.keystone : pair.ImgLeft.keystone;
    return left ? SetPairKeystones(host, k, other) : SetPairKeystones(host, other, k);
}

void CancelKeystones(talignhost& host, bool readAgain) {
    SetPairKeystones(host, Keystone{}, Keystone{}, readAgain);
}
