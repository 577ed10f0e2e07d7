// Output names and folders: the naming rules, the folder resolution and
// creation, the name list and the free-space status.
#include "output/naming.h"

#include "core/freetexts.h"
#include "core/paths.h"
#include "core/settings.h"
#include "input/mpofile.h"
#include "input/pictureload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <iterator>
#include <vector>

// Order of the name list: the pictures, then the parameter file last; OutputNameList appends the
// added kinds after it.
const std::array<int, 8> NameListOrder = {KindLeft,      KindRight,    KindCrossed, KindParallel,
                                          KindOverUnder, KindAnaglyph, KindDouble,  KindParams};
// Same kinds as the name list, but the parameter file's folder is checked first.
const std::array<int, 8> FolderCheckOrder = {KindParams,   KindLeft,      KindRight,    KindCrossed,
                                             KindParallel, KindOverUnder, KindAnaglyph, KindDouble};

// Added as a line of its own after an output whose folder does not exist.
const char* const MissingDirMark = " !!Directory doesn't exist!!";
// Shown instead of disk space while the folder does not exist yet.
const char* const NewDirectoryText = "New Directory";
const char* const NoDiskInfoText = "Can't Get Disk Info";

namespace {

// Junk that users and old settings files leave around folder texts: the
// lead set at the start, the tail set (which adds the delimiters) at the end
// and at the start of a relative folder.
bool IsJunkLead(QChar c) {
    // Junk allowed at the start of any folder text: space, star, dot, question mark.
    return c == u' ' || c == u'*' || c == u'.' || c == u'?';
}
bool IsJunkTail(QChar c) {
    return IsJunkLead(c) || c == u'\\' || c == u'/';
}
bool IsDelimiter(QChar c) {
    return c == u'\\' || c == u'/';
}

// Drops the run of junk at the start; an all-junk string gives an empty string.
template <typename Pred> QString StripLeading(const QString& s, Pred junk) {
    qsizetype i = 0;
    while (i < s.size() && junk(s[i])) ++i;
    return s.mid(i);
}

template <typename Pred> QString StripTrailing(const QString& s, Pred junk) {
    qsizetype n = s.size();
    while (n > 0 && junk(s[n - 1])) --n;
    return s.left(n);
}

// False for an empty string, so "" never counts as the root folder.
bool OnlyDelimiters(const QString& s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), IsDelimiter);
}

// Folder names compare as the file system does.
#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity PathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity PathCase = Qt::CaseSensitive;
#endif

// An empty folder text never counts as an existing folder.
bool DirExists(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

// The name part without its last extension: "a.b.jpg" gives "a.b"; a name without a dot stays
// whole.
QString FileStem(const QString& file) {
    const QString name = FileNamePart(file);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 ? name.left(dot) : name;
}

// Only a registered picture extension is removed: "vacances.jpg" gives "vacances", while
// "2023.05.01_L_R" stays whole unless "01_L_R" were registered.
QString WithoutPictureExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || !RegisteredPictureExtensions().contains(name.mid(dot + 1), Qt::CaseInsensitive))
        return name;
    return name.left(dot);
}

QString CurrentFolder() {
    return QDir::toNativeSeparators(QDir::currentPath());
}

QString Separator() {
    return QString(QDir::separator());
}

} // namespace

// Accepts the format text with or without its dot, in any case and with spaces: " TIFF" gives
// ".tif"; anything else gives an empty string.
QString OtherFormatExtension(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String(".png") || t == QLatin1String("png")) return QStringLiteral(".png");
    if (t == QLatin1String(".tif") || t == QLatin1String(".tiff") || t == QLatin1String("tif") ||
        t == QLatin1String("tiff"))
        return QStringLiteral(".tif");
    return QString();
}

