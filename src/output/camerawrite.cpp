// JPEG and MPO outputs with EXIF and profile: the headers written by the
// compressor, MPO pictures encoded in memory and joined, written in one go.
#include "output/camerawrite.h"

#include "core/atomicfile.h"
#include "output/exifcopy.h"
#include "output/imagewrite.h"
#include "output/jpegbands.h"
#include "output/mpowrite.h"

#include <cerrno>

namespace {

// The pieces go through an atomic file: opened, written in order, then committed; the error text
// comes from the file for opening and committing, from errno for writing.
bool WritePieces(const std::vector<tjpegpiece>& pieces, const QString& path, QString* error,
                 bool replace) {
    tatomicfile file(path, replace);
    if (!file.Open()) {
        if (error) *error = file.ErrorString();
        return false;
    }
    if (!WriteJpegPieces(file.Device(), pieces)) {
        // errno is read at once, before any other call can change it.
        if (error) *error = ErrnoText(errno);
        return false;
    }
    if (!file.Commit()) {
        if (error) *error = file.ErrorString();
        return false;
    }
    return true;
}

bool WriteBytes(const QByteArray& bytes, const QString& path, QString* error, bool replace) {
    // A single piece spanning the whole array.
    return WritePieces({{bytes.constData(), bytes.size()}}, path, error, replace);
}

} // namespace

bool EncodeCarrying(const ImageView& bitmap, const tjpegoptions& options, const texifsource* exif,
                    const QByteArray& icc, QByteArray& out, QString* error) {
    // The EXIF is made for this bitmap's own size.
    const tsourcemetadata meta = OutputMetadata(exif, icc, bitmap.width, bitmap.height);
    return EncodeJpeg(bitmap, options, out, error, &meta);
}

bool WriteMpoPictures(const QByteArray& left, const QByteArray& right, const QString& path,
                      QString* error, bool replace) {
    QByteArray bytes;
    // Nothing is written when assembling fails; the error text is set by whichever step failed.
    return AssembleMpo(left, right, bytes, error) && WriteBytes(bytes, path, error, replace);
}

tsourcemetadata OutputMetadata(const texifsource* exif, const QByteArray& icc, int width,
                               int height) {
    tsourcemetadata meta;
    // With no source, or an empty one, there is no EXIF; the profile is copied even when empty.
    if (exif != nullptr && !exif->Empty()) meta.exif = exif->App1(width, height);
    meta.icc = icc;
    return meta;
}

bool WritePictureOutput(const ImageView& bitmap, const QString& path, const tjpegoptions& options,
                        const texifsource* exif, QString* error, bool replace,
                        const QByteArray& icc) {
    // EXIF only for a JPEG path; the profile is passed for every format and WriteOutputFile
    // decides which take it.
    const tsourcemetadata meta =
        OutputMetadata(IsJpegPath(path) ? exif : nullptr, icc, bitmap.width, bitmap.height);
    return WriteOutputFile(bitmap, path, options, error, replace, &meta);
}

bool WriteCompressedPicture(std::vector<QByteArray> bands, int /*width*/, int height,
                            const QString& path, QString* error, bool replace) {
    std::vector<tjpegpiece> pieces;
    // The height lets JpegBandPieces check that the bands join into one picture; the width plays
    // no part.
    if (!JpegBandPieces(bands, height, pieces)) {
        if (error) *error = QStringLiteral("bands not joined");
        return false;
    }
    return WritePieces(pieces, path, error, replace);
}

bool EncodeMpo(const ImageView& left, const ImageView& right, const tjpegoptions& options,
               const texifsource* exif, QByteArray& out, QString* error, const QByteArray& icc) {
    QByteArray l, r;
    // Left is encoded first and the right is not encoded when it fails; both carry the same EXIF,
    // each made for its own view's size.
    return EncodeCarrying(left, options, exif, icc, l, error) &&
           EncodeCarrying(right, options, exif, icc, r, error) && AssembleMpo(l, r, out, error);
}

bool WriteMpoFile(const ImageView& left, const ImageView& right, const QString& path,
                  const tjpegoptions& options, const texifsource* exif, QString* error,
                  bool replace, const QByteArray& icc) {
    QByteArray l, r;
    // The same encoding as EncodeMpo, then written through WriteMpoPictures.
    return EncodeCarrying(left, options, exif, icc, l, error) &&
           EncodeCarrying(right, options, exif, icc, r, error) &&
           WriteMpoPictures(l, r, path, error, replace);
}
