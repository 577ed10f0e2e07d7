// The run-time texts of the interface and their built-in French.
#include "core/freetexts.h"

#include <QRegularExpression>

#include <map>

namespace {

// One row of the table: a lookup key, its built-in French text and, only for the texts the
// command-line program shares, an English one. Rows written with two initializers leave english
// null, and UseCommandLineEnglish passes them over.
struct tfreetext {
    // Always read as Latin-1 when it becomes a QString. It is the key of the map in current() and
    // the name FreeText, SetFreeText and FreeTextBuiltIn are called with, so keys must stay plain
    // ASCII-range letters.
    const char* key;
    // UTF-8 text with accented letters and the non-breaking spaces around «Zoom», decoded with
    // fromUtf8. It is what FreeText returns until the text is replaced, and it is the reference
    // whose "%n" markers any replacement must match.
    const char* french;
    // What the command-line program says instead, for the texts it shares.
    const char* english = nullptr;
};

// Numbers and names go in through "%1", "%2"...: a translation must carry
// the same ones, so no number can go astray.
const tfreetext kTexts[] = {
    {"ViewLeft", "Vue Gauche", "left view"},
    {"ViewRight", "Vue Droite", "right view"},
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
    {"AutoWindowStart", "3 -Taille de la fenêtre auto: 0 * 0"},
    // The stereo kinds by code, and the titles of their open dialogs.
    {"KindName0", "Image Simple"},
    {"KindName1", "Couple d'Images Séparées "},
    {"KindName2", "Stéréo Croisée"},
    {"KindName3", "Stéréo Parallèle"},
    {"KindName4", "Anaglyphe"},
    {"KindName5", "Stéréo Verticale"},
    {"KindName6", "Double Stéréo"},
    {"KindName7", "Vue Gauche"},
    {"KindName8", "Vue Droite"},
    {"KindName10", "Fichier Paramètres de Calage"},
    {"KindNameMpo", "MPO (appareils 3D)"},
    {"KindNameHsbs", "Côte à Côte Demi-Largeur"},
    {"KindNameHou", "Dessus-Dessous Demi-Hauteur"},
    {"OpenTitle0", "Ouvrir : Image"},
    {"OpenTitle1", "Ouvrir : Vue Gauche (et Vue Droite)"},
    {"OpenTitle2", "Ouvrir : Stéréo Croisée"},
    {"OpenTitle3", "Ouvrir : Stéréo Parallèle"},
    {"OpenTitle4", "Ouvrir : Anaglyphe"},
    {"OpenTitle5", "Ouvrir : Stéréo Verticale"},
    {"OpenTitle6", "Ouvrir : Stéréo Double (GDG)"},
    {"OpenTitle7", "Ouvrir : Vue Gauche"},
    {"OpenTitle8", "Ouvrir : Vue Droite"},
    {"OpenTitle10", "Ouvrir : Fichier de Paramètres"},
    {"SaveKindTitle", "Enregistrer %1"},
    {"ReadParamsTitle", "Lire les Paramètres de Rotation"},
    {"SaveParamsTitle", "Enregistrer les Paramètres de Rotation"},
    // The descriptions of the file dialogs' filters, longest first.
    // The perspective by four points; the command line's step "rectangle"
    // says the same in English.
    {"RectangleNeedsPoints",
     "Perspective par 4 points : placez les quatre paires C, A1, A2 et A3 sur les quatre coins "
     "d'un rectangle vu dans les deux vues (un cadre, une fenêtre, la face d'une boîte), dans "
     "l'ordre que vous voulez, chaque paire sur le même coin dans les deux vues. Paires posées "
     "dans les deux vues : %1 sur 4.",
     "rectangle: place the four pairs C, A1, A2 and A3 on the corners of a rectangle seen in "
     "both views; pairs placed in both views: %1 of 4"},
    {"RectangleNotFinite", "Perspective par 4 points : les points de la %1 ne sont pas valides.",
     "rectangle: the points of the %1 are not valid"},
    {"RectangleCollinear",
     "Perspective par 4 points : dans la %1, trois des quatre points sont alignés ou deux sont "
     "confondus. Placez-les sur les quatre coins du rectangle.",
     "rectangle: in the %1, three of the four points stand on one line or two coincide"},
    {"RectangleNotConvex",
     "Perspective par 4 points : dans la %1, un point est à l'intérieur du triangle des trois "
     "autres. Placez-les sur les quatre coins du rectangle.",
     "rectangle: in the %1, one point lies inside the triangle of the other three"},
    {"RectangleTooSteep",
     "Perspective par 4 points : dans la %1, le rectangle est vu de biais à plus de %2°. "
     "Choisissez un rectangle vu plus de face.",
     "rectangle: in the %1, the rectangle is seen at more than %2° from the side"},
    {"RectangleShareTooLarge",
     "Perspective par 4 points : la correction trouvée (%1°) dépasse la limite de %2°. Vérifiez "
     "que chaque paire marque le même coin dans les deux vues.",
     "rectangle: the correction found (%1°) exceeds the limit of %2°; does each pair mark the "
     "same corner in both views?"},
    {"RectangleResult",
     "Perspective par 4 points : trapèze %1°/%2°, grandissement %3 (rectangle de face : "
     "gauche %4°/%5°, droite %6°/%7°)",
     "rectangle: keystone %1°/%2°, magnification %3 (rectangle facing: left %4°/%5°, right "
     "%6°/%7°)"},
    {"FilterAllPictures", "Toutes les Images"},
    {"FilterAllFiles", "Tous les Fichiers"},
    {"FilterAllFilesShort", "Tous Fichiers"},
    {"FilterBitmaps", "Bitmaps Windows"},
    {"FilterMetafiles", "Métafichiers"},
    {"FilterIcons", "Icônes"},
    {"FilterPictures", "Images"},
    {"FilterList", "Liste"},
    {"FilterLanguages", "Langues"},
    {"PointName0", "courant"},
    {"PointName4", "reserve"},
    {"PointName13", "reserve"},
    {"PointsTableName", "Nom"},
    {"StatusView", "Vue:"},
    {"RgbInfo", "RVB ="},
    {"PictureHeight", "Hauteur Image: %1"},
    {"WindowDistance", "%1 Pixels soit %2 °/o de la largeur de l'image"},
    {"NoPicture", "Aucun Fichier Image Chargé"},
    {"PreviewPreparing", "Préparation de l'image en cours..."},
    {"ChooseFolder", "Sélectionnez un Répertoire"},
    {"ChooseDisk", "Choisir un Disque"},
    {"PreviewEmpty", "Image vide!"},
    {"DiskSpace", "%1 - Espace: %2 Mo / Libre: %3 Mo  soit %4 %"},
    {"HelpTitle", "Aide"},
    {"HelpMissing", "Fichier d'aide introuvable\n%1"},
    {"HelpInvisible", "Fichier d'aide invisible\n%1"},
    // The list, the slideshow and the batch.
    {"ListCaption", "Liste:%1"},
    {"ListCounts", "Gauche : %1   Droite : %2"},
    {"ListKindQuestion", "Type de Fichiers Stéréo:"},
    {"ListMessageCaption", "Liste"},
    {"SlideshowCaption", "Diaporama"},
    {"EndOfList", "Fin de Liste"},
    {"BatchDone", "Fini - %1 images traitées"},
    {"BatchStopped", "Stoppé - %1 images traitées / %2 prévues"},
    {"BatchWarning", "Initialisez ou Vérifiez les options de Diaporama et de Sauvegarde avant de "
                     "Lancer cette Fonction"},
    {"BatchWarningCaption", "Batch de Sauvegarde"},
    {"BatchSaverMissing",
     "Traitement par lots impossible : la fenêtre de sauvegarde n'est pas disponible"},
    {"RedirectLeftTitle", "Choisir Répertoire des Vues Gauches"},
    {"RedirectRightTitle", "Choisir Répertoire des Vues Droites"},
    // The pair sorter.
    {"SorterLeftFolder", "Choisissez le Répertoire Gauche"},
    {"SorterRightFolder", "Choisissez le Répertoire Droit"},
    {"SorterLine", "Ligne: %1"},
    {"SorterDelete", "Delete"},
    // Output folders and files.
    {"AskCreateDir", "Voulez-vous créer un nouveau répertoire?"},
    {"CreateFolderCaption", "Création de Dossier"},
    {"CreateFolderPrompt", "Nouveau Dossier:"},
    {"FolderExists", "Le Dossier existe déjà"},
    {"CannotCreateFolder", "Impossible de créer le Dossier: '%1'"},
    {"OverwriteQuestion", "Voulez vous écraser le Fichier %1 ?"},
    {"OverwriteRenameTitle", "%1 Existe : Ok pour Ecraser ou Donner un autre nom ou Annuler"},
    // The language files and their editor.
    {"LngNotApplied", "Fichier langue non appliqué : %1\n%2"},
    {"LngMissing", "le fichier n'existe pas."},
    {"LngNotRegular", "ce n'est pas un fichier ordinaire."},
    {"LngUnreadable", "le fichier ne peut pas être lu."},
    {"LngTooLarge", "le fichier est trop grand pour un fichier langue."},
    {"LngNoSection", "aucune section [ ] : ce n'est pas un fichier langue."},
    {"LngNoWindow", "il ne donne le titre d'aucune fenêtre."},
    {"LngCannotCreateFolder", "Impossible de créer le dossier %1"},
    {"LngCannotWrite", "Impossible d'écrire le fichier langue %1"},
    {"LngBuiltIn", "Français"},
    {"EditCannotRead", "Ce fichier ne peut pas être lu :\n%1"},
    {"EditCannotWrite", "Impossible d'écrire le fichier :\n%1"},
    {"EditFind", "Rechercher"},
    {"EditFindPrompt", "Rechercher :"},
    {"EditNotFound", "Not find!"},
    // Reading pictures.
    {"PictureUnknownType", "Type de Fichier Image Inconnu : %1", "Unknown picture file type: %1"},
    {"PictureTooLarge", "Image trop grande : %1 x %2 pixels", "Picture too large: %1 x %2 pixels"},
    {"OutOfMemory", "Mémoire insuffisante", "Not enough memory"},
    {"OrientationIgnored", "%1\nOrientation EXIF illisible (%2) : image lue telle quelle",
     "%1\nUnreadable EXIF orientation (%2): picture read as stored"},
    {"ColourProfileIgnored", "%1\n%2 : couleurs lues telles quelles",
     "%1\n%2: colours read as stored"},
    {"OutOfMemoryFor", "Mémoire insuffisante pour une image de %1 x %2 pixels",
     "Not enough memory for a picture of %1 x %2 pixels"},
    {"NoDecoder", "Aucun décodeur disponible pour le format %1", "No decoder for the format %1"},
    {"NoDecoderExt", "Aucun décodeur disponible pour le format .%1",
     "No decoder for the format .%1"},
    {"FileTooLarge", "Fichier trop grand", "File too large"},
    {"PictureEmptyFile", "Image vide", "Empty picture"},
    {"FileEmpty", "Fichier vide", "Empty file"},
    {"UnknownExtension", "Extension de fichier image inconnue (.%1)",
     "Unknown picture file extension (.%1)"},
    {"JpegEmpty", "Fichier JPEG vide", "Empty JPEG file"},
    {"JpegUnreadable", "Fichier JPEG illisible", "Unreadable JPEG file"},
    {"CannotOpen", "Impossible d'ouvrir le fichier", "Cannot open the file"},
    {"MpoEmpty", "Fichier MPO vide", "Empty MPO file"},
    {"MpoUnreadable", "Lecture du fichier MPO impossible", "Cannot read the MPO file"},
    {"MpoNoJpeg", "Fichier MPO illisible : pas d'image JPEG au début",
     "Unreadable MPO file: no JPEG picture at its start"},
    {"MpoNoPicture", "Fichier MPO sans image n° %1 (le fichier n'en contient que %2)",
     "MPO file without picture no. %1 (the file holds only %2)"},
    {"MpoPicture", "Image n° %1 du fichier MPO : %2", "Picture no. %1 of the MPO file: %2"},
    {"BmpDepth", "Profondeur de bitmap non prise en charge : %1 bits",
     "Bitmap depth not supported: %1 bits"},
    {"BmpShort", "Fichier bitmap trop court pour %1 x %2 pixels",
     "Bitmap file too short for %1 x %2 pixels"},
    {"BmpHeader", "En-tête de bitmap invalide", "Invalid bitmap header"},
    {"MagnificationRefused",
     "Correction de grandissement refusée pour %1 :\n%2 x %3 pixels, au-delà de la limite de %4 "
     "pixels",
     "Magnification correction refused for %1:\n%2 x %3 pixels, beyond the limit of %4 pixels"},
    // The magnification step.
    {"FactorNotPositive", "Correction refusée : facteur %1 non positif",
     "Correction refused: factor %1 not positive"},
    {"FactorTooLarge", "Correction refusée : facteur %1, image vide ou trop grande",
     "Correction refused: factor %1, empty or too large picture"},
    // The parameter files.
    {"PictureFoundBeside",
     "Image absente de son emplacement enregistré :\n%1\nlue à côté du fichier de paramètres :\n%2",
     "Picture missing at its stored place:\n%1\nread beside the parameter file:\n%2"},
    {"ParamFileMissing", "Fichier de Paramètres introuvable :\n%1",
     "Parameter file not found:\n%1"},
    {"ParamFileUnreadable", "Fichier de Paramètres illisible :\n%1",
     "Parameter file unreadable:\n%1"},
    {"ParamNameLineBreak",
     "Fichier de Paramètres non écrit : un nom d'image contient un saut de ligne",
     "Parameter file not written: a picture name holds a line break"},
    {"ParamBadDz",
     "Facteur de grandissement invalide (dz=%1) pour la vue [%2] du Fichier de Paramètres :\n%3",
     "Invalid magnification factor (dz=%1) for the view [%2] of the parameter file:\n%3"},
    {"ParamBadKeystone",
     "Correction de perspective invalide pour la vue [%1] du Fichier de Paramètres :\n%2",
     "Invalid perspective correction for the view [%1] of the parameter file:\n%2"},
    {"KeystoneRefused", "Correction de perspective non appliquée (mémoire insuffisante) :\n%1",
     "Perspective correction not applied (not enough memory):\n%1"},
    {"ParamNoSeparator",
     "Séparateur décimal absent du Fichier de Paramètres :\n%1\nLes valeurs de calage n'ont pas "
     "été lues.",
     "No decimal separator in the parameter file:\n%1\nThe alignment values were not read."},
    // The automatic alignment.
    {"AutoNoMatches", "aucune correspondance fiable", "no reliable matches"},
    {"AutoFailed", "auto : %1", "auto: %1"},
    {"AutoViewsChanged", "les vues ont changé pendant la recherche",
     "the views changed while they were matched"},
    {"AutoMatchFault", "les vues n'ont pas pu être comparées : %1",
     "the views could not be matched: %1"},
    {"AutoBadMagnification", "le grandissement %1 ne peut pas être appliqué",
     "the magnification %1 cannot be applied"},
    {"AutoNeedsPictures", "les deux vues doivent contenir une image",
     "both views must hold a picture"},
    {"AutoResultKeystone",
     "auto : %1 correspondances, %2 retenues, rotation %3°, grandissement %4, "
     "trapèze %5°/%6°, résidu vertical RMS %7 px (pire quadrant %8 px)",
     "auto: %1 matches, %2 inliers, rotation %3°, magnification %4, keystone %5°/%6°, "
     "vertical residual RMS %7 px (worst quadrant %8 px)"},
    {"AutoEmptyQuadrants", " ; aucune correspondance : %1", "; no matches: %1"},
    {"QuadrantTopLeft", "en haut à gauche", "top left"},
    {"QuadrantTopRight", "en haut à droite", "top right"},
    {"QuadrantBottomLeft", "en bas à gauche", "bottom left"},
    {"QuadrantBottomRight", "en bas à droite", "bottom right"},
    {"AutoResult",
     "auto : %1 correspondances, %2 retenues, rotation %3°, grandissement %4, "
     "résidu vertical RMS %5 px",
     "auto: %1 matches, %2 inliers, rotation %3°, magnification %4, vertical residual RMS %5 px"},
};

// The texts in force, keyed by Latin-1 key. A function-local static is built on first use from
// kTexts with every French text, so it is ready whenever the first caller arrives, whatever order
// other files' statics are made in. Every function below reads or writes this single map.
std::map<QString, QString>& current() {
    // The lambda runs once, on the first call, and the language makes that one run hold even when
    // two threads make the first call together.
    static std::map<QString, QString> texts = [] {
        std::map<QString, QString> t;
        // A key listed twice in kTexts would keep its later French here, while FreeTextBuiltIn,
        // which stops at the first match, would return the earlier one.
        for (const tfreetext& f : kTexts)
            t[QString::fromLatin1(f.key)] = QString::fromUtf8(f.french);
        return t;
    }();
    return texts;
}

} // namespace

