// The help window over the pages of aide/.
#include "montage/tformhelp.h"

#include "core/freetexts.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// Qt::Window makes the help a window of its own even though it has a parent.
TFormHelp::TFormHelp(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FormHelp"));
    setWindowTitle(FreeText("HelpTitle"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Links to the web go to the desktop's browser; links between the pages
    // stay here.
    Browser->setOpenExternalLinks(true);
    v->addWidget(Browser);
    resize(640, 520);
}

void TFormHelp::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The title is read again from the free texts whenever the interface language changes.
    if (event->type() == QEvent::LanguageChange) setWindowTitle(FreeText("HelpTitle"));
}

// The file is opened only to test that it can be read; on failure false is returned and the window
// is left untouched. The search path is the page's folder, so relative links and images resolve
// beside the page.
bool TFormHelp::ShowPage(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    f.close();
    Browser->setSearchPaths({QFileInfo(path).absolutePath()});
    Browser->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    // Centring happens only while hidden, so a window the user has moved keeps its place on later
    // pages.
    if (!isVisible()) {
        // First shown in the middle of the screen.
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            QRect r(QPoint(0, 0), size());
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
    return true;
}

// QPointer goes back to null when the window is destroyed, so the next call builds a new one. Only
// the parent of the call that builds it counts, and its top-level window is used.
TFormHelp* HelpWindow(QWidget* parent) {
    static QPointer<TFormHelp> window;
    if (!window) window = new TFormHelp(parent ? parent->window() : nullptr);
    return window;
}