// Relies on the kinds from KindCrossed to KindRight being numbered in one run; the parameter file
// and the added kinds also have fields.
bool KindHasOutputFields(int kind) {
    return (kind >= KindCrossed && kind <= KindRight) || kind == KindParams ||
           IsExtraOutputKind(kind);
}

// Example: "IMG_0012.jpg" and "IMG_0013.jpg" give "IMG_0012_13", the last two characters of the
// right stem; a blank right stem gives the left stem alone.
QString DefaultBaseName(const QString& leftFile, const QString& rightFile) {
    const QString left = FileStem(leftFile);
    // Both views of a camera's MPO come from the one file: its name alone.
    if (leftFile == rightFile && IsMpoFileName(leftFile)) return left;
    const QString right = FileStem(rightFile);
    if (right.trimmed().isEmpty()) return left;
    return left + u'_' + right.right(2);
}

// A non-empty suffix argument wins over the kind's own suffix. fields.FileName is overwritten with
// the base used (the default, or "3d" when blank), so the field shows what was used.
QString BuildFileName(const QString& suffix, const QString& extension, int kind,
                      tnamingfields& fields) {
    QString sfx = suffix;
    if (sfx.isEmpty() && KindHasOutputFields(kind)) sfx = fields.Suffix[kind].trimmed();

    QString base = fields.Rename ? fields.FileName.trimmed()
                                 : DefaultBaseName(fields.LeftFile, fields.RightFile);
    if (base.trimmed().isEmpty()) base = QStringLiteral("3d");
    fields.FileName = base;
    // The default base has already lost its picture's extension; a typed one
    // loses a picture extension ("vacances.jpg"). Every other dot is part of
    // the name ("2023.05.01_L_R").
    if (fields.Rename) base = WithoutPictureExtension(base);

    QString ext;
    // Parameter file and MPO have fixed extensions. Otherwise: the extension argument, else the
    // format field's .png or .tif, else .jpg or .bmp by the Jpeg flag; anything not .bmp, .jpg or
    // the format field's own extension becomes .bmp. Example: ".png" with format "tif" ends as
    // ".bmp".
    if (kind == KindParams) {
        ext = QStringLiteral(".prm");
    } else if (kind == KindMpo) {
        // The pair file has one format of its own.
        ext = QStringLiteral(".mpo");
    } else {
        const QString other = OtherFormatExtension(fields.Format);
        ext = extension.trimmed().toLower();
        if (ext.isEmpty()) ext = other;
        if (ext.isEmpty()) ext = fields.Jpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp");
        if (ext != QLatin1String(".bmp") && ext != QLatin1String(".jpg") &&
            (other.isEmpty() || ext != other))
            ext = QStringLiteral(".bmp");
    }

    // A name never carries a folder: a delimiter typed into the base name or
    // a suffix would otherwise write the file somewhere else.
    QString name = base + sfx + ext;
    // Example: base "trip/day1" with suffix "_L" gives "trip_day1_L.jpg".
    name.replace(u'\\', u'_').replace(u'/', u'_');
    return name;
}

// A folder starting with '.' is relative to `base`: base "C:\photos" and ".\out\" strip to "out"
// and give "C:\photos" + separator + "out". Any other text loses leading junk (not delimiters) and
// trailing junk, and is used as it is.
QString ResolveFolder(const QString& base, const QString& folder, const QString& leftImage) {
    const QString text = folder.trimmed();
    const bool relative = text.startsWith(u'.');
    QString f = relative ? StripLeading(text, IsJunkTail) : StripLeading(text, IsJunkLead);
    f = StripTrailing(f, IsJunkTail);

    QString result;
    if (relative) {
        QString b = base;
        const QString stripped = StripLeading(b, IsJunkLead);
        // A base that is all junk (".") stands for the folder of the left
        // image, where the outputs land by default.
        if (!b.isEmpty() && stripped.isEmpty())
            b = FileFolder(leftImage);
        else
            b = stripped;
        // Checked before the trailing strip, which would leave a base of only delimiters empty and
        // send it to the current folder instead of the root.
        const bool root = OnlyDelimiters(b);
        b = StripTrailing(b, IsJunkTail);
        if (root)
            result = Separator() + f; // the root folder itself
        else
            result = (b.isEmpty() ? CurrentFolder() : b) + Separator() + f;
    } else if (f.isEmpty() && OnlyDelimiters(text)) {
        result = Separator();
    } else {
        result = f;
    }

    // An empty or all-junk folder text falls back to the base folder itself.
    if (result.isEmpty()) result = base;
    // A bare drive such as "C:" becomes "C:\", its root folder.
    if (result.endsWith(u':')) result += u'\\';
    return NativePath(result);
}

