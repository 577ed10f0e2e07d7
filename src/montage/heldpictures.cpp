// A display for the commands, whose views are never drawn: a view resampled
// for a magnification and the pair read again for a keystone are held back
// until something reads the pictures, and skipped when nothing does.
#include "montage/heldpictures.h"

#include "core/viewops.h"
#include "input/picturelimits.h"

#include <cmath>
#include <cstdint>

theldpictures::theldpictures(tviewpair& pair, tsettings& settings) : tplaindisplay(pair, settings) {
    NoteSizesAsRead();
}

bool theldpictures::Undrawn(const timg& view) const {
    return !view.bitmap.isNull() && undrawn_.count(view.bitmap.cacheKey()) != 0;
}

bool theldpictures::Held() const {
    tviewpair& pair = const_cast<theldpictures*>(this)->Pair();
    return Undrawn(pair.ImgLeft) || Undrawn(pair.ImgRight);
}

void theldpictures::NoteSizesAsRead() {
    const timg* views[2] = {&Pair().ImgLeft, &Pair().ImgRight};
    for (int i = 0; i < 2; ++i) {
        const timg& v = *views[i];
        if (v.dz == 1.0 && v.keystone.IsNone() && !v.bitmap.isNull() && !Undrawn(v))
            asRead_[i] = v.bitmap.size();
    }
}

void theldpictures::ReadAgain() {
    timg& left = Pair().ImgLeft;
    timg& right = Pair().ImgRight;
    const bool held = Held();
    const auto leftPoints = left.pt, rightPoints = right.pt;
    // Pictures nobody drew are dropped first: a file that cannot be read
    // again leaves its view without a picture, which nothing matches.
    for (timg* v : {&left, &right})
        if (Undrawn(*v)) v->bitmap = QImage();
    tplaindisplay::ReloadViews();
    // Only the pixels are made again: the points already stand on the
    // pictures the views' parameters make, and the reading of a magnified
    // view would divide them by its magnification once more.
    if (held) {
        left.pt = leftPoints;
        right.pt = rightPoints;
    }
    NoteSizesAsRead();
}

void theldpictures::ReloadViews() {
    timg* views[2] = {&Pair().ImgLeft, &Pair().ImgRight};
    QSize next[2];
    for (int i = 0; i < 2; ++i) {
        const timg& v = *views[i];
        // A view whose size as read is unknown, or whose magnification the
        // reading would refuse (and say so), is read now.
        if (asRead_[i].isEmpty() || v.filename.isEmpty()) return ReadAgain();
        double w = asRead_[i].width(), h = asRead_[i].height();
        if (v.dz != 1.0) {
            if (!(std::isfinite(v.dz) && v.dz > 0)) return ReadAgain();
            w = std::trunc(w / v.dz);
            h = std::trunc(h / v.dz);
            if (!(w >= 1 && h >= 1 && w <= double(kMaxPicturePixels) &&
                  h <= double(kMaxPicturePixels) &&
                  PictureSizeAllowed(std::int64_t(w), std::int64_t(h))))
                return ReadAgain();
        }
        next[i] = QSize(int(w), int(h));
    }
    QImage sized[2];
    for (int i = 0; i < 2; ++i) {
        sized[i] = NewViewBitmap(next[i].width(), next[i].height());
        if (sized[i].isNull()) return ReadAgain();
    }
    for (int i = 0; i < 2; ++i) {
        views[i]->bitmap = sized[i];
        undrawn_.insert(sized[i].cacheKey());
    }
}

bool theldpictures::ReduceViewPicture(timg& view, double factor) {
    if (!ReduceViewUndrawn(view, factor)) return false;
    if (!view.bitmap.isNull()) undrawn_.insert(view.bitmap.cacheKey());
    return true;
}

void theldpictures::ReadyPictures() {
    if (Held()) ReadAgain();
}
