// Help pages in the program's own help window.
#include "montage/helpfile_ui.h"

#include "core/helpfile.h"
#include "core/paths.h"
#include "core/uilanguage.h"
#include "montage/tformhelp.h"

#include <QMessageBox>

// OpenHelpFile gets the folder, the page name chosen for the interface language, and two
// callbacks: one shows a path in the help window over parent, one warns with a text.
void OpenHelpPage(const QString& name, QWidget* parent) {
    const QString folder = ProgramDataFolder();
    OpenHelpFile(
        folder, LocalizedHelpName(folder, name, UiLanguage()),
        [parent](const QString& path) { return HelpWindow(parent)->ShowPage(path); },
        [parent](const QString& text) {
            QMessageBox::warning(parent, QStringLiteral("Orvanel-3D"), text, QMessageBox::Ok);
        });
}
