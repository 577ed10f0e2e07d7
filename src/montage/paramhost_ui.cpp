// Parameter-file dialogs and reloads on the display window.
#include "montage/paramhost_ui.h"

#include "core/freetexts.h"
#include "core/paths.h"
#include "core/runflags.h"
#include "core/settings.h"
#include "core/stereokinds.h"
#include "display/tformmain.h"
#include "input/viewloader.h"
#include "lists/tformrepopenimg.h"
#include "montage/programwindows_ui.h"
#include "output/folderquestions_ui.h"
#include "output/naming.h"
#include "output/paramnames.h"

#include <QFileDialog>

#include <optional>

// Forwards to the display window's ResetViews.
void tformparamhost::ViewsReset() {
    form_.ResetViews();
}

// `fileName` is both the proposal and the answer: the dialog opens in its folder with it
// preselected. On acceptance it is replaced by the first selected path. On cancel or an empty
// selection the call returns false and leaves it unchanged. The "prm" suffix is added only when
// the typed name has none.
bool tformparamhost::AskSaveParamName(QString& fileName) {
    QFileDialog dialog(&form_, FreeText("SaveParamsTitle"), FileFolder(fileName),
                       PipeFilterToQt(QString::fromUtf8(ParamFileFilter)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("prm"));
    dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    fileName = dialog.selectedFiles().first();
    return true;
}

// Only the file-name part of `proposedName` is preselected; the folder comes from `startFolder`.
// Several files may be picked, but only the first is returned. An empty string means cancelled.
QString tformparamhost::AskOpenParamName(const QString& startFolder, const QString& proposedName) {
    QFileDialog dialog(&form_, FreeText("ReadParamsTitle"), startFolder,
                       PipeFilterToQt(QString::fromUtf8(ParamFileFilter)));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.selectFile(FileNamePart(proposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

bool tformparamhost::RedirectionOn() const {
    return RedirectOpen;
}

// Asks nothing when the redirection slot is empty or holds another kind of window. The dialog's
// result is not read here.
void tformparamhost::AskRedirectFolders(const QString& leftFolder, const QString& rightFolder) {
    TFormRepOpenImg* dialog = AppWindows.Redirection();
    if (!dialog) return;
    dialog->SetRedirectFields(leftFolder, rightFolder);
    dialog->exec();
}

// A fresh loader is built over the display host with the current Settings and JpegDefaults. The
// views are fitted and composed before the caption is updated.
void tformparamhost::ReloadViews(int stereoType) {
    tviewloader loader(form_.DisplayHost, Settings, JpegDefaults);
    loader.ReloadViews(stereoType);
    form_.FitAndCompose();
    form_.UpdateCaption();
}

// The two paths fill the text's first two placeholders in order, each shown with the platform's
// separators.
void tformparamhost::PictureFoundBesideParams(const QString& stored, const QString& found) {
    ShowMessage(FreeText("PictureFoundBeside")
                    .arg(QDir::toNativeSeparators(stored), QDir::toNativeSeparators(found)));
}

void tformparamhost::ShowMessage(const QString& text) {
    form_.DisplayHost.ShowMessage(text);
}

void tformparamhost::BeginBusy() {
    form_.DisplayHost.BeginBusy();
}

void tformparamhost::EndBusy() {
    form_.DisplayHost.EndBusy();
}

void tformparamhost::ParamFileNamed(const QString& fileName) {
    PrmFileName = fileName;
}

// Restarts point placing from point 0 with the sequence unlocked.
void tformparamhost::PointSequenceReset() {
    CurPoint = 0;
    PointsLocked = false;
}

tformparamhost& AppParamHost() {
    // Over the display window of the moment: a host kept over a window
    // deleted since (the window tests make several) would reach freed memory.
    static std::optional<tformparamhost> host;
    static TFormMain* boundTo = nullptr;
    // Rebuilt on first use and whenever FormMain has changed; emplace destroys the previous host
    // first. FormMain must be non-null, since it is dereferenced.
    if (!host || boundTo != AppWindows.FormMain) {
        host.emplace(*AppWindows.FormMain);
        boundTo = AppWindows.FormMain;
    }
    return *host;
}

// Any outcome other than Refused counts as success.
bool OpenParamFileWithImages(const QString& fileName) {
    TFormMain& main = *AppWindows.FormMain;
    return ReadParams(main.Pair, fileName, true, AppParamHost(), Settings) != tparamread::Refused;
}

void OpenParamsFromMenu(bool withImages) {
    TFormMain& main = *AppWindows.FormMain;
    main.Display.CropOn = false;
    tnamingfields fields = NamingFieldsFromSettings(Settings, main.Pair);
    // Opening never creates output folders: the proposed name is only a hint.
    tfixedfolderanswers questions(false);
    OpenParamsDialog(main.Pair, withImages, fields, AppParamHost(), Settings, questions);
}

// Unlike opening, saving uses questions parented to the display window, so output folders may be
// asked for.
bool SaveParamsFromMenu() {
    TFormMain& main = *AppWindows.FormMain;
    tnamingfields fields = NamingFieldsFromSettings(Settings, main.Pair);
    tformfolderquestions questions(&main);
    return SaveParams(main.Pair, fields, AppParamHost(), Settings, questions);
}
