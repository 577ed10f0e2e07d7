// The Montage window's command routing: the menu items bound from the command
// tables, the menus' check marks, and the steps the tabs lead through.
#include "montage/tformbuild2.h"

#include "core/runflags.h"
#include "core/settings.h"
#include "display/tformmain.h"
#include "montage/cropcommands_ui.h"
#include "montage/listcommands_ui.h"
#include "montage/perspectivefields_ui.h"
#include "montage/programwindows_ui.h"

#include <QActionGroup>
#include <QMenu>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>

#include <map>
#include <stdexcept>
#include <string>

// Each non-separator child of the named submenu becomes checkable and joins one QActionGroup, so
// at most one child shows a check. The position passed to run and stored in the setting is the
// child's index in menu->actions(), separators included. For example, with children A, a separator
// and B, choosing B stores 2. When the row has no run, or needs the display window and there is
// none, the children are only grouped and rechecked, with no handler.
void TFormBuild2::BindRemembered(const trememberedmenu& row) {
    QMenu* menu = Submenu(QString::fromUtf8(row.menu));
    auto* group = new QActionGroup(menu);
    auto run = row.run && (row.need == tneed::Always || Display()) ? row.run : nullptr;
    // A child with a command of its own keeps it.
    QSet<QString> own;
    // Command table names are gathered so that a child listed there, such as the Mode submenu's
    // preview, keeps the command BindCommands gives it instead of a positional handler.
    for (const tcommand& c : CommandTable()) own.insert(QString::fromUtf8(c.name));
    int tsettings::*index = row.index;
    const QList<QAction*> children = menu->actions();
    for (int i = 0; i < children.size(); ++i) {
        QAction* child = children[i];
        if (child->isSeparator()) continue;
        child->setCheckable(true);
        group->addAction(child);
        if (!run || own.contains(child->objectName())) continue;
        // The handler checks its child before storing the position and running, so the check and
        // the setting agree however the item is reached. The triggered signal reaches the handler
        // through RunAction.
        handlers_.insert(child, [this, child, i, index, run] {
            child->setChecked(true);
            Settings.*index = i;
            run(*this, i);
        });
        connect(child, &QAction::triggered, this, [this, child] { RunAction(child); });
    }
    // Each time the submenu opens, the child at the stored position is checked again, so a setting
    // changed elsewhere, for instance by a preset, shows in the menu.
    connect(menu, &QMenu::aboutToShow, this,
            [this, menu, index] { CheckRemembered(menu, Settings.*index, true); });
}

// The order of steps matters. crop_ must exist before the remembered submenus, because the crop
// row's run calls crop_->RunMode. Every binding must come before the final loop, which enables or
// disables items by whether they got a handler. A command table name with no menu item throws
// std::invalid_argument, so the table and the menu must stay in step.
void TFormBuild2::BindCommands() {
    crop_ = std::make_unique<tcropcommands>(*this);
    for (const trememberedmenu& row : RememberedTable()) BindRemembered(row);
    if (Display()) crop_->Connect();
    BindStereoWindow();

    std::map<tcheck, QActionGroup*> groups;
    for (const tcommand& c : CommandTable()) {
        QAction* a = Action(QString::fromUtf8(c.name));
        if (!a) throw std::invalid_argument(std::string("no menu item named ") + c.name);
        if (c.check != tcheck::None) a->setCheckable(true);
        const bool radio = c.check != tcheck::None && c.check != tcheck::Check;
        if (radio) {
            // There is one group per tcheck value, created on the first item of that value and
            // parented to that item's parent. For example, the three RadioGrid items share one
            // group wherever they sit in the table.
            QActionGroup*& group = groups[c.check];
            if (!group) group = new QActionGroup(a->parent());
            group->addAction(a);
        }
        // Display-only commands are still made checkable and grouped, but without the display
        // window they get no handler, so the loop below disables them.
        if (c.need == tneed::Display && !Display()) continue;
        auto* run = c.run;
        // A radio item is checked before its command runs, so its group has already unchecked the
        // siblings by the time the command reads any of them.
        Bind(c.name, [this, a, run, radio] {
            if (radio) a->setChecked(true);
            run(*this);
        });
    }
    for (const tsettingtoggle& t : ToggleTable()) {
        QAction* a = Action(QString::fromUtf8(t.name));
        if (a) a->setCheckable(true);
        bool tsettings::*flag = t.flag;
        // The setting takes the item's check state as it stands when the handler runs.
        Bind(t.name, [a, flag] { Settings.*flag = a->isChecked(); });
    }
    auto bind = [this](const char* name, std::function<void()> run) { Bind(name, std::move(run)); };
    // Lists, slideshow, batch and the pair sorter.
    BindListCommands(this, bind);
    BindPerspectiveCommands(
        *PerspectiveFields, host_, [this] { PageControl1->setCurrentIndex(TabPoint); }, bind);
    BindToolBars();
    ConnectMenuChecks();

    // Every item without a command is shown disabled.
    for (auto it = actions_.begin(); it != actions_.end(); ++it) {
        QAction* a = it.value();
        // Submenu headers are skipped: they have no handler but must stay enabled to open.
        if (a->menu() != nullptr) continue;
        a->setEnabled(handlers_.contains(a));
    }
    // These three stay disabled whatever was bound to them.
    for (const char* n : {"MenuView_Colors", "MenuView_Filters", "MenuMode_V2"})
        Action(QString::fromUtf8(n))->setEnabled(false);
}

