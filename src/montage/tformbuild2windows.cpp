// The Montage window and the windows around it: showing and hiding the
// display window and the magnifier, the connection to the display state,
// the vision modes, transparency and colour masks.
#include "montage/rendercontext_ui.h"
#include "montage/tformbuild2.h"

#include "aids/tformzoom.h"
#include "core/desktoplayout.h"
#include "core/freetexts.h"
#include "core/programhooks.h"
#include "core/runflags.h"
#include "core/settings.h"
#include "display/tformmain.h"
#include "montage/displaylink_ui.h"
#include "montage/imagehandoff.h"
#include "montage/perspectivefields_ui.h"
#include "montage/programwindows_ui.h"
#include "montage/tformsave.h"
#include "montage/windowlist_ui.h"
#include "output/savepass.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>

// Hides the window when it is visible. Otherwise it first moves the frame to the point
// PullOntoScreen returns for the primary screen's size, so that a window left out of reach comes
// back before it is shown.
void TFormBuild2::ToggleMontageWindow() {
    if (isVisible()) {
        hide();
        return;
    }
    // This 1280 by 1024 size is used only when Qt reports no primary screen.
    QSize screen(1280, 1024);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->size();
    move(PullOntoScreen(frameGeometry(), screen.width(), screen.height()));
    show();
    raise();
    // The magnifier is raised after this window, so it stays above the Montage window. This
    // happens only while the settings mark it as shown.
    if (Settings.ZoomVisible && AppWindows.FormZoom) AppWindows.FormZoom->raise();
}

// Minimizes the display window when it is not minimized. Otherwise it restores the window at a
// corrected geometry; without a display window it does nothing.
void TFormBuild2::ToggleDisplayWindow() {
    QWidget* main = AppWindows.FormMain;
    if (!main) return;
    if (!main->isMinimized()) {
        main->showMinimized();
        return;
    }
    QSize screen(1280, 1024);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->size();
    QRect r = main->geometry();
    // A corner beyond half the screen on an axis goes back to 0 on that axis. On a 1280-wide
    // screen (half 640), left 1500 becomes 0, while left 500 stays. Width and height are then
    // raised to at least 100, so a collapsed window can still be grabbed.
    if (r.left() > screen.width() / 2) r.moveLeft(0);
    if (r.top() > screen.height() / 2) r.moveTop(0);
    r.setWidth(std::max(r.width(), 100));
    r.setHeight(std::max(r.height(), 100));
    // The geometry is set before showNormal, so the window reappears at the corrected place rather
    // than the old one.
    main->setGeometry(r);
    main->showNormal();
}

// Settings.ZoomVisible follows every show and hide made here. ToggleMontageWindow reads it to
// decide whether to raise the magnifier.
void TFormBuild2::ToggleMagnifier() {
    QWidget* zoom = AppWindows.FormZoom;
    if (!zoom) return;
    if (zoom->isVisible()) {
        zoom->hide();
        Settings.ZoomVisible = false;
        return;
    }
    QSize screen(1280, 1024);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->size();
    zoom->move(PullOntoScreen(zoom->frameGeometry(), screen.width(), screen.height()));
    zoom->show();
    zoom->raise();
    Settings.ZoomVisible = true;
}

// Order matters: the settings file is reset before LoadSettings reads it back into Settings and
// the window list. The language, the "MenuMode_P" action, desktop type 0 and the desktop
// arrangement are then applied over the reloaded values.
void TFormBuild2::ResetStartupSettings() {
    ResetSettings(SettingsFile());
    LoadSettings(Settings, AppWindowList(), AppSettingsEnv());
    // The settings name no language file any more: French, as at the first start.
    RestoreBuiltInLanguage();
    RunAction(Action(QStringLiteral("MenuMode_P")));
    Settings.DesktopType = 0;
    ArrangeDesktop();
}

