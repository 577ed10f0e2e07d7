// Colour profiles through lcms2: checks, the transform of a view's pixels.
#include "input/colourprofile.h"

#include "core/timg.h"

#include <QColorSpace>

#include <lcms2.h>

#include <memory>

namespace {

struct tprofileclose {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using tprofile = std::unique_ptr<void, tprofileclose>;

struct ttransformdelete {
    void operator()(void* t) const { cmsDeleteTransform(t); }
};

// Every lcms2 call here runs in a context of its own that keeps quiet: a
// damaged profile is said by the caller, once.
cmsContext QuietContext() {
    static cmsContext context = [] {
        cmsContext c = cmsCreateContext(nullptr, nullptr);
        cmsSetLogErrorHandlerTHR(c, [](cmsContext, cmsUInt32Number, const char*) {});
        return c;
    }();
    return context;
}

// The profile of `icc`, sRGB for none; null when lcms2 cannot read it.
tprofile OpenProfile(const QByteArray& icc) {
    if (icc.isEmpty()) return tprofile(cmsCreate_sRGBProfileTHR(QuietContext()));
    return tprofile(
        cmsOpenProfileFromMemTHR(QuietContext(), icc.constData(), cmsUInt32Number(icc.size())));
}

} // namespace

bool UsableIccProfile(const QByteArray& icc, QString* problem) {
    const tprofile profile = icc.isEmpty() ? tprofile() : OpenProfile(icc);
    QString why;
    if (!profile)
        why = QStringLiteral("profil ICC illisible");
    else if (cmsGetColorSpace(profile.get()) != cmsSigRgbData)
        why = QStringLiteral("profil ICC d'un autre espace que RVB");
    else if (!cmsIsIntentSupported(profile.get(), INTENT_PERCEPTUAL, LCMS_USED_AS_INPUT))
        why = QStringLiteral("profil ICC inutilisable");
    if (problem) *problem = why;
    return why.isEmpty();
}

void AttachIccProfile(QImage& picture, const QByteArray& icc, QString* problem) {
    if (problem) problem->clear();
    if (icc.isEmpty() || picture.isNull()) return;
    // The profile of a grey or CMYK file no longer describes the RGB
    // picture decoded from it: no profile, nothing to say.
    const tprofile profile = OpenProfile(icc);
    if (profile && cmsGetColorSpace(profile.get()) != cmsSigRgbData) return;
    QString why;
    if (UsableIccProfile(icc, &why)) {
        const QColorSpace space = QColorSpace::fromIccProfile(icc);
        if (space.isValid()) {
            picture.setColorSpace(space);
            return;
        }
        why = QStringLiteral("profil ICC non pris en charge");
    }
    if (problem) *problem = why;
}

QByteArray PictureIccProfile(const QImage& picture) {
    const QColorSpace space = picture.colorSpace();
    return space.isValid() ? space.iccProfile() : QByteArray();
}

bool ConvertColours(QImage& picture, const QByteArray& from, const QByteArray& to) {
    if (picture.isNull() || picture.depth() != 32) return false;
    const tprofile in = OpenProfile(from), out = OpenProfile(to);
    if (!in || !out) return false;
    const std::unique_ptr<void, ttransformdelete> transform(cmsCreateTransformTHR(
        QuietContext(), in.get(), TYPE_BGRA_8, out.get(), TYPE_BGRA_8, INTENT_PERCEPTUAL, 0));
    if (!transform) return false;
    // Row by row in place: the alpha bytes are left as they are.
    const int w = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        uchar* row = picture.scanLine(y);
        cmsDoTransform(transform.get(), row, row, cmsUInt32Number(w));
    }
    return true;
}

void MatchRightViewColours(const timg& left, timg& right) {
    if (right.bitmap.isNull() || right.icc == left.icc) return;
    ConvertColours(right.bitmap, right.icc, left.icc);
    right.icc = left.icc;
}