// Empty for kinds without fields; only this caller trims RepBase before resolving.
QString KindFolder(int kind, const tnamingfields& fields) {
    if (!KindHasOutputFields(kind)) return QString();
    return ResolveFolder(fields.RepBase.trimmed(), fields.Folder[kind], fields.LeftFile);
}

// mkpath makes every missing parent; success is judged by the folder existing afterwards, so a
// folder that was already there also counts.
bool CreateWholePath(const QString& folder) {
    if (folder.isEmpty()) return false;
    QDir().mkpath(folder);
    return DirExists(folder);
}

// `folder` is replaced by the resolved path, or by the user's edited answer. With `create`, a
// missing folder is made silently or asked about; without it, it is still made when silent, and
// otherwise false is returned.
bool EnsureFolder(const QString& base, QString& folder, bool create, bool silent,
                  const QString& leftImage, tfolderquestions& questions) {
    QString resolved = ResolveFolder(base, folder, leftImage);
    bool ok = DirExists(resolved);
    if (!ok) {
        if (create)
            ok = silent ? CreateWholePath(resolved) : AskCreateFolder(resolved, questions);
        else if (silent && !resolved.isEmpty())
            ok = CreateWholePath(resolved);
    }
    folder = resolved;
    return ok;
}

// The user may edit the path; a cancelled or blank answer gives false. `folder` takes the edited
// path even when creating it then fails; an answer that already exists is reported and accepted.
bool AskCreateFolder(QString& folder, tfolderquestions& questions) {
    if (DirExists(folder)) return true;
    QString answer = folder;
    if (!questions.EditNewFolder(answer)) return false;
    answer = answer.trimmed();
    if (answer.isEmpty()) return false;
    answer = NativePath(answer);
    folder = answer;
    if (DirExists(answer)) {
        questions.ShowError(FreeText("FolderExists"));
        return true;
    }
    if (!CreateWholePath(answer)) {
        questions.ShowError(FreeText("CannotCreateFolder").arg(answer));
        return false;
    }
    return true;
}

// Only ticked kinds are looked at. YesToAll stops asking for the rest, Abort stops with false, No
// and Cancel skip only that folder; a failed creation is reported and the loop goes on, still
// returning true.
bool CheckOutputFolders(const tnamingfields& fields, tfolderquestions& questions, bool ask) {
    std::vector<int> order(FolderCheckOrder.begin(), FolderCheckOrder.end());
    order.insert(order.end(), std::begin(kExtraOutputKinds), std::end(kExtraOutputKinds));
    for (const int kind : order) {
        if (!fields.Ticked[kind]) continue;
        const QString folder = ResolveFolder(fields.RepBase, fields.Folder[kind], fields.LeftFile);
        // Nothing to create for an empty folder; the save pass reports it.
        if (folder.isEmpty() || DirExists(folder)) continue;
        const tcreateanswer answer =
            ask ? questions.AskCreateDirectory(folder) : tcreateanswer::Yes;
        switch (answer) {
        case tcreateanswer::YesToAll:
            ask = false;
            [[fallthrough]];
        case tcreateanswer::Yes:
            // Told here rather than only as a failed output later, so the
            // user knows which folder is the trouble.
            if (!CreateWholePath(folder))
                questions.ShowError(FreeText("CannotCreateFolder").arg(folder));
            break;
        case tcreateanswer::Abort:
            return false;
        case tcreateanswer::No:
        case tcreateanswer::Cancel:
            break;
        }
    }
    return true;
}

