// The preview window's picture arithmetic: zoom rules, the clicked point,
// the halves of a side-by-side picture and the render of the visible part.
#include "aids/previewview.h"

#include "core/freetexts.h"
#include "core/previewlink.h"
#include "core/qimageview.h"
#include "engine/transform.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

// A 1 x 1 render buffer means Render never finds it null before the first Layout.
tpreviewview::tpreviewview() {
    PreviewRender = QImage(1, 1, QImage::Format_RGB32);
}

// A ratio of zero or below counts as 1.
double tpreviewview::Ratio() const {
    const double r = PreviewPicture.devicePixelRatio();
    return r > 0 ? r : 1;
}

// Sizes in output pixels: a 1500-pixel-wide picture at ratio 0.25 stands for an output 6000 wide.
double tpreviewview::PictureWidth() const {
    return PreviewPicture.width() / Ratio();
}

double tpreviewview::PictureHeight() const {
    return PreviewPicture.height() / Ratio();
}

// A zero zoom is repaired to 1 here, so every division by z stays finite.
double tpreviewview::Z() {
    if (PreviewZoom == 0) PreviewZoom = 1;
    return PreviewZoom;
}

void tpreviewview::ShowPicture(const QImage& picture, int mode) {
    PreviewPicture =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
            ? picture
            : picture.convertToFormat(QImage::Format_RGB32);
    PreviewPicture.setDevicePixelRatio(picture.devicePixelRatio());
    // A mode outside 0..8 keeps the previous one; then only 0, 2, 4 and 8 survive, so mode 3
    // becomes 0.
    if (mode >= 0 && mode <= 8) PreviewMode = mode;
    if (PreviewMode != 0 && PreviewMode != 2 && PreviewMode != 4 && PreviewMode != 8)
        PreviewMode = 0;
    // The click returns to the picture's origin before the zoom is applied again, which also
    // clamps it to the allowed range.
    ClickX = ClickY = 0;
    ClickHalf = 0;
    Measure.Reset();
    SetZoom(PreviewZoom);
}

QString tpreviewview::Caption() const {
    long w = std::lround(PictureWidth()), h = std::lround(PictureHeight());
    // A smaller picture knows its output's exact size.
    const QStringList out =
        PreviewPicture.text(QString::fromLatin1(PreviewOutputSizeKey)).split(QLatin1Char('x'));
    // The text holds "WxH", as "6000x4000"; it is used only when both numbers are positive.
    if (out.size() == 2 && out[0].toInt() > 0 && out[1].toInt() > 0) {
        w = out[0].toInt();
        h = out[1].toInt();
    }
    return QStringLiteral("View - %1 * %2 ").arg(w).arg(h);
}

void tpreviewview::WindowToPicture(double x, double y, double& px, double& py) {
    const double z = Z();
    // The inverse of PictureToWindow: with z 2, Left 10 and ScrollX -100, window x 10 is picture x
    // 100.
    px = (x - Area.Left - ScrollX * z) / z;
    py = (y - Area.Top - ScrollY * z) / z;
}

void tpreviewview::PictureToWindow(double px, double py, double& x, double& y) {
    const double z = Z();
    x = px * z + Area.Left + ScrollX * z;
    y = py * z + Area.Top + ScrollY * z;
}

int tpreviewview::HalfAt(double x, double y) {
    // Outside the area gives HalfOutside; inside, 1 from the picture's middle onwards, else 0.
    if (x < Area.Left || x > Area.Right || y < Area.Top || y > Area.Bottom) return HalfOutside;
    const double z = Z();
    return x - Area.Left - ScrollX * z >= z * PictureWidth() / 2 ? 1 : 0;
}

void tpreviewview::SetZoom(double v) {
    // The sign is dropped and the zoom kept between MinZoom and MaxZoom; the scroll then moves by
    // the clicked point's shift divided by the new zoom, so that point stays where it was in the
    // window.
    if (std::abs(v) <= MinZoom) v = MinZoom;
    double bx, by, ax, ay;
    PictureToWindow(ClickX, ClickY, bx, by);
    PreviewZoom = std::min(std::abs(v), MaxZoom);
    PictureToWindow(ClickX, ClickY, ax, ay);
    ScrollX += (bx - ax) / PreviewZoom;
    ScrollY += (by - ay) / PreviewZoom;
}

bool tpreviewview::WheelDown() {
    // One notch is a factor of 1.1; false when the zoom already sits at its limit.
    const double v = std::max(PreviewZoom / 1.1, MinZoom);
    if (v == PreviewZoom) return false;
    SetZoom(v);
    return true;
}

bool tpreviewview::WheelUp() {
    const double v = std::min(PreviewZoom * 1.1, MaxZoom);
    if (v == PreviewZoom) return false;
    SetZoom(v);
    return true;
}

void tpreviewview::FitZoom() {
    double v = 1;
    const double w = PictureWidth(), h = PictureHeight();
    if (w > 0 && h > 0)
        v = std::min(std::max(std::abs(Area.Width() / w), 1e-8),
                     std::max(std::abs(Area.Height() / h), 1e-8));
    SetZoom(v);
    ScrollX = ScrollY = 0;
}

void tpreviewview::DoubleClickZoom() {
    if (PreviewZoom == 4)
        FitZoom();
    else
        SetZoom(4);
}

void tpreviewview::SwapHalves() {
    // Click and scroll move by half a width in opposite directions, so the matching point of the
    // other half shows where the first one was; HalfOutside changes nothing.
    const double half = PictureWidth() / 2;
    if (ClickHalf == 0) {
        ClickX += half;
        ScrollX -= half;
        ClickHalf = 1;
    } else if (ClickHalf == 1) {
        ClickX -= half;
        ScrollX += half;
        ClickHalf = 0;
    }
}