// Menu states that depend on settings, or on windows created later, are refreshed each time their
// menu opens rather than once at binding. The enable states set here override those set by
// BindCommands' final loop.
void TFormBuild2::ConnectMenuChecks() {
    QMenu* grid = Submenu(QStringLiteral("MenuView_Grid"));
    connect(grid, &QMenu::aboutToShow, this, [this, grid] {
        CheckRemembered(grid, Settings.DefGridIndex, true);
        // The GridNone item's check mirrors ShowGrid, so it is checked while a grid is shown.
        Action(QStringLiteral("MenuView_GridNone"))->setChecked(Settings.ShowGrid);
    });
    connect(Submenu(QStringLiteral("MenuBuild")), &QMenu::aboutToShow, this, [this] {
        // Line and Manual lead to tabs that ExpertModeChanged hides outside expert mode.
        Action(QStringLiteral("MenuBuild_Line"))->setEnabled(Settings.ExpertMode);
        Action(QStringLiteral("MenuBuild_Manual"))->setEnabled(Settings.ExpertMode);
        // The points table is created after this window.
        Action(QStringLiteral("MenuBuild_EditPoints"))
            ->setEnabled(AppWindows.PointsTable() != nullptr);
    });
    connect(Submenu(QStringLiteral("MenuView")), &QMenu::aboutToShow, this,
            [this] { RefreshViewChecks(); });
    for (const char* n : {"MenuOptions_ConfigAutomat", "MenuOptions_Mouse"})
        connect(Submenu(QString::fromUtf8(n)), &QMenu::aboutToShow, this,
                [this] { RefreshOptionChecks(); });
    // The separation dialog is created after this window.
    connect(Submenu(QStringLiteral("MenuOptions")), &QMenu::aboutToShow, this, [this] {
        Action(QStringLiteral("MenuOptions_MakeStereo"))
            ->setEnabled(AppWindows.Separation() != nullptr);
        Action(QStringLiteral("MenuOptions_ImageDirectory"))
            ->setEnabled(AppWindows.Redirection() != nullptr);
        RefreshOptionChecks();
    });
}

// The position is passed through BoundMenuIndex with the child count. A child is checked only if
// it exists, is not a separator and is checkable; otherwise the group's current check stays. The
// bound argument is ignored.
void TFormBuild2::CheckRemembered(QMenu* menu, int index, bool bound) {
    const QList<QAction*> children = menu->actions();
    // Positions read from a damaged settings file are brought into the menu
    // for every submenu, not only for those that always did.
    (void)bound;
    const int i = BoundMenuIndex(index, static_cast<int>(children.size()));
    if (i < children.size() && !children[i]->isSeparator() && children[i]->isCheckable())
        children[i]->setChecked(true);
}

// Every option item's check is rewritten from the settings, so items flipped by commands that
// change a setting without reading the item, or by a preset, line up again. Some checks are not
// plain copies: QuickScroll is checked when ScrollSpeed is zero, InverseScrollDirection whenever
// ScrollDir is not -1 (for example 1), and both Automat and CalAuto follow CalAuto.
void TFormBuild2::RefreshOptionChecks() {
    const tsettings& s = Settings;
    auto check = [this](const char* n, bool on) { Action(QString::fromUtf8(n))->setChecked(on); };
    check("MenuView_Expert", s.ExpertMode);
    check("MenuOptions_Visu", s.VisuStart);
    check("MenuOptions_AskbeforeQuit", s.AskQuit);
    check("MenuOptions_QuickScroll", !s.ScrollSpeed);
    check("MenuOptions_InverseScrollDirection", s.ScrollDir != -1);
    check("MenuOptions_ForceModeVisu", s.VisuLoad);
    check("MenuOptions_Save24bit", s.Save24bit);
    check("MenuOptions_askbeforecreatedir", s.AskBeforeCreateDir);
    check("MenuOptions_Automat", s.CalAuto);
    check("MenuOptions_CalAuto", s.CalAuto);
    // Only MaxPtsIndex values 0, 2 and 3 have an item, and each of the three checks is computed on
    // its own.
    check("MenuOptions_NoAutoPoint", s.MaxPtsIndex == 0);
    check("MenuOptions_AutoPoints2", s.MaxPtsIndex == 2);
    check("MenuOptions_AutoPoints3", s.MaxPtsIndex == 3);
    check("MenuOptions_NoAutoWindow", s.DefStereoWindow == 0);
    check("MenuOptions_AutoWindowPlane", s.DefStereoWindow == 1);
    check("MenuOptions_AutoWindowInfinity", s.DefStereoWindow == 2);
    check("MenuOptions_CBDHook", s.ClipboardHook);
    check("MenuOptions_ExifUpright", s.ReadUpright);
    check("MenuOptions_defkeyF2", DefKeyF2);
    check("MenuOptions_InvMouse", s.MouseSwap);
    check("MenuOptions_DefaultMouse", !s.MouseSwap);
}

