// The Montage window: its construction, the menu bar and action registry,
// pair selection, information texts, popup copies and window events.
#include "montage/tformbuild2.h"

#include "core/freetexts.h"
#include "core/programhooks.h"
#include "core/runflags.h"
#include "core/settings.h"
#include "display/displaystate.h"
#include "display/tformmain.h"
#include "input/viewloader.h"
#include "montage/cropcommands_ui.h"
#include "montage/flowbar_ui.h"
#include "montage/infotexts.h"
#include "montage/magnification.h"
#include "montage/mainmenu.h"
#include "montage/perspectivefields_ui.h"
#include "montage/programwindows_ui.h"
#include "montage/tformgeometry.h"
#include "montage/tformrearwindowing.h"
#include "montage/verticaldisparity.h"
#include "output/sourceframe.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <stdexcept>
#include <string>

namespace {

// Falls back to '.' when the locale gives an empty decimal point; only its first character is
// used.
QChar decimalPoint() {
    const QString d = QLocale::system().decimalPoint();
    return d.isEmpty() ? QLatin1Char('.') : d.at(0);
}

// A field the user types in takes its keys itself: the arrows step its
// value, Delete and the signs edit it.
bool TypedIn(const QWidget* w) {
    // A spin box counts as typed in whenever enabled, a line edit only when enabled and writable;
    // any other control lets keys through to the display.
    if (qobject_cast<const QAbstractSpinBox*>(w)) return w->isEnabled();
    const auto* edit = qobject_cast<const QLineEdit*>(w);
    return edit && edit->isEnabled() && !edit->isReadOnly();
}

} // namespace

TFormBuild2::TFormBuild2()
    : QMainWindow(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), sequencer_(*this) {
    setObjectName(QStringLiteral("FormBuild2"));
    setWindowTitle(QStringLiteral("Montage"));
    resize(360, 600);

    // Menus come first: Bind throws for a name BuildMenus has not registered, so the actions must
    // exist before BindCommands.
    BuildMenus();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    setCentralWidget(central);
    BuildToolBars(central, layout);
    BuildTabs();
    layout->addWidget(PageControl1, 1);
    layout->addWidget(ToolBarInfo);
    // Read-outs this window rebuilds in the interface's language (from the
    // run-time texts): a language file carries no text of theirs.
    for (QLabel* readout :
         {LabelVisu, StaticTextRotation, StaticTextExtra, StaticTextdZoom, LabelAutoWin,
          StaticTextAuto, StaticTextDisparity, StaticTextMagnification})
        if (readout) readout->setProperty("lngRuntime", true);
    BindCommands();
    ConnectDisplay();

    // Key preview: every control of the window shows its keys to the window
    // before handling them itself.
    installEventFilter(this);
    // Every child existing at this point gets the filter, so eventFilter sees key presses at the
    // focused control.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // The Lock buttons are pressed directly because SelectPair(0) presses them only after
    // start-up.
    for (QToolButton* b : lockButtons_) b->setChecked(true);
    SelectPair(0);
    PrecisionMode = false;
    // 9 is the same window pair PlaceStereoWindow uses by default.
    WindowPairIndex = 9;
    PageControl1->setCurrentIndex(TabLoad);
    // Runs the grid submenu's remembered child; an out-of-range DefGridIndex runs the first child.
    DoMenuItem(Submenu(QStringLiteral("MenuView_Grid")), Settings.DefGridIndex);
    Redraw();
}

TFormBuild2::~TFormBuild2() {
    // The display window's hooks and callbacks are cleared so it calls nothing on this destroyed
    // window.
    if (TFormMain* main = AppWindows.FormMain) {
        tdisplayhooks& h = main->Display.Hooks;
        h.CurrentChanged = nullptr;
        h.ZoomText = nullptr;
        h.WindowFrameSize = nullptr;
        h.ColorMaskChanged = nullptr;
        h.PairButton = nullptr;
        h.SmoothingButtonDown = nullptr;
        h.ReleaseSmoothingButton = nullptr;
        main->OnShowMontage = nullptr;
        main->OnPopupVisionMenu = nullptr;
        main->DisplayHost.OnPictureInstalled = nullptr;
    }
    // The copies share the submenus' actions without owning them, so deleting a copy leaves the
    // actions in place.
    for (auto it = popupCopies_.begin(); it != popupCopies_.end(); ++it) delete it.value();
}

