// Questions about existing output files, asked of the user.
#include "output/savequestions_ui.h"

#include "core/freetexts.h"
#include "core/stereokinds.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

// Asks the user the save pass's questions about existing files through Qt dialogs parented to
// parent_, and builds the picture filter list the rename dialog offers. AskOverwrite maps the
// button pressed in a five-button message box to a toverwriteanswer. AskOtherName opens a save
// dialog in the existing file's folder, preselects the filter that matches its extension and
// writes the chosen path back into `path`.
QString PictureSaveFilters() {
    return PipeFilterToQt(QString::fromUtf8(PictureSaveFilter));
}

// The filter list is split on ";;": JPEG takes the second entry and anything else the first; a
// list too short for that index gives an empty string.
QString PictureSaveFilterChoice(bool jpeg) {
    const QStringList filters = PictureSaveFilters().split(QStringLiteral(";;"));
    const int index = jpeg ? 1 : 0;
    return index < filters.size() ? filters[index] : QString();
}

toverwriteanswer tformsavequestions::AskOverwrite(const QString& path) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Orvanel-3D"),
                    FreeText("OverwriteQuestion").arg(path),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Abort |
                        QMessageBox::YesToAll,
                    parent_);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return toverwriteanswer::Yes;
    case QMessageBox::No:
        return toverwriteanswer::No;
    case QMessageBox::Abort:
        return toverwriteanswer::Abort;
    case QMessageBox::YesToAll:
        return toverwriteanswer::YesToAll;
    // Cancel, and any other result of exec, becomes Cancel.
    default:
        return toverwriteanswer::Cancel;
    }
}

bool tformsavequestions::AskOtherName(int kind, QString& path) {
    // A kind outside StereoKindNames gives an empty name in the title rather than an out-of-range
    // read.
    const QString name = kind >= 0 && kind < kStereoKindCount ? StereoKindNames[kind] : QString();
    const QString title = FreeText("OverwriteRenameTitle").arg(name);
    const QFileInfo info(path);
    QFileDialog dialog(parent_, title, info.absolutePath(), PictureSaveFilters());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // With DontConfirmOverwrite off, the dialog itself asks again when the new name also exists.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setOption(QFileDialog::ReadOnly, false);
    const QString suffix = info.suffix().toLower();
    // The suffix is compared in lower case, so "JPG" and "jps" both count as JPEG.
    // setDefaultSuffix below keeps the original case.
    const bool jpeg = suffix == u"jpg" || suffix == u"jpeg" || suffix == u"jps";
    dialog.selectNameFilter(PictureSaveFilterChoice(jpeg));
    dialog.setDefaultSuffix(info.suffix());
    dialog.selectFile(path);
    // When the dialog is cancelled or returns no file, `path` keeps its old value.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = dialog.selectedFiles().first();
    return true;
}
