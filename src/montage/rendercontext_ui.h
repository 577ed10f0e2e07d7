// The render context as the windows have chosen it, read from the
// program-wide settings and values.
#pragma once

#include "core/rendercontext.h"

// The anaglyph method and EXIF choice of the settings, the JPEG options
// window's options, the stereo window's ratio constraint and infinity
// fraction, and the engine's thread count.
trendercontext ProgramRenderContext();