// Builds the name first, which also updates fields.FileName. A missing folder turns on creation,
// silent unless asked to ask. On success the process's current directory moves to the folder,
// which changes where later relative paths and CurrentFolder point.
bool ParamFilePath(tnamingfields& fields, bool askBeforeCreateDir, tfolderquestions& questions,
                   QString& path) {
    const QString name = BuildFileName(fields.Suffix[KindParams], QString(), KindParams, fields);
    const bool exists =
        DirExists(ResolveFolder(fields.RepBase, fields.Folder[KindParams], fields.LeftFile));
    QString folder = fields.Folder[KindParams];
    if (!EnsureFolder(fields.RepBase, folder, !exists, !askBeforeCreateDir, fields.LeftFile,
                      questions))
        return false;
    QDir::setCurrent(folder);
    path = WithTrailingDelimiter(folder) + name;
    if (path.trimmed().isEmpty()) path = QStringLiteral("current.prm");
    return true;
}

// Kinds not listed here, such as MPO and the added kinds, all share SaveDirImg.
void RememberSaveDir(const QString& folder, int kind, tsettings& settings) {
    switch (kind) {
    case KindCrossed:
        settings.SaveDirSX = folder;
        break;
    case KindParallel:
        settings.SaveDirSP = folder;
        break;
    case KindAnaglyph:
        settings.SaveDirAna = folder;
        break;
    case KindOverUnder:
        settings.SaveDirSV = folder;
        break;
    case KindDouble:
        settings.SaveDirBi = folder;
        break;
    case KindLeft:
        settings.SaveDirL = folder;
        break;
    case KindRight:
        settings.SaveDirR = folder;
        break;
    case KindParams:
        settings.SaveDirPrm = folder;
        break;
    default:
        settings.SaveDirImg = folder;
        break;
    }
}

// Pointer to the kind's suffix member, or nullptr for a kind it does not list;
// NamingFieldsFromSettings dereferences it only for kinds with output fields.
QString tsettings::*KindSuffixSetting(int kind) {
    switch (kind) {
    case KindCrossed:
        return &tsettings::SuffixSX;
    case KindParallel:
        return &tsettings::SuffixSP;
    case KindAnaglyph:
        return &tsettings::SuffixAna;
    case KindOverUnder:
        return &tsettings::SuffixSV;
    case KindDouble:
        return &tsettings::SuffixBi;
    case KindLeft:
        return &tsettings::SuffixL;
    case KindRight:
        return &tsettings::SuffixR;
    case KindParams:
        return &tsettings::SuffixPrm;
    case KindMpo:
        return &tsettings::SuffixMPO;
    case KindHsbs:
        return &tsettings::SuffixHSBS;
    case KindHou:
        return &tsettings::SuffixHOU;
    default:
        return nullptr;
    }
}

// Pointer to the kind's tick member; nullptr for a kind it does not list, as with the suffix.
bool tsettings::*KindTickSetting(int kind) {
    switch (kind) {
    case KindCrossed:
        return &tsettings::SaveSX;
    case KindParallel:
        return &tsettings::SaveSP;
    case KindAnaglyph:
        return &tsettings::SaveAna;
    case KindOverUnder:
        return &tsettings::SaveSV;
    case KindDouble:
        return &tsettings::SaveBi;
    case KindLeft:
        return &tsettings::SaveL;
    case KindRight:
        return &tsettings::SaveR;
    case KindParams:
        return &tsettings::SavePrm;
    case KindMpo:
        return &tsettings::SaveMPO;
    case KindHsbs:
        return &tsettings::SaveHSBS;
    case KindHou:
        return &tsettings::SaveHOU;
    default:
        return nullptr;
    }
}