// ---------------------------------------------------------------- registry

QAction* TFormBuild2::Action(const QString& name) const {
    // Null for a name BuildMenus did not register.
    return actions_.value(name, nullptr);
}

QList<QAction*> TFormBuild2::MenuBarActions() const {
    QList<QAction*> all;
    // Each top menu sits on its own QMenuBar inside the flow bar, so the actions of all bars are
    // joined in menu order.
    if (QWidget* menus = menuWidget())
        for (QMenuBar* bar : menus->findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly))
            all += bar->actions();
    return all;
}

QMenu* TFormBuild2::Submenu(const QString& name) const {
    QAction* a = Action(name);
    return a ? a->menu() : nullptr;
}

bool TFormBuild2::RunAction(QAction* action) {
    auto it = handlers_.find(action);
    // A null action, one with no bound handler or a disabled one runs nothing and returns false.
    if (action == nullptr || it == handlers_.end() || !action->isEnabled()) return false;
    it.value()();
    return true;
}

void TFormBuild2::BuildMenus() {
    // Only the first item in menu order that declares a shortcut receives the
    // key; a later item declaring the same one shows it without taking it.
    QHash<QString, bool> taken;
    const std::vector<tmenuentry>& entries = MainMenuEntries();
    QMenu* top = nullptr;
    QMenu* sub = nullptr;
    // One bar per menu, so that the menus wrap onto a further row in the
    // narrow column of the desktop arrangement instead of hiding.
    auto* menus = new tflowbar(this);
    menus->setObjectName(QStringLiteral("MenuBars"));
    menus->Layout()->setSpacing(0);
    setMenuWidget(menus);
    // Entries are flat with depths 0..2; a depth-1 entry followed by a deeper one opens a submenu,
    // and depth-2 entries go into the last one opened.
    for (size_t i = 0; i < entries.size(); ++i) {
        const tmenuentry& e = entries[i];
        if (IsMenuSeparator(e)) {
            (e.depth == 2 && sub ? sub : top)->addSeparator();
            continue;
        }
        const QString name = QString::fromUtf8(e.name);
        const QString caption = QString::fromUtf8(e.caption);
        // Children are detected by the next entry being deeper, so the last entry never has
        // children.
        const bool hasChildren = i + 1 < entries.size() && entries[i + 1].depth > e.depth;
        QAction* action = nullptr;
        if (e.depth == 0) {
            auto* bar = new QMenuBar(menus);
            bar->setNativeMenuBar(false);
            menus->addWidget(bar);
            top = bar->addMenu(caption);
            top->setObjectName(name);
            action = top->menuAction();
            sub = nullptr;
        } else if (e.depth == 1 && hasChildren) {
            sub = top->addMenu(caption);
            sub->setObjectName(name);
            action = sub->menuAction();
        } else if (e.depth == 1) {
            action = top->addAction(caption);
            sub = nullptr;
        } else {
            // A depth-2 entry needs an open submenu; sub is null after a top menu or a plain
            // depth-1 item.
            action = sub->addAction(caption);
        }
        action->setObjectName(name);
        if (e.shortcut[0] != '\0') {
            const QKeySequence key(QString::fromLatin1(e.shortcut));
            action->setShortcut(key);
            // The key's text form is compared, so equal sequences written differently still count
            // as taken.
            if (taken.contains(key.toString())) action->setShortcutContext(Qt::WidgetShortcut);
            taken.insert(key.toString(), true);
        }
        // A repeated name replaces the earlier action in the registry.
        actions_.insert(name, action);
    }
}

void TFormBuild2::Bind(const char* name, std::function<void()> handler) {
    QAction* a = Action(QString::fromUtf8(name));
    // Both checks throw std::invalid_argument, so a misspelt or doubly bound name fails while the
    // commands are bound.
    if (!a) throw std::invalid_argument(std::string("no menu item named ") + name);
    if (handlers_.contains(a)) throw std::invalid_argument(std::string("bound twice: ") + name);
    handlers_.insert(a, std::move(handler));
    // Triggering goes through RunAction, so its enabled and handler checks apply to menu clicks
    // and shortcuts too.
    connect(a, &QAction::triggered, this, [this, a] { RunAction(a); });
}

