// PNG writing of the output pictures: 8-bit RGB, the rows filtered and
// deflated in bands on the engine's threads, an optional ICC profile.
#pragma once

#include "engine/imageview.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// The path's extension is .png (any case).
bool IsPngPath(const QString& path);

// Writes the picture as an 8-bit RGB PNG (alpha dropped: margins drawn with
// alpha 0 stay black) into an open device, with `icc` as its iCCP chunk when
// not empty; a profile the PNG library refuses is left out. Every write is
// checked: false, with the cause in `error` ("disk full", ...), when one
// fails, and the device then holds no complete PNG.
bool EncodePng(const ImageView& bitmap, QIODevice& device, const QByteArray& icc = QByteArray(),
               QString* error = nullptr);

// The same through a temporary file beside the target, renamed when complete,
// so a failed write leaves any existing file as it was. With replace false a
// file that appears at the target meanwhile is kept: the write fails with
// "exists".
bool WritePngFile(const ImageView& bitmap, const QString& path,
                  const QByteArray& icc = QByteArray(), QString* error = nullptr,
                  bool replace = true);
