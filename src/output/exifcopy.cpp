// The source's EXIF segment found and kept; exiv2 (0.27, whose factory hands
// out auto_ptr) reads the EXIF of other formats and the outputs' tags.
#include "output/exifcopy.h"

#include "output/exifpatch.h"

#include <QFile>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
#include <exiv2/exiv2.hpp>

#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

void QuietExiv2() {
    static std::once_flag once;
    // The library's warnings about odd maker notes are not the user's business.
    std::call_once(once, [] { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); });
}

Exiv2::Image::AutoPtr OpenBytes(const QByteArray& bytes) {
    return Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.constData()),
                                     long(bytes.size()));
}

} // namespace

struct texifsource::tdata {
    QByteArray tiff; // the TIFF structure of the source's EXIF
};

namespace {

// The TIFF structure of a JPEG's EXIF APP1 segment, among the segments
// before its first scan; empty when there is none.
// `cut`: the segments ran past the end of the bytes before any was found.
QByteArray JpegExifStructure(const QByteArray& jpeg, bool* cut = nullptr) {
    if (cut) *cut = false;
    const auto* d = reinterpret_cast<const std::uint8_t*>(jpeg.constData());
    const int n = int(jpeg.size());
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return {};
    int pos = 2;
    while (pos + 4 <= n && d[pos] == 0xFF) {
        if (d[pos + 1] == 0xFF) { // fill byte before a marker
            ++pos;
            continue;
        }
        const int marker = d[pos + 1];
        if (marker == 0xDA || marker == 0xD9) break;
        const int len = d[pos + 2] << 8 | d[pos + 3];
        if (len < 2) break;
        if (pos + 2 + len > n) {
            if (cut) *cut = true;
            break;
        }
        if (marker == 0xE1 && len >= 2 + 6 + 8 && std::memcmp(d + pos + 4, "Exif\0\0", 6) == 0)
            return jpeg.mid(pos + 4 + 6, len - 2 - 6);
        pos += 2 + len;
    }
    return {};
}

// The EXIF exiv2 finds in a picture file of another format, as a TIFF
// structure of its own.
QByteArray EncodedExif(const std::string& path) {
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
        if (image.get() == nullptr) return {};
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        if (exif.empty()) return {};
        Exiv2::ExifThumb(exif).erase();
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
        return QByteArray(reinterpret_cast<const char*>(blob.data()), int(blob.size()));
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

texifsource::texifsource() : data_(new tdata) {}
texifsource::~texifsource() = default;

namespace {

// The TIFF structure of a JPEG file's EXIF APP1 segment, its segments walked
// on the disk: only the EXIF's bytes are read, however long the others are.
QByteArray JpegFileExif(QFile& f) {
    if (!f.seek(2)) return {};
    for (;;) {
        unsigned char h[4];
        if (f.read(reinterpret_cast<char*>(h), 2) != 2 || h[0] != 0xFF) return {};
        if (h[1] == 0xFF) { // fill byte before a marker
            f.seek(f.pos() - 1);
            continue;
        }
        if (h[1] == 0xDA || h[1] == 0xD9) return {};
        if (f.read(reinterpret_cast<char*>(h + 2), 2) != 2) return {};
        const int len = h[2] << 8 | h[3];
        if (len < 2) return {};
        if (h[1] == 0xE1 && len >= 2 + 6 + 8) {
            const QByteArray payload = f.read(len - 2);
            if (payload.size() != len - 2) return {};
            if (payload.startsWith(QByteArray("Exif\0\0", 6))) return payload.mid(6);
            continue;
        }
        if (!f.seek(f.pos() + len - 2)) return {};
    }
}

} // namespace

bool texifsource::Read(const QString& file) {
    QuietExiv2();
    data_->tiff.clear();
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) return false;
    // Only the head of a JPEG: the first picture's APP1 lies within its
    // first 64 KiB, whatever follows it (a second picture, the scan data).
    const QByteArray head = f.read(256 * 1024);
    bool cut = false;
    const bool jpeg = head.startsWith("\xFF\xD8");
    data_->tiff = JpegExifStructure(head, &cut);
    if (data_->tiff.isEmpty() && cut) {
        // Segments longer than the head: walked in the file.
        data_->tiff = JpegFileExif(f);
    } else if (data_->tiff.isEmpty() && !jpeg) {
        // Another format: exiv2 reads what it needs of the file.
        data_->tiff = EncodedExif(QFile::encodeName(file).toStdString());
    }
    // A structure that cannot be walked is carried by none of the outputs.
    if (ExifForOutput(data_->tiff, 1, 1).isEmpty()) data_->tiff.clear();
    return !data_->tiff.isEmpty();
}

bool texifsource::Empty() const {
    return data_->tiff.isEmpty();
}

QByteArray texifsource::App1(int width, int height) const {
    const QByteArray tiff = ExifForOutput(data_->tiff, width, height);
    return tiff.isEmpty() ? QByteArray() : QByteArray("Exif\0\0", 6) + tiff;
}

QString ExifTagText(const QByteArray& jpeg, const char* key) {
    QuietExiv2();
    try {
        Exiv2::Image::AutoPtr image = OpenBytes(jpeg);
        if (image.get() == nullptr) return {};
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        auto it = exif.findKey(Exiv2::ExifKey(key));
        return it == exif.end() ? QString() : QString::fromStdString(it->toString());
    } catch (const std::exception&) {
        return {};
    }
}

bool ExifHasThumbnail(const QByteArray& jpeg) {
    QuietExiv2();
    try {
        Exiv2::Image::AutoPtr image = OpenBytes(jpeg);
        if (image.get() == nullptr) return false;
        image->readMetadata();
        Exiv2::ExifThumbC thumb(image->exifData());
        return thumb.copy().size_ != 0;
    } catch (const std::exception&) {
        return false;
    }
}

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
