// Camera pictures made by the tests: an upright picture stored as a camera
// held sideways would store it, tagged with its EXIF orientation by an APP1
// segment written byte by byte here (independently of the program's readers).
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace testexif {

// The picture a camera stores for `upright` when the EXIF orientation
// `orientation` (1..8) shows it upright: each stored pixel (x, y) and the
// upright pixel it holds, from the EXIF definitions of the eight values
// (0th row and 0th column of the stored picture as seen upright).
inline QImage Stored(const QImage& upright, int orientation) {
    const int W = upright.width(), H = upright.height();
    const bool swap = orientation >= 5;
    QImage s(swap ? H : W, swap ? W : H, QImage::Format_RGB32);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            int u = x, v = y;
            switch (orientation) {
            case 2:
                u = W - 1 - x;
                v = y;
                break;
            case 3:
                u = W - 1 - x;
                v = H - 1 - y;
                break;
            case 4:
                u = x;
                v = H - 1 - y;
                break;
            case 5:
                u = y;
                v = x;
                break;
            case 6:
                u = W - 1 - y;
                v = x;
                break;
            case 7:
                u = W - 1 - y;
                v = H - 1 - x;
                break;
            case 8:
                u = y;
                v = H - 1 - x;
                break;
            default:
                break;
            }
            s.setPixel(x, y, upright.pixel(u, v));
        }
    return s;
}

// An APP1 "Exif" segment whose one IFD holds Orientation = value (any
// number, so that damaged values can be written too).
inline QByteArray OrientationSegment(int value) {
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    const auto put16 = [&tiff](int v) {
        tiff += char(v & 0xFF);
        tiff += char((v >> 8) & 0xFF);
    };
    put16(1);      // one entry
    put16(0x0112); // Orientation
    put16(3);      // SHORT
    put16(1);
    put16(0); // count 1
    put16(value);
    put16(0);
    put16(0);
    put16(0); // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = payload.size() + 2;
    return QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload;
}

// The JPEG bytes with `segment` after the start marker and its JFIF segment.
inline QByteArray WithSegment(const QByteArray& jpeg, const QByteArray& segment) {
    int at = 2;
    if (jpeg.size() > 6 && uchar(jpeg[2]) == 0xFF && uchar(jpeg[3]) == 0xE0)
        at = 4 + (uchar(jpeg[4]) << 8 | uchar(jpeg[5]));
    return jpeg.left(at) + segment + jpeg.mid(at);
}

// A JPEG of `picture` at quality 100.
inline QByteArray Jpeg(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 100);
    return bytes;
}

// Flat blocks of 16 × 16 in colours that tell every corner and edge apart:
// JPEG keeps them within a step or two, a turn or mirror shows at once.
inline QImage Blocks(int blocksWide, int blocksHigh, int seed) {
    QImage img(16 * blocksWide, 16 * blocksHigh, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int bx = x / 16, by = y / 16;
            img.setPixel(x, y,
                         qRgb((40 * bx + 17 * seed) % 256, (60 * by + 5 * seed) % 256,
                              (25 * (bx + 2 * by) + 90) % 256));
        }
    return img;
}

// The largest difference of a channel between two pictures of one size,
// inside the 16 × 16 blocks (4 pixels from their edges, where the JPEG's
// chroma upsampling blends neighbours); 999 when the sizes differ.
inline int MaxDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 999;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (x % 16 < 4 || x % 16 > 11 || y % 16 < 4 || y % 16 > 11) continue;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

} // namespace testexif
