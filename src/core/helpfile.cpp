// Help page lookup beside the program and its two warnings.
#include "core/helpfile.h"

#include "core/freetexts.h"

#include "core/paths.h"

#include <QFileInfo>

const char* const HelpMainPage = "aide\\orvanel.html";
const char* const HelpThreePoints = "aide\\3points.html";
const char* const HelpQuestions = "aide\\faq.html";

// Inserts the language folder before the file name, e.g. "aide\orvanel.html" with "en" gives
// "aide\en\orvanel.html"; a name with no backslash gets "en\" in front. It falls back to the plain
// name unless that file exists beside the program.
QString LocalizedHelpName(const QString& programFolder, const QString& name,
                          const QString& language) {
    if (language.isEmpty() || language == QLatin1String("fr")) return name;
    QString local = name;
    local.replace(u'/', u'\\');
    const int cut = local.lastIndexOf(u'\\');
    local.insert(cut + 1, language + u'\\');
    const QFileInfo info(NativePath(WithTrailingDelimiter(programFolder) + local));
    return info.isFile() ? local : name;
}

thelpresult OpenHelpFile(const QString& programFolder, const QString& name, const thelpopener& open,
                         const thelpwarning& warn) {
    const QString path = NativePath(WithTrailingDelimiter(programFolder) + name);
    const QFileInfo info(path);
    // A folder with the page's name counts as missing too; both warnings get the full native path.
    if (!info.exists() || !info.isFile()) {
        warn(FreeText("HelpMissing").arg(path));
        return thelpresult::Missing;
    }
    // The opener decides success; a false return yields NotOpened rather than Missing.
    if (!open(path)) {
        warn(FreeText("HelpInvisible").arg(path));
        return thelpresult::NotOpened;
    }
    return thelpresult::Opened;
}