// Copies the settings into editable fields; nothing is resolved or checked here, and kinds without
// fields keep their defaults.
tnamingfields NamingFieldsFromSettings(const tsettings& settings, const tviewpair& pair) {
    tnamingfields f;
    // As the save dialog shows its current values: the forced base folder, or
    // the left picture's own folder, or the current directory.
    if (settings.ForceRepBase)
        f.RepBase = settings.DirBase;
    else if (!pair.ImgLeft.filename.isEmpty())
        f.RepBase = FileFolder(pair.ImgLeft.filename);
    else
        f.RepBase = QDir::currentPath();
    f.Rename = settings.ForceFileName;
    f.FileName = settings.DirFileName;
    f.Jpeg = settings.SaveJpeg;
    f.LeftFile = pair.ImgLeft.filename;
    f.RightFile = pair.ImgRight.filename;
    for (int kind = 0; kind < kOutputKindCount; ++kind) {
        if (!KindHasOutputFields(kind)) continue;
        f.Folder[kind] = settings.*KindFolderSetting(kind);
        f.Suffix[kind] = settings.*KindSuffixSetting(kind);
        f.Ticked[kind] = settings.*KindTickSetting(kind);
    }
    return f;
}

// Pointer to the kind's folder member; nullptr for a kind it does not list.
QString tsettings::*KindFolderSetting(int kind) {
    switch (kind) {
    case KindCrossed:
        return &tsettings::DirSX;
    case KindParallel:
        return &tsettings::DirSP;
    case KindAnaglyph:
        return &tsettings::DirAna;
    case KindOverUnder:
        return &tsettings::DirSV;
    case KindDouble:
        return &tsettings::DirBi;
    case KindLeft:
        return &tsettings::DirL;
    case KindRight:
        return &tsettings::DirR;
    case KindParams:
        return &tsettings::DirPrm;
    case KindMpo:
        return &tsettings::DirMPO;
    case KindHsbs:
        return &tsettings::DirHSBS;
    case KindHou:
        return &tsettings::DirHOU;
    default:
        return nullptr;
    }
}

// One line per ticked kind: folder and file name, or the name alone for an empty folder, then the
// missing-folder mark line when the folder does not exist, which is always the case for an empty
// folder. BuildFileName also updates fields.FileName on each call.
QStringList OutputNameList(tnamingfields& fields) {
    QStringList lines;
    // The added kinds come after the parameter file, the last of the list.
    std::vector<int> order(NameListOrder.begin(), NameListOrder.end());
    order.insert(order.end(), std::begin(kExtraOutputKinds), std::end(kExtraOutputKinds));
    for (const int kind : order) {
        if (!fields.Ticked[kind]) continue;
        const QString ext = kind == KindParams ? QStringLiteral(".prm") : QString();
        const QString name = BuildFileName(fields.Suffix[kind], ext, kind, fields);
        const QString folder = ResolveFolder(fields.RepBase, fields.Folder[kind], fields.LeftFile);
        lines << (folder.isEmpty() ? name : WithTrailingDelimiter(folder) + name);
        if (!DirExists(folder)) lines << QString::fromUtf8(MissingDirMark);
    }
    return lines;
}

// Resets the name to the default from both pictures, with "3d" when that is blank, and turns
// renaming off, so BuildFileName uses the default again.
void DefaultFileNameField(tnamingfields& fields) {
    fields.FileName = DefaultBaseName(fields.LeftFile, fields.RightFile);
    if (fields.FileName.trimmed().isEmpty()) fields.FileName = QStringLiteral("3d");
    fields.Rename = false;
}

