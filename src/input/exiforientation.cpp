// The orientation tag read with exiv2 (JPEG, MPO) or Qt (TIFF and the rest),
// and the quarter turns and mirrors it stands for.
#include "input/exiforientation.h"

#include "core/viewops.h"
#include "input/mpofile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// A picture's EXIF lies in its APP1 segment, within the first 64 KiB after
// its start; what follows (other segments, the scan data) is not needed.
constexpr std::size_t kHeadBytes = 256 * 1024;

void QuietExiv2() {
    static std::once_flag once;
    std::call_once(once, [] { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); });
}

// True when the JPEG head holds an APP1 segment starting "Exif": only then is
// an EXIF that exiv2 cannot read worth a word.
bool HasExifSegment(const std::uint8_t* data, std::size_t size) {
    std::size_t i = 2;
    while (i + 10 <= size && data[i] == 0xFF) {
        const std::uint8_t marker = data[i + 1];
        if (marker == 0xDA || marker == 0xD9) return false;
        const std::size_t length = std::size_t(data[i + 2]) << 8 | data[i + 3];
        if (marker == 0xE1 && std::equal(data + i + 4, data + i + 8, "Exif")) return true;
        if (length < 2) return false;
        i += 2 + length;
    }
    return false;
}

// Qt's transformations as EXIF numbers them (QImageIOHandler::Transformation:
// bit 1 mirror, 2 flip, 4 a quarter turn clockwise, applied mirror first).
int OrientationOfTransform(QImageIOHandler::Transformations t) {
    static const int kExif[8] = {1, 2, 4, 3, 6, 7, 5, 8};
    return kExif[int(t) & 7];
}

} // namespace

int JpegOrientation(const std::uint8_t* data, std::size_t size, QString* problem) {
    if (data == nullptr || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return 1;
    const std::size_t head = std::min(size, kHeadBytes);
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
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return 1;
    if (picture <= 0 || !IsMpoFileName(fileName)) {
        const QByteArray head = file.read(qint64(kHeadBytes));
        return JpegOrientation(reinterpret_cast<const std::uint8_t*>(head.constData()),
                               std::size_t(head.size()), problem);
    }
    const qint64 size = file.size();
    const std::uint8_t* data = size > 0 ? file.map(0, size) : nullptr;
    if (data == nullptr) return 1;
    std::vector<tmpopicture> pictures;
    FindMpoPictures(data, std::size_t(size), pictures, std::size_t(picture) + 1);
    int orientation = 1;
    if (std::size_t(picture) < pictures.size()) {
        const tmpopicture& p = pictures[std::size_t(picture)];
        // A camera writes the orientation in the first picture's EXIF; a
        // second picture without EXIF of its own was held the same way.
        if (HasExifSegment(data + p.offset, std::min(p.size, kHeadBytes)))
            orientation = JpegOrientation(data + p.offset, p.size, problem);
        else if (!pictures.empty())
            orientation = JpegOrientation(data, pictures[0].size, problem);
    }
    file.unmap(const_cast<std::uint8_t*>(data));
    return orientation;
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
