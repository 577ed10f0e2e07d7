// The render context the windows hand to the logic.
#include "montage/rendercontext_ui.h"

#include "core/jpegdefaults.h"
#include "core/runflags.h"
#include "core/settings.h"
#include "engine/parallel.h"
#include "montage/stereowindow.h"

// Copies the current globals into a new value on each call; a context built earlier does not
// follow later changes to Settings.
trendercontext ProgramRenderContext() {
    trendercontext c;
    c.anaglyph = Settings.AnaglyphMethod;
    c.keepExif = Settings.KeepExif;
    c.jpeg = JpegDefaults;
    c.ratioW = WinRatioW;
    c.ratioH = WinRatioH;
    c.infinityFraction = InfinityFraction;
    c.threads = EngineThreads();
    return c;
}
