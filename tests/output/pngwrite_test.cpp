// PNG outputs: pixels read back by Qt and by libpng for odd sizes and bands
// over several threads, the chunks and the ICC profile taken apart by hand,
// and writes that fail on the way.
#include "output/imagewrite.h"
#include "output/pngwrite.h"

#include "engine/transform.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>

#include <png.h>
#include <zlib.h>

namespace {

// The fixed seed 99 makes every call with the same size and format produce the same pixels. Bytes
// are blue, green, red, and the fourth byte of Bgra32 is x. For pixel (2, 1) blue is 19 and red is
// 103.
EngineBitmap Pattern(int w, int h, PixelFormat format) {
    EngineBitmap b(w, h, format);
    const ImageView v = b.View();
    const int bpp = BytesPerPixel(format);
    std::uint32_t seed = 99;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            std::uint8_t* p = v.Row(y) + x * bpp;
            p[0] = std::uint8_t(x * 9 + y);                    // blue
            // seed >> 29 is 0 to 7, a little noise so that rows do not repeat exactly.
            p[1] = std::uint8_t(y * 4 + 2 * x + (seed >> 29)); // green, a little noise
            p[2] = std::uint8_t(100 + x + y);                  // red
            if (bpp == 4) p[3] = std::uint8_t(x);              // alpha, never written
        }
    return b;
}

// Rows of R, G, B bytes, as a PNG reader gives them.
std::vector<std::uint8_t> ExpectedRgb(const ImageView& v) {
    // BGR(A) bytes are reordered into packed R, G, B, and any fourth byte is dropped. v.Row is
    // used per row, so a view with a negative stride is read in its own order.
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x) {
            const std::uint8_t* p = v.Row(y) + x * BytesPerPixel(v.format);
            rgb.insert(rgb.end(), {p[2], p[1], p[0]});
        }
    return rgb;
}

std::vector<std::uint8_t> QtRgb(const QImage& image) {
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // pixel() returns ARGB. Only red, green and blue are kept, so alpha does not enter the
            // comparison.
            const QRgb c = image.pixel(x, y);
            rgb.insert(rgb.end(),
                       {std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)), std::uint8_t(qBlue(c))});
        }
    return rgb;
}

// libpng's own reading of the bytes (chunk CRCs and the zlib stream checked).
std::vector<std::uint8_t> LibpngRgb(const QByteArray& bytes, int& w, int& h) {
    // The simplified libpng API needs the struct zeroed and the version set before the read
    // begins.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // On failure the result is empty and w and h are left untouched, so callers set them to 0
    // first.
    if (!png_image_begin_read_from_memory(&image, bytes.constData(), std::size_t(bytes.size())))
        return {};
    // PNG_FORMAT_RGB asks libpng for 3 bytes a pixel whatever the file holds. A row stride of 0
    // means packed rows.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    w = int(image.width);
    h = int(image.height);
    return rgb;
}

std::uint32_t BigEndian32(const char* p) {
    const auto* u = reinterpret_cast<const std::uint8_t*>(p);
    // PNG lengths and CRCs are big-endian, so the first byte is the most significant.
    return std::uint32_t(u[0]) << 24 | std::uint32_t(u[1]) << 16 | std::uint32_t(u[2]) << 8 | u[3];
}

struct tchunk {
    QByteArray type;
    QByteArray data;
};

// The file's chunks in order; empty when the signature, a length or a CRC
// is wrong.
std::vector<tchunk> Chunks(const QByteArray& bytes) {
    std::vector<tchunk> chunks;
    // Every PNG starts with this 8-byte signature, and the first chunk follows right after it.
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n")) return {};
    for (qsizetype at = 8; at < bytes.size();) {
        // A chunk has at least 12 bytes: a 4-byte length, a 4-byte type and a 4-byte CRC.
        if (bytes.size() - at < 12) return {};
        const qsizetype length = BigEndian32(bytes.constData() + at);
        // The length is checked against the bytes that remain before any read past it, so a
        // truncated file yields no chunks.
        if (bytes.size() - at - 12 < length) return {};
        // The CRC covers the type and the data but not the length. For IEND, `typed` is just the 4
        // bytes "IEND".
        const QByteArray typed = bytes.mid(at + 4, 4 + length);
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()));
        if (crc != BigEndian32(bytes.constData() + at + 8 + length)) return {};
        chunks.push_back({typed.left(4), typed.mid(4)});
        at += 12 + length;
    }
    return chunks;
}

// A failed encoding gives an empty array, which the tests treat as failure.
QByteArray Encode(const ImageView& v, const QByteArray& icc = QByteArray()) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return EncodePng(v, buffer, icc) ? bytes : QByteArray();
}

struct tthreads {
    // The saved count is taken before the constructor body changes it. The destructor restores it
    // even when an ASSERT leaves the scope early.
    int saved = EngineThreads();
    explicit tthreads(int n) { SetEngineThreads(n); }
    ~tthreads() { SetEngineThreads(saved); }
};