// An unknown key comes back as the key itself rather than as an empty string, so whatever shows it
// makes the miss visible: FreeText("NoPicture") gives "Aucun Fichier Image Chargé", while a key
// absent from kTexts gives its own letters.
QString FreeText(const char* key) {
    // Both calls to current() return the same static map, so comparing the iterator with its end
    // is valid.
    const auto it = current().find(QString::fromLatin1(key));
    return it == current().end() ? QString::fromLatin1(key) : it->second;
}

// The key goes through toLatin1, which turns characters outside Latin-1 into '?'. Such a key can
// never match, and it comes back with those question marks.
QString FreeText(const QString& key) {
    return FreeText(key.toLatin1().constData());
}

// Translates the descriptions of a filter written as "description|pattern|description|pattern". A
// description equal to a built-in French filter name, or starting with one followed by a space or
// '(', has that name replaced by the current text and keeps the rest. For example, "Images
// (*.jpg)|*.jpg" becomes FreeText("FilterPictures") + " (*.jpg)", then "|*.jpg".
QString FilterInLanguage(const QString& pipeFilter) {
    // The first key whose French matches wins. A name that another name begins with, followed by a
    // space, must therefore come after that longer name in this list.
    static const char* const keys[] = {
        "FilterAllPictures", "FilterAllFiles",  "FilterAllFilesShort",
        "FilterBitmaps",     "FilterMetafiles", "FilterIcons",
        "FilterPictures",    "FilterList",      "FilterLanguages"};
    QStringList parts = pipeFilter.split(u'|');
    // Descriptions stand at the even places, patterns at the odd ones.
    for (int i = 0; i < parts.size(); i += 2) {
        for (const char* key : keys) {
            // The match is made against the built-in French, not the current text. Filters written
            // in French in the code are recognised whatever language is loaded, and a description
            // is translated only while it still begins with the French name.
            const QString french = FreeTextBuiltIn(QString::fromLatin1(key));
            const QString& d = parts[i];
            // The space-or-parenthesis test stops a name from matching the start of a longer word:
            // "Images" matches "Images (*.png)" and "Images(*.png)" but not "ImagesX (*.png)".
            if (d != french && !d.startsWith(french + u' ') && !d.startsWith(french + u'('))
                continue;
            // mid(french.size()) keeps whatever followed the French name, such as the bracketed
            // pattern list, exactly as it was.
            parts[i] = FreeText(key) + d.mid(french.size());
            break;
        }
    }
    // Rejoining with '|' gives back as many fields as were split, so every pattern keeps its
    // place. An empty filter splits into one empty part and comes back empty.
    return parts.join(u'|');
}

