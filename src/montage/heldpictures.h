// A display for the commands, whose views are never drawn: a view resampled
// for a magnification and the pair read again for a keystone are held back
// until something reads the pictures, and skipped when nothing does.
#pragma once

#include "montage/alignment.h"

#include <QSize>

#include <set>

// A held view has a picture of the size its parameters make, its points on
// it, and pixels nobody drew; ReadyPictures reads the pair again (through
// `Reload`) so that they are made as the parameters say. The automatic
// alignment's matching readies them before it reads them.
class theldpictures : public tplaindisplay {
public:
    // The views' sizes as read are taken from the pictures in hand that
    // carry no magnification or keystone correction.
    theldpictures(tviewpair& pair, tsettings& settings);

    void ReloadViews() override;
    bool ReduceViewPicture(timg& view, double factor) override;
    void ReadyPictures() override;

    // True while a view's picture is one whose pixels nobody drew.
    bool Held() const;

private:
    bool Undrawn(const timg& view) const;
    // The pair read again now, and the sizes as read taken from it.
    void ReadAgain();
    void NoteSizesAsRead();

    // The pictures made for their size alone, by their cache keys: a copy
    // of the pair taken earlier and put back still holds them.
    std::set<qint64> undrawn_;
    // Each view's picture as read from its file (turned upright, split from
    // its composite); empty while unknown.
    QSize asRead_[2];
};
