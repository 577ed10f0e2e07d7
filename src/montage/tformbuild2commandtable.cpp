// The Montage window's commands as tables: each menu item with the command
// it runs, the remembered submenus and the option items bound to settings.
#include "montage/tformbuild2.h"

#include "core/helpfile.h"
#include "core/programhooks.h"
#include "core/runflags.h"
#include "core/settings.h"
#include "display/tformmain.h"
#include "input/tsepardialog.h"
#include "input/viewloader.h"
#include "lists/tformrepopenimg.h"
#include "montage/alignment.h"
#include "montage/autoalign.h"
#include "montage/cropcommands_ui.h"
#include "montage/exchange_ui.h"
#include "montage/fullscreen_ui.h"
#include "montage/helpfile_ui.h"
#include "montage/magnification.h"
#include "montage/manualmoves.h"
#include "montage/paramhost_ui.h"
#include "montage/perspectivefields_ui.h"
#include "montage/programwindows_ui.h"
#include "montage/stereowindow.h"
#include "montage/taboutbox.h"
#include "montage/tformpt.h"

#include <QAction>
#include <QDialog>
#include <QTabWidget>

// The rows are built once, on the first call, and BindRemembered reads each one. The member
// pointer receives the chosen child's position, and run gets that same position. Display rows get
// no positional handlers without the display window, while Rotations is always bound. A null run,
// as for CalcWindow, leaves the children only grouped and rechecked on opening.
const std::vector<trememberedmenu>& TFormBuild2::RememberedTable() {
    using F = TFormBuild2;
    static const std::vector<trememberedmenu> rows = {
        {"MenuFile_Open", &tsettings::DefStereoIndex, tneed::Display,
         [](F& f, int i) { f.OpenCommand(i); }},
        {"MenuFile_Extract", &tsettings::DefExtractIndex, tneed::Display,
         [](F& f, int i) { f.ExtractCommand(i); }},
        {"MenuFile_Rotations", &tsettings::DefRotationsIndex, tneed::Always,
         [](F& f, int i) { RunQuickRotation(f.host_, i); }},
        {"MenuFile_Save", &tsettings::DefSaveIndex, tneed::Display,
         [](F& f, int i) { f.SaveCommand(i); }},
        // Its last child, the preview, has a command of its own.
        {"MenuView_Mode", &tsettings::DefShowIndex, tneed::Display,
         [](F& f, int mode) { f.SetVision(mode); }},
        {"MenuView_Crop", &tsettings::CropIndex, tneed::Display,
         [](F& f, int mode) { f.crop_->RunMode(mode); }},
        // Its children's commands are the stereo window's (BindStereoWindow).
        {"MenuBuild_CalcWindow", &tsettings::DefCalcIndex, tneed::Always, nullptr},
    };
    return rows;
}

// Each listed item is made checkable and, when triggered, copies its check state into the named
// bool setting. RefreshOptionChecks writes the settings back into these same items whenever the
// Options menus open.
const std::vector<tsettingtoggle>& TFormBuild2::ToggleTable() {
    static const std::vector<tsettingtoggle> rows = {
        {"MenuOptions_Save24bit", &tsettings::Save24bit},
        {"MenuOptions_askbeforecreatedir", &tsettings::AskBeforeCreateDir},
        {"MenuOptions_ForceModeVisu", &tsettings::VisuLoad},
        {"MenuOptions_Visu", &tsettings::VisuStart},
        {"MenuOptions_AskbeforeQuit", &tsettings::AskQuit},
    };
    return rows;
}

