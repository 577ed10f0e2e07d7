// The focal length in pixels from the EXIF tags exiv2 reads: the 35 mm
// equivalent, else the focal length over the sensor's pixel pitch.
#include "input/focallength.h"

#include "input/exifhead.h"

#include <QFileInfo>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The diagonal of the 36 x 24 mm frame the 35 mm equivalent refers to.
constexpr double kFrameDiagonalMm = 43.27;

// The tags the focal length comes from; 0 for a tag the EXIF lacks.
struct tfocaltags {
    double focal35 = 0; // mm
    double focal = 0;   // mm
    double planeX = 0;  // sensor pixels per unit along the stored picture's width
    double planeY = 0;
    long unit = 2;                 // FocalPlaneResolutionUnit: 2 inch (the EXIF's default), 3 cm
    long pixelsX = 0, pixelsY = 0; // the size the resolutions refer to
    long orientation = 1;
};

// The value of the first of the keys the EXIF holds as one finite number.
double Number(const Exiv2::ExifData& exif, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto it = exif.findKey(Exiv2::ExifKey(key));
        if (it == exif.end() || it->count() < 1) continue;
        const double v = it->toFloat(0);
        if (std::isfinite(v)) return v;
    }
    return 0;
}

// The tags of a JPEG head; false when it has no EXIF exiv2 can read.
bool ReadTags(const std::uint8_t* data, std::size_t size, tfocaltags& t, QString* source) {
    if (data == nullptr || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    const std::size_t head = std::min(size, kExifHeadBytes);
    if (!HasExifSegment(data, head)) return false;
    QuietExiv2();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(data, long(head));
        if (image.get() == nullptr) return false;
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        // TIFF/EP cameras put the same tags in the picture's own directory.
        t.focal35 = Number(exif, {"Exif.Photo.FocalLengthIn35mmFilm"});
        t.focal = Number(exif, {"Exif.Photo.FocalLength", "Exif.Image.FocalLength"});
        t.planeX =
            Number(exif, {"Exif.Photo.FocalPlaneXResolution", "Exif.Image.FocalPlaneXResolution"});
        t.planeY =
            Number(exif, {"Exif.Photo.FocalPlaneYResolution", "Exif.Image.FocalPlaneYResolution"});
        const double unit = Number(
            exif, {"Exif.Photo.FocalPlaneResolutionUnit", "Exif.Image.FocalPlaneResolutionUnit"});
        if (unit != 0) t.unit = long(unit);
        t.pixelsX = long(std::clamp(Number(exif, {"Exif.Photo.PixelXDimension"}), 0.0, 1e9));
        t.pixelsY = long(std::clamp(Number(exif, {"Exif.Photo.PixelYDimension"}), 0.0, 1e9));
        const double o = Number(exif, {"Exif.Image.Orientation"});
        if (o >= 1 && o <= 8) t.orientation = long(o);
        return true;
    } catch (const std::exception& e) {
        if (source)
            *source = QStringLiteral("EXIF unreadable: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

// Millimetres in one FocalPlaneResolutionUnit; 0 for none (1) or an unknown one.
double UnitMm(long unit) {
    switch (unit) {
    case 2:
        return 25.4;
    case 3:
        return 10;
    case 4:
        return 1;
    case 5:
        return 0.001;
    default:
        return 0;
    }
}

double FocalOfTags(const tfocaltags& t, int width, int height, QString* source) {
    if (width <= 0 || height <= 0) return 0;
    const double diagonal = std::hypot(double(width), double(height));
    const auto sane = [diagonal](double f) {
        return std::isfinite(f) && f >= 0.1 * diagonal && f <= 20 * diagonal;
    };
    QString refused;
    if (t.focal35 > 0) {
        const double f = t.focal35 * diagonal / kFrameDiagonalMm;
        const QString said = QStringLiteral("FocalLengthIn35mmFilm %1 mm").arg(t.focal35);
        if (sane(f)) {
            if (source) *source = said;
            return f;
        }
        refused = said;
    }
    const double mm = UnitMm(t.unit);
    if (t.focal > 0 && mm > 0 && (t.planeX > 0 || t.planeY > 0)) {
        // The stored picture's width lies along the shown height when its
        // orientation turned it upright, unless it was read as stored: then
        // the shown shape is the EXIF size's, not the turned one (a shape
        // that matches neither, a squeezed half of a side-by-side picture
        // say, goes by the orientation).
        bool turned = t.orientation >= 5;
        if (turned && t.pixelsX > 0 && t.pixelsY > 0) {
            const double stored = double(t.pixelsX) / double(t.pixelsY);
            const double shown = double(width) / double(height);
            turned = std::abs(std::log(stored * shown)) < std::abs(std::log(stored / shown));
        }
        const double storedW = turned ? height : width, storedH = turned ? width : height;
        double sum = 0;
        int count = 0;
        if (t.planeX > 0) {
            sum += t.focal * t.planeX / mm * (t.pixelsX > 0 ? storedW / double(t.pixelsX) : 1);
            ++count;
        }
        if (t.planeY > 0) {
            sum += t.focal * t.planeY / mm * (t.pixelsY > 0 ? storedH / double(t.pixelsY) : 1);
            ++count;
        }
        const double f = sum / count;
        const QString said =
            QStringLiteral("FocalLength %1 mm, focal plane %2 x %3 pixels per %4 mm")
                .arg(t.focal)
                .arg(t.planeX)
                .arg(t.planeY)
                .arg(mm);
        if (sane(f)) {
            if (source) *source = said;
            return f;
        }
        refused = refused.isEmpty() ? said : refused + "; " + said;
    }
    if (source) {
        if (!refused.isEmpty())
            *source = refused + ": out of range";
        else if (t.focal > 0)
            *source = QStringLiteral("FocalLength %1 mm without the sensor's size").arg(t.focal);
    }
    return 0;
}

double FocalOfHead(const QByteArray& head, int width, int height, QString* source) {
    return JpegFocalPixels(reinterpret_cast<const std::uint8_t*>(head.constData()),
                           std::size_t(head.size()), width, height, source);
}

} // namespace

double JpegFocalPixels(const std::uint8_t* data, std::size_t size, int width, int height,
                       QString* source) {
    if (source) source->clear();
    tfocaltags tags;
    if (!ReadTags(data, size, tags, source)) return 0;
    return FocalOfTags(tags, width, height, source);
}

double PictureFocalPixels(const QString& fileName, int picture, int width, int height,
                          QString* source) {
    if (source) source->clear();
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext != "jpg" && ext != "jpeg" && ext != "jpe" && ext != "jfif" && ext != "jps" &&
        ext != "mpo")
        return 0;
    QByteArray own, first;
    if (!ReadPictureHeads(fileName, picture, own, first)) return 0;
    const double f = FocalOfHead(own, width, height, source);
    // Both pictures of an MPO come from the one camera's twin lenses.
    if (f > 0 || picture <= 0 || first == own) return f;
    QString firstSource;
    const double g = FocalOfHead(first, width, height, &firstSource);
    if (g > 0 && source) *source = firstSource + " (first picture)";
    return g;
}

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
