// The stereo display window: the drawing surface, scroll bars, centre button,
// status bar and alternating timer around the display state.
#include "display/tformmain.h"

#include "core/programhooks.h"
#include "core/runflags.h"
#include "core/settings.h"
#include "display/clipboardmonitor_ui.h"
#include "display/pointicons_ui.h"
#include "display/statuspanels.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Height in pixels of the status bar; PlaceControls takes it from the bottom of the window only
// while the bar is visible to the window.
constexpr int kStatusHeight = 20;

// The status bar under the picture: panels 0 to 2 drawn (mode code, pair icon,
// pixel colour), 3 to 5 written from the display's texts.
class tstatuspanels : public QWidget {
public:
    // The bar reads everything it draws from the form's display state at paint time, so an update
    // after the display's values change is all it needs.
    tstatuspanels(QWidget* parent, TFormMain& form) : QWidget(parent), form_(form) {
        setObjectName(QStringLiteral("StatusBar1"));
        codeFont_ = QFont(QStringLiteral("courrier"));
        codeFont_.setStyleHint(QFont::TypeWriter);
        codeFont_.setFixedPitch(true);
        codeFont_.setPixelSize(13);
        // Opaque painting holds because paintEvent fills its whole rectangle before drawing the
        // panels.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The window's own palette is black; the bar keeps light panels.
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(236, 236, 236));
        pal.setColor(QPalette::WindowText, Qt::black);
        pal.setColor(QPalette::Mid, QColor(160, 160, 160));
        setPalette(pal);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const tdisplaystate& d = form_.Display;
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        // Each written panel is as wide as its text needs.
        const std::array<int, kStatusPanelCount> widths =
            StatusPanelWidths(d.StatusText, fontMetrics());
        // Panels are laid out left to right; each rectangle is two pixels narrower than its share
        // and a Mid-coloured separator is drawn just past its right edge, e.g. a share of 50 at x
        // = 0 gives a 48-wide panel and a line at x = 48.
        int x = 0;
        for (int i = 0; i < kStatusPanelCount; ++i) {
            const QRect r(x, 0, widths[i] - 2, height());
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(r.right() + 1, 1, r.right() + 1, height() - 2);
            // Panel 0 shows the vision code in the fixed-pitch font on an opaque white background,
            // then transparent mode and the widget font are restored so the later panels draw as
            // usual.
            if (i == 0) {
                p.setFont(codeFont_);
                p.setBackgroundMode(Qt::OpaqueMode);
                p.setBackground(Qt::white);
                p.setPen(Qt::black);
                p.drawText(QRect(0, 0, r.width(), height()), Qt::AlignLeft | Qt::AlignTop,
                           d.VisionCode());
                p.setBackgroundMode(Qt::TransparentMode);
                p.setFont(font());
            } else if (i == 1) {
                // The pair icon is drawn at the image's own size from the panel's left edge.
                p.drawImage(QPoint(x, 0), PointIconImage(d.PointIcon));
            } else if (i == 2) {
                // The pixel colour is an RGB value filled over the panel's whole rectangle.
                p.fillRect(r, QColor::fromRgb(d.PixelColor));
            } else if (i < 6) {
                p.setPen(palette().color(QPalette::WindowText));
                p.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                           d.StatusText[i]);
            }
            x += widths[i];
        }
    }
    // Only a press with x strictly between 30 and 50 pixels from the bar's left edge opens the
    // Montage window, and only when OnShowMontage is set; every press is accepted so none reaches
    // the form beneath.
    void mousePressEvent(QMouseEvent* e) override {
        const int x = int(e->position().x());
        if (x > 30 && x < 50 && form_.OnShowMontage) form_.OnShowMontage();
        e->accept();
    }
    // A right click with x strictly between 0 and 30 pops the vision menu at the click's screen
    // position.
    void contextMenuEvent(QContextMenuEvent* e) override {
        if (e->pos().x() > 0 && e->pos().x() < 30 && form_.OnPopupVisionMenu)
            form_.OnPopupVisionMenu(e->globalPos());
        e->accept(); // no other context menu over the status bar
    }

private:
    TFormMain& form_;
    QFont codeFont_;
};