// ---------------------------------------------------------------- tool bars

QToolButton* TFormBuild2::SubmenuButton(const char* menuName, const QString& text,
                                        const QString& hint, std::function<int()> repeatIndex) {
    QMenu* menu = Submenu(QString::fromUtf8(menuName));
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setToolTip(hint);
    b->setMenu(menu);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click repeats the submenu's child at repeatIndex, evaluated at the time of the
    // click.
    connect(b, &QToolButton::customContextMenuRequested, this,
            [this, b, menu, repeatIndex] { RepeatSubmenu(b, menu, repeatIndex()); });
    return b;
}

void TFormBuild2::RepeatSubmenu(QToolButton* button, QMenu* menu, int index) {
    // The pressed look is painted before the command runs, which may take long.
    button->setDown(true);
    QCoreApplication::processEvents();
    DoMenuItem(menu, index);
    button->setDown(false);
}

// ---------------------------------------------------------------- pairs

void TFormBuild2::SelectPair(int index) {
    sequencer_.SelectPair(index);
}

void TFormBuild2::NextPair() {
    sequencer_.NextPair();
}

void TFormBuild2::AdvanceAfterPair() {
    sequencer_.AdvanceAfterPair();
}

void TFormBuild2::PlaceCurrentPoint(timg& view, double x, double y) {
    // The point goes to the current pair CurPoint, then its icon is shown when a display exists.
    view.PlacePoint(CurPoint, x, y);
    if (tdisplaystate* d = Display()) d->ShowPointIcon(CurPoint);
}

void TFormBuild2::PressLockButtons() {
    for (QToolButton* b : lockButtons_) b->setChecked(true);
}

void TFormBuild2::PressCentreButtons() {
    // Pair 1 is made current before its buttons go down.
    CurPoint = 1;
    for (QToolButton* b : centreButtons_) b->setChecked(true);
}

void TFormBuild2::ShowSelectedPair() {
    // Pairs 1..9 and 11 press their buttons; 0, 10, 12, 13 and any other value reset CurPoint to 0
    // with the Lock buttons pressed.
    switch (CurPoint) {
    case 1:
        for (QToolButton* b : centreButtons_) b->setChecked(true);
        break;
    case 2:
        SBA1->setChecked(true);
        SpeedButton11->setChecked(true);
        break;
    case 3:
        SBA2->setChecked(true);
        SpeedButton10->setChecked(true);
        break;
    case 4:
        SBA3->setChecked(true);
        break;
    case 5:
        SBOrient1->setChecked(true);
        break;
    case 6:
        SBOrient2->setChecked(true);
        break;
    case 7:
        ToolButtonD1->setChecked(true);
        break;
    case 8:
        ToolButtonD2->setChecked(true);
        break;
    case 9:
        ToolButtonW1->setChecked(true);
        break;
    case 11:
        SBCadre1->setChecked(true);
        break;
    default:
        PressLockButtons();
        CurPoint = 0;
        break;
    }
}

tsettings& TFormBuild2::Choices() {
    return Settings;
}

// References, so the sequencer writes straight into CurPoint and PointsLocked.
int& TFormBuild2::CurrentPair() {
    return CurPoint;
}

bool& TFormBuild2::PairsLocked() {
    return PointsLocked;
}

bool TFormBuild2::Started() const {
    return gStarted;
}

void TFormBuild2::LeaveFrameDrawing() {
    if (AppWindows.FormMain) AppWindows.FormMain->LeaveFrameDrawing();
}

void TFormBuild2::PairSelected(int index) {
    TFormMain* main = AppWindows.FormMain;
    if (!main) return;
    const tviewslot current = main->GetCurrent();
    // An out-of-range index or a slot without a picture skips the status text, but the display
    // still lays out and redraws.
    if (current.img && index >= 0 && index < kPointCount) {
        const trealpoint& p = current.img->pt[index];
        main->Display.StatusText[4] = PointStatusText(PointCaption(p.c, index), p.x, p.y);
        main->Display.ShowPointIcon(index);
    }
    // Setting the current view again makes the display lay out around it.
    main->SetCurrent(current);
    Redraw();
}