// One key per row, in table order, not in the map's sorted order.
QStringList FreeTextKeys() {
    QStringList keys;
    for (const tfreetext& f : kTexts) keys << QString::fromLatin1(f.key);
    return keys;
}

// The French compiled in, unaffected by SetFreeText or UseCommandLineEnglish. An unknown key gives
// a null QString. Each call scans kTexts from the start, and FilterInLanguage makes up to nine
// such calls per description.
QString FreeTextBuiltIn(const QString& key) {
    for (const tfreetext& f : kTexts)
        if (key == QLatin1String(f.key)) return QString::fromUtf8(f.french);
    return QString();
}

// Collects the markers "%1" to "%99", every occurrence kept, sorted as strings. "%1 Pixels soit %2
// °/o" gives "%1", "%2". "%0" is not a marker, and "%123" yields "%12", because the pattern takes
// at most two digits.
QStringList FreeTextPlaceholders(const QString& text) {
    static const QRegularExpression marker(QStringLiteral("%([1-9][0-9]?)"));
    QStringList found;
    // globalMatch walks the matches left to right without overlap, and captured(0) is the whole
    // marker, '%' included.
    for (auto it = marker.globalMatch(text); it.hasNext();) found << it.next().captured(0);
    // Sorting lets a translation place its numbers in another order, "%2 … %1", and still compare
    // equal. Because duplicates are kept, a text using "%1" twice needs a translation that uses it
    // twice.
    found.sort();
    return found;
}

