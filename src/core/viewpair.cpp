// Caption text of the pair on screen.
#include "core/viewpair.h"

#include "core/freetexts.h"
#include "core/paths.h"

const char* const NoPictureText = "Aucun Fichier Image Chargé";

QString PairCaption(const tviewpair& pair, const tkindnames& kindNames) {
    const QString kind = KindNameIn(kindNames, pair.StereoType);
    // The empty picture's description is shown in the interface's language.
    const QString info =
        pair.ImageInfo == QString::fromUtf8(NoPictureText) ? FreeText("NoPicture") : pair.ImageInfo;
    return QStringLiteral("%1 - %2 : %3 - %4 - %5 - %6")
        .arg(QStringLiteral("Orvanel-3D"), QStringLiteral(ORVANEL_VERSION), kind,
             FileNamePart(pair.ImgLeft.filename), FileNamePart(pair.ImgRight.filename), info);
}
