// Program-wide run-time flags and values that live for the whole run and are
// never written to the settings file.
#pragma once

#include <QString>

// Start-up has applied the settings and the language; handlers that would
// otherwise react to their own initialisation test it. Never returns to false.
inline bool gStarted = false;
// A timed or looping sequence runs (alternating display, slideshow, batch,
// demonstration loops); every stop command clears it.
inline bool gBusy = false;
// The point pair being placed or acted on, 0..13.
inline int CurPoint = 0;
// The pair sequence is finished or locked.
inline bool PointsLocked = false;
// Ratio constraint of the stereo window, width : height; 0 = none.
inline int WinRatioW = 0;
inline int WinRatioH = 0;
// Tag of the chosen transparency operation.
inline int TranspMode = 0;
// Image-folder redirection is on; off at every start.
inline bool RedirectOpen = false;
// Offset of homologous points at infinity over the stereo window's reference
// width; replaced by the expert calculator, never stored in the settings file.
inline double InfinityFraction = 0.0417;
// The last parameter file written or read, or the name proposed for the
// next; empty at start. The parameter file's host keeps it up to date.
inline QString PrmFileName;
