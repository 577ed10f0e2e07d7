// The preview window's controls, painting and the routing of its mouse,
// wheel, keys, scroll bars and buttons to the preview logic.
#include "aids/tformview.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The drawing area keeps this margin from the bars and the window's edges.
constexpr int kMargin = 5;
// Minimum width of each status panel; the constructor keeps the larger of this and the measured
// widest text plus 8, so panel 0, which has an empty widest text, stays 20 pixels wide.
constexpr int kPanelWidths[6] = {20, 120, 150, 200, 100, 50};

// The button takes no focus, so Ctrl+A and Space keep reaching keyPressEvent of the window, which
// takes StrongFocus.
QToolButton* NewButton(QToolBar* bar, const char* name, const QString& text, bool checkable) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setCheckable(checkable);
    b->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(b);
    return b;
}

} // namespace

// The toolbar, scroll bars and status bar must exist before PlaceControls and ComputeArea at the
// end, because both read their size hints.
TFormView::TFormView() : QWidget(nullptr) {
    setObjectName(QStringLiteral("FormView"));
    setWindowTitle(QStringLiteral("View"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Wide enough for the six status panels side by side.
    resize(900, 600);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolButtonPview = NewButton(ToolBar1, "ToolButtonPview", QStringLiteral("P"), true);
    ToolButtonXview = NewButton(ToolBar1, "ToolButtonXview", QStringLiteral("X"), true);
    ToolButtonVview = NewButton(ToolBar1, "ToolButtonVview", QStringLiteral("V"), true);
    ToolButtonAview = NewButton(ToolBar1, "ToolButtonAview", QStringLiteral("A"), true);
    // An exclusive group keeps exactly one of the four presentation buttons checked; checking one
    // through PressModeButton unchecks the others.
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (QToolButton* b : {ToolButtonPview, ToolButtonXview, ToolButtonVview, ToolButtonAview})
        group->addButton(b);
    ToolButtonPview->setChecked(true);
    ToolBar1->addSeparator();
    ToolButtonAutozoom =
        NewButton(ToolBar1, "ToolButtonAutozoom", QStringLiteral("Ajuster (Ctrl+A)"), false);
    ToolButtonZoom100 = NewButton(ToolBar1, "ToolButtonZoom100", QStringLiteral("1:1"), false);
    ToolButtonZoom100->setToolTip(QStringLiteral("Taille réelle (zoom 100 %)"));
    ToolBar1->addSeparator();
    LabelZoom = new QLabel(ToolBar1);
    LabelZoom->setObjectName(QStringLiteral("LabelZoom"));
    LabelZoom->setProperty("lngRuntime", true);
    LabelZoom->setContentsMargins(6, 0, 6, 0);
    ToolBar1->addWidget(LabelZoom);
    connect(ToolButtonPview, &QToolButton::clicked, this, &TFormView::ToolButtonPviewClick);
    connect(ToolButtonXview, &QToolButton::clicked, this, &TFormView::ToolButtonXviewClick);
    connect(ToolButtonVview, &QToolButton::clicked, this, &TFormView::ToolButtonVviewClick);
    connect(ToolButtonAview, &QToolButton::clicked, this, &TFormView::ToolButtonAviewClick);
    connect(ToolButtonAutozoom, &QToolButton::clicked, this, &TFormView::ToolButtonAutozoomClick);
    connect(ToolButtonZoom100, &QToolButton::clicked, this, &TFormView::ToolButtonZoom100Click);

    ScrollBarX = new QScrollBar(Qt::Horizontal, this);
    ScrollBarX->setObjectName(QStringLiteral("ScrollBarX"));
    ScrollBarY = new QScrollBar(Qt::Vertical, this);
    ScrollBarY->setObjectName(QStringLiteral("ScrollBarY"));
    for (QScrollBar* s : {ScrollBarX, ScrollBarY}) {
        // This range holds only until ShowZoom, called at the end of the constructor, sets a
        // symmetric range from View.
        s->setRange(-100, 100);
        s->setFocusPolicy(Qt::NoFocus);
    }
    // valueChanged also fires on setValue and on range clamping, which is why ShowZoom and
    // ShowScroll block these signals while they set the bars.
    connect(ScrollBarX, &QScrollBar::valueChanged, this, &TFormView::ScrollBarXScroll);
    connect(ScrollBarY, &QScrollBar::valueChanged, this, &TFormView::ScrollBarYScroll);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // The texts must fit whole, whatever the font.
    const char* const widest[6] = {"",
                                   "RVB = 255-255-255",
                                   "X= -00000 / Y=-00000",
                                   "ScrollX = -00000 - ScrollY = -00000",
                                   "Zoom = 800",
                                   ""};
    for (int i = 0; i < 6; ++i) {
        Panels[i] = new QLabel(StatusBar1);
        // Read-outs, rebuilt as the picture moves: no texts of a language file.
        Panels[i]->setProperty("lngRuntime", true);
        // The width is the larger of the fixed width and the text width plus 8, so a wide font
        // never clips a read-out.
        Panels[i]->setMinimumWidth(std::max(
            kPanelWidths[i],
            Panels[i]->fontMetrics().horizontalAdvance(QString::fromLatin1(widest[i])) + 8));
        // Only panel 0 fills its background, because ReadOut shows the colour under the pointer as
        // that panel's Window colour.
        Panels[i]->setAutoFillBackground(i == 0);
        // Read-outs: the language files carry no text of theirs.
        Panels[i]->setProperty("lngRuntime", true);
        // Stretch 1 on the last panel gives it all the width left over after the others.
        StatusBar1->addWidget(Panels[i], i == 5 ? 1 : 0);
    }

    // The measuring tool draws into measureLines_; each change schedules a repaint, and paintEvent
    // draws Lines over the picture.
    measureLines_.OnChange = [this] { update(); };
    View.Measure.Canvas = &measureLines_;
    PlaceControls();
    View.Layout(ComputeArea());
    ShowZoom();
    ShowScroll();
}

TFormView::~TFormView() = default;

// Uses the same size hints as PlaceControls, so the area sits between the bars; with width 900 and
// a 16-pixel vertical bar, Right is 900 - 16 - 5 = 879.
tpreviewarea TFormView::ComputeArea() const {
    tpreviewarea a;
    a.Left = kMargin;
    a.Right = width() - ScrollBarY->sizeHint().width() - kMargin;
    a.Top = ToolBar1->sizeHint().height() + kMargin;
    a.Bottom =
        height() - StatusBar1->sizeHint().height() - ScrollBarX->sizeHint().height() - kMargin;
    return a;
}

// The toolbar sits at the top and the status bar at the bottom. The horizontal bar sits just above
// the status bar, shortened by the vertical bar's width. The vertical bar fills the right edge
// between toolbar and horizontal bar: with height 600, tb 30, sb 20 and hx 16, it starts at y 30
// and is 534 high.
void TFormView::PlaceControls() {
    const int tb = ToolBar1->sizeHint().height();
    const int sb = StatusBar1->sizeHint().height();
    const int hx = ScrollBarX->sizeHint().height();
    const int vy = ScrollBarY->sizeHint().width();
    ToolBar1->setGeometry(0, 0, width(), tb);
    StatusBar1->setGeometry(0, height() - sb, width(), sb);
    ScrollBarX->setGeometry(0, height() - sb - hx, width() - vy, hx);
    ScrollBarY->setGeometry(width() - vy, tb, vy, height() - sb - hx - tb);
}

void TFormView::LayoutAndRender() {
    View.Layout(ComputeArea());
    update();
}

// A hidden window is marked so that the next picture opens whole; a window already visible keeps
// the zoom the user chose.
void TFormView::ShowWithCaption(const QString& caption) {
    if (!isVisible()) fitNext_ = true;
    setWindowTitle(caption);
    show();
    raise();
}

void TFormView::ShowPicture(const QImage& picture, int mode) {
    View.ShowPicture(picture, mode);
    if (fitNext_ || !isVisible()) {
        // A preview opens with the whole picture in sight, at 100 % when it
        // fits; the presentation buttons then keep the zoom the user chose.
        fitNext_ = false;
        // Area is taken from the present window size before the comparison. A 1000-pixel-wide
        // picture in an 879-wide area is fitted; an 800×500 one is shown at 1:1 with the scroll
        // reset to 0.
        View.Area = ComputeArea();
        if (View.PictureWidth() > View.Area.Width() || View.PictureHeight() > View.Area.Height()) {
            View.FitZoom();
        } else {
            View.SetZoom(1);
            View.ScrollX = View.ScrollY = 0;
        }
    }
    // Lines is emptied without erasing, since each paint redraws the picture first and then only
    // the lines still listed.
    measureLines_.Lines.clear(); // the measuring cursor starts again
    PressModeButton();
    setWindowTitle(View.Caption());
    ShowZoom();
    ShowScroll();
    // Refreshes every read-out panel for the new picture at the area's top-left corner.
    ReadOut(View.Area.Left, View.Area.Top);
    LayoutAndRender();
}

// Mode 2 maps to X, 4 to V and 8 to A; any other value, 0 included, maps to P. setChecked does not
// emit clicked, so this never sends a second request.
void TFormView::PressModeButton() {
    QToolButton* b = View.PreviewMode == 2   ? ToolButtonXview
                     : View.PreviewMode == 4 ? ToolButtonVview
                     : View.PreviewMode == 8 ? ToolButtonAview
                                             : ToolButtonPview;
    b->setChecked(true);
}

// The mode changes locally even without a request target; with one, the source is asked for that
// presentation.
void TFormView::RequestMode(int mode) {
    View.PreviewMode = mode;
    PressModeButton();
    if (RequestTarget) RequestTarget->PreviewModeRequested(mode);
}

// The bars span -range..+range. Signals are blocked so that clamping a value to the new range does
// not run ScrollBarXScroll. The label truncates, so a zoom of 0.666 reads "66 %".
void TFormView::ShowZoom() {
    const int wx = View.ScrollRangeX(), wy = View.ScrollRangeY();
    const QSignalBlocker bx(ScrollBarX), by(ScrollBarY);
    ScrollBarX->setRange(-wx, wx);
    ScrollBarY->setRange(-wy, wy);
    Panels[4]->setText(View.ZoomText());
    LabelZoom->setText(QStringLiteral("%1 %").arg(int(std::trunc(100 * View.PreviewZoom))));
}

// A bar holds the negated, truncated scroll: ScrollX 12.7 gives the value -12, and
// ScrollBarXScroll negates it back.
void TFormView::ShowScroll() {
    const QSignalBlocker bx(ScrollBarX), by(ScrollBarY);
    ScrollBarX->setValue(-int(std::trunc(View.ScrollX)));
    ScrollBarY->setValue(-int(std::trunc(View.ScrollY)));
    Panels[3]->setText(View.ScrollText());
}

// The colour is OR-ed with 0xFF000000 so the swatch is always opaque. repaint rather than update
// refreshes the status bar at once while the pointer moves.
void TFormView::ReadOut(double x, double y) {
    const unsigned c = View.ColourAt(x, y);
    Panels[2]->setText(View.PositionText(x, y));
    Panels[1]->setText(tpreviewview::ColourText(c));
    Panels[5]->setText(View.Measure.Text(QLocale::system().decimalPoint().at(0)));
    QPalette p = Panels[0]->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(c | 0xFF000000u));
    Panels[0]->setPalette(p);
    StatusBar1->repaint();
}

void TFormView::ToolButtonAutozoomClick() {
    View.FitZoom();
    ShowZoom();
    ShowScroll();
    LayoutAndRender();
}

void TFormView::ToolButtonZoom100Click() {
    View.SetZoom(1);
    ShowZoom();
    ShowScroll();
    LayoutAndRender();
}

// Only the scroll panel is updated, not the bar, since the value came from the bar itself.
void TFormView::ScrollBarXScroll(int position) {
    View.ScrollX = -position;
    Panels[3]->setText(View.ScrollText());
    LayoutAndRender();
}

void TFormView::ScrollBarYScroll(int position) {
    View.ScrollY = -position;
    Panels[3]->setText(View.ScrollText());
    LayoutAndRender();
}

// Only Block's size is taken from the top-left of PreviewRender, drawn at Block's position. The
// lines are drawn after the picture, so they invert freshly painted pixels.
void TFormView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!View.Block.isEmpty())
        p.drawImage(View.Block.topLeft(), View.PreviewRender,
                    QRect(0, 0, View.Block.width(), View.Block.height()));
    if (measureLines_.Lines.isEmpty()) return;
    // Black with an inverting pen: each pixel becomes the inverse of what was there.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    for (const QLine& l : measureLines_.Lines) p.drawLine(l);
}

