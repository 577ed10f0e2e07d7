// The EXIF orientation of a picture file (how the camera was held) and the
// turn or mirror that shows the picture upright.
#pragma once

#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>

// What a loader asks for: the orientation the file's tag gives, or a fixed
// one (1 as stored, 2..8 as EXIF numbers them) whatever the tag says.
constexpr int kOrientationFromTag = 0;

// The orientation tag (1..8) of a JPEG held in memory, read from its EXIF
// segment; 1 when it has none. A tag outside 1..8 or an EXIF that cannot be
// read gives 1 and the cause in `problem` (when given).
int JpegOrientation(const std::uint8_t* data, std::size_t size, QString* problem = nullptr);

// The orientation of picture `picture` of a file (an MPO's right view is its
// second picture): its own tag for JPEG and MPO pictures (an MPO's second
// picture without one takes the first picture's), the tag Qt reads for TIFF
// and the other formats Qt decodes; 1 for a format without one.
int PictureFileOrientation(const QString& fileName, int picture, QString* problem = nullptr);

// Turns or mirrors a picture as read from the file into the picture shown
// upright for orientation 2..8 (1 leaves it). False, the picture unchanged,
// when the turned copy cannot be allocated or the orientation is not 1..8.
bool ApplyOrientation(QImage& picture, int orientation);