void TFormBuild2::RefreshViewChecks() {
    auto check = [this](const char* n, bool on) { Action(QString::fromUtf8(n))->setChecked(on); };
    // Window items are checked by visibility, and a missing window counts as hidden.
    check("MenuView_Build", isVisible());
    check("MenuView_Image", AppWindows.FormMain && AppWindows.FormMain->isVisible());
    check("MenuView_Magnifier", AppWindows.FormZoom && AppWindows.FormZoom->isVisible());
    check("MenuView_AdaptAndCenter", Settings.AdaptAndCenter);
}

void TFormBuild2::ExpertModeChanged() {
    // The orientation and manual tabs are shown only in expert mode.
    PageControl1->setTabVisible(TabOrient, Settings.ExpertMode);
    PageControl1->setTabVisible(TabHand, Settings.ExpertMode);
}

void TFormBuild2::SelectNoCrop() {
    QAction* noCrop = Action(QStringLiteral("MenuView_NoCrop"));
    // When RunAction reports false, the no-crop item is checked and CropIndex is set to 0
    // directly.
    if (!RunAction(noCrop)) {
        // The crop modes themselves come with the display's crop; the choice
        // is still remembered and shown.
        noCrop->setChecked(true);
        Settings.CropIndex = 0;
    }
}

// The preset rewrites Settings, so the option checks are refreshed right after it. The centre
// buttons and pair 1 are also set up here directly, because setCurrentIndex emits currentChanged
// only when the tab actually changes. Without these calls, PageControlChange would not run when
// the point tab is already current.
void TFormBuild2::RunPreset(bool automatic) {
    if (automatic)
        ApplyAutomaticPreset(Settings);
    else
        ApplyStepByStepPreset(Settings);
    RefreshOptionChecks();
    SelectNoCrop();
    PageControl1->setCurrentIndex(TabPoint);
    PressCentreButtons();
    SelectPair(1);
}

// Each tab sets up its own buttons and pair when it is reached. Afterwards the index is stored as
// the default tab and the page's cursor is reset. An index of -1, which QTabWidget reports when it
// has no current tab, is not stored.
void TFormBuild2::PageControlChange(int index) {
    switch (index) {
    case TabLoad:
        SelectPair(0);
        WriteLabelVisu();
        break;
    case TabPoint:
        PerspectiveFields->Refresh();
        PressCentreButtons();
        SelectPair(1);
        break;
    case TabOrient:
        PressCentreButtons();
        SelectPair(1);
        break;
    case TabHand:
        SelectPair(0);
        break;
    case TabGeometry:
        // setChecked emits no clicked signal, so pair 7 is selected here directly.
        ToolButtonD1->setChecked(true);
        SelectPair(7);
        if (auto* first = PageControl1->widget(TabGeometry)
                              ->findChild<QRadioButton*>(QStringLiteral("RadioGroup1Item0")))
            first->setChecked(true);
        break;
    case TabWindow: {
        double w = 0, h = 0;
        // The call fills w and h, which are not used after it.
        ShowAutoWindowSize(w, h);
        // Unlike setChecked, click() emits clicked and so runs W1's handler.
        ToolButtonW1->click();
        break;
    }
    default:
        break;
    }
    if (index >= 0) Settings.DefPageControlIndex = index;
    if (QWidget* page = PageControl1->widget(index)) page->unsetCursor();
}

// gridIndex must be 1, 2 or 3; for example, SetGrid(2) checks names[1], MenuView_GridGrid. The
// choice becomes both the remembered and the current grid, and the grid is turned on.
void TFormBuild2::SetGrid(int gridIndex) {
    const char* names[] = {"MenuView_GridPoints", "MenuView_GridGrid", "MenuView_GridLine"};
    Action(QString::fromUtf8(names[gridIndex - 1]))->setChecked(true);
    Settings.DefGridIndex = gridIndex;
    Settings.GridIndex = gridIndex;
    Settings.ShowGrid = true;
    SelectPair(CurPoint);
}

// Turning the grid off sets GridIndex to 0 and selects pair 13. Turning it on restores
// DefGridIndex and reselects CurPoint. After the call, VisuCurrent is the opposite of ShowGrid.
void TFormBuild2::ToggleGrid() {
    Settings.ShowGrid = !Settings.ShowGrid;
    Action(QStringLiteral("MenuView_GridNone"))->setChecked(Settings.ShowGrid);
    if (!Settings.ShowGrid) {
        Settings.GridIndex = 0;
        SelectPair(13);
    } else {
        Settings.GridIndex = Settings.DefGridIndex;
        SelectPair(CurPoint);
    }
    Settings.VisuCurrent = !Settings.ShowGrid;
}