// Rewrites the folder of each listed kind relative to RepBase where it lies inside it; other
// folders stay absolute, only normalised.
void MakeFoldersRelative(tnamingfields& fields) {
    for (const int kind : NameListOrder)
        fields.Folder[kind] = MakeRelativeFolder(fields.Folder[kind], fields.RepBase);
    for (const int kind : kExtraOutputKinds)
        fields.Folder[kind] = MakeRelativeFolder(fields.Folder[kind], fields.RepBase);
}

QString NormalizeFolder(const QString& text) {
    const QString f = StripLeading(StripTrailing(text, IsJunkTail), IsJunkLead);
    return NativePath(f) + Separator();
}

// Example: base "C:\photos" and folder "C:\photos\out" give ".\out" plus separator; a blank folder
// becomes the base itself and gives ".\". The prefix comparison follows PathCase, so on Windows
// "c:\PHOTOS" matches too.
QString MakeRelativeFolder(const QString& folder, const QString& base) {
    const QString b = NormalizeFolder(base);
    QString f = folder;
    while (!f.isEmpty() && f.front() <= u' ') f.remove(0, 1);
    while (!f.isEmpty() && f.back() <= u' ') f.chop(1);
    if (f.isEmpty()) f = b;
    // A folder already starting ".\" or "./" is returned as it is, since NormalizeFolder would
    // strip its dot.
    if (f.size() >= 2 && f[0] == u'.' && IsDelimiter(f[1])) return f;
    f = NormalizeFolder(f);
    if (!f.startsWith(b, PathCase)) return f;
    QString rest = NormalizeFolder(f.mid(b.size()));
    while (!rest.isEmpty() && IsDelimiter(rest.front())) rest.remove(0, 1);
    return u'.' + Separator() + rest;
}

// "C:..." gives "C:". Otherwise it climbs from the path to the nearest existing folder, stopping
// when a parent equals itself, and returns that volume's root; empty when no volume is found.
QString DriveOf(const QString& path) {
    if (path.size() >= 2 && path[1] == u':' && path[0].isLetter()) return path.left(2);
    // The mount point of the nearest folder that exists.
    QFileInfo info(path.isEmpty() ? QDir::currentPath() : NativePath(path));
    QString at = info.absoluteFilePath();
    while (!at.isEmpty() && !QFileInfo::exists(at)) {
        const QString up = QFileInfo(at).absolutePath();
        if (up == at) break;
        at = up;
    }
    const QStorageInfo storage(at);
    return storage.isValid() ? QDir::toNativeSeparators(storage.rootPath()) : QString();
}

// Integer megabytes and percent, truncated: 500 GiB total and 125 GiB free give 512000, 128000 and
// 25. A volume under 1 MiB shows 0 percent instead of dividing by zero.
QString FormatDiskSpace(const QString& drive, qint64 totalBytes, qint64 availableBytes) {
    const qint64 totalMo = totalBytes / 1024 / 1024;
    const qint64 freeMo = availableBytes / 1024 / 1024;
    const qint64 pct = totalMo == 0 ? 0 : freeMo * 100 / totalMo;
    return FreeText("DiskSpace")
        .arg(drive, QString::number(totalMo), QString::number(freeMo), QString::number(pct));
}

// A missing folder shows the new-folder text, and a volume that is not ready or has negative sizes
// shows the no-info text, before any figure is formatted.
QString DiskSpaceText(const QString& folder) {
    const QString path = folder.isEmpty() ? CurrentFolder() : NativePath(folder);
    if (!DirExists(path)) return QString::fromUtf8(NewDirectoryText);
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady() || storage.bytesTotal() < 0 ||
        storage.bytesAvailable() < 0)
        return QString::fromUtf8(NoDiskInfoText);
    return FormatDiskSpace(DriveOf(path), storage.bytesTotal(), storage.bytesAvailable());
}

// 0 for a missing path, a folder or a file that cannot be opened, the same as for an empty file.
qint64 FileSizeBytes(const QString& path) {
    if (!QFileInfo(path).isFile()) return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return file.size();
}
