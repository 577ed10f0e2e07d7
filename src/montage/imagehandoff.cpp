// The hand-off to the external image-processing program: the program named
// by the settings (the desktop's opener by default) or the one beside ours.
#include "montage/imagehandoff.h"

#include <QDir>
#include <QFileInfo>

const char* const ImageProgramName = "tralfe.exe";

namespace {

QString withDelimiter(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

} // namespace

thandoffpaths HandOffPaths(const QString& programFolder, const QString& settingsFolder) {
    thandoffpaths p;
    const QString own = withDelimiter(programFolder);
    const QString temp = withDelimiter(settingsFolder);
    p.exe = own + QString::fromLatin1(ImageProgramName);
    p.left = temp + QStringLiteral("tmpL.bmp");
    p.right = temp + QStringLiteral("tmpR.bmp");
    // Three separate arguments rather than one line split at spaces, so a
    // folder with a space in its name reaches the program whole.
    p.arguments = {p.left, p.right, own + QStringLiteral("standard.flt")};
    return p;
}

QString ResolveImageProgram(const QString& setting, const QStringList& searchPath) {
    const QString name = setting.trimmed();
    if (name.isEmpty()) return {};
    auto runnable = [](const QString& path) {
        const QFileInfo f(path);
        return f.isFile() && f.isExecutable();
    };
    if (name.contains(QLatin1Char('/'))) return runnable(name) ? name : QString();
    for (const QString& folder : searchPath) {
        if (folder.isEmpty()) continue;
        const QString path = QDir(folder).filePath(name);
        if (runnable(path)) return path;
    }
    return {};
}

QList<QStringList> HandOffLaunches(const QString& exe, const QString& left, const QString& right) {
    if (QFileInfo(exe).fileName() == QLatin1String("xdg-open")) return {{left}, {right}};
    return {{left, right}};
}

thandoffresult RunImageHandOff(const timagehandoff& h) {
    if (h.writeParams) h.writeParams();
    const thandoffpaths p = HandOffPaths(h.programFolder, h.settingsFolder);
    const bool named = !h.program.trimmed().isEmpty();
    const QString exe =
        named ? ResolveImageProgram(h.program, h.searchPath.isEmpty()
                                                   ? qEnvironmentVariable("PATH").split(
                                                         QLatin1Char(':'), Qt::SkipEmptyParts)
                                                   : h.searchPath)
              : p.exe;
    if (exe.isEmpty() || !QFileInfo(exe).isFile()) {
        if (h.warn) {
            QString text = QStringLiteral("Programme de traitement d'image introuvable\n%1")
                               .arg(named ? h.program.trimmed() : p.exe);
            if (!h.howToSet.isEmpty()) text += QStringLiteral("\n\n") + h.howToSet;
            h.warn(text);
        }
        return thandoffresult::Missing;
    }
    // Starting the program on stale or missing bitmaps would show it some
    // other pair: without fresh bitmaps it does not start.
    const bool written = h.writeViews && h.writeViews(p.left, p.right);
    bool started = written && h.launch;
    if (started) {
        // The program beside ours keeps its own argument line.
        const QList<QStringList> launches =
            named ? HandOffLaunches(exe, p.left, p.right) : QList<QStringList>{p.arguments};
        for (const QStringList& args : launches)
            started = h.launch(exe, args, h.settingsFolder) && started;
    }
    if (!started) {
        if (h.warn)
            h.warn(QStringLiteral("Programme de traitement d'image injouable\n%1").arg(exe));
        return thandoffresult::NotStarted;
    }
    return thandoffresult::Launched;
}
