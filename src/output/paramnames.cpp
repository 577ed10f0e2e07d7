// The parameter file's default name from the save fields, and the commands
// that use it.
#include "output/paramnames.h"

#include "core/settings.h"
#include "output/naming.h"

// Returns ParamFilePath's path, or "current.prm" when no folder could be obtained or the path is
// blank; the host is told the chosen path either way.
QString DefaultParamName(tnamingfields& fields, const tsettings& settings,
                         tfolderquestions& questions, tparamhost& host) {
    QString path;
    // ParamFilePath may create the folder, asking first when AskBeforeCreateDir is set.
    if (!ParamFilePath(fields, settings.AskBeforeCreateDir, questions, path) ||
        path.trimmed().isEmpty())
        path = QStringLiteral("current.prm");
    host.ParamFileNamed(path);
    return path;
}

bool SaveParams(const tviewpair& pair, tnamingfields& fields, tparamhost& host, tsettings& settings,
                tfolderquestions& questions) {
    return WriteParams(pair, DefaultParamName(fields, settings, questions, host), true, host,
                       settings);
}

tparamread OpenParamsDialog(tviewpair& pair, bool withImages, tnamingfields& fields,
                            tparamhost& host, tsettings& settings, tfolderquestions& questions) {
    const QString proposed = DefaultParamName(fields, settings, questions, host);
    const QString chosen = host.AskOpenParamName(settings.OpenDirPrm, proposed);
    // An empty name means the dialog was cancelled; nothing is read.
    if (chosen.isEmpty()) return tparamread::Refused;
    // Kept before reading, so the next dialog starts in this folder even if ReadParams fails.
    settings.OpenDirPrm = ParamFileFolder(chosen);
    return ReadParams(pair, chosen, withImages, host, settings);
}
