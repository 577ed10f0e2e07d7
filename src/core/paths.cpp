// Path helpers accepting both folder delimiters.
#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

bool IsDelimiter(QChar c) {
    return c == u'\\' || c == u'/';
}

// Scans from the end so the delimiter nearest the file name wins, and gives -1 when there is none;
// "a\b/c" gives 3.
qsizetype LastDelimiter(const QString& path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (IsDelimiter(path[i])) return i;
    return -1;
}

} // namespace

QString NativePath(const QString& path) {
    QString p = path;
    // Backslashes become '/' first, so both delimiters reach toNativeSeparators as '/'.
    p.replace(u'\\', u'/');
    return QDir::toNativeSeparators(p);
}

QString FileFolder(const QString& path) {
    const qsizetype at = LastDelimiter(path);
    if (at < 0) return QString();
    // A delimiter at index 0 is the root, so "/a" gives "/" rather than an empty folder.
    if (at == 0) return NativePath(path.left(1));
    return NativePath(path.left(at));
}

QString FileNamePart(const QString& path) {
    // With no delimiter, LastDelimiter gives -1 and mid(0) returns the whole path; a trailing
    // delimiter gives "".
    return path.mid(LastDelimiter(path) + 1);
}

QString WithTrailingDelimiter(const QString& path) {
    if (path.isEmpty()) return path;
    QString p = NativePath(path);
    while (p.size() > 1 && IsDelimiter(p.back()) && IsDelimiter(p[p.size() - 2])) p.chop(1);
    // Repeated trailing delimiters have been collapsed to one; a separator is added only when none
    // remains, so "a//" becomes "a/" and "a" becomes "a/".
    if (!IsDelimiter(p.back())) p += QDir::separator();
    return p;
}

QString DataFolderFor(const QString& programFolder) {
    const QDir beside(programFolder);
    // Either data folder lying beside the program marks the build tree.
    if (QFileInfo(beside.filePath(QStringLiteral("aide"))).isDir() ||
        QFileInfo(beside.filePath(QStringLiteral("lng"))).isDir())
        return QDir::cleanPath(programFolder);
    return QDir::cleanPath(beside.filePath(QStringLiteral("../share/orvanel")));
}

QString ProgramDataFolder() {
    // applicationDirPath needs a QCoreApplication instance; without one the result is empty.
    if (!QCoreApplication::instance()) return QString();
    return DataFolderFor(QCoreApplication::applicationDirPath());
}
