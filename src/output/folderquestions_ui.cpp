// Folder questions of the save commands, asked of the user.
#include "output/folderquestions_ui.h"

#include "core/freetexts.h"

#include <QInputDialog>
#include <QMessageBox>

tcreateanswer tformfolderquestions::AskCreateDirectory(const QString& folder) {
    // The folder is shown on its own line under the question text. The dialog offers five buttons.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Orvanel-3D"),
                    FreeText("AskCreateDir") + QStringLiteral("\n") + folder,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Abort |
                        QMessageBox::YesToAll,
                    parent_);
    // Any result other than Yes, No, Abort or YesToAll, Cancel included, gives Cancel.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return tcreateanswer::Yes;
    case QMessageBox::No:
        return tcreateanswer::No;
    case QMessageBox::Abort:
        return tcreateanswer::Abort;
    case QMessageBox::YesToAll:
        return tcreateanswer::YesToAll;
    default:
        return tcreateanswer::Cancel;
    }
}

bool tformfolderquestions::EditNewFolder(QString& folder) {
    bool ok = false;
    // The field starts with the current folder.
    const QString text =
        QInputDialog::getText(parent_, FreeText("CreateFolderCaption"),
                              FreeText("CreateFolderPrompt"), QLineEdit::Normal, folder, &ok);
    // `folder` changes only when the user confirms with OK; on cancel it is left as it was and
    // false is returned.
    if (ok) folder = text;
    return ok;
}

void tformfolderquestions::ShowError(const QString& text) {
    QMessageBox::critical(parent_, QStringLiteral("Orvanel-3D"), text, QMessageBox::Ok);
}