// Takes `limit` bytes, then fails: with ENOSPC, or with nothing said.
class tfailingdevice : public QIODevice {
public:
    tfailingdevice(qint64 limit, bool diskFull) : limit_(limit), diskFull_(diskFull) {
        // Unbuffered, so each write reaches writeData at once and the limit applies at the exact
        // byte.
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 n) override {
        // For example, with limit 20, 16 bytes already written and n = 8, put is 4. The device
        // then reports 4, or -1 with ENOSPC.
        const qint64 put = std::min(n, limit_ - written_);
        written_ += put;
        if (put == n) return n;
        if (!diskFull_) return put; // a short write, no error given
        errno = ENOSPC;
        return -1;
    }

private:
    qint64 limit_;
    qint64 written_ = 0;
    bool diskFull_;
};

} // namespace

TEST(PngWrite, PixelsReadBackByQtAndLibpngAtOddSizesAndOverBands) {
    QTemporaryDir dir;
    struct tcase {
        int w, h;
        PixelFormat format;
        int threads;
    } cases[] = {
        {1, 1, PixelFormat::Bgra32, 1},
        {1, 1, PixelFormat::Bgr24, 2},
        {7, 3, PixelFormat::Bgr24, 1},
        {13, 1, PixelFormat::Bgra32, 3},
        {1, 29, PixelFormat::Bgr24, 2},
        // 12 004 filtered bytes a row: several bands, the last one short.
        {4001, 1200, PixelFormat::Bgra32, 3},
        {4001, 1200, PixelFormat::Bgr24, 1},
    };
    for (const tcase& c : cases) {
        tthreads threads(c.threads);
        const EngineBitmap b = Pattern(c.w, c.h, c.format);
        // The extension is upper-case, and the checks below still require a PNG that Qt reads
        // back.
        const QString path = dir.filePath(QString("p%1x%2.PNG").arg(c.w).arg(c.h));
        QString error;
        ASSERT_TRUE(WriteOutputFile(b.View(), path, tjpegoptions(), &error)) << error.toStdString();
        const std::vector<std::uint8_t> want = ExpectedRgb(b.View());
        const QImage back(path);
        ASSERT_EQ(back.size(), QSize(c.w, c.h)) << c.w << "x" << c.h;
        // Even a Bgra32 source must give a file without alpha.
        EXPECT_FALSE(back.hasAlphaChannel());
        EXPECT_TRUE(QtRgb(back) == want) << c.w << "x" << c.h;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        int w = 0, h = 0;
        EXPECT_TRUE(LibpngRgb(f.readAll(), w, h) == want) << c.w << "x" << c.h;
        EXPECT_EQ(QSize(w, h), QSize(c.w, c.h));
    }
}

TEST(PngWrite, BytesDoNotDependOnTheThreadsAndRowsMayLieBottomUp) {
    const EngineBitmap b = Pattern(3001, 900, PixelFormat::Bgr24);
    QByteArray one, three;
    {
        tthreads t(1);
        // The same picture encoded on one and three threads must give identical bytes.
        one = Encode(b.View());
    }
    {
        tthreads t(3);
        three = Encode(b.View());
    }
    ASSERT_FALSE(one.isEmpty());
    EXPECT_EQ(one, three);
    // The same rows seen bottom-up read back upside down.
    ImageView flipped = b.View();
    // The view now starts at the last row with a negated stride, so Row(y) walks upward through
    // the bitmap.
    flipped.data = flipped.Row(flipped.height - 1);
    flipped.stride = -flipped.stride;
    int w = 0, h = 0;
    EXPECT_TRUE(LibpngRgb(Encode(flipped), w, h) == ExpectedRgb(flipped));
    // This confirms that ExpectedRgb covered all 900 rows of the flipped view.
    EXPECT_EQ(ExpectedRgb(flipped).size(), std::size_t(3001 * 900 * 3));
}

