// The head of a JPEG or of an MPO's picture, where its EXIF lies, read
// through the MP index without reading the pictures.
#include "input/exifhead.h"

#include "core/regularfile.h"
#include "input/mpofile.h"

#include <QFile>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <mutex>
#include <vector>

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

void QuietExiv2() {
    static std::once_flag once;
    std::call_once(once, [] { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); });
}

bool ReadPictureHeads(const QString& fileName, int picture, QByteArray& own, QByteArray& first) {
    own.clear();
    first.clear();
    QFile file;
    if (OpenRegularFile(fileName, file) != tfilestate::Regular) return false;
    if (picture <= 0 || !IsMpoFileName(fileName)) {
        own = file.read(qint64(kExifHeadBytes));
        first = own;
        return !own.isEmpty();
    }
    // The pictures found through the index in the mapped file: only the pages
    // of the index and of the two heads are read.
    const qint64 size = file.size();
    const std::uint8_t* data = size > 0 ? file.map(0, size) : nullptr;
    if (data == nullptr) return false;
    std::vector<tmpopicture> pictures;
    FindMpoPictures(data, std::size_t(size), pictures, std::size_t(picture) + 1);
    if (std::size_t(picture) < pictures.size()) {
        const tmpopicture& p = pictures[std::size_t(picture)];
        own = QByteArray(reinterpret_cast<const char*>(data + p.offset),
                         qsizetype(std::min(p.size, kExifHeadBytes)));
        first = QByteArray(reinterpret_cast<const char*>(data + pictures[0].offset),
                           qsizetype(std::min(pictures[0].size, kExifHeadBytes)));
    }
    file.unmap(const_cast<std::uint8_t*>(data));
    return !own.isEmpty();
}

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