bool TFormBuild2::PairPlaced(int index) const {
    if (!AppWindows.FormMain || index < 0 || index >= kPointCount) return false;
    // Placed means the point's d flag is set in both views.
    return AppWindows.FormMain->ImgLeft().pt[index].d &&
           AppWindows.FormMain->ImgRight().pt[index].d;
}

int TFormBuild2::ActiveTab() const {
    // Before PageControl1 exists the load tab is reported.
    return PageControl1 ? PageControl1->currentIndex() : TabLoad;
}

// ---------------------------------------------------------------- info texts

void TFormBuild2::ShowAngleInfo() {
    // Nothing is shown before start-up or without the display window; otherwise the shift and zoom
    // lines follow.
    if (!gStarted || !AppWindows.FormMain) return;
    StaticTextRotation->setText(AngleInfoText(AppWindows.FormMain->ImgLeft().rot,
                                              AppWindows.FormMain->ImgRight().rot, decimalPoint()));
    ShowShiftInfo();
    ShowZoomInfo();
}

void TFormBuild2::ShowShiftInfo() {
    if (!gStarted || !AppWindows.FormMain) return;
    TFormMain* main = AppWindows.FormMain;
    const timg* current = main->GetCurrent().img;
    // Without a current view the left one is taken; the shift is current minus other, so the right
    // view current at posx 30 with the left at 10 reads 20.
    if (!current) current = &main->ImgLeft();
    const timg& other = current == &main->ImgLeft() ? main->ImgRight() : main->ImgLeft();
    StaticTextExtra->setText(
        ShiftInfoText(current->posx - other.posx, current->posy - other.posy, decimalPoint()));
    ShowDisparityInfo();
}

void TFormBuild2::ShowZoomInfo() {
    // Unlike the angle and shift lines, the zoom line does not wait for start-up.
    if (!AppWindows.FormMain) return;
    StaticTextdZoom->setText(ZoomInfoText(AppWindows.FormMain->ImgLeft().dz,
                                          AppWindows.FormMain->ImgRight().dz, decimalPoint()));
    ShowDisparityInfo();
}

namespace {

// What the views' alignment is now: the matches of an automatic alignment
// describe the pair only while it stays the same.
std::vector<double> AlignmentState(const tviewpair& pair) {
    // Fourteen values: for each view its position, rotation, zoom, C point and the bitmap's cache
    // key, which differs when the picture is replaced.
    std::vector<double> state;
    for (const timg* v : {&pair.ImgLeft, &pair.ImgRight})
        state.insert(state.end(), {v->posx, v->posy, v->rot, v->dz, v->pt[PtStereo0].x,
                                   v->pt[PtStereo0].y, double(v->bitmap.cacheKey())});
    return state;
}

} // namespace

void TFormBuild2::ShowDisparityInfo(const std::vector<tpointmatch>* matches) {
    TFormMain* main = AppWindows.FormMain;
    if (!main) return;
    // Fresh matches are kept together with the alignment they were found for.
    if (matches) {
        autoMatches_ = *matches;
        autoState_ = AlignmentState(main->Pair);
    } else if (!autoMatches_.empty() && autoState_ != AlignmentState(main->Pair)) {
        // Changed since: the automatic alignment's line no longer describes it.
        autoMatches_.clear();
        StaticTextAuto->clear();
        StaticTextAuto->setVisible(false);
    }
    // With kept matches the disparity comes from them, else from the placed points; a count of 0
    // hides the line.
    const tdisparity d = autoMatches_.empty() ? PointsDisparity(main->Pair)
                                              : MatchesDisparity(main->Pair, autoMatches_);
    StaticTextDisparity->setText(d.count > 0 ? DisparityText(d, decimalPoint()) : QString());
    StaticTextDisparity->setVisible(d.count > 0);
    // The magnification hint shows only for a positive gap.
    const double gap = UncorrectedMagnificationPercent(main->Pair);
    StaticTextMagnification->setText(gap > 0 ? MagnificationHintText(gap, decimalPoint())
                                             : QString());
    StaticTextMagnification->setVisible(gap > 0);
}

void TFormBuild2::ViewsLoaded() {
    StaticTextAuto->clear();
    StaticTextAuto->setVisible(false);
    // New views drop any kept automatic matches.
    autoMatches_.clear();
    ShowAngleInfo();
    ShowZoomInfo();
    PerspectiveFields->Refresh();
}