// Fills a timagehandoff and passes it to RunImageHandOff. It carries the chosen image program, the
// how-to text followed by the settings file path, the program and settings folders, and the
// callbacks RunImageHandOff uses to warn, write the views and launch. The warn callback shows a
// message box over this window.
void TFormBuild2::HandOffToImageProgram() {
    timagehandoff h;
    h.program = Settings.ImageProgram;
    h.howToSet = FreeText("ImageProgramHow") + QLatin1Char('\n') + SettingsFile();
    h.programFolder = QCoreApplication::applicationDirPath();
    h.settingsFolder = SettingsFolder();
    h.warn = [this](const QString& text) {
        QMessageBox::warning(this, QString(), text, QMessageBox::Ok);
    };
    // writeViews is set only when the display window exists; otherwise the hand-off gets no way to
    // write the views.
    if (TFormMain* main = AppWindows.FormMain) {
        // The views are handed over at the size the save dialog gives the
        // export: the automatic frame or the manual crop.
        h.writeViews = [main](const QString& left, const QString& right) {
            // RenderKind takes 1 for a manual crop and 0 for the automatic frame.
            const int manual = Settings.AutoCrop ? 0 : 1;
            // Without a save dialog the size stays default-constructed (Qt gives -1 by -1).
            QSize size;
            if (TFormSave* save = AppWindows.Save())
                size = save->ExportFrameSize(Settings.AutoCrop);
            const trendercontext context = ProgramRenderContext();
            // Height is passed before width. Both views are rendered before the results are
            // combined, so the right view is written even when the left fails; the callback
            // succeeds only if both do.
            const bool l = RenderKind(main->Pair, left, KindLeft, manual, 0, size.height(),
                                      size.width(), Settings.Save24bit, context);
            const bool r = RenderKind(main->Pair, right, KindRight, manual, 0, size.height(),
                                      size.width(), Settings.Save24bit, context);
            return l && r;
        };
    }
    // The program is started detached, so it runs on its own after this call. The callback returns
    // whether the start succeeded.
    h.launch = [](const QString& exe, const QStringList& args, const QString& folder) {
        return QProcess::startDetached(exe, args, folder);
    };
    RunImageHandOff(h);
}

// Recomposes the display window's picture; does nothing when there is no display window.
void TFormBuild2::Redraw() {
    if (AppWindows.FormMain) AppWindows.FormMain->Compose();
}

// Returns null when there is no display window, and every caller here checks for that.
tdisplaystate* TFormBuild2::Display() const {
    return AppWindows.FormMain ? &AppWindows.FormMain->Display : nullptr;
}

// Wires the display state's hooks back to this window: current-view changes, zoom text, frame
// size, colour mask, pair and smoothing button. Then LinkDisplayToMontage adds the rest. It does
// nothing without a display window, so it must run after that window exists.
void TFormBuild2::ConnectDisplay() {
    TFormMain* main = AppWindows.FormMain;
    if (!main) return;
    tdisplayhooks& h = main->Display.Hooks;
    h.CurrentChanged = [this](const tviewslot& current) {
        ShowFocusButtons(current.img);
        ShowShiftInfo();
        PerspectiveFields->Refresh();
        // The magnifier names the view it follows.
        if (TFormZoom* zoom = AppWindows.Zoom()) zoom->ZoomLabel(current);
    };
    h.ZoomText = [this](const QString& text) { EditZoom->setText(text); };
    h.WindowFrameSize = [this](int height, int width) {
        // Both window-size edits are looked up by object name each time the display reports its
        // frame.
        findChild<QLineEdit*>(QStringLiteral("EditWinH"))->setText(QString::number(height));
        findChild<QLineEdit*>(QStringLiteral("EditWinW"))->setText(QString::number(width));
    };
    h.ColorMaskChanged = [this](int mask) { ShowColorMaskButtons(mask); };
    h.PairButton = [this](tpairbutton) { ShowSelectedPair(); };
    // The display reads the smoothing tool button's state through this hook and can uncheck it
    // through the next one.
    h.SmoothingButtonDown = [this] { return ToolButtonLissage->isChecked(); };
    h.ReleaseSmoothingButton = [this] { ToolButtonLissage->setChecked(false); };
    main->OnShowMontage = [this] { RunAction(Action(QStringLiteral("MenuView_Build"))); };
    main->OnPopupVisionMenu = [this](QPoint p) { PopupVisionMenu(p.x(), p.y()); };
    main->DisplayHost.OnPictureInstalled = [this] { ViewsLoaded(); };
    LinkDisplayToMontage(*main, *this);
}

// Both transparency values are copied from the scroll bars before the mode changes, so the new
// mode is laid out and drawn with the current values. The label is written last.
void TFormBuild2::SetVision(int mode) {
    tdisplaystate* d = Display();
    if (!d) return;
    d->Transp1 = ScrollBarTransp->value();
    d->Transp2 = ScrollBarTransp2->value();
    AppWindows.FormMain->SetVisionMode(mode);
    AppWindows.FormMain->UpdateLayout();
    AppWindows.FormMain->FitAndCompose();
    WriteLabelVisu();
}

// Returns early without a display or an action. The action's data holds the transparency mode as
// an int. A true check marks the action checked when this is not called from its own trigger.
void TFormBuild2::ApplyTransparency(QAction* op, bool check) {
    tdisplaystate* d = Display();
    if (!d || !op) return;
    if (check) op->setChecked(true);
    TranspMode = op->data().toInt();
    d->Transp1 = ScrollBarTransp->value();
    d->Transp2 = ScrollBarTransp2->value();
    Redraw();
}

// The buttons follow the mask only when a display exists to take it.
void TFormBuild2::SetMask(int mask) {
    if (tdisplaystate* d = Display()) {
        d->SetColorMask(mask);
        ShowColorMaskButtons(mask);
        Redraw();
    }
}
