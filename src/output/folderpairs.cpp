// `orvanel-cli pair-dirs`: two folders of views paired in name order.
#include "output/folderpairs.h"

#include "input/pictureload.h"
#include "output/cli_commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// The name's bytes as text, those beyond ASCII as \xNN.
QString Escaped(const QByteArray& bytes) {
    QString text;
    for (const char c : bytes) {
        // Bytes from 0x20 to 0x7F stay as they are; any other byte becomes \x and two lowercase
        // hex digits, for example 0xE9 becomes \xe9.
        const auto u = static_cast<unsigned char>(c);
        text += u < 0x80 && u >= 0x20 ? QString(QLatin1Char(c))
                                      : QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return text;
}

bool ValidUtf8(const QByteArray& bytes) {
    // The decoded text is unused: decoding runs only so that hasError() can report whether any
    // byte sequence was invalid.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    return !decode.hasError();
}

} // namespace

QStringList FolderPictures(const QString& folder, QString* problem) {
    const QStringList& extensions = RegisteredPictureExtensions();
    const QDir dir(folder);
    const QByteArray base = QFile::encodeName(dir.absolutePath());
    QStringList names;
    // Names are read as raw bytes from the encoded path, so ValidUtf8 can test each one. A folder
    // that cannot be opened gives an empty list and leaves `problem` unset.
    DIR* d = opendir(base.constData());
    if (!d) return {};
    while (const dirent* e = readdir(d)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..") continue;
        const int dot = name.lastIndexOf('.');
        // The extension is the text after the last dot, compared in lower case. A name with no dot
        // is skipped.
        if (dot < 0 || !extensions.contains(QString::fromLatin1(name.mid(dot + 1)).toLower()))
            continue;
        // Only what reads as a picture file: stat follows a link, and fails
        // on one that loops or leads nowhere.
        struct stat st {};
        if (stat((base + '/' + name).constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // The first name that is not valid UTF-8 ends the whole listing; nothing found before it
        // is returned.
        if (!ValidUtf8(name)) {
            if (problem)
                *problem = QStringLiteral("'%1/%2' cannot be written in a list: its name is not "
                                          "valid UTF-8")
                               .arg(dir.absolutePath(), Escaped(name));
            closedir(d);
            return {};
        }
        names << QString::fromUtf8(name);
    }
    closedir(d);
    // readdir gives no order, so the names are sorted here. For example, "a.jpg", "b.jpg" and
    // "B.jpg" sort as a.jpg, B.jpg, b.jpg: the last two tie when case is ignored, and 'B' comes
    // before 'b'.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.compare(b, Qt::CaseSensitive) < 0;
    });
    QStringList paths;
    for (const QString& n : names) paths << QDir::cleanPath(dir.absoluteFilePath(n));
    return paths;
}

namespace {

// A list line splits at tabs and ends at a line break.
bool ListCanHold(const QString& path) {
    return !path.contains(QLatin1Char('\t')) && !path.contains(QLatin1Char('\n')) &&
           !path.contains(QLatin1Char('\r'));
}

} // namespace

tfolderpairing PairFolderPictures(const QStringList& left, const QStringList& right) {
    tfolderpairing r;
    // One name a list line cannot hold, in either list, refuses the whole pairing: text stays
    // empty and pairs stays 0.
    for (const QStringList* side : {&left, &right})
        for (const QString& p : *side)
            if (!ListCanHold(p)) {
                r.refusal = QStringLiteral("'%1' cannot be written in a list: a tab or a line "
                                           "break in its name")
                                .arg(QString(p)
                                         .replace(QLatin1Char('\t'), QLatin1String("\\t"))
                                         .replace(QLatin1Char('\n'), QLatin1String("\\n"))
                                         .replace(QLatin1Char('\r'), QLatin1String("\\r")));
                return r;
            }
    const QStringList& l = left;
    const QStringList& rr = right;
    // Pairing is by index. For example, 5 left and 3 right pictures give 3 lines, and two "left:"
    // entries in `unpaired`.
    const int n = int(std::min(l.size(), rr.size()));
    for (int i = 0; i < n; ++i) r.text += l[i] + QLatin1Char('\t') + rr[i] + QLatin1Char('\n');
    r.pairs = n;
    for (int i = n; i < l.size(); ++i) r.unpaired << QStringLiteral("left: %1").arg(l[i]);
    for (int i = n; i < rr.size(); ++i) r.unpaired << QStringLiteral("right: %1").arg(rr[i]);
    return r;
}

int RunPairDirsCommand(const QStringList& args, std::FILE* out, std::FILE* err) {
    if (args.contains(QStringLiteral("--help"))) {
        std::fputs(qPrintable(CliCommandHelp(*CliCommand(QStringLiteral("pair-dirs")))), out);
        return 0;
    }
    // Exactly two arguments are required, and neither may look like an option.
    if (args.size() != 2 || args[0].startsWith("--") || args[1].startsWith("--")) {
        std::fprintf(err, "orvanel-cli pair-dirs: give two folders, LEFT_DIR RIGHT_DIR\n");
        return 2;
    }
    // Each folder is checked before any listing, so a bad second folder is reported before the
    // first is read.
    for (const QString& folder : args) {
        const QFileInfo info(folder);
        if (!info.isDir() || !info.isReadable()) {
            std::fprintf(err, "orvanel-cli pair-dirs: '%s' is not a folder that can be read\n",
                         qPrintable(folder));
            return 1;
        }
    }
    QString problem;
    const QStringList left = FolderPictures(args[0], &problem);
    // The right folder is listed only when the left one gave no problem.
    const QStringList right = problem.isEmpty() ? FolderPictures(args[1], &problem) : QStringList();
    tfolderpairing p;
    if (problem.isEmpty()) p = PairFolderPictures(left, right);
    // On any problem or refusal, nothing reaches `out`, so no partial list is written.
    if (!problem.isEmpty() || !p.refusal.isEmpty()) {
        // A name left out would pair every later picture with the wrong one.
        std::fprintf(err, "orvanel-cli pair-dirs: %s; nothing written\n",
                     qPrintable(problem.isEmpty() ? p.refusal : problem));
        return 1;
    }
    // The list goes out as UTF-8 and is flushed before the unpaired names and the count are
    // written to `err`.
    const QByteArray text = p.text.toUtf8();
    std::fwrite(text.constData(), 1, std::size_t(text.size()), out);
    std::fflush(out);
    for (const QString& u : p.unpaired)
        std::fprintf(err, "orvanel-cli pair-dirs: unpaired %s\n", qPrintable(u));
    // For example: "3 pairs, 2 pictures unpaired"; a count of 1 takes the singular.
    std::fprintf(err, "orvanel-cli pair-dirs: %d pair%s, %d picture%s unpaired\n", p.pairs,
                 p.pairs == 1 ? "" : "s", int(p.unpaired.size()),
                 p.unpaired.size() == 1 ? "" : "s");
    return 0;
}