// Three cases leave the current text in place: a key not in the table, an empty text, and a text
// whose markers differ from the built-in French. For "PictureHeight" ("Hauteur Image: %1"),
// "Height: %1" is taken, while "Height" and "Height: %2" are refused.
void SetFreeText(const QString& key, const QString& text) {
    const auto it = current().find(key);
    if (it == current().end() || text.isEmpty()) return;
    // The check is always against the French compiled in, not the text in force, so a second
    // replacement meets the same test as the first.
    if (FreeTextPlaceholders(text) != FreeTextPlaceholders(FreeTextBuiltIn(key))) return;
    it->second = text;
}

// Every row is put back to its French, undoing both SetFreeText and UseCommandLineEnglish. No
// other key can be in the map, because SetFreeText refuses keys absent from the table.
void ResetFreeTexts() {
    for (const tfreetext& f : kTexts)
        current()[QString::fromLatin1(f.key)] = QString::fromUtf8(f.french);
}

// Only the rows that carry an English text switch to it. Every other row keeps whatever it holds,
// French or a text set earlier. These English texts are written straight into the map, without
// SetFreeText's marker check.
void UseCommandLineEnglish() {
    for (const tfreetext& f : kTexts)
        if (f.english) current()[QString::fromLatin1(f.key)] = QString::fromUtf8(f.english);
}
