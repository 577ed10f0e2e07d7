// The display state's picture: the views composed through the engine, the
// focus frame and the marks drawn over them.
#include "display/displaystate.h"

#include "core/qimageview.h"
#include "core/settings.h"
#include "display/displaymath.h"
#include "engine/anaglyphmix.h"
#include "engine/transform.h"

#include <algorithm>

namespace {

// Copies the corners field by field in the same left, top, right, bottom order, so the engine gets
// the inclusive rectangle unchanged.
EngineRect ToEngine(const tscreenrect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Black, the window's background colour, as a pixel word.
constexpr unsigned kBackground = 0xFF000000;

} // namespace

// The test compares the stored caption with PointNames[PtStereo3], so a point whose caption was
// changed keeps its own; every other index returns the stored caption as it is.
QString MarkCaption(const timg& view, int i) {
    // The fourth homologous point keeps the spare point's stored caption;
    // its mark is named after the three before it.
    if (i == PtStereo3 && view.pt[size_t(i)].c == QString::fromUtf8(PointNames[PtStereo3]))
        return QStringLiteral("stereo3");
    return view.pt[size_t(i)].c;
}

// Tool bits 2 and 4 are tested as bits, while 8 and 32 must be the whole value: tool 6 shows
// points 1 to 6, tool 10 shows 1 to 4 but not 9, and only tool 8 alone shows point 9.
bool PointShown(int i, int tool) {
    return ((tool & 2) && i >= 1 && i <= 4) || ((tool & 4) && (i == 1 || i == 5 || i == 6)) ||
           (tool == 8 && i == 9) || (tool == 32 && (i == 7 || i == 8));
}

// ---------------------------------------------------------------- composition

void tdisplaystate::Compose() {
    // Layout and crop come first because the areas, DrawRect and masks read below are set there;
    // it also resets MaskLeft and MaskRight after the previous call changed them.
    UpdateLayout();
    // At least one pixel each way, so a collapsed window still gets a drawable work picture.
    const int w = std::max(RectDraw.Width(), 1);
    const int h = std::max(RectDraw.Height(), 1);
    // Reallocated only when size or format changed; otherwise the same picture is reused and just
    // cleared.
    if (BmpWork.width() != w || BmpWork.height() != h || BmpWork.format() != QImage::Format_RGB32)
        BmpWork = QImage(w, h, QImage::Format_RGB32);
    BmpWork.fill(0u);

    // Not const: toRightPicture points it at the right view's own picture between the two draws.
    ImageView dst = WritableView(BmpWork);
    // SlotOf finds the slot by the record it shows, so in crossed and over-under modes the left
    // view's slot is Slot2.
    tviewslot& leftSlot = SlotOf(&Pair.ImgLeft);
    tviewslot& rightSlot = SlotOf(&Pair.ImgRight);
    const int mode = Program.settings.VisionMode;

    // An anaglyph method other than the colour masks: each view drawn whole,
    // the right one into a picture of its own, then the two mixed.
    const AnaglyphMethod method = AnaglyphMethodOf(Program.settings.AnaglyphMethod);
    const bool mixed = mode == VisionAnaglyph && method != AnaglyphMethod::Colour;
    // The layout masks are saved here and restored after the mix, because a mixed anaglyph draws
    // both views with all channels.
    const int anaglyphLeft = MaskLeft, anaglyphRight = MaskRight;
    QImage rightPicture;
    if (mixed) MaskLeft = MaskRight = 0xFFFFFF;
    // Runs between the two draws; without mixing it does nothing and both views go into BmpWork
    // through their channel masks.
    const auto toRightPicture = [&] {
        if (!mixed) return;
        rightPicture = QImage(w, h, QImage::Format_RGB32);
        rightPicture.fill(0u);
        dst = WritableView(rightPicture);
    };

    // write and keep are the drawn view's mask and the other's; dstW and srcW are blend weights.
    // The crop offset, kept in picture scale, is taken off the shift so that starting the drawing
    // at the frame corner does not move the picture.
    auto draw = [&](const tviewslot& slot, unsigned write, unsigned keep, int dstW, int srcW,
                    BlendOp op, bool smooth) {
        timg& v = *slot.img;
        const ImageView src = ReadView(v.bitmap);
        if (src.Empty()) return;
        const EngineRect srcRect = ToEngine(tscreenrect{0, 0, v.Width() - 1, v.Height() - 1});
        const EngineRect dstRect = ToEngine(slot.DrawRect);
        const double shiftX = v.posx + ScrollX - slot.CropOffX;
        const double shiftY = v.posy + ScrollY - slot.CropOffY;
        if (smooth)
            BmpTransformSmooth(src, dst, srcRect, dstRect, v.CentreX(), v.CentreY(), shiftX, shiftY,
                               0, 0, v.rot, Zoom, 0, write, keep);
        else
            BmpTransformBlend(src, dst, srcRect, dstRect, v.CentreX(), v.CentreY(), shiftX, shiftY,
                              0, 0, v.rot, Zoom, 0, write, keep, dstW, srcW, op);
    };

    if (Program.settings.Smoothing) {
        draw(leftSlot, MaskLeft, MaskRight, 0, 0, BlendOp::Copy, true);
        toRightPicture();
        draw(rightSlot, MaskRight, MaskLeft, 0, 0, BlendOp::Copy, true);
    } else {
        // 256 is full weight. In alternating mode each Compose shows one view and flips AltPhase
        // for the next call: phase 0 gives A 256, B 0 and sets 256; any other phase gives A 0, B
        // 256 and sets 0.
        int A = 256, B = 256;
        if (mode == VisionTransparency) {
            A = Transp1;
            B = Transp2;
        } else if (mode == VisionAlternating) {
            if (AltPhase == 0) {
                A = 256, B = 0;
                AltPhase = 256;
            } else {
                A = 0, B = 256;
                AltPhase = 0;
            }
        }
        // With a white ColorMask the layout gives the right view the complement 0, which would
        // draw nothing of it, so both masks are opened fully.
        if (mode >= VisionTransparency && mode <= VisionSingle && ColorMask == 0xFFFFFF)
            MaskLeft = MaskRight = 0xFFFFFF;
        BlendOp op = BlendOp::Copy;
        // The operation comes from the same transparency tag, with 0 for the left view's draw and
        // 1 for the right one's.
        SelectBlendOp(Program.transpMode, 0, op);
        draw(leftSlot, MaskLeft, MaskRight, A, B, op, false);
        toRightPicture();
        SelectBlendOp(Program.transpMode, 1, op);
        draw(rightSlot, MaskRight, MaskLeft, B, A, op, false);
    }
    if (mixed) {
        const ImageView work = WritableView(BmpWork);
        // BmpWork holds the left view and rightPicture the right one; the mix is written back into
        // BmpWork.
        MixAnaglyph(work, WritableView(rightPicture), work, method);
        MaskLeft = anaglyphLeft;
        MaskRight = anaglyphRight;
    }
    // The frame comes after the mix, so the outline is not mixed with the views.
    DrawFocusFrame();
    Notify(Hooks.Repaint);
}

void tdisplaystate::DrawRectOutline(const tscreenrect& r, unsigned pixel) {
    // Nothing is drawn without a work picture or for an inverted rectangle, which CommonCrop gives
    // when the views do not overlap.
    if (BmpWork.isNull() || r.right < r.left || r.bottom < r.top) return;
    const int W = BmpWork.width(), H = BmpWork.height();
    // The outline lies one pixel outside r: r = {10, 10, 20, 20} gives rows 9 and 21 for x 9..21
    // and columns 9 and 21 for y 9..21.
    const int l = r.left - 1, t = r.top - 1, rr = r.right + 1, b = r.bottom + 1;
    // Writes raw 32-bit words, relying on the RGB32 format Compose keeps; the check drops outline
    // pixels past the picture, since each loop clips only along its own direction.
    auto put = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < W && y < H)
            reinterpret_cast<unsigned*>(BmpWork.scanLine(y))[x] = pixel;
    };
    for (int x = std::max(l, 0); x <= std::min(rr, W - 1); ++x) put(x, t), put(x, b);
    for (int y = std::max(t, 0); y <= std::min(b, H - 1); ++y) put(l, y), put(rr, y);
}