void TFormView::resizeEvent(QResizeEvent*) {
    PlaceControls();
    LayoutAndRender();
}

// Ctrl+A acts like the fit button, and Space swaps the halves and then refreshes the scroll
// read-out. Other keys go to QWidget.
void TFormView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier)) {
        ToolButtonAutozoomClick();
    } else if (event->key() == Qt::Key_Space) {
        View.SwapHalves();
        ShowScroll();
        LayoutAndRender();
    } else {
        QWidget::keyPressEvent(event);
    }
}

// A press outside both halves sets ClickHalf to HalfOutside and starts neither a pan nor a
// measurement. Inside, the middle button records the pan origin and the left button starts the
// measuring cursor.
void TFormView::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (View.HalfAt(at.x(), at.y()) == tpreviewview::HalfOutside) {
        View.ClickHalf = tpreviewview::HalfOutside;
        return;
    }
    View.Click(at.x(), at.y());
    if (event->button() == Qt::MiddleButton) panFrom_ = at.toPoint();
    if (event->button() == Qt::LeftButton) View.Measure.MouseDown(at.x(), at.y());
}

// As with a single press, a double click outside the halves is ignored; Click runs before
// DoubleClickZoom.
void TFormView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (View.HalfAt(at.x(), at.y()) == tpreviewview::HalfOutside) return;
    View.Click(at.x(), at.y());
    View.DoubleClickZoom();
    ShowZoom();
    ShowScroll();
    LayoutAndRender();
}

