// Stereo kind vocabulary: names, stems, suffixes, folders, filters, titles.
#include "core/stereokinds.h"

#include "core/freetexts.h"

#include <QStringList>

tkindnames StereoKindNames;

namespace {

// The key of a kind's name among the run-time texts (core/freetexts): the
// transient pair states read as the kinds they lead to. The trailing space
// of the pair's name is part of the text (the caption relies on it).
QString nameKey(int kind) {
    if (kind == 11) kind = 1;
    if (kind == 12) kind = 8;
    return kind == 9 ? QString() : QStringLiteral("KindName%1").arg(kind);
}

struct KindVocabulary {
    const char* stem;
    const char* suffix;
    const char* folder;
    bool opens; // has an open dialog, titled by the run-time text OpenTitle<kind>
};

const std::array<KindVocabulary, kStereoKindCount> kVocabulary = {{
    {"Img", "", "", true},
    {"", "", "", true},
    {"SX", "_X", ".\\x", true},
    {"SP", "_P", ".\\p", true},
    {"Ana", "_A", ".\\ana", true},
    {"SV", "_V", ".\\v", true},
    {"Bi", "_Bi", ".\\bi", true},
    {"L", "_L", ".\\l", true},
    {"R", "_R", ".\\r", true},
    {"", "", "", false},
    {"Prm", "", ".\\prm", true},
    {"", "", "", false},
    {"", "", "", false},
}};

bool validKind(int kind) {
    return kind >= 0 && kind < kStereoKindCount;
}

struct textrakind {
    const char* nameKey;
    const char* stem;
    const char* suffix;
    const char* folder;
};

// The added output kinds, by code from KindMpo on.
const textrakind kExtraKinds[] = {
    {"KindNameMpo", "MPO", "_MPO", ".\\mpo"},
    {"KindNameHsbs", "HSBS", "_HSBS", ".\\hsbs"},
    {"KindNameHou", "HOU", "_HOU", ".\\hou"},
};

const textrakind* extraKind(int kind) {
    return IsExtraOutputKind(kind) ? &kExtraKinds[kind - KindMpo] : nullptr;
}

} // namespace

const char* const PictureSaveFilter =
    "Bitmap(bmp)|*.bmp|JPEG(jpg,jpeg,jps)|*.jpg;*.jpeg;*.jps|Images(bmp,jpg,jpeg,jps)|*.bmp;*."
    "jpg;*.jpeg;*.jps|Tous les Fichiers *.*|*.*";
const char* const ParamFileFilter = "Params *.prm|*.prm|All Files *.*|*.*";

void InitStereoKinds() {
    for (int i = 0; i < kStereoKindCount; ++i) {
        const QString key = nameKey(i);
        StereoKindNames[i] = key.isEmpty() ? QString() : FreeText(key);
    }
}

QString KindNameIn(const tkindnames& names, int kind) {
    return validKind(kind) ? names[kind] : QString();
}

bool IsExtraOutputKind(int kind) {
    return kind >= KindMpo && kind < kOutputKindCount;
}

QString OutputKindName(int kind) {
    if (const textrakind* e = extraKind(kind)) return FreeText(e->nameKey);
    return KindNameIn(StereoKindNames, kind);
}

QString KindStem(int kind) {
    if (const textrakind* e = extraKind(kind)) return QString::fromUtf8(e->stem);
    return validKind(kind) ? QString::fromUtf8(kVocabulary[kind].stem) : QString();
}

QString KindDefaultSuffix(int kind) {
    if (const textrakind* e = extraKind(kind)) return QString::fromUtf8(e->suffix);
    return validKind(kind) ? QString::fromUtf8(kVocabulary[kind].suffix) : QString();
}

QString KindDefaultFolder(int kind) {
    if (const textrakind* e = extraKind(kind)) return QString::fromUtf8(e->folder);
    return validKind(kind) ? QString::fromUtf8(kVocabulary[kind].folder) : QString();
}

QString OpenDialogTitle(int kind) {
    if (!validKind(kind) || !kVocabulary[kind].opens) return QString();
    return FreeText(QStringLiteral("OpenTitle%1").arg(kind));
}

QString PipeFilterToQt(const QString& pipeFilter) {
    // "Caption|*.a;*.b|Caption2|*.c" -> "Caption (*.a *.b);;Caption2 (*.c)"
    const QStringList parts = FilterInLanguage(pipeFilter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return out.join(QStringLiteral(";;"));
}
