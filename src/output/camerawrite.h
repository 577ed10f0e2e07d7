// Writing the outputs that carry the camera's EXIF and colour profile: JPEG
// pictures and MPO pairs, always through a temporary file beside the target.
#pragma once

#include "core/jpegdefaults.h"
#include "engine/imageview.h"
#include "output/sourcemetadata.h"

#include <QByteArray>
#include <QString>

#include <vector>

class texifsource;

// What an output of width x height carries: `exif` made for its size (when
// given and not empty) and the ICC profile `icc`.
tsourcemetadata OutputMetadata(const texifsource* exif, const QByteArray& icc, int width,
                               int height);

// WriteOutputFile, except that a JPEG carries `exif` (when given and not
// empty) for a picture of the bitmap's size; JPEG, PNG and TIFF pictures
// carry the ICC profile `icc` when not empty.
bool WritePictureOutput(const ImageView& bitmap, const QString& path, const tjpegoptions& options,
                        const texifsource* exif, QString* error = nullptr, bool replace = true,
                        const QByteArray& icc = {});

// A JPEG picture of width x height already compressed in the bands of
// JpegBandPieces (the first band's headers with what it carries), written
// as one file.
bool WriteCompressedPicture(std::vector<QByteArray> bands, int width, int height,
                            const QString& path, QString* error = nullptr, bool replace = true);

// The two views as an MPO file, left first, each encoded with the options
// and carrying `exif` when given and `icc` when not empty.
bool WriteMpoFile(const ImageView& left, const ImageView& right, const QString& path,
                  const tjpegoptions& options, const texifsource* exif, QString* error = nullptr,
                  bool replace = true, const QByteArray& icc = {});

// One picture of an MPO (or a JPEG) carrying `exif` when given and `icc`
// when not empty, compressed into `out`.
bool EncodeCarrying(const ImageView& bitmap, const tjpegoptions& options, const texifsource* exif,
                    const QByteArray& icc, QByteArray& out, QString* error = nullptr);

// Two pictures EncodeCarrying made joined as an MPO file, left first.
bool WriteMpoPictures(const QByteArray& left, const QByteArray& right, const QString& path,
                      QString* error = nullptr, bool replace = true);

// The bytes of an MPO file as WriteMpoFile writes them (for tests and the
// benchmark).
bool EncodeMpo(const ImageView& left, const ImageView& right, const tjpegoptions& options,
               const texifsource* exif, QByteArray& out, QString* error = nullptr,
               const QByteArray& icc = {});