// The scroll-bar actions as the display knows them.
tscrollcode CodeOf(int action) {
    // Line and page actions map one to one and SliderMove is thumb tracking; every other action,
    // such as a jump to the minimum or maximum, is reported as a final thumb position.
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return ScrollLineUp;
    case QAbstractSlider::SliderSingleStepAdd:
        return ScrollLineDown;
    case QAbstractSlider::SliderPageStepSub:
        return ScrollPageUp;
    case QAbstractSlider::SliderPageStepAdd:
        return ScrollPageDown;
    case QAbstractSlider::SliderMove:
        return ScrollThumbTrack;
    default:
        return ScrollThumbPosition;
    }
}

// One bit test per field; FormMouseDown sets doubleClick itself afterwards.
tshiftstate StateOf(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
    tshiftstate s;
    s.shift = m & Qt::ShiftModifier;
    s.ctrl = m & Qt::ControlModifier;
    s.alt = m & Qt::AltModifier;
    s.keypad = m & Qt::KeypadModifier;
    s.left = b & Qt::LeftButton;
    s.right = b & Qt::RightButton;
    s.middle = b & Qt::MiddleButton;
    return s;
}

// Only left, right and middle have counterparts; any other button becomes None.
tmousebutton ButtonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return tmousebutton::Left;
    case Qt::RightButton:
        return tmousebutton::Right;
    case Qt::MiddleButton:
        return tmousebutton::Middle;
    default:
        return tmousebutton::None;
    }
}

