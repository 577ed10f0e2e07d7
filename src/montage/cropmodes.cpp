// The crop modes, the ratio constraint and the manual frame commands of the
// Montage window, over the controls it lends them.
#include "montage/cropmodes.h"

#include "core/settings.h"
#include "display/displaystate.h"
#include "display/manualframe.h"
#include "montage/infotexts.h"

#include <climits>
#include <cmath>

// Terms of 0 : 0 mean no constraint; the empty last item's terms are never read, since RatioChoice
// answers it from the left picture.
const tratioitem kRatioItems[kRatioItemCount] = {
    {"Fenêtre sans contrainte", 0, 0},           {"Fenêtre (4/3) paysage numérique  ", 4, 3},
    {"Fenêtre (3/2) paysage argentique ", 3, 2}, {"Fenêtre (3/4) portrait numérique ", 3, 4},
    {"Fenêtre (2/3) portrait argentique", 2, 3}, {"", 0, 0},
};

namespace {

// Trunc into an int; sizes may come from a parameter file, so anything out
// of range is held at the limits and NaN counts as 0.
int WholePart(double v) {
    // Examples: 3.9 gives 3, -3.9 gives -3, +infinity gives INT_MAX, NaN gives 0.
    if (!std::isfinite(v)) return v > 0 ? INT_MAX : (v < 0 ? INT_MIN : 0);
    v = std::trunc(v);
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

void SmoothingOn(tcropcontrols& c) {
    c.Choices().Smoothing = true;
    c.PressSmoothingButton();
}

// The displayed page becomes the manual frame, its size shown in the fields.
void FrameToPage(tcropcontrols& c, tdisplaystate& d) {
    tviewslot& slot = FrameSlotOf(d);
    const tframesize page = PageSize(d, slot);
    c.ShowFrameSizeFields(FrameSizeField(page.width), FrameSizeField(page.height));
    // The frame starts at offsets 0 and 0; SetManualFrame takes the height before the width.
    SetManualFrame(d, true, slot, page.height, page.width, 0, 0);
}

} // namespace

tratiochoice RatioChoice(int index, int leftWidth, int leftHeight) {
    tratiochoice ch;
    // With a 4000 × 3000 left picture the empty item gives terms 4000 : 3000, the box on item 1
    // and no computation; an index outside 0 to 5 falls back to item 0.
    if (index == kRatioItemCount - 1) {
        ch.ratioW = leftWidth;
        ch.ratioH = leftHeight;
        ch.shownIndex = 1;
        ch.computes = false;
        return ch;
    }
    if (index < 0 || index >= kRatioItemCount) index = 0;
    ch.ratioW = kRatioItems[index].ratioW;
    ch.ratioH = kRatioItems[index].ratioH;
    ch.shownIndex = index;
    return ch;
}

QString FrameSizeField(double size) {
    // %4d pads to four characters: 800 shows as " 800", while 12345 keeps all five.
    return QString::asprintf("%4d", WholePart(size));
}

int FrameSizeFromField(const QString& text) {
    bool ok = false;
    // Trimmed so the padding of FrameSizeField reads back: " 800" gives 800; an empty or
    // non-numeric field gives 0.
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

void ComputeAutoWindow(tcropcontrols& c, double h, double w) {
    // The terms are stored before the display is checked, so they change even without one; the
    // label changes only for a valid window.
    c.RatioW() = WholePart(w);
    c.RatioH() = WholePart(h);
    tdisplaystate* d = c.Display();
    if (!d) return;
    const tautowindow a = AutoWindowOnScreen(*d, c.RatioH(), c.RatioW());
    if (a.valid) c.ShowAutoWindowText(AutoWindowText(a.width, a.height));
}

int ChooseRatio(tcropcontrols& c, int index) {
    tdisplaystate* d = c.Display();
    // Without a display the empty item takes 0 : 0 as its terms.
    const int w = d ? d->Pair.ImgLeft.Width() : 0;
    const int h = d ? d->Pair.ImgLeft.Height() : 0;
    const tratiochoice ch = RatioChoice(index, w, h);
    if (ch.computes) {
        ComputeAutoWindow(c, ch.ratioH, ch.ratioW);
    } else {
        c.RatioW() = ch.ratioW;
        c.RatioH() = ch.ratioH;
        c.ShowAutoWindowText(AutoWindowText(c.RatioW(), c.RatioH()));
    }
    // The picture is recomposed whichever branch ran.
    c.Compose();
    return ch.shownIndex;
}

void FrameFromAutoWindow(tcropcontrols& c) {
    tdisplaystate* d = c.Display();
    if (!d) return;
    const tautowindow a = AutoWindowOnScreen(*d, c.RatioH(), c.RatioW());
    // An invalid window leaves the fields, the frame and the button as they were.
    if (!a.valid) return;
    c.ShowFrameSizeFields(FrameSizeField(a.width), FrameSizeField(a.height));
    SetManualFrame(*d, true, FrameSlotOf(*d), a.height, a.width, a.top, a.left);
    FrameButtonClick(c, true);
}

void FrameFromPage(tcropcontrols& c) {
    tdisplaystate* d = c.Display();
    if (!d) return;
    FrameToPage(c, *d);
    FrameButtonClick(c, true);
}

void FrameFromFields(tcropcontrols& c) {
    tdisplaystate* d = c.Display();
    if (!d) return;
    const int w = FrameSizeFromField(c.FrameWidthField());
    const int h = FrameSizeFromField(c.FrameHeightField());
    // Unlike the other two, this passes false and leaves the frame button as it is, only taking
    // the frame's point pair.
    SetManualFrame(*d, false, FrameSlotOf(*d), h, w, 0, 0);
    c.SelectPair(PtCadre1);
}

void FrameButtonClick(tcropcontrols& c, bool down) {
    c.ShowFrameButton(down);
    if (down) {
        // The frame is drawn with the mouse, its corners being points 11 and 12.
        c.SelectPair(PtCadre1);
    } else {
        // Released: no pair in hand, and the lock buttons pressed.
        c.SelectPair(0);
        c.PressLockButtons();
    }
}

void ApplyCropMode(tcropcontrols& c, int mode) {
    tdisplaystate* d = c.Display();
    if (mode == CropNone) {
        // Crop off does not recompose; a grid index of 0 becomes 1, and the pair in hand is
        // selected again.
        if (d) d->CropOn = false;
        if (c.Choices().GridIndex == 0) c.Choices().GridIndex = 1;
        c.SelectPair(c.CurrentPair());
        return;
    }
    // A mode outside 0 to 3 returns with nothing changed; this is checked only after crop off.
    if (mode < CropNone || mode > CropScreen) return;
    // Every crop is shown smoothed, the current view without its focus frame.
    c.Choices().AutoCrop = mode == CropAuto;
    SmoothingOn(c);
    if (d) d->CropOn = true;
    c.Choices().VisuCurrent = true;
    switch (mode) {
    case CropAuto:
        c.ToggleMarkers();
        ComputeAutoWindow(c, c.RatioH(), c.RatioW());
        break;
    case CropManual:
        // The manual frame starts as the automatic window.
        if (d && (!d->Pair.ImgLeft.mancropd || !d->Pair.ImgRight.mancropd)) FrameFromAutoWindow(c);
        // A manual frame already on both pictures is kept; either one lacking it brings in the
        // automatic window.
        c.ToggleMarkers();
        break;
    case CropScreen:
        // The screen mode frames the page shown, at offsets 0 and 0.
        if (d) FrameToPage(c, *d);
        c.ToggleMarkers();
        break;
    default:
        break;
    }
    c.Compose();
}