// BindCommands walks these rows in order and throws if a name has no menu item. BindRemembered
// also reads the names, so a child of a remembered submenu listed here keeps its own command. D
// rows get no handler without the display window and end up disabled. Rows sharing one radio
// tcheck value form one exclusive group, wherever they appear in the table.
const std::vector<tcommand>& TFormBuild2::CommandTable() {
    using F = TFormBuild2;
    // A and D are the tneed values, and N and C are the tcheck values used by most rows.
    constexpr tneed A = tneed::Always;
    constexpr tneed D = tneed::Display;
    constexpr tcheck N = tcheck::None;
    constexpr tcheck C = tcheck::Check;
    static const std::vector<tcommand> rows = {
        // File.
        {"MenuFile_OpenParams", D, N, [](F&) { OpenParamsFromMenu(true); }},
        {"MenuFile_ApplyParams", D, N, [](F&) { OpenParamsFromMenu(false); }},
        {"MenuFile_Swap", D, N,
         [](F& f) {
             // Swapping changes which view is current, so the focus and colour-mask buttons and
             // the perspective fields are read again from the display before redrawing.
             TFormMain* main = AppWindows.FormMain;
             main->SwapViews();
             f.ShowFocusButtons(main->GetCurrent().img);
             f.ShowColorMaskButtons(main->Display.ColorMask);
             f.PerspectiveFields->Refresh();
             f.Redraw();
         }},
        {"MenuFile_ReOpen", D, N,
         [](F& f) {
             TFormMain* main = AppWindows.FormMain;
             // Switching to the load tab first lets PageControlChange set up that tab, when the
             // tab changes, before the views are reset and reloaded with the pair's stereo type.
             f.PageControl1->setCurrentIndex(TabLoad);
             main->ResetViews();
             f.SelectNoCrop();
             f.Loader().ReloadViews(main->Pair.StereoType);
             f.Redraw();
             // After the reload, the point sequence restarts at 0, the grid index is cleared and
             // the lock buttons are pressed.
             f.sequencer_.LastPoint = 0;
             Settings.GridIndex = 0;
             f.PressLockButtons();
         }},
        {"MenuClose_Left", D, N, [](F& f) { f.CloseView(true); }},
        {"MenuClose_Right", D, N, [](F& f) { f.CloseView(false); }},
        {"MenuClose_RazParams", A, N, [](F& f) { ResetParameters(f.host_); }},
        {"MenuClose_RazAll", D, N, [](F& f) { f.CloseAll(); }},
        {"MenuFile_Preview", D, N, [](F& f) { f.PreviewFromMenu(); }},
        {"MenuFile_Quit", A, N,
         [](F&) {
             // With no display window, Quit does nothing.
             if (AppWindows.FormMain) AppWindows.FormMain->close();
         }},

        // Edit: the system clipboard.
        {"MenuEdit_Stop", A, N, [](F&) { gBusy = false; }},
        {"MenuEdit_CutStereo", A, N, [](F&) { CutStereo(); }},
        {"MenuEdit_CopyStereo", A, N, [](F&) { CopyStereo(); }},
        {"MenuEdit_PasteStereo", A, N, [](F&) { PasteStereo(); }},
        {"MenuEdit_CutView", A, N, [](F&) { CutView(); }},
        {"MenuEdit_CopyView", A, N, [](F&) { CopyView(); }},
        {"MenuEdit_PasteView", A, N, [](F&) { PasteView(); }},

        // View.
        {"MenuEdit_Focus", D, N,
         [](F& f) {
             TFormMain* main = AppWindows.FormMain;
             const tviewslot& current = main->GetCurrent();
             // The other slot becomes current only when the current slot links to one; the display
             // is redrawn either way.
             if (current.other) main->SetCurrent(*current.other);
             f.Redraw();
         }},
        {"MenuView_GridNone", A, C, [](F& f) { f.ToggleGrid(); }},
        {"MenuView_GridPoints", A, tcheck::RadioGrid, [](F& f) { f.SetGrid(1); }},
        {"MenuView_GridGrid", A, tcheck::RadioGrid, [](F& f) { f.SetGrid(2); }},
        {"MenuView_GridLine", A, tcheck::RadioGrid, [](F& f) { f.SetGrid(3); }},
        // The preview at the end of the vision modes is the save dialog's.
        {"MenuView_Preview", D, N, [](F& f) { f.PreviewFromMenu(); }},
        {"MenuView_AutoZoom", D, N, [](F&) { AppWindows.FormMain->FitAndCompose(); }},
        {"MenuView_Zoom1", D, N, [](F&) { AppWindows.FormMain->Display.ZoomReal(); }},
        {"MenuView_ZoomMax", D, N, [](F&) { AppWindows.FormMain->Display.ZoomMax(); }},
        {"MenuView_ZoomIn", D, N, [](F&) { AppWindows.FormMain->Display.ZoomIn(); }},
        {"MenuView_ZoomOut", D, N, [](F&) { AppWindows.FormMain->Display.ZoomOut(); }},
        {"MenuView_AdaptAndCenter", A, C,
         [](F& f) {
             // The setting is flipped rather than read from the item, and the item's check is then
             // set to match, so the two agree even if they had drifted apart. The display refits
             // only when it exists.
             Settings.AdaptAndCenter = !Settings.AdaptAndCenter;
             f.Action(QStringLiteral("MenuView_AdaptAndCenter"))
                 ->setChecked(Settings.AdaptAndCenter);
             if (AppWindows.FormMain) AppWindows.FormMain->FitAndCompose();
         }},
        {"MenuView_Build", A, C, [](F& f) { f.ToggleMontageWindow(); }},
        {"MenuView_Image", A, C, [](F& f) { f.ToggleDisplayWindow(); }},
        {"MenuView_Magnifier", A, C, [](F& f) { f.ToggleMagnifier(); }},
        {"MenuView_ConfigDesktop", A, N,
         [](F&) {
             // Resetting DesktopType to 0 before arranging is what sets this apart from
             // CurrentDesktop, which arranges with the stored type.
             Settings.DesktopType = 0;
             ArrangeDesktop();
         }},
        {"MenuView_CurrentDesktop", A, N, [](F&) { ArrangeDesktop(); }},
        {"MenuView_FullScreen", A, N, [](F&) { SwitchFullScreen(); }},

        // Montage: the steps as tabs, the alignment and its cancellations.
        {"MenuBuild_3pts", A, N, [](F& f) { f.PageControl1->setCurrentIndex(TabPoint); }},
        {"MenuBuild_Auto", A, N, [](F& f) { f.AutoAlignClick(); }},
        {"MenuBuild_Line", A, N,
         [](F& f) {
             // Outside expert mode the orientation tab is hidden and this item does nothing; the
             // same holds for the manual tab below. ConnectMenuChecks also disables both items.
             if (Settings.ExpertMode) f.PageControl1->setCurrentIndex(TabOrient);
         }},
        {"MenuBuild_Manual", A, N,
         [](F& f) {
             if (Settings.ExpertMode) f.PageControl1->setCurrentIndex(TabHand);
         }},
        {"MenuBuild_Geometry", A, N, [](F& f) { f.PageControl1->setCurrentIndex(TabGeometry); }},
        {"MenuBuild_Perspective4", A, N, [](F& f) { f.FourPointsClick(); }},
        {"MenuBuild_StereoWindow", A, N, [](F& f) { f.PageControl1->setCurrentIndex(TabWindow); }},
        {"MenuBuild_MAOFD", A, N, [](F& f) { f.ShowWindowExpert(); }},
        {"MenuRaz_Point", A, N, [](F& f) { ClearCurrentPoint(f.host_); }},
        {"MenuRaz_Scroll", A, N, [](F& f) { CancelDisplayMoves(f.host_); }},
        {"MenuRaz_Level", A, N, [](F& f) { CancelLevelling(f.host_); }},
        {"MenuRaz_Rotation", A, N, [](F& f) { RazRotation(f.host_, true); }},
        {"MenuRaz_Geometry", A, N,
         [](F& f) {
             // Cancelling the geometry changes the values the perspective fields show, so they are
             // refreshed.
             CancelGeometry(f.host_);
             f.PerspectiveFields->Refresh();
         }},
        {"MenuRaz_Window", A, N, [](F& f) { CancelWindowing(f.host_); }},
        {"MenuRaz_RazParams", A, N, [](F& f) { ResetParameters(f.host_); }},
        {"MenuRaz_RazAll", D, N, [](F& f) { f.CloseAll(); }},
        {"MenuBuild_NextPoint", A, N, [](F& f) { f.NextPair(); }},
        {"MenuBuild_EditPoints", A, N,
         [](F&) {
             // The points table may not exist yet, and until it does the item does nothing. The
             // same holds for the JPEG options, redirection and language windows.
             if (TFormPt* table = AppWindows.PointsTable()) table->ShowFromMenu();
         }},
        {"MenuBuild_Demo", A, N, [](F& f) { RunRotationDemo(f.host_); }},

        // Colours.
        {"MenuColors_Gray", D, N, [](F& f) { f.ConvertToGrey(false); }},
        {"MenuColors_AllGray", D, N, [](F& f) { f.ConvertToGrey(true); }},

        // Options.
        {"MenuView_Expert", A, C,
         [](F& f) {
             // A checkable item has already toggled when it is triggered, so its check state is
             // the new setting.
             Settings.ExpertMode = f.Action(QStringLiteral("MenuView_Expert"))->isChecked();
             f.ExpertModeChanged();
         }},
        {"MenuOptions_Automat", A, C, [](F& f) { f.RunPreset(!Settings.CalAuto); }},
        {"MenuOptions_NoAutoPoint", A, tcheck::RadioPoints, [](F&) { Settings.MaxPtsIndex = 0; }},
        {"MenuOptions_AutoPoints2", A, tcheck::RadioPoints, [](F&) { Settings.MaxPtsIndex = 2; }},
        {"MenuOptions_AutoPoints3", A, tcheck::RadioPoints, [](F&) { Settings.MaxPtsIndex = 3; }},
        {"MenuOptions_CalAuto", A, C,
         [](F& f) {
             // Changing automatic calibration returns to the point tab and restarts at pair 1 with
             // the centre buttons pressed.
             Settings.CalAuto = f.Action(QStringLiteral("MenuOptions_CalAuto"))->isChecked();
             f.PageControl1->setCurrentIndex(TabPoint);
             f.PressCentreButtons();
             f.SelectPair(1);
         }},
        {"MenuOptions_NoAutoWindow", A, tcheck::RadioWindowing,
         [](F& f) {
             // Choosing no automatic windowing also resets the crop to none through SelectNoCrop.
             Settings.DefStereoWindow = 0;
             f.SelectNoCrop();
         }},
        {"MenuOptions_AutoWindowPlane", A, tcheck::RadioWindowing,
         [](F&) { Settings.DefStereoWindow = 1; }},
        {"MenuOptions_AutoWindowInfinity", A, tcheck::RadioWindowing,
         [](F&) { Settings.DefStereoWindow = 2; }},
        {"MenuOptions_RearWindowing", A, N, [](F& f) { f.ShowRearWindowing(); }},
        {"MenuOptions_Jpeg", A, N,
         [](F&) {
             if (QWidget* options = AppWindows.FormOpJpeg) {
                 options->show();
                 options->raise();
                 options->activateWindow();
             }
         }},
        // Pictures opened from now on; those on screen stay as they were read.
        {"MenuOptions_ExifUpright", A, C, [](F&) { Settings.ReadUpright = !Settings.ReadUpright; }},
        {"MenuOptions_MakeStereo", D, N,
         [](F&) {
             // The separation dialog gets the stored OpenSepar as its manual text before it is
             // shown for the display's pair.
             if (TSeparDialog* dialog = AppWindows.Separation()) {
                 dialog->SetManualText(QString::number(Settings.OpenSepar));
                 dialog->ShowFromMenu(AppWindows.FormMain->Pair);
             }
         }},
        {"MenuOptions_ImageDirectory", A, N,
         [](F&) {
             if (TFormRepOpenImg* dialog = AppWindows.Redirection()) dialog->exec();
         }},
        {"MenuOptions_QuickScroll", A, C,
         [](F& f) {
             // The item shows the live scroll-bar behaviour, the negation of
             // the setting; the display reads the setting on every scroll event.
             Settings.ScrollSpeed =
                 !f.Action(QStringLiteral("MenuOptions_QuickScroll"))->isChecked();
         }},
        {"MenuOptions_InverseScrollDirection", A, C,
         [](F&) { Settings.ScrollDir = -Settings.ScrollDir; }},
        {"MenuOptions_DefaultMouse", A, tcheck::RadioMouse,
         [](F& f) {
             // Both mouse items read InvMouse's check. The triggered radio item has just been
             // checked and its group has unchecked the other, so DefaultMouse gives MouseSwap
             // false and InvMouse gives true.
             Settings.MouseSwap = f.Action(QStringLiteral("MenuOptions_InvMouse"))->isChecked();
         }},
        {"MenuOptions_InvMouse", A, tcheck::RadioMouse,
         [](F& f) {
             Settings.MouseSwap = f.Action(QStringLiteral("MenuOptions_InvMouse"))->isChecked();
         }},
        // The display window takes the next key as the toggle key of this window.
        {"MenuOptions_defkeyF2", A, C,
         [](F& f) { DefKeyF2 = f.Action(QStringLiteral("MenuOptions_defkeyF2"))->isChecked(); }},
        {"MenuOptions_CBDHook", A, C, [](F&) { SetClipboardHook(!Settings.ClipboardHook); }},
        {"MenuOptions_DragDrop", A, N, [](F&) { AskDragDropOptions(); }},
        {"MenuOptions_deleteini", A, N, [](F& f) { f.ResetStartupSettings(); }},

        // Help.
        {"MenuHelp_Build", A, N,
         [](F& f) { OpenHelpPage(QString::fromUtf8(HelpThreePoints), &f); }},
        {"MenuHelp_Help", A, N, [](F& f) { OpenHelpPage(QString::fromUtf8(HelpMainPage), &f); }},
        {"MenuHelp_Faq", A, N, [](F& f) { OpenHelpPage(QString::fromUtf8(HelpQuestions), &f); }},
        // The language chooser is created after this window.
        {"Langue1", A, N,
         [](F&) {
             if (QDialog* chooser = AppWindows.LanguageChooser()) chooser->exec();
         }},
        {"MenuHelp_About", A, N,
         [](F& f) {
             // The shared about box is used when it exists. Otherwise a box parented to this
             // window is made on the stack and destroyed when exec returns.
             if (TAboutBox* box = AppWindows.About()) {
                 box->exec();
             } else {
                 TAboutBox local(&f);
                 local.exec();
             }
         }},
    };
    return rows;
}