void TFormBuild2::ShowAutoWindowSize(double& width, double& height) {
    width = 0;
    height = 0;
    TFormMain* main = AppWindows.FormMain;
    if (!main) return;
    // The automatic window: the views' common frame under the ratio
    // constraint, without the manual frame.
    const tcommonframe f =
        ComputeSourceFrame(&main->ImgLeft(), &main->ImgRight(), false, WinRatioH, WinRatioW);
    if (f.valid) {
        width = f.width;
        height = f.height;
    }
    LabelAutoWin->setText(AutoWindowText(width, height));
}

void TFormBuild2::WriteLabelVisu() {
    const int mode = Settings.VisionMode;
    // An out-of-range vision mode leaves the label as it was; mode 3 reads the free text
    // VisionMode3.
    if (mode < 0 || mode >= kVisionModeCount) return;
    const QByteArray name = "VisionMode" + QByteArray::number(mode);
    LabelVisu->setText(
        VisuLabelText(FreeText(name.constData()), QString::fromUtf8(VisionModeCodes[mode])));
}

void TFormBuild2::ShowFocusButtons(const timg* view) {
    if (!AppWindows.FormMain) return;
    // Each button is checked only when view is that picture; a null view unchecks both.
    ToolButtonLeft->setChecked(view == &AppWindows.FormMain->ImgLeft());
    ToolButtonRight->setChecked(view == &AppWindows.FormMain->ImgRight());
}

void TFormBuild2::ShowColorMaskButtons(int mask) {
    const tmaskbuttons b = MaskButtons(mask);
    ToolButtonR->setChecked(b.red);
    ToolButtonG->setChecked(b.green);
    ToolButtonB->setChecked(b.blue);
    ToolButtonCyanRed->setChecked(b.cyanRed);
}

// ---------------------------------------------------------------- submenus

int TFormBuild2::DoMenuItem(QMenu* item, int index) {
    if (!item) return -1;
    // MenuItemToRun gives -1 only for an empty submenu; otherwise an out-of-range index runs the
    // first child, and the index is returned even when RunAction refuses it.
    const QList<QAction*> children = item->actions();
    const int i = MenuItemToRun(static_cast<int>(children.size()), index);
    if (i < 0) return -1;
    RunAction(children[i]);
    return i;
}

int TFormBuild2::DoMenuItemChecked(QMenu* item, int index) {
    if (!item) return -1;
    const QList<QAction*> children = item->actions();
    std::vector<tchildstate> states;
    for (int i = 0; i < children.size(); ++i) {
        // Each child's position is stored in its tag property.
        children[i]->setProperty("tag", i);
        states.push_back({handlers_.contains(children[i]), children[i]->isChecked()});
    }
    const int i = CheckedChildToRun(states, index);
    if (i < 0) return -1;
    // The chosen child is checked before it runs, so a checkable group shows it even when it was
    // chosen by index.
    if (children[i]->isCheckable()) children[i]->setChecked(true);
    RunAction(children[i]);
    return i;
}

void TFormBuild2::PopupSubmenu(QMenu* item, int x, int y) {
    if (!item) return;
    // Any earlier copy of the same submenu is deleted first, so each submenu has at most one copy.
    delete popupCopies_.value(item);
    // The copy shows the very same actions, so it carries the captions,
    // check marks, enabled states and commands of the submenu.
    Q_EMIT item->aboutToShow();
    auto* copy = new QMenu(this);
    copy->addActions(item->actions());
    popupCopies_.insert(item, copy);
    copy->popup(QPoint(x, y));
}

QMenu* TFormBuild2::PopupCopy(QMenu* item) const {
    return popupCopies_.value(item);
}

void TFormBuild2::PopupVisionMenu(int x, int y) {
    PopupSubmenu(Submenu(QStringLiteral("MenuView_Mode")), x, y);
}

void TFormBuild2::PopupCropMenu(int x, int y) {
    crop_->Popup(x, y);
}

void TFormBuild2::MenuFile_OpenCurrentMenu() {
    DoMenuItem(Submenu(QStringLiteral("MenuFile_Open")), Settings.DefStereoIndex);
}

void TFormBuild2::MenuFile_RotationsCurrentMenu() {
    DoMenuItem(Submenu(QStringLiteral("MenuFile_Rotations")), Settings.DefRotationsIndex);
}

