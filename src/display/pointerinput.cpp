// The display window's pointer handling: point presses and drags, the crop
// frame tool, the navigation drag, the double-click zoom, the wheel and the
// hover cursors.
#include "display/pointerinput.h"

#include "core/settings.h"
#include "display/alignsteps.h"

#include <cmath>

namespace {

// The MouseTool value that selects the crop frame tool; any other value places points.
constexpr int kFrameTool = 64;

// A screen point counts as near when it lies less than 3 pixels away on both axes.
bool Near(const tpointd& a, double x, double y) {
    return std::fabs(a.x - x) < 3 && std::fabs(a.y - y) < 3;
}

} // namespace

// An out-of-range index is ignored. The screen step is turned by the view's angle into picture
// axes: with rot = π/2 (c = 0, s = 1) a move of dx = 0.25 adds 0.25 to y and leaves x, so the
// point follows the screen direction on a turned picture.
void MovePoint(timg& view, int index, double dy, double dx,
               const std::function<void(timg&, double, double)>& place) {
    if (index < 0 || index >= kPointCount) return;
    const double c = std::cos(view.rot), s = std::sin(view.rot);
    const trealpoint& p = view.pt[index];
    place(view, p.x + c * dx - s * dy, p.y + s * dx + c * dy);
}

tviewslot& tpointerinput::OtherSlot(const timg* view) {
    // Returns Slot2 when the view is Slot1's picture and Slot1 otherwise, including for a view
    // that neither slot holds.
    return display_.Slot1.img == view ? display_.Slot2 : display_.Slot1;
}

bool tpointerinput::RatioActive() const {
    // A ratio is in force when either side is nonzero; Escape clears both.
    return program_.ratioW != 0 || program_.ratioH != 0;
}

void tpointerinput::SetCursor(tcursorshape shape) {
    // The shape is kept even when no hook is set, so Cursor always tells what the hover rule
    // chose.
    Cursor = shape;
    if (Hooks.SetCursor) Hooks.SetCursor(shape);
}

void tpointerinput::LeaveFrameDrawing() {
    // Dragging is cleared as well, so later moves and the release run no navigation for a press
    // made before the tool was left.
    FrameDrawing = false;
    Dragging = false;
    FrameHandle = 0;
}

void tpointerinput::FrameMove() {
    SetCursor(tcursorshape::Default);
}

// ---------------------------------------------------------------- press

void tpointerinput::MouseDown(tmousebutton button, const tshiftstate& s, double x, double y) {
    // A zero zoom is replaced by 1 before any handler uses it, since the hover rule divides by it
    // and the navigation drag scales by it.
    if (display_.Zoom == 0) display_.Zoom = 1;
    const bool left = button == tmousebutton::Left, right = button == tmousebutton::Right;
    // MouseSwap exchanges the roles: without it the right button places and the left one
    // navigates.
    const bool place = program_.settings.MouseSwap ? left : right;
    const bool navigate = program_.settings.MouseSwap ? right : left;
    Placing = Dragging = FrameDrawing = false;

    double rx = 0, ry = 0;
    // Every press makes the view under the pointer current and anchors the zoom at the picture
    // point pressed, so later zoom steps keep that point in place.
    const tviewslot slot = display_.SlotAt(x, y, rx, ry);
    display_.SetCurrent(slot);
    const tpointd P = display_.RelativeToPicture(slot, rx, ry);
    display_.ZoomAnchorX = P.x;
    display_.ZoomAnchorY = P.y;
    display_.ZoomAnchorSet = true;
    ZoomFollow = true;
    const tdisplayhooks& dh = display_.Hooks;
    if (dh.MagnifierVisible && dh.MagnifierShow && dh.MagnifierVisible())
        dh.MagnifierShow(slot, P.x, P.y);

    if (s.doubleClick) {
        // The maximum zoom around the clicked point, or back to the fitted one.
        if (!(display_.ZoomPercent > display_.FitPercent) || display_.ZoomPercent > 400) {
            display_.ZoomPercent = 400;
            display_.SetZoomKeepAnchor(0.25);
        } else {
            display_.FitZoom(false);
        }
        display_.Compose();
        return;
    }
    // Only the start is recorded here; Navigate scrolls the view on the moves that follow.
    if (navigate) {
        Dragging = true;
        DragStartX = x;
        DragStartY = y;
        DragDX = DragDY = 0;
    }
    // The middle button only zooms, in or with Shift out, since it is neither the placing nor the
    // navigating button.
    if (button == tmousebutton::Middle) {
        if (s.shift)
            display_.ZoomOutStep();
        else
            display_.ZoomInStep();
    }
    if (!place) return;
    // Each press either starts the frame tool or places a point, chosen by the current MouseTool.
    if (program_.settings.MouseTool == kFrameTool)
        FramePress(slot, rx, ry);
    else
        PointPress(s, slot, rx, ry);
}

