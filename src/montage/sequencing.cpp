// Point-pair sequencing of the Montage window.
#include "montage/sequencing.h"

#include "core/settings.h"

// Pair 0 keeps a non-zero tool and turns tool 0 into 2; pair 7 gives 32, and pair 13 or any index
// outside 0..12 gives 0, which SelectPair treats as tool-less.
int MouseToolForPair(int index, int currentTool) {
    switch (index) {
    case 0:
        return currentTool == 0 ? 2 : currentTool;
    case 1:
        return 6;
    case 2:
    case 3:
    case 4:
        return 2;
    case 5:
    case 6:
        return 4;
    case 7:
    case 8:
        return 32;
    case 9:
    case 10:
        return 8;
    case 11:
    case 12:
        return 64;
    default:
        return 0;
    }
}

void tpairsequencer::SelectPair(int index) {
    tsettings& s = hooks_.Choices();
    // Only pair 0 after start-up presses the Lock buttons here; before start-up the window presses
    // them itself.
    if (index == 0 && hooks_.Started()) hooks_.PressLockButtons();
    s.MouseTool = MouseToolForPair(index, s.MouseTool);
    // Any tool but 64 (pairs 11 and 12) ends the display's crop-frame drawing.
    if (s.MouseTool != 64) hooks_.LeaveFrameDrawing();
    if (s.MouseTool != 0) s.ShowGrid = true;
    // Pairs 1..12 need a grid: a grid index of 0 takes the default, and a default of 0 becomes 1
    // in both settings.
    if (index >= 1 && index <= 12 && s.GridIndex == 0) {
        s.GridIndex = s.DefGridIndex;
        if (s.GridIndex == 0) {
            s.GridIndex = 1;
            s.DefGridIndex = 1;
        }
    }
    // VisuCurrent holds only while no grid is chosen, e.g. after pair 0 with GridIndex still 0.
    s.VisuCurrent = (s.GridIndex == 0);
    // A tool-less pair (13 or out of range) leaves the current pair at LastPoint rather than the
    // index asked for, although PairSelected still gets that index.
    if (s.MouseTool != 0) {
        hooks_.CurrentPair() = index;
        LastPoint = index;
    } else {
        hooks_.CurrentPair() = LastPoint;
    }
    if (hooks_.Started()) hooks_.PairSelected(index);
}

// Pairs not listed for a tab, and unknown tabs, give 0; on the points tab with MaxPtsIndex 2, pair
// 2 goes to 0 instead of 3.
int NextPairIndex(int tab, int current, int maxPtsIndex) {
    switch (tab) {
    case TabPoint:
        if (current == 0) return 1;
        if (current == 1) return 2;
        if (current == 2) return maxPtsIndex > 2 ? 3 : 0;
        return 0;
    case TabOrient:
        if (current == 0) return 1;
        if (current == 1) return 5;
        if (current == 5) return 6;
        return 0;
    case TabHand:
        if (current == 0) return 1;
        if (current == 2) return maxPtsIndex > 2 ? 3 : 0;
        return 0;
    case TabGeometry:
        if (current == 0) return 7;
        if (current == 7) return 8;
        return 0;
    case TabWindow:
        if (current == 0) return 9;
        if (current == 9) return -1;
        return 0;
    default:
        return 0;
    }
}

void tpairsequencer::NextPair() {
    int next =
        NextPairIndex(hooks_.ActiveTab(), hooks_.CurrentPair(), hooks_.Choices().MaxPtsIndex);
    // Only the window tab at pair 9 gives -1, and no pair is selected then.
    if (next < 0) {
        hooks_.ShowRearWindowing();
        return;
    }
    SelectPair(next);
}

void tpairsequencer::AdvanceAfterPair() {
    const tsettings& s = hooks_.Choices();
    // Read afresh at each step: the alignment may select another pair.
    const int& current = hooks_.CurrentPair();
    if (s.CalAuto && (current == 1 || current == 2) && hooks_.PairPlaced(current))
        hooks_.AlignRotation();
    if (current == 9 && s.CalAuto && hooks_.PairPlaced(9)) hooks_.RunWindowCalculation();
    // Nothing advances with MaxPtsIndex 0 (the step-by-step preset) or while the current pair is
    // not placed in both views.
    if (s.MaxPtsIndex == 0 || !hooks_.PairPlaced(current)) return;
    bool& locked = hooks_.PairsLocked();
    // Once locked, the same pair is selected again so its tool and grid are applied anew.
    if (locked) {
        SelectPair(current);
        return;
    }
    int next = 0;
    // Pair 2 with MaxPtsIndex 2 moves to 0 and locks, with 3 it moves to 3; pair 7 stays on 7 once
    // 8 is placed, else goes to 8; unlisted pairs lock.
    switch (current) {
    case 1:
        next = hooks_.ActiveTab() == TabOrient ? 5 : 2;
        break;
    case 2:
        if (s.MaxPtsIndex >= 3) {
            next = 3;
        } else {
            next = 0;
            locked = true;
        }
        break;
    case 5:
    case 8:
    case 9:
    case 11:
    case 12:
        next = current;
        break;
    case 7:
        next = hooks_.PairPlaced(8) ? 7 : 8;
        break;
    default:
        next = 0;
        locked = true;
        break;
    }
    SelectPair(next);
}

void tpairsequencer::LockPoints() {
    hooks_.PairsLocked() = true;
    SelectPair(0);
}

// The step-by-step preset turns off automatic calibration and automatic advancing; the automatic
// one turns both on with two pairs.
void ApplyStepByStepPreset(tsettings& settings) {
    settings.CalAuto = false;
    settings.MaxPtsIndex = 0;
    settings.DefStereoWindow = 0;
}

void ApplyAutomaticPreset(tsettings& settings) {
    settings.CalAuto = true;
    settings.MaxPtsIndex = 2;
    settings.DefStereoWindow = 1;
}

int BoundMenuIndex(int index, int count) {
    // With count 0 every index maps to 0, so callers check the count first.
    return (index < 0 || index >= count) ? 0 : index;
}

int MenuItemToRun(int count, int index) {
    if (count <= 0) return -1;
    return BoundMenuIndex(index, count);
}

int CheckedChildToRun(const std::vector<tchildstate>& children, int index) {
    const int count = static_cast<int>(children.size());
    if (count == 0) return -1;
    int chosen = -1;
    // The loop keeps overwriting, so with two checked children that have handlers the later one
    // wins.
    for (int i = 0; i < count; ++i) {
        if (children[i].hasHandler && children[i].checked) chosen = i;
    }
    if (chosen >= 0) return chosen;
    return BoundMenuIndex(index, count);
}

int CropRepeatIndex(int cropIndex, bool frameButtonDown, bool currentHasFrame) {
    // A non-zero crop index repeats as it is; index 0 becomes 2 only while the frame button is
    // down and the current view has a frame, else 1.
    if (cropIndex != 0) return cropIndex;
    return (frameButtonDown && currentHasFrame) ? 2 : 1;
}