// Any shape without a case here falls back to the arrow.
Qt::CursorShape ShapeOf(tcursorshape c) {
    switch (c) {
    case tcursorshape::SizeWE:
        return Qt::SizeHorCursor;
    case tcursorshape::SizeNS:
        return Qt::SizeVerCursor;
    case tcursorshape::SizeNWSE:
        return Qt::SizeFDiagCursor;
    case tcursorshape::SizeNESW:
        return Qt::SizeBDiagCursor;
    case tcursorshape::SizeAll:
        return Qt::SizeAllCursor;
    case tcursorshape::Hand:
        return Qt::PointingHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// An 8 by 8 light-grey pixmap with a black plus sign whose strokes cross at pixel (4, 4), matching
// the button's 8 by 8 icon size.
QIcon CentreButtonIcon() {
    QPixmap pm(8, 8);
    pm.fill(Qt::lightGray);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawLine(1, 4, 6, 4);
    p.drawLine(4, 1, 4, 6);
    return QIcon(pm);
}

// The program's own state, which the display window's display reads and writes.
tdisplayprogram ProgramState() {
    // The ten program-wide values the display state is built with, in the order its aggregate
    // takes them.
    return {Settings, WinRatioW,    WinRatioH,  gStarted,   gBusy,
            CurPoint, PointsLocked, TranspMode, MontageKey, DefKeyF2};
}

} // namespace

// Display is built from Pair and Pointer from Display, so the members must stay declared in that
// order; the black palette is what every part the picture does not cover shows.
TFormMain::TFormMain() : QWidget(nullptr, Qt::Window), Display(Pair, ProgramState()) {
    setObjectName(QStringLiteral("FormMain"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    ScrollBarX = new QScrollBar(Qt::Horizontal, this);
    ScrollBarX->setObjectName(QStringLiteral("ScrollBarX"));
    ScrollBarY = new QScrollBar(Qt::Vertical, this);
    ScrollBarY->setObjectName(QStringLiteral("ScrollBarY"));
    for (QScrollBar* bar : {ScrollBarX, ScrollBarY}) {
        // Until SetScrollRanges is called the bars run from -100 to 100, starting at 0, the middle
        // of the range.
        bar->setRange(-100, 100);
        bar->setValue(0);
        bar->setAutoFillBackground(true);
    }
    SpeedButtonCentre = new QToolButton(this);
    SpeedButtonCentre->setObjectName(QStringLiteral("SpeedButtonCentre"));
    SpeedButtonCentre->setIcon(CentreButtonIcon());
    SpeedButtonCentre->setIconSize(QSize(8, 8));
    // The form filters the button's events so eventFilter can turn a double-click on it into a
    // recentre.
    SpeedButtonCentre->installEventFilter(this);
    auto* status = new tstatuspanels(this, *this);
    StatusBar1 = status;
    TimerSwap = new QTimer(this);
    TimerSwap->setObjectName(QStringLiteral("TimerSwap"));
    // Half-second period for the alternation timer; AlternationTimer sets it again each time it
    // starts.
    TimerSwap->setInterval(500);
    ClipboardMonitor = new TClipboardMonitor(this);
    // Files from other programs and pictures from the program's own windows.
    setAcceptDrops(true);

    // Both bars share one wiring: each action reaches ScrollBarXScroll or ScrollBarYScroll with
    // the slider position, which Qt has already moved by the action when actionTriggered fires,
    // before the value follows.
    auto connectBar = [this](QScrollBar* bar, bool horizontal) {
        auto handle = [this, horizontal](tscrollcode code, int pos) {
            if (horizontal)
                ScrollBarXScroll(code, pos);
            else
                ScrollBarYScroll(code, pos);
        };
        connect(bar, &QAbstractSlider::actionTriggered, this, [bar, handle](int action) {
            const tscrollcode code = CodeOf(action);
            handle(code, bar->sliderPosition());
            // A click on an arrow or the track ends its scroll at once.
            if (code == ScrollLineUp || code == ScrollLineDown || code == ScrollPageUp ||
                code == ScrollPageDown)
                handle(ScrollEndScroll, bar->sliderPosition());
        });
        // A thumb drag ends only when the slider is released, so tracking moves arrive first and
        // one end-of-scroll closes them.
        connect(bar, &QAbstractSlider::sliderReleased, this,
                [bar, handle] { handle(ScrollEndScroll, bar->sliderPosition()); });
    };
    connectBar(ScrollBarX, true);
    connectBar(ScrollBarY, false);
    connect(TimerSwap, &QTimer::timeout, this, &TFormMain::TimerSwapTimer);

    // The display calls back through these hooks; each captures this, which is why the destructor
    // clears them.
    tdisplayhooks& h = Display.Hooks;
    // repaint paints at once rather than queueing as update does, so the picture is on screen when
    // the hook returns.
    h.Repaint = [this] { repaint(); };
    h.StatusRepaint = [this] { StatusBar1->update(); };
    h.ScrollBarsMoved = [this] { FollowScrollBars(); };
    h.CaptionChanged = [this] { UpdateCaption(); };
    h.AlternationTimer = [this](bool run) {
        if (run) {
            TimerSwap->setInterval(500);
            TimerSwap->start();
        } else {
            TimerSwap->stop();
        }
    };

    // Keys reach the window itself, never its scroll bars.
    setFocusPolicy(Qt::StrongFocus);
    ScrollBarX->setFocusPolicy(Qt::NoFocus);
    ScrollBarY->setFocusPolicy(Qt::NoFocus);
    SpeedButtonCentre->setFocusPolicy(Qt::NoFocus);
    // Mouse tracking delivers moves with no button held, so the pointer input follows the cursor
    // over the picture at all times.
    setMouseTracking(true);
    ConnectPointer();

    resize(1024, 700);
    // The client size must reach the display before UpdateLayout, which lays the display out and
    // then places the controls.
    Display.SetClientSize(width(), height());
    UpdateLayout();
    UpdateCaption();
}

TFormMain::~TFormMain() {
    // Hooks are emptied first so nothing the display or pointer does from here on calls into a
    // window being destroyed; the timer is stopped so no tick fires.
    Display.Hooks = tdisplayhooks{};
    Pointer.Hooks = tpointerhooks{};
    TimerSwap->stop();
}

void TFormMain::UpdateCaption() {
    setWindowTitle(Display.Caption(StereoKindNames));
}

void TFormMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The caption names the pair's kind in the interface's language, and
    // the status bar the current point.
    if (event->type() != QEvent::LanguageChange) return;
    UpdateCaption();
    // The point panel's text starts with the point's name and " :"; only that prefix is swapped,
    // so with an old name A and a new name B the text "A : 12" becomes "B : 12", and a text not so
    // headed is left alone.
    QString& point = Display.StatusText[4];
    const QString name = PointDisplayName(0);
    if (!shownPointName_.isEmpty() && point.startsWith(shownPointName_ + QStringLiteral(" :")))
        point = name + point.mid(shownPointName_.size());
    // The new name is remembered even when the text did not match, so the next change compares
    // against it.
    shownPointName_ = name;
    StatusBar1->update();
}

void TFormMain::UpdateLayout() {
    Display.UpdateLayout();
    PlaceControls();
}

void TFormMain::PlaceControls() {
    // Scroll bars are 8 pixels thick along the right and bottom edges, above the status bar when
    // it shows; at 1024 by 700 with the bar, the horizontal one is 1016 wide at y 672, the
    // vertical one 672 tall at x 1016, the button fills the corner at (1016, 672) and the status
    // bar spans y 680 to 699. isVisibleTo gives the right answer before the window itself is
    // shown.
    const int cw = width(), ch = height();
    const int s = StatusBar1->isVisibleTo(this) ? kStatusHeight : 0;
    ScrollBarX->setGeometry(0, ch - 8 - s, std::max(cw - 8, 0), 8);
    ScrollBarY->setGeometry(cw - 8, 0, 8, std::max(ch - 8 - s, 0));
    SpeedButtonCentre->setGeometry(cw - 8, ch - 8 - s, 8, 8);
    if (s) StatusBar1->setGeometry(0, ch - s, std::max(cw - 8, 0), s);
}

void TFormMain::SetStatusBarVisible(bool visible) {
    StatusBar1->setVisible(visible);
    // The display is given the same flag before the layout is redone.
    Display.StatusBarVisible = visible;
    UpdateLayout();
    update();
}

void TFormMain::SetScrollRanges(int width, int height) {
    // Blocking keeps any clamping of the bars' values from being signalled while the ranges
    // change; a negative width or height gives the same range as its absolute value.
    const QSignalBlocker bx(ScrollBarX), by(ScrollBarY);
    ScrollBarX->setRange(-std::abs(width), std::abs(width));
    ScrollBarY->setRange(-std::abs(height), std::abs(height));
}

void TFormMain::FollowScrollBars() {
    // Positions go from the display to the bars here, so the bars emit nothing while they are set.
    const QSignalBlocker bx(ScrollBarX), by(ScrollBarY);
    ScrollBarX->setValue(Display.ScrollBarXPosition);
    ScrollBarY->setValue(Display.ScrollBarYPosition);
    StatusBar1->update();
}

void TFormMain::ScrollBarXScroll(tscrollcode code, int pos) {
    // The display reports whether the scroll changed the view; only then is the window painted, at
    // once.
    if (Display.ScrollBarEvent(true, code, pos)) repaint();
}

void TFormMain::ScrollBarYScroll(tscrollcode code, int pos) {
    if (Display.ScrollBarEvent(false, code, pos)) repaint();
}

void TFormMain::TimerSwapTimer() {
    // The timer is stopped first so processEvents cannot deliver another tick into this one;
    // pending events are handled before and after the compose, and the timer restarts only while
    // gBusy is set.
    TimerSwap->stop();
    QCoreApplication::processEvents();
    Display.Compose();
    QCoreApplication::processEvents();
    if (gBusy) TimerSwap->start();
}

void TFormMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Display.SetClientSize(width(), height());
    UpdateLayout();
    update();
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
    // A double-click on the centre button is consumed and recentres the display; everything else
    // goes to the default handling.
    if (watched == SpeedButtonCentre && event->type() == QEvent::MouseButtonDblClick) {
        SpeedButtonCentreDblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFormMain::paintEvent(QPaintEvent*) {
    FormPaint();
}

void TFormMain::FormPaint() {
    QPainter p(this);
    const tscreenrect& C = Display.RectClient;
    const QImage& work = Display.BmpWork;
    // The composed picture is drawn at the client rectangle's top-left corner at its own size; a
    // null picture draws nothing.
    if (!work.isNull()) p.drawImage(QPoint(C.left, C.top), work);
    // Whatever the picture does not cover stays in the window's black.
    const int right = work.isNull() ? C.left : C.left + work.width();
    const int bottom = work.isNull() ? C.top : C.top + work.height();
    if (right < width()) p.fillRect(right, 0, width() - right, height(), Qt::black);
    if (bottom < height()) p.fillRect(0, bottom, width(), height() - bottom, Qt::black);

    // The display refills the kept vector each paint; painting stops when it holds no mark.
    Display.BuildMarks(Marks);
    if (Marks.empty()) return;
    // The pens are made once: marks come in white or black only.
    static const QPen white(Qt::white, 1), black(Qt::black, 1);
    static const QPen dotted(Qt::white, 1, Qt::DotLine);
    static const QBrush gaps(Qt::black);
    p.setBackground(gaps);
    p.setBrush(Qt::NoBrush);
    for (const tmark& m : Marks) {
        // Any non-black RGB draws with the white pen and black with the black one; the alpha byte
        // is ignored.
        const QPen& solid = (m.colour & 0xFFFFFF) ? white : black;
        switch (m.kind) {
        case tmark::Line:
            p.setPen(solid);
            p.drawLine(m.x1, m.y1, m.x2, m.y2);
            break;
        case tmark::DottedLine:
            // Opaque mode fills the dots' gaps with the black background brush, so dotted marks
            // show white on black.
            p.setBackgroundMode(Qt::OpaqueMode);
            p.setPen(dotted);
            p.drawLine(m.x1, m.y1, m.x2, m.y2);
            p.setBackgroundMode(Qt::TransparentMode);
            break;
        case tmark::XorDottedLine:
            // XOR with the white dots inverts the pixels under them and leaves the gaps untouched;
            // normal composition is restored for the marks that follow.
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.setPen(dotted);
            p.drawLine(m.x1, m.y1, m.x2, m.y2);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            break;
        case tmark::Circle:
            p.setPen(solid);
            // For a circle, (x1, y1) is the centre and x2 the radius both ways.
            p.drawEllipse(QPoint(m.x1, m.y1), m.x2, m.x2);
            break;
        case tmark::Text:
            p.setPen(solid);
            // Text is aligned to the top-left of a 400 by 40 box at (x1, y1).
            p.drawText(QRect(m.x1, m.y1, 400, 40), Qt::AlignLeft | Qt::AlignTop, m.text);
            break;
        }
    }
}

void TFormMain::closeEvent(QCloseEvent* event) {
    // MainCloseQuery may refuse, which keeps the window open; otherwise alternation is stopped
    // before the application quits.
    if (!MainCloseQuery(this)) {
        event->ignore();
        return;
    }
    Display.StopAlternation();
    event->accept();
    QuitApplication();
}

// ---------------------------------------------------------------- pointer and keys

void TFormMain::ConnectPointer() {
    // The Montage window adds its own hooks when it is created (LinkDisplayToMontage).
    tpointerhooks& h = Pointer.Hooks;
    h.SetCursor = [this](tcursorshape shape) {
        // The default shape unsets the cursor so the widget shows its inherited one.
        if (shape == tcursorshape::Default)
            unsetCursor();
        else
            setCursor(ShapeOf(shape));
    };
    h.Command = [this](tdisplaycommand c) { RunCommand(c); };
}

void TFormMain::RunCommand(tdisplaycommand c) {
    // Closing goes through close(), so closeEvent and its query still decide.
    if (c == tdisplaycommand::CloseDisplay) {
        close();
        return;
    }
    // Every other command is the Montage window's.
    if (OnMontageCommand) OnMontageCommand(c);
}

void TFormMain::FormMouseDown(QMouseEvent* e, bool doubleClick) {
    // The state records every button held, while the button passed is the one whose change caused
    // the event.
    tshiftstate s = StateOf(e->modifiers(), e->buttons());
    s.doubleClick = doubleClick;
    Pointer.MouseDown(ButtonOf(e->button()), s, e->position().x(), e->position().y());
}

void TFormMain::FormMouseMove(QMouseEvent* e) {
    Pointer.MouseMove(StateOf(e->modifiers(), e->buttons()), e->position().x(), e->position().y());
}

void TFormMain::FormMouseUp(QMouseEvent* e) {
    Pointer.MouseUp(ButtonOf(e->button()), StateOf(e->modifiers(), e->buttons()), e->position().x(),
                    e->position().y());
}

void TFormMain::FormMouseWheel(QWheelEvent* e) {
    // With Alt some platforms turn the wheel sideways.
    const QPoint a = e->angleDelta();
    // angleDelta is in eighths of a degree; the vertical delta is used when non-zero, else the
    // horizontal one.
    Pointer.MouseWheel(a.y() != 0 ? a.y() : a.x(), StateOf(e->modifiers(), e->buttons()));
    e->accept();
}

bool TFormMain::FormKeyDown(QKeyEvent* e) {
    // Keys carry no button state; the modifiers alone fill the shift state.
    return Pointer.KeyDown(e->key(), StateOf(e->modifiers(), Qt::NoButton));
}

void TFormMain::mousePressEvent(QMouseEvent* e) {
    FormMouseDown(e, false);
    e->accept();
}

void TFormMain::mouseDoubleClickEvent(QMouseEvent* e) {
    FormMouseDown(e, true);
    e->accept();
}

void TFormMain::mouseMoveEvent(QMouseEvent* e) {
    FormMouseMove(e);
    e->accept();
}

void TFormMain::mouseReleaseEvent(QMouseEvent* e) {
    FormMouseUp(e);
    e->accept();
}

void TFormMain::wheelEvent(QWheelEvent* e) {
    FormMouseWheel(e);
}

void TFormMain::keyPressEvent(QKeyEvent* e) {
    // An unconsumed key is ignored so it travels on to the parent widget.
    if (FormKeyDown(e))
        e->accept();
    else
        e->ignore();
}

void TFormMain::leaveEvent(QEvent* e) {
    Pointer.FrameMove();
    QWidget::leaveEvent(e);
}

// ---------------------------------------------------------------- full screen

void TFormMain::EnterFullScreenLayout() {
    Display.FullScreen = true;
    ScrollBarX->hide();
    ScrollBarY->hide();
    SpeedButtonCentre->hide();
    StatusBar1->hide();
    Display.StatusBarVisible = false;
    // Bounds are remembered only when none are held, so entering twice keeps the normal window's
    // bounds rather than the full-screen ones.
    if (!NormalBounds) NormalBounds = geometry();
    QScreen* s = screen();
    // With no screen the window takes a 1280 by 1024 rectangle at the origin.
    const QRect whole = s ? s->geometry() : QRect(0, 0, 1280, 1024);
    // Changing the flags takes the window down; it is shown again over its screen.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Minimized and maximized states are cleared so the explicit geometry takes effect.
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    setGeometry(whole);
    // show is needed because setWindowFlags hid the window; raise and activateWindow bring it to
    // the front with focus.
    show();
    raise();
    activateWindow();
    UpdateLayout();
}

void TFormMain::LeaveFullScreenLayout() {
    Display.FullScreen = false;
    ScrollBarX->show();
    ScrollBarY->show();
    SpeedButtonCentre->show();
    StatusBar1->show();
    Display.StatusBarVisible = true;
    // Changing the flags takes the window down; the caller shows it once it
    // is placed, so that a window manager frames it where it belongs.
    if (windowFlags() & Qt::FramelessWindowHint)
        setWindowFlags(windowFlags() & ~Qt::FramelessWindowHint);
    // The remembered bounds are restored once and dropped, so the next entry records fresh ones.
    if (NormalBounds) {
        setGeometry(*NormalBounds);
        NormalBounds.reset();
    }
    UpdateLayout();
}

// ---------------------------------------------------------------- drops

void TFormMain::dragEnterEvent(QDragEnterEvent* e) {
    const QMimeData* m = e->mimeData();
    // Only URLs or image data are accepted; anything else is refused at entry, so no move or drop
    // events follow for it.
    if (m && (m->hasUrls() || m->hasImage())) {
        // Files are copied or linked, never moved away from their program.
        if (e->source() == nullptr && (e->possibleActions() & Qt::CopyAction))
            e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void TFormMain::dragMoveEvent(QDragMoveEvent* e) {
    // Once entered, every position over the window accepts the drag.
    e->accept();
}

void TFormMain::dropEvent(QDropEvent* e) {
    const QMimeData* m = e->mimeData();
    // Without data or an OnDrop handler the drop is refused.
    if (!m || !OnDrop) {
        e->ignore();
        return;
    }
    double rx = 0, ry = 0;
    tviewslot& slot = Display.SlotAt(e->position().x(), e->position().y(), rx, ry);
    // SlotAt finds the view under the drop point in window coordinates; a slot with no picture
    // sends the drop to the left view.
    timg& target = slot.img ? *slot.img : ImgLeft();
    if (e->source() == nullptr) e->setDropAction(Qt::CopyAction);
    // The drop is accepted before OnDrop runs, so the source sees it taken whatever the handler
    // does.
    e->accept();
    OnDrop(*m, target);
}
