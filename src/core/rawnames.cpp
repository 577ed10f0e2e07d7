// Links of UTF-8 names to the files the command line names in other bytes.
#include "core/rawnames.h"

#include "core/paths.h"
#include "core/privatetemp.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each link made, with the folder of the file it reaches ("" when that
// folder's name is not UTF-8 either).
QHash<QString, QString>& Links() {
    static QHash<QString, QString> links;
    return links;
}

bool ValidUtf8(const QByteArray& bytes) {
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = strict.decode(bytes);
    return !strict.hasError();
}

// `raw` made absolute by the current folder's bytes.
QByteArray Absolute(const QByteArray& raw) {
    if (raw.startsWith('/')) return raw;
    char here[PATH_MAX];
    if (::getcwd(here, sizeof here) == nullptr) return raw;
    return QByteArray(here) + '/' + raw;
}

} // namespace

QStringList ArgumentsReachingFiles(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        const QString decoded = QString::fromLocal8Bit(raw);
        struct stat st {};
        if (ValidUtf8(raw) || ::stat(raw.constData(), &st) != 0) {
            args << decoded;
            continue;
        }
        const QByteArray target = Absolute(raw);
        const int slash = int(target.lastIndexOf('/'));
        const QString folder = PrivateTempPath(QStringLiteral("names/%1").arg(i));
        const QString link = folder + '/' + QString::fromLocal8Bit(target.mid(slash + 1));
        if (folder.isEmpty() || !QDir().mkpath(folder) ||
            ::symlink(target.constData(), QFile::encodeName(link).constData()) != 0) {
            args << decoded;
            continue;
        }
        const QByteArray parent = target.left(std::max(slash, 1));
        Links().insert(link,
                       ValidUtf8(parent) ? FileFolder(QString::fromUtf8(parent) + '/') : QString());
        args << link;
    }
    return args;
}

bool IsLinkToRawName(const QString& path) {
    return Links().contains(path);
}

QString FolderOfNamedFile(const QString& path) {
    const auto it = Links().constFind(path);
    return it != Links().constEnd() ? *it : FileFolder(path);
}