// Panning uses the change since the last move, and panFrom_ is reset each time: moving from (100,
// 50) to (110, 45) calls Pan(10, -5). Mouse tracking makes the read-out follow the pointer even
// with no button held.
void TFormView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (event->buttons() & Qt::MiddleButton) {
        const QPoint p = at.toPoint();
        View.Pan(p.x() - panFrom_.x(), p.y() - panFrom_.y());
        panFrom_ = p;
        ShowScroll();
        LayoutAndRender();
    }
    if (event->buttons() & Qt::LeftButton) View.Measure.MouseMove(at.x(), at.y());
    ReadOut(at.x(), at.y());
}

// MouseUp is sent for any button, then the measure panel is rewritten.
void TFormView::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    View.Measure.MouseUp(at.x(), at.y());
    Panels[5]->setText(View.Measure.Text());
}

// A purely horizontal turn (dy 0) is ignored. The sign picks WheelDown or WheelUp, and the zoom
// and scroll read-outs are refreshed only when that call returns true.
void TFormView::wheelEvent(QWheelEvent* event) {
    const int dy = event->angleDelta().y();
    if (dy == 0) return;
    if (dy < 0 ? View.WheelDown() : View.WheelUp()) {
        ShowZoom();
        ShowScroll();
    }
    LayoutAndRender();
}
