// The display window's keys: quarter-pixel moves of the current point with
// Shift, the Ctrl shortcuts, scrolling, the view switch and the window keys.
// The Montage window and the magnifier pass their keys here first.
#include "display/pointerinput.h"

#include "core/settings.h"

#include <Qt>

namespace {

// Screen displacement (dy, dx) of the current point for a key with Shift;
// false for a key that does not move it.
bool ShiftMove(int key, double& dy, double& dx) {
    // Both offsets are cleared first, so a key that moves along one axis leaves the other at zero,
    // and a key that does not move the point returns zeros with false.
    dy = dx = 0;
    switch (key) {
    // Page and Home/End keys step 1.25 pixels, five times the 0.25 of the arrows; a negative dy is
    // up and a negative dx is left on the screen.
    case Qt::Key_PageUp:
        dy = -1.25;
        return true;
    case Qt::Key_PageDown:
        dy = 1.25;
        return true;
    case Qt::Key_Home:
        dx = -1.25;
        return true;
    case Qt::Key_End:
        dx = 1.25;
        return true;
    case Qt::Key_Left:
        dx = -0.25;
        return true;
    case Qt::Key_Up:
        dy = -0.25;
        return true;
    case Qt::Key_Right:
        dx = 0.25;
        return true;
    case Qt::Key_Down:
        dy = 0.25;
        return true;
    default:
        return false;
    }
}

// The Ctrl shortcuts that belong to other windows.
bool CtrlCommand(int key, tdisplaycommand& c) {
    // A letter without a command returns false and leaves `c` as it was, so KeyDown can report the
    // key as not consumed.
    switch (key) {
    case Qt::Key_C:
        c = tdisplaycommand::CopyStereo;
        return true;
    case Qt::Key_E:
        c = tdisplaycommand::SwapViews;
        return true;
    case Qt::Key_F:
        c = tdisplaycommand::RepeatOpen;
        return true;
    case Qt::Key_G:
        c = tdisplaycommand::ShowGrid;
        return true;
    case Qt::Key_H:
        c = tdisplaycommand::NextPair;
        return true;
    case Qt::Key_L:
        c = tdisplaycommand::OpenList;
        return true;
    case Qt::Key_N:
        c = tdisplaycommand::NextListEntry;
        return true;
    case Qt::Key_P:
        c = tdisplaycommand::SaveParams;
        return true;
    case Qt::Key_Q:
        c = tdisplaycommand::CloseDisplay;
        return true;
    case Qt::Key_R:
        c = tdisplaycommand::RepeatRotation;
        return true;
    case Qt::Key_S:
        c = tdisplaycommand::RepeatSave;
        return true;
    case Qt::Key_T:
        c = tdisplaycommand::SaveDialog;
        return true;
    case Qt::Key_U:
        c = tdisplaycommand::PopupVision;
        return true;
    case Qt::Key_V:
        c = tdisplaycommand::PasteStereo;
        return true;
    case Qt::Key_W:
        c = tdisplaycommand::PopupCrop;
        return true;
    case Qt::Key_X:
        c = tdisplaycommand::CutStereo;
        return true;
    default:
        return false;
    }
}

} // namespace