TEST(PngWrite, ChunksAreAnRgbHeaderTheProfileTheDataAndTheEnd) {
    const EngineBitmap b = Pattern(5, 4, PixelFormat::Bgra32);
    const QByteArray icc = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    // An ICC profile has a 128-byte header, so a real profile is longer than that.
    ASSERT_GT(icc.size(), 128);
    struct tcase {
        QByteArray profile;
        bool kept;
    } cases[] = {{QByteArray(), false}, {icc, true}, {QByteArray(300, 'x'), false}};
    for (const tcase& c : cases) {
        const QByteArray bytes = Encode(b.View(), c.profile);
        const std::vector<tchunk> chunks = Chunks(bytes);
        ASSERT_GE(chunks.size(), 3u) << c.profile.size();
        EXPECT_EQ(chunks.front().type, "IHDR");
        // Width 5, height 4, 8 bits a sample, colour type 2 (RGB), then zero compression, filter
        // and interlace.
        EXPECT_EQ(chunks.front().data.toHex(), QByteArray("00000005"
                                                          "00000004"
                                                          "08"
                                                          "02"
                                                          "000000"));
        EXPECT_EQ(chunks.back().type, "IEND");
        std::map<QByteArray, int> count;
        // The IDAT payloads are joined in order, because the zlib stream may be split across
        // several chunks.
        QByteArray idat;
        for (const tchunk& k : chunks) {
            ++count[k.type];
            if (k.type == "IDAT") idat += k.data;
        }
        // Five rows of a filter byte and 15 colour bytes in one zlib stream.
        QByteArray rows(4 * 16, '\0');
        // Four rows of 16 bytes make 64. uncompress fails if the stream needs more, and `size`
        // reports the bytes it produced.
        uLongf size = uLongf(rows.size());
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                             reinterpret_cast<const Bytef*>(idat.constData()), uLong(idat.size())),
                  Z_OK);
        EXPECT_EQ(size, uLongf(4 * 16));
        ASSERT_EQ(count["iCCP"], c.kept ? 1 : 0) << c.profile.size();
        const QImage back = QImage::fromData(bytes, "PNG");
        ASSERT_EQ(back.size(), QSize(5, 4));
        if (!c.kept) continue;
        // Name, zero, method 0, then the profile deflated.
        const tchunk& iccp = *std::find_if(chunks.begin(), chunks.end(),
                                           [](const tchunk& k) { return k.type == "iCCP"; });
        // The profile name must not be empty, and the byte after its terminator is compression
        // method 0.
        const qsizetype name = iccp.data.indexOf('\0');
        ASSERT_GT(name, 0);
        EXPECT_EQ(iccp.data[name + 1], '\0');
        // The buffer is exactly the profile's size, so a longer inflated profile makes uncompress
        // fail.
        QByteArray profile(icc.size(), '\0');
        uLongf length = uLongf(profile.size());
        const QByteArray packed = iccp.data.mid(name + 2);
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(profile.data()), &length,
                             reinterpret_cast<const Bytef*>(packed.constData()),
                             uLong(packed.size())),
                  Z_OK);
        EXPECT_EQ(profile, icc);
        EXPECT_EQ(back.colorSpace(), QColorSpace(QColorSpace::AdobeRgb));
    }
}

TEST(PngWrite, EveryFailedWriteFailsTheOutputWithItsCause) {
    tthreads threads(2);
    // Large enough for several IDAT chunks over several bands.
    const EngineBitmap b = Pattern(3001, 1500, PixelFormat::Bgra32);
    // The reference encoding uses the same sRGB profile as the failing writes, so the limits below
    // fall at the same places.
    const QByteArray whole = Encode(b.View(), QColorSpace(QColorSpace::SRgb).iccProfile());
    ASSERT_GT(whole.size(), 3 * (1 << 20));
    // In the signature, the header, the profile, the data, the last chunk.
    for (qint64 limit :
         {qint64(0), qint64(20), qint64(60), qint64(whole.size() / 2), qint64(whole.size() - 1)}) {
        for (bool diskFull : {true, false}) {
            tfailingdevice device(limit, diskFull);
            QString error;
            EXPECT_FALSE(
                EncodePng(b.View(), device, QColorSpace(QColorSpace::SRgb).iccProfile(), &error))
                << limit;
            // A device that sets ENOSPC is reported as "disk full". A short write with no error is
            // reported as "write failed".
            EXPECT_EQ(error, diskFull ? QString("disk full") : QString("write failed")) << limit;
        }
    }
    // A limit of exactly the reference size succeeds, so the encoder writes no byte beyond that
    // encoding.
    tfailingdevice enough(whole.size(), false);
    EXPECT_TRUE(EncodePng(b.View(), enough, QColorSpace(QColorSpace::SRgb).iccProfile()));
    // A device the system says is full, buffered or not.
    if (QFile::exists("/dev/full")) {
        const QIODevice::OpenMode modes[] = {QIODevice::WriteOnly,
                                             QIODevice::WriteOnly | QIODevice::Unbuffered};
        for (QIODevice::OpenMode mode : modes) {
            QFile full("/dev/full");
            ASSERT_TRUE(full.open(mode));
            QString error;
            EXPECT_FALSE(EncodePng(Pattern(3, 2, PixelFormat::Bgr24).View(), full, {}, &error));
            EXPECT_EQ(error, "disk full");
        }
    }
    QString error;
    QTemporaryDir dir;
    // A default bitmap is refused as empty, and no file is created.
    EXPECT_FALSE(WritePngFile(EngineBitmap().View(), dir.filePath("e.png"), {}, &error));
    EXPECT_EQ(error, "empty picture");
    EXPECT_FALSE(QFile::exists(dir.filePath("e.png")));
}

TEST(PngWrite, FlatAreasShrinkToAlmostNothing) {
    // Black with a patch of noise at the bottom: 13.5 MB of pixels.
    EngineBitmap b(3000, 1500, PixelFormat::Bgr24);
    const EngineBitmap noise = Pattern(3000, 100, PixelFormat::Bgr24);
    for (int y = 0; y < 100; ++y)
        std::memcpy(b.View().Row(1400 + y), noise.View().Row(y), 3000 * 3);
    const QByteArray bytes = Encode(b.View());
    EXPECT_LT(bytes.size(), 1100 * 1000); // the noise alone takes about 1 MB
    int w = 0, h = 0;
    // The small file must still decode to every pixel, black rows included.
    EXPECT_TRUE(LibpngRgb(bytes, w, h) == ExpectedRgb(b.View()));
}
