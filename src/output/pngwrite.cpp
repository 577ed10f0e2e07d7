// The PNG writer of whole pictures: the row writer given the picture whole,
// its bands deflated on the engine's threads and written in order as each
// one and those before it are ready.
#include "output/pngwrite.h"

#include "core/atomicfile.h"
#include "engine/parallel.h"
#include "output/pngrowwriter.h"

#include <QFileInfo>

namespace {

void SetError(QString* error, const QString& text) {
    if (error) *error = text;
}

} // namespace

bool IsPngPath(const QString& path) {
    return QFileInfo(path).suffix().toUpper() == QLatin1String("PNG");
}

bool EncodePng(const ImageView& bitmap, QIODevice& device, const QByteArray& icc, QString* error) {
    if (bitmap.Empty() ||
        (bitmap.format != PixelFormat::Bgra32 && bitmap.format != PixelFormat::Bgr24)) {
        SetError(error, QStringLiteral("empty picture"));
        return false;
    }
    tpngrowwriter writer;
    if (!writer.Start(device, bitmap.width, bitmap.height, bitmap.format, icc)) {
        SetError(error, writer.Error());
        return false;
    }
    writer.Hold(bitmap);
    const int count = writer.BandCount();
    // On one thread, or inside other spread work, each band is compressed
    // and written in turn.
    if (!ParallelSpreads(count)) {
        for (int b = 0; b < count && !writer.Failed(); ++b) writer.DeflateAndWrite(b);
    } else {
        ParallelFor(count, [&](int b) { writer.DeflateAndWrite(b); });
    }
    if (!writer.Finish()) {
        SetError(error, writer.Error());
        return false;
    }
    return true;
}

bool WritePngFile(const ImageView& bitmap, const QString& path, const QByteArray& icc,
                  QString* error, bool replace) {
    if (bitmap.Empty()) {
        SetError(error, QStringLiteral("empty picture"));
        return false;
    }
    tatomicfile file(path, replace);
    if (!file.Open()) {
        SetError(error, file.ErrorString());
        return false;
    }
    if (!EncodePng(bitmap, file.Device(), icc, error)) return false;
    if (!file.Commit()) {
        SetError(error, file.ErrorString());
        return false;
    }
    return true;
}