void tpointerinput::ChoosePoint(const tviewslot& slot, double x, double y) {
    // A point is picked by pressing on it when one is already in hand, when MaxPtsIndex is 0 or
    // when points are locked; a press away from every shown, placed point 1..9 keeps the current
    // one.
    if (program_.curPoint != 0 || program_.settings.MaxPtsIndex == 0 || program_.pointsLocked) {
        if (!slot.img) return;
        const timg& v = *slot.img;
        for (int i = 1; i <= 9; ++i) {
            if (!PointShown(i, program_.settings.MouseTool) || !v.pt[i].d) continue;
            if (!Near(display_.PictureToScreen(slot, v.pt[i].x, v.pt[i].y), x, y)) continue;
            program_.curPoint = i;
            const int tab = Hooks.ActiveTab ? Hooks.ActiveTab() : TabLoad;
            // Picking one of points 1..4 while the load tab is active switches to the point tab.
            if (i <= 4 && tab == TabLoad && Hooks.SetActiveTab) Hooks.SetActiveTab(TabPoint);
            if (Hooks.SelectPair) Hooks.SelectPair(i);
            return;
        }
        return;
    }
    // The first point of an automatic sequence follows the step on show.
    const int tab = Hooks.ActiveTab ? Hooks.ActiveTab() : TabLoad;
    // Without an ActiveTab hook the tab counts as the load tab, so the default case starts at
    // point 1 on the point tab.
    switch (tab) {
    case TabPoint:
    case TabOrient:
    case TabHand:
        program_.curPoint = 1;
        break;
    case TabGeometry:
        program_.curPoint = 7;
        break;
    case TabWindow:
        program_.curPoint = 9;
        break;
    default:
        if (Hooks.SetActiveTab) Hooks.SetActiveTab(TabPoint);
        program_.curPoint = 1;
        break;
    }
    if (Hooks.SelectPair) Hooks.SelectPair(program_.curPoint);
}

void tpointerinput::MoveCentre(const tviewslot& slot, double rx, double ry, tpointd P) {
    timg& v = *slot.img;
    // The rotation goes through the hook when one is set, so the alignment commands see the
    // change.
    auto rotate = [this](timg& view, double a, double cy, double cx) {
        if (Hooks.SetViewRotation)
            Hooks.SetViewRotation(view, a, cy, cx);
        else
            view.SetRotation(a, cy, cx);
    };
    // The picture keeps its place on the screen while its centre moves to P.
    const double a = v.rot;
    // Turning to angle 0 about P and reading the pressed spot again tells where that spot now
    // falls on the picture; the position is shifted by the difference so the spot maps back to P,
    // then the old angle is restored about P.
    rotate(v, 0, P.y, P.x);
    const tpointd moved = display_.RelativeToPicture(slot, rx, ry);
    // Only the current view's anchor follows the move, so its zoom steps stay centred on the
    // pressed point.
    if (slot.img == display_.Current.img) {
        display_.ZoomAnchorX = moved.x;
        display_.ZoomAnchorY = moved.y;
    }
    v.SetPos(v.posy + moved.y - P.y, v.posx + moved.x - P.x);
    rotate(v, a, P.y, P.x);
}

void tpointerinput::PlaceAt(const tviewslot& slot, double rx, double ry, bool lineStart) {
    // Nothing is placed on an empty slot or without a valid point in hand.
    if (!slot.img || program_.curPoint < 0 || program_.curPoint >= kPointCount) return;
    timg& v = *slot.img;
    const tpointd P = display_.RelativeToPicture(slot, rx, ry);
    if (lineStart) {
        // The first press of an orientation line puts its start, and its end when unset, on the
        // same spot, so the line begins with zero length and the drag stretches it.
        v.PlacePoint(PtOrient1, P.x, P.y);
        if (!v.pt[PtOrient2].d) v.PlacePoint(PtOrient2, P.x, P.y);
        return;
    }
    v.PlacePoint(program_.curPoint, P.x, P.y);
    // Placing point PtStereo0 also moves the picture's centre to it.
    if (program_.curPoint == PtStereo0) MoveCentre(slot, rx, ry, P);
}

