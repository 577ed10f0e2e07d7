// The view record's own operations: reset, points, angle normalisation.
#include "core/timg.h"

#include "core/freetexts.h"

const std::array<const char*, kPointCount> PointNames = {
    "courant", "stereo0", "stereo1", "stereo2", "reserve", "orient1", "orient2",
    "dz1",     "dz2",     "win1",    "win2",    "cadre1",  "cadre2",  "reserve"};

QString PointDisplayName(int i) {
    if (i < 0 || i >= kPointCount) return QString();
    // When the built-in texts have nothing under PointName<i>, the reset caption itself is shown;
    // otherwise FreeText's text for that key is shown.
    const QString key = QStringLiteral("PointName%1").arg(i);
    return FreeTextBuiltIn(key).isEmpty() ? QString::fromUtf8(PointNames[i]) : FreeText(key);
}

QString PointCaption(const QString& caption, int i) {
    // A caption other than the reset caption of that index is shown as it stands: point 9
    // captioned "win1" shows PointDisplayName(9), while one captioned "door" shows "door".
    if (i < 0 || i >= kPointCount || caption != QString::fromUtf8(PointNames[i])) return caption;
    return PointDisplayName(i);
}

void timg::Create() {
    // The bitmap is cleared before Reset, so Reset's centre point lands at (0, 0).
    bitmap = QImage();
    filename.clear();
    upright = false;
    keystone = Keystone{};
    Reset();
}

// Keeps bitmap, filename, upright, icc and keystone; only the alignment values and points go back
// to their starting state.
void timg::Reset() {
    rot = 0;
    autorot = 0;
    mirror = 0;
    posx = 0;
    posy = 0;
    scale = 1.0;
    dz = 1.0;
    for (int i = 0; i < kPointCount; ++i) ResetPoint(i);
    // After every point is unset, the centre of rotation goes to the bitmap's middle, still
    // undefined: 640×480 gives (320, 240).
    pt[PtStereo0].x = bitmap.width() / 2.0;
    pt[PtStereo0].y = bitmap.height() / 2.0;
    pt[PtStereo0].d = false;
    mancropl = mancropt = mancropw = mancroph = 0;
    mancropd = false;
}

void timg::ResetPoint(int i) {
    if (i < 0 || i >= kPointCount) return;
    pt[i].x = -1;
    pt[i].y = -1;
    pt[i].d = false;
    pt[i].c = QString::fromUtf8(PointNames[i]);
}

void timg::SetPoint(int i, const trealpoint& p) {
    if (i < 0 || i >= kPointCount) return;
    pt[i].x = p.x;
    pt[i].y = p.y;
    pt[i].d = p.d;
}

trealpoint timg::GetPoint(int i) const {
    trealpoint p;
    if (i < 0 || i >= kPointCount) return p;
    p.x = pt[i].x;
    p.y = pt[i].y;
    p.d = pt[i].d;
    return p;
}

void timg::PlacePoint(int i, double x, double y) {
    if (i < 0 || i >= kPointCount) return;
    pt[i].x = x;
    pt[i].y = y;
    pt[i].d = true;
}

void timg::SetPointDefined(int i, bool flag) {
    if (i < 0 || i >= kPointCount) return;
    pt[i].d = flag;
}

void timg::SetRot(double a) {
    // One correction each way only: stored files and callers rely on 4 pi
    // staying 2 pi rather than folding to 0.
    if (a >= kTwoPi) a -= kTwoPi;
    // A single addition: -1 becomes about 5.283.
    if (a < 0) a += kTwoPi;
    rot = a;
}

// The y coordinate comes before x in the arguments, as in SetPos.
void timg::SetRotation(double a, double cy, double cx) {
    SetCentreX(cx);
    SetCentreY(cy);
    SetRot(a);
}

void timg::SetPos(double py, double px) {
    posx = px;
    posy = py;
}

tbounds timg::GetBounds() {
    // Also records the rectangle in `bounds`; a 100×50 bitmap gives right 99 and bottom 49, and a
    // null bitmap gives -1 and -1.
    bounds = {0, 0, bitmap.width() - 1, bitmap.height() - 1};
    return bounds;
}

QImage NewViewBitmap(int width, int height) {
    return QImage(width, height, QImage::Format_ARGB32);
}
