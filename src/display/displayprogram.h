// The program state the display reads and writes, handed to it by the window
// that owns it: the settings, the window ratio, the run flags, the point pair
// in hand, the transparency operation and the Montage window's key.
#pragma once

struct tsettings;

struct tdisplayprogram {
    tsettings& settings;
    // Ratio constraint of the stereo window, width : height; 0 = none.
    int& ratioW;
    int& ratioH;
    // Start-up has applied the settings and the language.
    bool& started;
    // A timed or looping sequence runs; the alternation sets it, Esc clears it.
    bool& busy;
    // The point pair being placed or acted on, 0..13, and the lock on the
    // pair sequence.
    int& curPoint;
    bool& pointsLocked;
    // Tag of the chosen transparency operation.
    int& transpMode;
    // The key that shows or hides the Montage window, and the request to take
    // the next key as that key.
    int& montageKey;
    bool& defKeyF2;
};