void tdisplaystate::DrawFocusFrame() {
    if (!Program.started || Program.settings.VisuCurrent) return;
    const tviewslot& cur = GetCurrent();
    const tviewslot& other = (cur.img == Slot2.img) ? Slot1 : Slot2;
    auto frameOf = [&](const tviewslot& s) { return CropOn ? s.CropRect : s.DrawRect; };
    // The other frame is painted in background colour first and the current one last, so where
    // they coincide, as when both slots share one area, the current colour wins.
    DrawRectOutline(frameOf(other), kBackground);
    // Magenta marks the left view, green the right view.
    const unsigned colour = (cur.img == &Pair.ImgLeft) ? 0xFFFF00FF : 0xFF00FF00;
    DrawRectOutline(frameOf(cur), colour);
}

// ---------------------------------------------------------------- marks

void tdisplaystate::AddPointMarks(const tviewslot& slot, std::vector<tmark>& marks) const {
    const timg& v = *slot.img;
    const int tool = Program.settings.MouseTool;
    // Opaque white marks over the marker colour 0x808000, opaque black otherwise.
    const unsigned colour = (MarkerColor == 0x808000) ? 0xFFFFFFFF : 0xFF000000;
    const tscreenrect& R = slot.DrawRect;
    const int windowWidth = ClientWidth;
    for (int i = 1; i <= 10; ++i) {
        if (!PointShown(i, tool) || !v.pt[i].d) continue;
        const tpointd s = PictureToScreen(slot, v.pt[i].x, v.pt[i].y);
        const int X = Trunc(s.x), Y = Trunc(s.y);
        // With grid 3, except while point 5 or 6 is in hand, the horizontal arms run from the
        // window's left edge to its width instead of 20 pixels each side.
        const bool across =
            Program.settings.GridIndex == 3 && Program.curPoint != 5 && Program.curPoint != 6;
        const int armStart = across ? 0 : X - 20;
        const int armEnd = across ? windowWidth : X + 20;
        // Arms stop 2 pixels short of the centre. Horizontal arms need the row inside the
        // rectangle, each only its own side's column bound; the vertical arms, circle of radius 10
        // and caption at (5, 5) need the column inside.
        if (R.top <= Y && Y <= R.bottom) {
            if (X >= R.left) marks.push_back({tmark::Line, armStart, Y, X - 2, Y, colour, {}});
            if (X <= R.right) marks.push_back({tmark::Line, X + 2, Y, armEnd, Y, colour, {}});
        }
        if (R.left <= X && X <= R.right) {
            marks.push_back({tmark::Line, X, Y - 20, X, Y - 2, colour, {}});
            marks.push_back({tmark::Line, X, Y + 2, X, Y + 20, colour, {}});
            marks.push_back({tmark::Circle, X, Y, 10, 0, colour, {}});
            marks.push_back({tmark::Text, X + 5, Y + 5, 0, 0, colour, MarkCaption(v, i)});
        }
    }
}

