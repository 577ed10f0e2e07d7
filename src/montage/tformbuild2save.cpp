// The Montage window's save commands: one kind through the save-file dialog
// and the size dialog, the save dialog shown modeless, and its preview.
#include "montage/rendercontext_ui.h"
#include "montage/tformbuild2.h"

#include "aids/tformsize.h"
#include "core/freetexts.h"
#include "core/settings.h"
#include "core/stereokinds.h"
#include "core/userreport.h"
#include "display/alignsteps.h"
#include "display/tformmain.h"
#include "montage/paramhost_ui.h"
#include "montage/programwindows_ui.h"
#include "montage/tformsave.h"
#include "output/naming.h"
#include "output/savepass.h"
#include "output/savequestions_ui.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTabWidget>

namespace {

// The dialog may be null, so each caller below checks before use; PopupMenuSave then falls back to
// the name 3d and no folder.
TFormSave* SaveDialog() {
    return AppWindows.Save();
}

// The Save submenu's children in menu order.
constexpr int SaveItemKinds[] = {KindLeft,      KindRight,    KindCrossed, KindParallel,
                                 KindOverUnder, KindAnaglyph, KindDouble};
// These are positions 7 and 8 of the Save submenu, after the seven kinds, as BindRemembered passes
// them.
constexpr int SaveItemParams = 7;
constexpr int SaveItemMulti = 8;

} // namespace

// Index 7 saves parameters from the save tab, and 8 opens the save dialog. Index 0 saves the left
// view then the right, each with its own file dialog. Indexes 1 to 6 save the kind at that table
// position; for example, 3 saves KindParallel. Any other index does nothing.
void TFormBuild2::SaveCommand(int index) {
    if (index == SaveItemParams) {
        PageControl1->setCurrentIndex(TabSave);
        SaveParamsFromMenu();
    } else if (index == SaveItemMulti) {
        ShowSaveDialog();
    } else if (index == 0) {
        // The left-view item asks for both views in turn.
        PopupMenuSave(KindLeft);
        PopupMenuSave(KindRight);
    } else if (index > 0 && index < int(std::size(SaveItemKinds))) {
        PopupMenuSave(SaveItemKinds[index]);
    }
}

void TFormBuild2::PopupMenuSave(int kind) {
    PageControl1->setCurrentIndex(TabSave);
    TFormSave* dialog = SaveDialog();
    QString name = dialog ? dialog->DefaultFileName(kind) : QStringLiteral("3d");
    // Only an extension after a dot past the first character is cut: pair.jpg becomes pair, while
    // .cfg stays whole.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) name.truncate(dot);
    QString folder;
    if (dialog) {
        folder = KindFolder(kind, dialog->Values().naming);
        // A folder that does not exist is dropped, so the file dialog opens at its default place.
        if (!QFileInfo(folder).isDir()) folder.clear();
    }
    QFileDialog files(this, FreeText("SaveKindTitle").arg(StereoKindNames[kind]), folder,
                      PictureSaveFilters());
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.selectNameFilter(PictureSaveFilterChoice(Settings.SaveJpeg));
    files.setDefaultSuffix(Settings.SaveJpeg ? QStringLiteral("jpg") : QStringLiteral("bmp"));
    // Picking a filter swaps the default suffix, so a name typed without an extension gets the
    // extension of the chosen format.
    connect(&files, &QFileDialog::filterSelected, &files, [&files](const QString& filter) {
        files.setDefaultSuffix(filter == PictureSaveFilterChoice(true) ? QStringLiteral("jpg")
                                                                       : QStringLiteral("bmp"));
    });
    files.selectFile(name);
    // Cancelling leaves SaveJpeg unchanged, since it is written only after acceptance.
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty()) return;
    Settings.SaveJpeg = files.selectedNameFilter() == PictureSaveFilterChoice(true);
    SaveKindWithSize(kind, files.selectedFiles().first());
}

// Returns true only when rendering succeeds. A missing size dialog or display window, or
// cancelling the size dialog, returns false with no message; a failed render reports the file
// name.
bool TFormBuild2::SaveKindWithSize(int kind, const QString& file) {
    TFormSize* size = AppWindows.SizeDialog();
    TFormMain* main = AppWindows.FormMain;
    if (!size || !main) return false;
    size->setWindowTitle(file);
    double w = 0, h = 0;
    ShowAutoWindowSize(w, h);
    size->AutoSize = QSizeF(w, h);
    if (size->exec() != QDialog::Accepted) return false;
    if (RenderKind(main->Pair, file, kind, size->SizeSource, size->SizeSepar, size->SizeH,
                   size->SizeW, Settings.Save24bit, ProgramRenderContext()))
        return true;
    UserReport().ShowMessage(QString::fromUtf8(SaveErrorText) + QStringLiteral("\n") + file);
    return false;
}

void TFormBuild2::ShowSaveDialog() {
    PageControl1->setCurrentIndex(TabSave);
    TFormSave* dialog = SaveDialog();
    if (!dialog) return;
    // A visible dialog is refreshed through FormShow instead of being shown again. Either way it
    // is raised and focused without blocking this window.
    if (dialog->isVisible())
        dialog->FormShow();
    else
        dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// FormShow runs first and then the preview button's click, without the dialog being shown.
void TFormBuild2::PreviewFromMenu() {
    TFormSave* dialog = SaveDialog();
    if (!dialog) return;
    dialog->FormShow();
    dialog->SpeedButtonPrevisuClick();
}
