// Colour profiles made by the tests with lcms2, JPEG files written with one
// and read back through libjpeg's own ICC functions, and lcms2's transform
// of a picture, the reference the program's conversion is held to.
#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <lcms2.h>

namespace testicc {

// An RGB matrix profile of the given primaries, D65 white and a pure gamma.
inline QByteArray RgbProfile(const cmsCIExyYTRIPLE& primaries, double gamma) {
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    cmsSetProfileVersion(p, 2.1);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(p, nullptr, &size);
    QByteArray bytes(int(size), '\0');
    cmsSaveProfileToMem(p, bytes.data(), &size);
    cmsCloseProfile(p);
    // lcms2 stamps the header with the time it was made (bytes 24-35: year,
    // month, day, hour, minute, second, 16 bits each): a fixed date, so that
    // the same profile made a second later has the same bytes.
    const unsigned short date[6] = {2026, 1, 1, 0, 0, 0};
    for (int i = 0; i < 6 && bytes.size() >= 36; ++i) {
        bytes[24 + 2 * i] = char(date[i] >> 8);
        bytes[25 + 2 * i] = char(date[i] & 0xFF);
    }
    return bytes;
}

// Adobe RGB's primaries and gamma.
inline QByteArray AdobeLike() {
    return RgbProfile({{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}}, 2.2);
}

// A wide space: BT.2020's primaries, gamma 1.8.
inline QByteArray Wide() {
    return RgbProfile({{0.708, 0.292, 1}, {0.170, 0.797, 1}, {0.131, 0.046, 1}}, 1.8);
}

// A JPEG of `picture` at quality 95 whose APP2 segments hold `icc` (none
// when empty), or, when `raw` is not empty, exactly the segments' payloads
// given (damaged ones included).
inline QByteArray Jpeg(const QImage& picture, const QByteArray& icc,
                       const std::vector<QByteArray>& raw = {}) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(rgb.width());
    c.image_height = JDIMENSION(rgb.height());
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    if (!icc.isEmpty())
        jpeg_write_icc_profile(&c, reinterpret_cast<const JOCTET*>(icc.constData()),
                               unsigned(icc.size()));
    for (const QByteArray& r : raw)
        jpeg_write_marker(&c, JPEG_APP0 + 2, reinterpret_cast<const JOCTET*>(r.constData()),
                          unsigned(r.size()));
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(c.next_scanline)));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray bytes(reinterpret_cast<const char*>(out), int(size));
    std::free(out);
    return bytes;
}

// The ICC profile libjpeg reads in a JPEG, empty when none.
inline QByteArray JpegProfile(const QByteArray& jpeg) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_save_markers(&d, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&d, TRUE);
    JOCTET* data = nullptr;
    unsigned int length = 0;
    QByteArray icc;
    if (jpeg_read_icc_profile(&d, &data, &length)) {
        icc = QByteArray(reinterpret_cast<const char*>(data), int(length));
        std::free(data);
    }
    jpeg_destroy_decompress(&d);
    return icc;
}

// `picture` (32-bit) converted by lcms2 from profile `from` to `to` (empty:
// sRGB), perceptual intent, through its 8-bit RGB form.
inline QImage Converted(const QImage& picture, const QByteArray& from, const QByteArray& to) {
    const auto open = [](const QByteArray& icc) {
        return icc.isEmpty() ? cmsCreate_sRGBProfile()
                             : cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
    };
    cmsHPROFILE in = open(from), out = open(to);
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < rgb.height(); ++y)
        cmsDoTransform(t, rgb.scanLine(y), rgb.scanLine(y), cmsUInt32Number(rgb.width()));
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    return rgb.convertToFormat(QImage::Format_ARGB32);
}

// The largest difference of a channel between two pictures of one size;
// 999 when the sizes differ.
inline int MaxDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 999;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// A smooth picture with saturated corners, where the spaces differ most.
inline QImage Gradient(int w, int h, int seed) {
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y,
                         qRgb((x * 255 / (w - 1) + seed) % 256, y * 255 / (h - 1),
                              (255 - x * 255 / (w - 1) + 2 * seed) % 256));
    return img;
}

} // namespace testicc
