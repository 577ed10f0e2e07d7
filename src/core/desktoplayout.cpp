// Desktop arrangement geometry.
#include "core/desktoplayout.h"

#include <algorithm>

namespace {
// The room kept for a task bar.
constexpr int kTaskbarRoom = 35;
} // namespace

int MontageColumnWidth(int screenWidth, int montageWidth) {
    // Half the screen caps montageWidth first, then kMontageColumnWidth sets the floor, so the
    // floor wins on a narrow screen: a width of 500 with montageWidth 400 gives max(290, min(400,
    // 250)) = 290.
    return std::max(kMontageColumnWidth, std::min(montageWidth, screenWidth / 2));
}

QRect MontageBoundsInColumn(QRect bounds, const QRect& screen, int montageWidth) {
    const int column = MontageColumnWidth(screen.width(), montageWidth);
    if (bounds.width() <= column) return bounds;
    // A window whose centre lies right of the screen's centre keeps its right edge. On a 1280-wide
    // screen with a 290 column, bounds starting at x 600 and 400 wide end at 1000, and become x
    // 710, 290 wide.
    const bool rightHalf = bounds.center().x() > screen.center().x();
    const int right = bounds.left() + bounds.width();
    bounds.setWidth(column);
    if (rightHalf) bounds.moveLeft(right - column);
    return bounds;
}

tdesktoplayout DesktopLayout(int desktopType, int w, int h, int montageWidth) {
    tdesktoplayout l;
    const int column = MontageColumnWidth(w, montageWidth);
    // Both windows stop kTaskbarRoom pixels short of the bottom, while the magnifier's top is set
    // 300 above the bottom from h itself.
    const int height = h - kTaskbarRoom;
    if (desktopType == 1) {
        // The magnifier stands just beside the Montage column.
        l.magnifier = QRect(column + 10, h - 300, 170, 205);
        l.montage = QRect(0, 0, column, height);
        l.display = QRect(column, 0, w - column, height);
    } else {
        // On 1280 x 1024 with a 290 column: the Montage window is at x 990, 290 x 989; the display
        // is at x 0, 990 wide; the magnifier is at (810, 724), its right edge 10 pixels short of
        // the column.
        l.magnifier = QRect(w - column - 180, h - 300, 170, 205);
        l.montage = QRect(w - column, 0, column, height);
        l.display = QRect(0, 0, w - column, height);
    }
    return l;
}

QPoint PullOntoScreen(const QRect& r, int w, int h) {
    int left = r.left();
    int top = r.top();
    if (left > w - 30) left = w - r.width();
    if (left < 30 - r.width()) left = 0;
    if (top > h - 30) top = h - r.height();
    if (top < 30 - r.height()) top = 0;
    return QPoint(left, top);
}

QPoint KeepWindowInside(const QRect& frame, const QRect& area) {
    int left = frame.left();
    int top = frame.top();
    // The far edges first, so a frame too large for the area ends at its
    // top-left corner rather than beyond it.
    if (left + frame.width() > area.left() + area.width())
        left = area.left() + area.width() - frame.width();
    if (top + frame.height() > area.top() + area.height())
        top = area.top() + area.height() - frame.height();
    left = std::max(left, area.left());
    top = std::max(top, area.top());
    return QPoint(left, top);
}

QPoint CentredWindow(const QSize& size, const QRect& over, const QRect& area) {
    QRect r(QPoint(0, 0), size);
    r.moveCenter(over.center());
    return KeepWindowInside(r, area);
}
