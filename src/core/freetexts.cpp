// The run-time texts of the interface and their built-in French.
#include "core/freetexts.h"

#include <map>

namespace {

struct tfreetext {
    const char* key;
    const char* french;
};

// Only words: the numbers around them are formatted by the code, so a
// translation can never carry a format a number would be read into.
const tfreetext kTexts[] = {
    {"ViewLeft", "Vue Gauche"},
    {"ViewRight", "Vue Droite"},
    {"Vision", "Vision"},
    // The vision modes by number, as the display state counts them.
    {"VisionMode0", "Croisée"},
    {"VisionMode1", "Parallèle"},
    {"VisionMode2", "Verticale"},
    {"VisionMode3", "Verticale"},
    {"VisionMode4", "Anaglyphe"},
    {"VisionMode5", "Transparence"},
    {"VisionMode6", "Alternée"},
    {"VisionMode7", "Image"},
    {"AngleInfo", "Angle :"},
    {"ShiftInfo", "Depla :"},
    {"ZoomInfo", "Corr. Zoom :"},
    {"AutoWindow", "Fenêtre Auto:"},
    // How well the pair is aligned: the vertical disparity left between its
    // homologous details, and a magnification difference not yet corrected.
    {"VerticalDisparity", "Disparité verticale :"},
    {"MagnificationGap", "Écart de grandissement entre les vues (distances C-A1) :"},
    {"MagnificationAdvice", "Si C et A1 sont à la même profondeur, corrigez-le sur l'onglet "
                            "«\u00a0Zoom\u00a0» (correction de grandissement, points d1 et "
                            "d2)."},
    // The save dialog's default button while the batch shows it.
    {"BatchStart", "Lancer le traitement par lots"},
    // The pair sorter's "Ok" without a pair to hand on.
    {"SorterNoPairs", "Aucune paire à mettre dans la liste : cochez, dans les deux listes, les "
                      "vues de chaque paire, à la même ligne."},
    // How to name the image program, before the settings file's path.
    {"ImageProgramHow", "Indiquez le programme de traitement d'image dans la section "
                        "[ImageProgram], clé program=, du fichier :"},
};

std::map<QString, QString>& current() {
    static std::map<QString, QString> texts = [] {
        std::map<QString, QString> t;
        for (const tfreetext& f : kTexts)
            t[QString::fromLatin1(f.key)] = QString::fromUtf8(f.french);
        return t;
    }();
    return texts;
}

} // namespace

QString FreeText(const char* key) {
    const auto it = current().find(QString::fromLatin1(key));
    return it == current().end() ? QString::fromLatin1(key) : it->second;
}

QStringList FreeTextKeys() {
    QStringList keys;
    for (const tfreetext& f : kTexts) keys << QString::fromLatin1(f.key);
    return keys;
}

QString FreeTextBuiltIn(const QString& key) {
    for (const tfreetext& f : kTexts)
        if (key == QLatin1String(f.key)) return QString::fromUtf8(f.french);
    return QString();
}

void SetFreeText(const QString& key, const QString& text) {
    const auto it = current().find(key);
    if (it != current().end() && !text.isEmpty()) it->second = text;
}

void ResetFreeTexts() {
    for (const tfreetext& f : kTexts)
        current()[QString::fromLatin1(f.key)] = QString::fromUtf8(f.french);
}