void tpointerinput::PointPress(const tshiftstate& s, tviewslot slot, double rx, double ry) {
    Placing = true;
    // ChoosePoint tests window coordinates, so the slot's top-left corner is added back to the
    // slot-relative position.
    ChoosePoint(slot, slot.Area.left + rx, slot.Area.top + ry);
    const bool lineStart = (program_.curPoint == PtOrient1 || program_.curPoint == PtOrient2) &&
                           slot.img && !slot.img->pt[PtOrient1].d;
    PlaceAt(slot, rx, ry, lineStart);
    // Ctrl places the same point at the same slot position in the other view; lineStart is taken
    // from the pressed view.
    if (s.ctrl) PlaceAt(OtherSlot(slot.img), rx, ry, lineStart);
    if (lineStart) {
        // The drag that follows draws the line from its first point.
        program_.curPoint = PtOrient2;
        if (Hooks.ShowSelectedPair) Hooks.ShowSelectedPair();
    } else if ((program_.curPoint == 9 || program_.curPoint == 10) && Hooks.ShowShiftInfo) {
        Hooks.ShowShiftInfo();
    }
    Repaint();
    ProcessEvents();
}

// ---------------------------------------------------------------- moves

void tpointerinput::PointDrag(const tshiftstate& s, double x, double y) {
    double rx = 0, ry = 0;
    const tviewslot slot = display_.SlotAt(x, y, rx, ry);
    const tviewslot& cur = display_.GetCurrent();
    // A drag acts only over the view the press made current, and only with a valid point index.
    if (!slot.img || slot.img != cur.img || program_.curPoint < 0 ||
        program_.curPoint >= kPointCount)
        return;
    // A point that is not yet placed is never placed by a drag; only a press does that.
    if (!slot.img->pt[program_.curPoint].d) return;
    PlaceAt(slot, rx, ry, false);
    if (s.ctrl) PlaceAt(OtherSlot(slot.img), rx, ry, false);
    Repaint();
}

void tpointerinput::Navigate(double x, double y, bool release) {
    // Deltas are in screen pixels and scaled by Zoom into scroll units: with Zoom 2 a 10-pixel
    // move scrolls by 20.
    const double dx = x - DragStartX, dy = y - DragStartY;
    tdisplaystate& d = display_;
    // The release does not compose here; MouseUp composes once after all release handling.
    if (release) {
        d.ShowScroll(d.ScrollY + dy, d.ScrollX + dx);
    } else {
        // With ScrollSpeed set, moves leave the view alone and keep the start, so the release
        // applies the whole drag in one step; otherwise the start moves on with each step, so each
        // move scrolls only by its own delta.
        if (program_.settings.ScrollSpeed) return;
        DragStartX = x;
        DragStartY = y;
    }
    d.SetScroll(d.ScrollY + dy * d.Zoom, d.ScrollX + dx * d.Zoom);
    if (!release) d.Compose();
}

void tpointerinput::MouseMove(const tshiftstate& s, double x, double y) {
    if (display_.Zoom == 0) display_.Zoom = 1;
    // Moves reported with a double click are ignored, so they neither drag the point just placed
    // nor scroll the view.
    if (s.doubleClick) return;
    const bool place = program_.settings.MouseSwap ? s.left : s.right;
    const bool navigate = program_.settings.MouseSwap ? s.right : s.left;
    // The first move after construction only repaints and runs no drag.
    if (FirstMove) {
        Repaint();
        FirstMove = false;
    } else {
        if (place && Placing && program_.settings.MouseTool != kFrameTool) PointDrag(s, x, y);
        // Frame positions are made relative to the slot the frame was started in, not to the slot
        // under the pointer.
        if (place && FrameDrawing)
            FrameDrag(x - display_.FrameSlot.Area.left, y - display_.FrameSlot.Area.top);
        // A frame being drawn takes precedence over navigation with the same button.
        if (navigate && Dragging && !FrameDrawing) Navigate(x, y, false);
    }
    Hover(s, x, y);
}