void TFormBuild2::MenuFile_SaveCurrentMenu() {
    DoMenuItem(Submenu(QStringLiteral("MenuFile_Save")), Settings.DefSaveIndex);
}

// ---------------------------------------------------------------- events

void TFormBuild2::ApplyToolButtonStates() {
    ToolButtonLissage->setChecked(Settings.Smoothing);
    ToolButtonPrecision->setChecked(PrecisionMode);
    if (tdisplaystate* d = Display()) {
        // The black-and-white grid button shows whether the marker colour is black.
        ToolButtonBlackWhiteGrid->setChecked(d->MarkerColor == 0x000000);
        ShowColorMaskButtons(d->ColorMask);
    }
}

void TFormBuild2::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The Geometry dialog is created after this window and acts through it.
    if (TFormGeometry* g = AppWindows.Geometry()) g->SetHost(&host_);
    if (TFormRearWindowing* r = AppWindows.RearWindowing()) r->SetHost(&host_);
    // The display's status bar comes back to the scratch point: Lock pressed,
    // its caption and two zero values.
    if (TFormMain* main = AppWindows.FormMain) main->Display.ShowPointerStatus(nullptr, 0, 0, 0, 0);
    // The first transparency item is checked on every show.
    if (auto* transpMenu = findChild<QMenu*>(QStringLiteral("PopupMenu_Transparence")))
        transpMenu->actions().first()->setChecked(true);
    WriteLabelVisu();
    // The expert item mirrors the setting, then ExpertModeChanged applies it.
    Action(QStringLiteral("MenuView_Expert"))->setChecked(Settings.ExpertMode);
    ExpertModeChanged();
    ApplyToolButtonStates();
}

void TFormBuild2::changeEvent(QEvent* event) {
    // Regaining activation reads back the tool-button states the display window may have changed
    // meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) ApplyToolButtonStates();
    // The read-outs are rebuilt in the new language.
    if (event->type() == QEvent::LanguageChange && LabelVisu) {
        WriteLabelVisu();
        ShowAngleInfo();
        ShowZoomInfo();
        // Before start-up there are no views to measure, so the start text is shown instead.
        if (gStarted) {
            double width = 0, height = 0;
            ShowAutoWindowSize(width, height);
        } else {
            LabelAutoWin->setText(FreeText("AutoWindowStart"));
        }
    }
    QMainWindow::changeEvent(event);
}

bool TFormBuild2::eventFilter(QObject* watched, QEvent* event) {
    // Keys reach the focused control first and then climb to its parents;
    // only that first delivery is shown to the display.
    if (event->type() == QEvent::KeyPress && !filtering_ && AppWindows.FormMain &&
        !TypedIn(QApplication::focusWidget()) &&
        (watched == QApplication::focusWidget() ||
         (watched == this && QApplication::focusWidget() == nullptr))) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The display window's key handler sees the key first; a key it
        // takes goes no further.
        QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), key->text(),
                       key->isAutoRepeat(), key->count());
        copy.setAccepted(false);
        filtering_ = true;
        QCoreApplication::sendEvent(AppWindows.FormMain, &copy);
        filtering_ = false;
        if (copy.isAccepted()) return true;
    }
    // Keys the display did not take continue to the control as usual.
    return QMainWindow::eventFilter(watched, event);
}

void TFormBuild2::wheelEvent(QWheelEvent* event) {
    if (gStarted && AppWindows.FormMain) {
        // After start-up the wheel goes to the display window in its own coordinates, and this
        // window does not scroll with it.
        QWheelEvent copy(AppWindows.FormMain->mapFromGlobal(event->globalPosition()),
                         event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                         event->buttons(), event->modifiers(), event->phase(), event->inverted());
        QCoreApplication::sendEvent(AppWindows.FormMain, &copy);
        event->accept();
        return;
    }
    QMainWindow::wheelEvent(event);
}

void TFormBuild2::closeEvent(QCloseEvent* event) {
    // Closing the control window closes the program: the display window is
    // asked first, exactly as when it is closed itself.
    if (!MainCloseQuery(this)) {
        event->ignore();
        return;
    }
    event->accept();
    // Accepting closes the whole program, not only this window.
    QuitApplication();
}