void tdisplaystate::BuildMarks(std::vector<tmark>& marks) const {
    marks.clear();
    const tscreenrect& C = RectClient;
    if (Program.settings.ShowGrid && Program.settings.GridIndex == 2) {
        // Lines every 50 pixels from the client's left and top, edges excluded: a client from 0 to
        // 199 gets lines at 50, 100 and 150.
        for (int x = C.left + 50; x < C.right; x += 50)
            marks.push_back({tmark::DottedLine, x, C.top, x, C.bottom, 0xFFFFFFFF, {}});
        for (int y = C.top + 50; y < C.bottom; y += 50)
            marks.push_back({tmark::DottedLine, C.left, y, C.right, y, 0xFFFFFFFF, {}});
    }
    // With only the current view shown, the grid is the only mark.
    if (Program.settings.VisuCurrent) return;
    if (Program.settings.ShowGrid) {
        AddPointMarks(Slot2, marks);
        AddPointMarks(Slot1, marks);
    }
    if (Program.settings.ShowGrid && Program.settings.MouseTool == 4) {
        for (const tviewslot* s : {&Slot2, &Slot1}) {
            const timg& v = *s->img;
            if (!v.pt[PtOrient1].d || !v.pt[PtOrient2].d) continue;
            const tpointd a = PictureToScreen(*s, v.pt[PtOrient1].x, v.pt[PtOrient1].y);
            const tpointd b = PictureToScreen(*s, v.pt[PtOrient2].x, v.pt[PtOrient2].y);
            marks.push_back({tmark::XorDottedLine,
                             Trunc(a.x),
                             Trunc(a.y),
                             Trunc(b.x),
                             Trunc(b.y),
                             0xFFFFFFFF,
                             {}});
        }
    }
    // Four dotted sides between two opposite corners, in whatever order the corners come.
    auto dottedRect = [&](int x1, int y1, int x2, int y2) {
        marks.push_back({tmark::DottedLine, x1, y1, x1, y2, 0xFFFFFFFF, {}});
        marks.push_back({tmark::DottedLine, x1, y2, x2, y2, 0xFFFFFFFF, {}});
        marks.push_back({tmark::DottedLine, x2, y2, x2, y1, 0xFFFFFFFF, {}});
        marks.push_back({tmark::DottedLine, x2, y1, x1, y1, 0xFFFFFFFF, {}});
    };
    if (Program.settings.ShowGrid && Program.settings.MouseTool == 64) {
        for (const tviewslot* s : {&Slot2, &Slot1}) {
            const timg& v = *s->img;
            if (!v.pt[PtCadre1].d || !v.pt[PtCadre2].d) continue;
            const tpointd a = PictureToScreen(*s, v.pt[PtCadre1].x, v.pt[PtCadre1].y);
            const tpointd b = PictureToScreen(*s, v.pt[PtCadre2].x, v.pt[PtCadre2].y);
            dottedRect(Trunc(a.x), Trunc(a.y), Trunc(b.x), Trunc(b.y));
        }
    }
    const timg* cur = Current.img;
    if (cur && cur->mancropd) {
        const double z = SafeZoom(Zoom);
        for (const tviewslot* s : {&Slot2, &Slot1}) {
            const timg& v = *s->img;
            const tpointd a = PictureToScreen(*s, v.mancropl, v.mancropt);
            // The crop's picture size is divided by the zoom: 400 pixels at zoom 2 run from a.x to
            // a.x + 199 on screen.
            const tpointd b = {a.x + v.mancropw / z - 1, a.y + v.mancroph / z - 1};
            dottedRect(Trunc(a.x), Trunc(a.y), Trunc(b.x), Trunc(b.y));
        }
    }
}
