// Where a picture file's EXIF lies: the head of a JPEG stream (its APP1
// segment comes before the scan), of the file or of an MPO's picture, read
// without the rest of the file.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// A picture's EXIF lies in its APP1 segment, within the first 64 KiB after
// its start; what follows (other segments, the scan data) is not needed.
constexpr std::size_t kExifHeadBytes = 256 * 1024;

// True when the JPEG head holds an APP1 segment starting "Exif": only then is
// an EXIF that exiv2 cannot read worth a word.
bool HasExifSegment(const std::uint8_t* data, std::size_t size);

// Keeps exiv2 from writing its own warnings to standard error.
void QuietExiv2();

// The heads of picture `picture` of a JPEG or MPO file (an MPO's right view
// is its second picture; any other file has its one picture at the start)
// and of its first picture, at most kExifHeadBytes each. False, both empty,
// when the file is not a regular file that can be read or has no such picture.
bool ReadPictureHeads(const QString& fileName, int picture, QByteArray& own, QByteArray& first);
