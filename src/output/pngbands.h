// PNG outputs of a save pass made band by band straight from the two views:
// the views drawn a few rows at a time, each output's rows handed to its row
// writer, whose bands are deflated as they fill and written to the file as
// they come, so neither a whole output picture nor its whole file is held.
#pragma once

#include "engine/anaglyphmix.h"
#include "output/composition.h"

#include <QByteArray>
#include <QString>

#include <vector>

class timg;

// One PNG output of the bands: its composition, anaglyph method, file, ICC
// profile and whether an existing file may be replaced (as WritePngFile);
// once made, whether its file was written and, when not, why.
struct tpngbandoutput {
    tcomposition c;
    AnaglyphMethod method = AnaglyphMethod::Colour;
    QString path;
    QByteArray icc;
    bool replace = true;
    bool written = false;
    QString cause;
};

// The PNG outputs the bands make: a view alone, the pairs side by side, the
// double stereo and the anaglyph, within the picture limits.
bool PngBandsCanMake(const tcomposition& c);

// Writes every output's file on up to `threads` threads, each through a
// temporary file beside it renamed when complete, so a failed one leaves
// any existing file as it was; each output's result in `written` and
// `cause`. The outputs must satisfy PngBandsCanMake and draw their views
// alike (SameCells). False, with no file touched, when the bands cannot be
// made (no memory, nothing to draw): the caller makes them from whole
// pictures.
bool WritePngOutputsInBands(const timg& left, const timg& right, const tcommonframe& frame,
                            std::vector<tpngbandoutput>& outputs, int threads);
