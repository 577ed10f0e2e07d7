// Language files: folders, names, the free strings, reading and writing.
#include "lng/lngfile.h"

#include "core/freetexts.h"
#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

// Filled by ReadLngStrings and written by WriteLngStrings through the kStringKeys table.
tlngstrings LngStrings;

namespace {

const QString kExt = QStringLiteral(".lng");

// Ties a section and key of the file to one member of tlngstrings through a pointer to member, so
// one table serves both reading and writing.
struct tstringkey {
    const char* section;
    const char* key;
    QString tlngstrings::*value;
};

const tstringkey kStringKeys[] = {
    {"Strings", "lngemptyimgname", &tlngstrings::emptyimgname},
    {"Strings", "lngClipBoardImgName", &tlngstrings::ClipBoardImgName},
    {"Messages", "lngquit", &tlngstrings::quit},
    {"Lng", "lngListFilter", &tlngstrings::ListFilter},
    {"Lng", "lngFilter", &tlngstrings::Filter},
    {"Lng", "lngSaveLng", &tlngstrings::SaveLng},
    {"Lng", "lngOpenLng", &tlngstrings::OpenLng},
    {"Lng", "lngEdit", &tlngstrings::Edit},
    {"Lng", "lngSaveEdit", &tlngstrings::SaveEdit},
};

QString inFolder(const QString& folder, const QString& file) {
    return QDir(folder).filePath(file);
}

} // namespace

QString UserLngFolder() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored. With HOME=/home/u the result is
    // /home/u/.local/share/kvtq/lng, and it is empty when HOME is unset as well.
    if (data.isEmpty() || QDir::isRelativePath(data)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty()) return QString();
        data = home + QStringLiteral("/.local/share");
    }
    return QDir::cleanPath(data + QStringLiteral("/kvtq/lng"));
}

tlngfolders DefaultLngFolders() {
    tlngfolders f;
    // Without an application object the program folder stays empty, and the lookups then use only
    // the user folder.
    if (QCoreApplication::instance())
        f.program = QDir(ProgramDataFolder()).filePath(QStringLiteral("lng"));
    f.user = UserLngFolder();
    return f;
}

QString CurrentLngPath(const tlngfolders& folders) {
    return inFolder(folders.user, QStringLiteral("current") + kExt);
}

QString NewLngPath(const tlngfolders& folders) {
    return inFolder(folders.user, QStringLiteral("new") + kExt);
}

// Example: a name such as C:\lng\English.ini becomes English.lng, looked for first in the user
// folder and then in the program folder; when it is in neither, the user-folder path is returned
// even though it is missing.
QString LngFilePath(const tlngfolders& folders, const QString& name) {
    // Names from old settings files may carry either delimiter.
    QString file = name;
    file.replace(u'\\', u'/');
    file = file.mid(file.lastIndexOf(u'/') + 1);
    if (file.isEmpty()) return CurrentLngPath(folders);
    const int dot = file.lastIndexOf(u'.');
    // A dot at position 0 is kept, so a name starting with a dot is not cut down to nothing.
    if (dot > 0) file.truncate(dot);
    file += kExt;
    const QString user = inFolder(folders.user, file);
    if (QFileInfo(user).isFile()) return user;
    const QString program = inFolder(folders.program, file);
    if (!folders.program.isEmpty() && QFileInfo(program).isFile()) return program;
    return user;
}

QStringList ListLanguageFiles(const tlngfolders& folders) {
    QStringList names;
    for (const QString& folder : {folders.program, folders.user}) {
        if (folder.isEmpty()) continue;
        const QDir dir(folder);
        const auto files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo& f : files)
            if (f.fileName().endsWith(kExt, Qt::CaseInsensitive)) names << f.fileName();
    }
    // std::unique drops only adjacent duplicates, so the case-insensitive sort must come first; a
    // name present in both folders, in any case, is then listed once.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    auto same = [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) == 0;
    };
    names.erase(std::unique(names.begin(), names.end(), same), names.end());
    return names;
}

void WriteLngStrings(tinifile& ini, const tlngstrings& strings) {
    for (const tstringkey& k : kStringKeys)
        ini.WriteString(QLatin1String(k.section), QLatin1String(k.key), strings.*(k.value));
    // A line break of a text is written "\n", as a line holds one value.
    for (const QString& key : FreeTextKeys())
        ini.WriteString(QStringLiteral("Texts"), key,
                        FreeText(key).replace(u'\n', QStringLiteral("\\n")));
}

void ReadLngStrings(const tinifile& ini, tlngstrings& strings) {
    for (const tstringkey& k : kStringKeys) {
        const QString v = ini.ReadString(QLatin1String(k.section), QLatin1String(k.key), QString());
        // An empty or missing value keeps the member's current text, but the free texts below are
        // passed to SetFreeText even when empty.
        if (!v.isEmpty()) strings.*(k.value) = v;
    }
    for (const QString& key : FreeTextKeys())
        SetFreeText(key, ini.ReadString(QStringLiteral("Texts"), key, QString())
                             .replace(QStringLiteral("\\n"), QStringLiteral("\n")));
    const QString lang =
        ini.ReadString(QStringLiteral("File"), QStringLiteral("Language"), QString());
    // " French " is stored as "french"; a blank value keeps the previous language.
    if (!lang.trimmed().isEmpty()) strings.Language = lang.trimmed().toLower();
}

bool ReadLanguageFile(const QString& path, tinifile& ini, QString* message) {
    // Every failure clears ini and builds the message from LngNotApplied, the path and the cause.
    auto fail = [&](const QString& cause) {
        ini.Clear();
        if (message) *message = FreeText("LngNotApplied").arg(path, cause);
        return false;
    };
    switch (ini.Load(path)) {
    case tiniload::Missing:
        return fail(FreeText("LngMissing"));
    case tiniload::NotRegular:
        return fail(FreeText("LngNotRegular"));
    case tiniload::Unreadable:
        return fail(FreeText("LngUnreadable"));
    case tiniload::TooLarge:
        return fail(FreeText("LngTooLarge"));
    case tiniload::Ok:
        break;
    }
    const QStringList sections = ini.Sections();
    const bool named = std::any_of(sections.begin(), sections.end(),
                                   [](const QString& s) { return !s.trimmed().isEmpty(); });
    // A file that loads but has only blank-named sections is refused like a failed load.
    if (!named) return fail(FreeText("LngNoSection"));
    if (message) message->clear();
    return true;
}

bool WriteLanguageFile(const QString& path, const tlngstrings& strings,
                       const std::vector<tlngwindow>& windows, QString* message) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (message) *message = FreeText("LngCannotCreateFolder").arg(folder);
        return false;
    }
    tinifile ini;
    ini.SetFileName(path);
    // File/Name records the path it was written to, and then come the strings and each window in
    // order.
    ini.WriteString(QStringLiteral("File"), QStringLiteral("Name"), path);
    ini.WriteString(QStringLiteral("File"), QStringLiteral("Language"), strings.Language);
    WriteLngStrings(ini, strings);
    for (const tlngwindow& w : windows) WriteLngWindow(ini, w);
    if (!ini.Save()) {
        if (message) *message = FreeText("LngCannotWrite").arg(path);
        return false;
    }
    if (message) message->clear();
    return true;
}