bool tpointerinput::KeyDown(int key, const tshiftstate& s) {
    tdisplaystate& d = display_;
    // A pending capture takes this key as the new Montage toggle key and clears the request; the
    // key then runs on through the table, so unless an earlier branch returns it already matches
    // the check below and toggles the Montage window at once.
    if (program_.defKeyF2) {
        program_.montageKey = key;
        program_.defKeyF2 = false;
    }
    // Shift keys and Space change the point or the view from the keyboard, so the magnifier stops
    // following the pointer until Escape or a press turns it back on.
    if (s.shift || key == Qt::Key_Space) ZoomFollow = false;

    // Delete clears the placed flag of the current point in the current view when there is a view
    // and the index lies in 0..kPointCount-1, then redraws the display and the magnifier; the key
    // is always consumed.
    if (key == Qt::Key_Delete) {
        const tviewslot& cur = d.GetCurrent();
        if (cur.img && program_.curPoint >= 0 && program_.curPoint < kPointCount)
            cur.img->pt[program_.curPoint].d = false;
        d.Compose();
        d.UpdateMagnifier();
        return true;
    }

    // With Shift held every key is consumed, moving or not, so no Shift combination reaches the
    // Ctrl table or the scroll keys.
    if (s.shift) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Run(tdisplaycommand::AlignRotation);
            return true;
        }
        // Shift alone or with a key that does not move leaves the point where
        // it is: placing it there would mark an unset point as placed.
        double dy = 0, dx = 0;
        if (ShiftMove(key, dy, dx)) {
            // Ctrl with Shift moves the point in both views; for example Shift+Ctrl+Left moves it
            // 0.25 pixel left in each view.
            MoveCurrentPoint(dy, dx, s.ctrl);
            d.Compose();
            d.UpdateMagnifier();
        }
        return true;
    }

    // The Ctrl keys handled here act on the display itself; the others go through CtrlCommand, and
    // an unknown letter returns false.
    if (s.ctrl) {
        tdisplaycommand c{};
        switch (key) {
        case Qt::Key_A:
            d.FitAndCompose();
            return true;
        case Qt::Key_D:
            // The fit is recomputed at once so the toggled setting shows without another key.
            program_.settings.AdaptAndCenter = !program_.settings.AdaptAndCenter;
            d.FitAndCompose();
            return true;
        case Qt::Key_I:
            d.ZoomInStep();
            return true;
        case Qt::Key_O:
            d.ZoomOutStep();
            return true;
        case Qt::Key_Z:
            d.ResetViews();
            d.Compose();
            return true;
        default:
            if (!CtrlCommand(key, c)) return false;
            Run(c);
            return true;
        }
    }

    // The toggle key is tested before the table, so it works for any key that the Delete, Shift
    // and Ctrl branches above leave through, including keys the table also handles.
    if (key == program_.montageKey) Run(tdisplaycommand::ToggleMontage);
    // ScrollDir multiplies every scroll step: the arrows move by dir and the Page and Home/End
    // keys by ten times dir, so with dir 1 PageDown adds 10 to the vertical scroll.
    const int dir = program_.settings.ScrollDir;
    double sx = d.ScrollX, sy = d.ScrollY;
    switch (key) {
    // Escape turns the magnifier following back on, clears busy, drops the ratio, runs AutoWindow
    // and ArrangeDefault and refits; like the other command keys it returns false.
    case Qt::Key_Escape:
        program_.busy = false;
        ZoomFollow = true;
        // The automatic window without a ratio.
        program_.ratioW = program_.ratioH = 0;
        Run(tdisplaycommand::AutoWindow);
        Run(tdisplaycommand::ArrangeDefault);
        d.FitAndCompose();
        return false;
    case Qt::Key_Space: {
        // The slot is copied before SetCurrent replaces the current one, so OtherSlot is asked
        // about the view that was current.
        const tviewslot cur = d.GetCurrent();
        d.SetCurrent(OtherSlot(cur.img));
        d.Compose();
        d.UpdateMagnifier();
        return false;
    }
    case Qt::Key_PageUp:
        sy -= 10 * dir;
        break;
    case Qt::Key_PageDown:
        sy += 10 * dir;
        break;
    case Qt::Key_Home:
        sx -= 10 * dir;
        break;
    case Qt::Key_End:
        sx += 10 * dir;
        break;
    case Qt::Key_Left:
        sx -= dir;
        break;
    case Qt::Key_Right:
        sx += dir;
        break;
    case Qt::Key_Up:
        sy -= dir;
        break;
    case Qt::Key_Down:
        sy += dir;
        break;
    case Qt::Key_Asterisk:
    case Qt::Key_Slash:
        // Only the keypad keys change the gap, by 6 per press; the main-keyboard keys with the
        // same code pass through unconsumed.
        if (!s.keypad) return false;
        d.SetViewGap(d.ViewGap + (key == Qt::Key_Asterisk ? 6 : -6));
        d.Compose();
        return false;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        if (!s.keypad) return false;
        if (key == Qt::Key_Plus)
            d.ZoomInStep();
        else
            d.ZoomOutStep();
        return false;
    case Qt::Key_F1:
        Run(tdisplaycommand::Help);
        return false;
    case Qt::Key_F2:
        // A toggle key set to F2 has switched the window already.
        if (program_.montageKey != Qt::Key_F2) Run(tdisplaycommand::ToggleMontage);
        return false;
    case Qt::Key_F3:
        Run(tdisplaycommand::ToggleDisplay);
        return false;
    case Qt::Key_F4:
        Run(tdisplaycommand::ToggleMagnifier);
        return false;
    case Qt::Key_F8:
        Run(tdisplaycommand::ArrangeDefault);
        return false;
    case Qt::Key_F9:
        Run(tdisplaycommand::ArrangeCurrent);
        return false;
    case Qt::Key_F10:
        Run(tdisplaycommand::FullScreen);
        return false;
    case Qt::Key_F12:
        Run(tdisplaycommand::FullScreenLayout);
        return false;
    default:
        return false;
    }
    // Only the scroll keys reach here; both coordinates are stored at once, and these are the only
    // table keys reported as consumed.
    d.SetScroll(sy, sx);
    d.Compose();
    return true;
}
