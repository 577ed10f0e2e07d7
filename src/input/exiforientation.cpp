// The orientation tag read with exiv2 (JPEG, MPO) or Qt (TIFF and the rest),
// and the quarter turns and mirrors it stands for.
#include "input/exiforientation.h"

#include "core/viewops.h"
#include "input/exifhead.h"

#include <QFileInfo>
#include <QImageReader>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
#include <exiv2/exiv2.hpp>

#include <algorithm>

namespace {

// Qt's transformations as EXIF numbers them (QImageIOHandler::Transformation:
// bit 1 mirror, 2 flip, 4 a quarter turn clockwise, applied mirror first).
int OrientationOfTransform(QImageIOHandler::Transformations t) {
    static const int kExif[8] = {1, 2, 4, 3, 6, 7, 5, 8};
    return kExif[int(t) & 7];
}

} // namespace

int JpegOrientation(const std::uint8_t* data, std::size_t size, QString* problem) {
    if (data == nullptr || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return 1;
    const std::size_t head = std::min(size, kExifHeadBytes);
    if (!HasExifSegment(data, head)) return 1;
    QuietExiv2();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(data, long(head));
        if (image.get() == nullptr) return 1;
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (it == exif.end()) return 1;
        const long value = it->count() == 1 ? it->toLong() : 0;
        if (value >= 1 && value <= 8) return int(value);
        if (problem) *problem = QStringLiteral("orientation tag %1").arg(it->toString().c_str());
    } catch (const std::exception& e) {
        if (problem) *problem = QString::fromLocal8Bit(e.what());
    }
    return 1;
}

int PictureFileOrientation(const QString& fileName, int picture, QString* problem) {
    const QString ext = QFileInfo(fileName).suffix().toLower();
    const bool jpeg = ext == "jpg" || ext == "jpeg" || ext == "jpe" || ext == "jfif" ||
                      ext == "jps" || ext == "mpo";
    if (!jpeg) {
        QImageReader reader(fileName);
        reader.setAutoDetectImageFormat(false);
        if (!reader.canRead()) return 1;
        return OrientationOfTransform(reader.transformation());
    }
    QByteArray own, first;
    if (!ReadPictureHeads(fileName, picture, own, first)) return 1;
    const auto* data = reinterpret_cast<const std::uint8_t*>(own.constData());
    // A camera writes the orientation in the first picture's EXIF; a second
    // picture without EXIF of its own was held the same way.
    if (picture > 0 && !HasExifSegment(data, std::size_t(own.size())))
        return JpegOrientation(reinterpret_cast<const std::uint8_t*>(first.constData()),
                               std::size_t(first.size()), problem);
    return JpegOrientation(data, std::size_t(own.size()), problem);
}

bool ApplyOrientation(QImage& picture, int orientation) {
    // Each orientation as a quarter turn clockwise, then a mirror (4 rows
    // reversed, 8 columns reversed): 5 is the transpose, 7 the transverse.
    struct tstep {
        int quarters;
        int mirror;
    };
    static const tstep kSteps[9] = {{0, 0}, {0, 0}, {0, 8}, {2, 0}, {0, 4},
                                    {1, 8}, {1, 0}, {1, 4}, {3, 0}};
    if (orientation < 1 || orientation > 8) return false;
    const tstep s = kSteps[orientation];
    if (s.quarters == 0 && s.mirror == 0) return true;
    // The turn leaves a 32-bit picture or nothing changed; the mirror of a
    // 32-bit picture works in place and cannot fail.
    if (s.quarters != 0 && !TurnPicture(picture, s.quarters)) return false;
    return s.mirror == 0 || MirrorPicture(picture, s.mirror);
}

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