void tpointerinput::Hover(const tshiftstate& s, double x, double y) {
    double rx = 0, ry = 0;
    const tviewslot slot = display_.SlotAt(x, y, rx, ry);
    const tpointd P = display_.RelativeToPicture(slot, rx, ry);
    const tdisplayhooks& dh = display_.Hooks;
    // The magnifier follows only while ZoomFollow is on; keyboard moves of the point turn it off.
    if (ZoomFollow && dh.MagnifierVisible && dh.MagnifierShow && dh.MagnifierVisible())
        dh.MagnifierShow(slot, P.x, P.y);

    // Cursors change only with no button held, so a drag keeps its cursor.
    if (!s.left && !s.right) {
        FrameHandle = 0;
        tcursorshape shape = tcursorshape::Default;
        const timg* v = slot.img;
        if (v && v->mancropd && program_.settings.MouseTool == kFrameTool) {
            const double z = display_.Zoom;
            const tpointd f = display_.PictureToScreen(slot, v->mancropl, v->mancropt);
            // The crop size is in picture pixels; dividing by Zoom gives screen pixels, so a crop
            // 600 wide at Zoom 2 spans 300.
            const double w = v->mancropw / z, h = v->mancroph / z;
            // FrameHandle sums flags: 1 for the left edge, 2 the right, 4 the top and 8 the
            // bottom, each within 3 pixels, and 16 for the inside kept 3 pixels clear of the
            // edges.
            if (std::fabs(x - f.x) < 3) FrameHandle += 1;
            if (std::fabs(x - f.x - w) < 3) FrameHandle += 2;
            if (std::fabs(y - f.y) < 3) FrameHandle += 4;
            if (std::fabs(y - f.y - h) < 3) FrameHandle += 8;
            if (f.y + 3 < y && y < f.y - 3 + h && f.x + 3 < x && x < f.x - 3 + w) FrameHandle += 16;
            // A corner sums two edges: 5 (top-left) and 10 (bottom-right) take the NW-SE cursor, 6
            // (top-right) and 9 (bottom-left) the NE-SW one; any other sum, such as on a frame
            // narrower than 6 pixels, keeps the default.
            switch (FrameHandle) {
            case 1:
            case 2:
                shape = tcursorshape::SizeWE;
                break;
            case 4:
            case 8:
                shape = tcursorshape::SizeNS;
                break;
            case 5:
            case 10:
                shape = tcursorshape::SizeNWSE;
                break;
            case 6:
            case 9:
                shape = tcursorshape::SizeNESW;
                break;
            case 16:
                shape = tcursorshape::SizeAll;
                break;
            default:
                break;
            }
        } else if (v) {
            // Without the frame tool, a hand shows over any shown, placed point 1..9 that a press
            // would pick.
            for (int i = 1; i <= 9; ++i) {
                if (!PointShown(i, program_.settings.MouseTool) || !v->pt[i].d) continue;
                if (Near(display_.PictureToScreen(slot, v->pt[i].x, v->pt[i].y), x, y)) {
                    shape = tcursorshape::Hand;
                    break;
                }
            }
        }
        SetCursor(shape);
    }
    display_.ShowPointerStatus(&slot, P.x, P.y, rx, ry);
    ProcessEvents();
}

// ---------------------------------------------------------------- release

void tpointerinput::MouseUp(tmousebutton, const tshiftstate&, double x, double y) {
    if (display_.Zoom == 0) display_.Zoom = 1;
    // The navigation release runs first, and the flags are cleared only after both release
    // handlers have run.
    if (Dragging && !FrameDrawing) Navigate(x, y, true);
    if (FrameDrawing)
        FrameRelease(x - display_.FrameSlot.Area.left, y - display_.FrameSlot.Area.top);
    if (Placing) {
        SetCursor(tcursorshape::Default);
        // Finishing a placement lets the Montage window move on to the next pair when that hook is
        // set.
        if (Hooks.AdvanceAfterPair) Hooks.AdvanceAfterPair();
    }
    DragDX = DragDY = 0;
    Placing = Dragging = FrameDrawing = false;
    display_.Compose();
    ProcessEvents();
}

// ---------------------------------------------------------------- wheel

void tpointerinput::MoveCurrentPoint(double dy, double dx, bool both) {
    // Without the hook the point is stored here, only for a valid index, and its status icon is
    // refreshed.
    const auto place = [this](timg& v, double x, double y) {
        if (Hooks.PlaceCurrentPoint) {
            Hooks.PlaceCurrentPoint(v, x, y);
        } else if (program_.curPoint >= 0 && program_.curPoint < kPointCount) {
            v.PlacePoint(program_.curPoint, x, y);
            display_.ShowPointIcon(program_.curPoint);
        }
    };
    const tviewslot cur = display_.GetCurrent();
    if (!cur.img) return;
    MovePoint(*cur.img, program_.curPoint, dy, dx, place);
    if (both) {
        tviewslot& other = OtherSlot(cur.img);
        // The other view is moved only when it holds a different picture, so a picture held by
        // both slots is not moved twice.
        if (other.img && other.img != cur.img)
            MovePoint(*other.img, program_.curPoint, dy, dx, place);
    }
}

void tpointerinput::MouseWheel(int delta, const tshiftstate& s) {
    if (!s.shift) {
        // Without Shift the wheel zooms; a zero delta counts as zooming out.
        if (delta <= 0)
            display_.ZoomOutStep();
        else
            display_.ZoomInStep();
        return;
    }
    double dx = 0, dy = 0;
    // Shift moves the point a quarter pixel, to the right for a turn away from the user, or with
    // Alt vertically, upward for a turn away.
    if (!s.alt)
        dx = delta > 0 ? 0.25 : -0.25;
    else
        dy = delta > 0 ? -0.25 : 0.25;
    // Ctrl moves the point in both views only when VisionMode is above 3.
    MoveCurrentPoint(dy, dx, s.ctrl && program_.settings.VisionMode > 3);
    display_.Compose();
    display_.UpdateMagnifier();
}
