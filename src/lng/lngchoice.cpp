// The language chooser's OK and Cancel.
#include "lng/lngchoice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Copies into a sibling file named after the target with ".new" added, then moves it into place;
// returns false when the copy or the rename fails.
bool copyOver(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).absolutePath());
    const QString temp = to + QStringLiteral(".new");
    // QFile::copy refuses to overwrite, so a .new file left by an earlier attempt is removed
    // first.
    QFile::remove(temp);
    if (!QFile::copy(from, temp)) return false;
    // The copy of a shipped file keeps its read-only mark: current.lng must
    // stay writable for the next choice.
    QFile::setPermissions(temp, QFile::permissions(temp) | QFileDevice::WriteOwner);
    // QFile::rename fails when the target exists, so the old file is removed just before the move.
    QFile::remove(to);
    if (QFile::rename(temp, to)) return true;
    QFile::remove(temp);
    return false;
}

void ensureCurrent(const QString& current, const tlngactions& actions) {
    // current.lng is written from the interface only when no regular file is there and a save
    // action was given.
    if (!QFileInfo(current).isFile() && actions.save) actions.save(current);
}

} // namespace

QString ChooseLanguageOk(const tlngfolders& folders, const QString& selection,
                         const QString& selectedName, const tlngactions& actions) {
    const QString current = CurrentLngPath(folders);
    const QString chosen = LngFilePath(folders, selection);
    QString name = selectedName;
    // With an empty selection, LngFilePath returns the current.lng path, so the second branch runs
    // and the name becomes "current.lng".
    if (QFileInfo(chosen) != QFileInfo(current) && QFileInfo(chosen).isFile()) {
        if (copyOver(chosen, current)) name = QFileInfo(chosen).fileName();
    } else if (QFileInfo(chosen) == QFileInfo(current)) {
        name = QFileInfo(current).fileName();
    }
    ensureCurrent(current, actions);
    if (actions.apply) actions.apply(current);
    return name;
}

QString ChooseBuiltInLanguage(const tlngfolders& folders, const tlngactions& actions) {
    if (actions.applyBuiltIn) actions.applyBuiltIn();
    const QString current = CurrentLngPath(folders);
    // Removing current.lng makes ensureCurrent save the interface, which is now French, into a new
    // current.lng.
    QFile::remove(current);
    ensureCurrent(current, actions);
    return QString();
}

QString ChooseLanguageCancel(const tlngfolders& folders, const tlngactions& actions) {
    const QString current = CurrentLngPath(folders);
    ensureCurrent(current, actions);
    if (actions.apply) actions.apply(current);
    return QFileInfo(current).fileName();
}
