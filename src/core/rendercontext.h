// What drawing and writing the outputs and the alignment steps take from the
// program's choices, handed to them instead of read from program-wide state.
#pragma once

#include "core/jpegdefaults.h"

struct trendercontext {
    // The anaglyph method's setting (engine/anaglyphmix.h maps it).
    int anaglyph = 0;
    // JPEG and MPO outputs carry the left source picture's EXIF.
    bool keepExif = true;
    // How JPEG outputs are written (and previews read back).
    tjpegoptions jpeg;
    // Ratio constraint of the stereo window, width : height; 0 = none.
    int ratioW = 0;
    int ratioH = 0;
    // Offset of homologous points at infinity over the reference width.
    double infinityFraction = 0.0417;
    // Threads the work may spread over.
    int threads = 1;
};