void tpreviewview::Click(double x, double y) {
    WindowToPicture(x, y, ClickX, ClickY);
    ClickHalf = HalfAt(x, y);
}

void tpreviewview::Pan(double dx, double dy) {
    const double z = Z();
    // The drag is in window pixels and the scroll in picture pixels.
    ScrollX += dx / z;
    ScrollY += dy / z;
}

void tpreviewview::Layout(const tpreviewarea& area) {
    Area = area;
    // One pixel more than Width and Height on each axis, at least 1 x 1; the buffer is replaced
    // only when its size changes.
    const int w = std::max(Area.Width() + 1, 1), h = std::max(Area.Height() + 1, 1);
    if (PreviewRender.width() != w || PreviewRender.height() != h)
        PreviewRender = QImage(w, h, QImage::Format_RGB32);
    Render();
}

namespace {

// One axis of the visible part: where it starts in the area, how many window
// pixels it covers and where it starts in the picture (output pixels).
struct tspan {
    double start = 0, size = 0, source = 0;
};

// A positive scroll pushes the picture z * scroll into the area; a negative one skips |scroll|
// picture pixels. Size 1000, z 0.5, scroll -200, 400 available: 400 pixels shown from picture
// pixel 200.
tspan VisibleSpan(double pictureSize, double scroll, double z, double avail) {
    tspan s;
    s.size = std::abs(pictureSize * z);
    if (scroll >= 0) {
        s.start = std::nearbyint(z * scroll);
        s.size = std::min(s.size, avail - s.start);
    } else {
        s.size -= std::abs(z * scroll);
        s.source = std::abs(scroll);
    }
    s.size = std::max(0.0, std::min(s.size, avail));
    return s;
}

} // namespace

void tpreviewview::Render() {
    Block = QRect();
    if (PreviewPicture.isNull() || PreviewRender.isNull()) return;
    const double z = Z();
    const double r = Ratio();
    const tspan sx = VisibleSpan(PictureWidth(), ScrollX, z, PreviewRender.width());
    const tspan sy = VisibleSpan(PictureHeight(), ScrollY, z, PreviewRender.height());
    const int bw = int(std::nearbyint(sx.size)), bh = int(std::nearbyint(sy.size));
    if (bw <= 0 || bh <= 0) return;
    // The window rectangle the picture covers; it stays empty when nothing is visible.
    Block = QRect(Area.Left + int(sx.start), Area.Top + int(sy.start), bw, bh);
    // The resampling keeps what was under the picture's last row and column
    // (it ors the edge pixels in): the block starts black.
    PreviewRender.fill(0xFF000000u);
    // A picture smaller than its output is read at r picture pixels per
    // output pixel; with r = 1 these are the output's own pixels.
    const EngineRect src{int(std::trunc(sx.source * r)), int(std::trunc(sy.source * r)),
                         int(std::nearbyint((sx.source + sx.size / z - 1) * r)),
                         int(std::nearbyint((sy.source + sy.size / z - 1) * r))};
    // r / z picture pixels per window pixel; only a negative scroll shifts the sampling origin.
    BmpScaleBilinear(ReadView(PreviewPicture), WritableView(PreviewRender), src,
                     {0, 0, bw - 1, bh - 1}, 0, 0, std::min(ScrollX, 0.0) * r,
                     std::min(ScrollY, 0.0) * r, 0, 0, 0, r / z, 0, 0xFFFFFF, 0xFFFFFF, 0, 8);
}

QString tpreviewview::ZoomText() const {
    // At least three digits: zoom 0.5 gives "Zoom = 050".
    return QString::asprintf("Zoom = %3.3d", int(std::trunc(100 * PreviewZoom)));
}

QString tpreviewview::ScrollText() const {
    // Width 6 with at least five digits: 42 gives " 00042".
    return QString::asprintf("ScrollX = %6.5d - ScrollY = %6.5d", int(std::trunc(ScrollX)),
                             int(std::trunc(ScrollY)));
}

QString tpreviewview::PositionText(double x, double y) {
    double px, py;
    WindowToPicture(x, y, px, py);
    return QString::asprintf("X= %6.5d / Y=%6.5d", int(std::trunc(px)), int(std::trunc(py)));
}

unsigned tpreviewview::ColourAt(double x, double y) {
    double px, py;
    WindowToPicture(x, y, px, py);
    const double r = Ratio();
    // Output coordinates are turned into picture pixels before the bounds test; anything off the
    // picture returns opaque white.
    const double qx = std::floor(px * r), qy = std::floor(py * r);
    if (PreviewPicture.isNull() || qx < 0 || qy < 0 || qx >= PreviewPicture.width() ||
        qy >= PreviewPicture.height())
        return 0xFFFFFFFFu;
    return PreviewPicture.pixel(int(qx), int(qy));
}

QString tpreviewview::ColourText(unsigned c) {
    // Red, green and blue as three-digit decimals, from the bytes above alpha.
    return FreeText("RgbInfo") + QString::asprintf(" %3.3d-%3.3d-%3.3d", int((c >> 16) & 0xFF),
                                                   int((c >> 8) & 0xFF), int(c & 0xFF));
}

int tpreviewview::ScrollRangeX() const {
    // The range is in output pixels, rounded, not in pixels of a smaller picture.
    return int(std::lround(PictureWidth()));
}

int tpreviewview::ScrollRangeY() const {
    return int(std::lround(PictureHeight()));
}
