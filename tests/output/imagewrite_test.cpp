// Writing output pictures: BMP rows and depths read back by Qt, JPEG options
// as the encoder received them, extensions, and failed writes that leave the
// existing file alone.
#include "output/imagewrite.h"

#include "core/qimageview.h"
#include "core/settings.h"
#include "input/pictureload.h"
#include "readonlyfolder.h"
#include "support/jpegheader.h"
#include "support/smalldisk.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// Fills every pixel from its coordinates so each position has its own colour. Only bytes 0 to 2
// are set, so in a 32-bit bitmap byte 3 keeps whatever the constructor left there. For x=2, y=1
// the bytes are blue 19, green 8 and red 103.
EngineBitmap Pattern(int w, int h, PixelFormat format) {
    EngineBitmap b(w, h, format);
    const ImageView v = b.View();
    const int bpp = BytesPerPixel(format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = v.Row(y) + x * bpp;
            p[0] = std::uint8_t(x * 9 + y);     // blue
            p[1] = std::uint8_t(y * 4 + 2 * x); // green
            p[2] = std::uint8_t(100 + x + y);   // red
        }
    return b;
}

// Rebuilds the colour that Pattern stored at (x, y), taking red from byte 2 and blue from byte 0,
// so it can be compared with what a decoder returns.
QRgb Expected(const EngineBitmap& b, int x, int y) {
    const std::uint8_t* p = b.View().Row(y) + x * BytesPerPixel(b.Format());
    return qRgb(p[2], p[1], p[0]);
}

// A missing or unreadable file gives an empty array, so a later comparison fails instead of the
// test stopping.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Only these three extensions count, in any case; "jpe" and a bare "jpg" with no dot are not JPEG.
TEST(OutputFiles, JpegIsChosenByJpgJpegAndJpsInAnyCase) {
    EXPECT_TRUE(IsJpegPath("/a/b.jpg"));
    EXPECT_TRUE(IsJpegPath("/a/b.JPEG"));
    EXPECT_TRUE(IsJpegPath("b.Jps"));
    EXPECT_FALSE(IsJpegPath("b.bmp"));
    EXPECT_FALSE(IsJpegPath("b.jpe"));
    EXPECT_FALSE(IsJpegPath("jpg"));
}

TEST(OutputFiles, BmpOfBothDepthsReadsBackEqualWithPaddedRows) {
    QTemporaryDir dir;
    for (PixelFormat format : {PixelFormat::Bgra32, PixelFormat::Bgr24}) {
        // Width 5: 15 bytes per 24-bit row, padded to 16.
        const EngineBitmap b = Pattern(5, 4, format);
        const QString path = dir.filePath(format == PixelFormat::Bgr24 ? "a24.bmp" : "a32.bmp");
        ASSERT_TRUE(WriteBmpFile(b.View(), path));
        const QByteArray bytes = Read(path);
        // 5 pixels x 3 bytes is 15, which rounds up to a multiple of 4 as 16; 5 x 4 is already 20.
        // With the 54-byte header the files are 118 and 134 bytes.
        const int row = format == PixelFormat::Bgr24 ? 16 : 20;
        EXPECT_EQ(bytes.size(), 54 + row * 4);
        // Byte 28 is the bit-count field of the BMP info header.
        EXPECT_EQ(bytes[28], char(format == PixelFormat::Bgr24 ? 24 : 32));
        // 32-bit pixels are written opaque; the picture itself keeps its alpha 0.
        if (format == PixelFormat::Bgra32) {
            int opaque = 0;
            // Starting at the first pixel's alpha byte and stepping by 4 visits the alpha byte of
            // each of the 20 pixels once.
            for (int i = 54 + 3; i < bytes.size(); i += 4) opaque += bytes[i] == char(0xFF);
            EXPECT_EQ(opaque, 5 * 4);
            // Pattern never writes byte 3, so this shows that forcing alpha opaque in the file did
            // not change the source bitmap.
            EXPECT_EQ(b.View().Row(0)[3], 0);
        }
        const QImage back(path);
        ASSERT_EQ(back.size(), QSize(5, 4));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(back.pixel(x, y) & 0xFFFFFF, Expected(b, x, y) & 0xFFFFFF)
                    << x << "," << y;
    }
}

TEST(OutputFiles, JpegExtensionsWriteJpegThatReadsBackClose) {
    QTemporaryDir dir;
    const EngineBitmap b = Pattern(64, 48, PixelFormat::Bgra32);
    tjpegoptions o;
    o.quality = 95;
    // Full-resolution chroma at high quality keeps the decoded colours close to the source.
    o.hSubsampling = o.vSubsampling = false;
    for (const char* name : {"a.jpeg", "a.jps", "a.JPG"}) {
        const QString path = dir.filePath(name);
        ASSERT_TRUE(WriteOutputFile(b.View(), path, o));
        // A JPEG starts with FF D8 FF, so this checks the format whatever the case of the
        // extension.
        EXPECT_TRUE(Read(path).startsWith("\xFF\xD8\xFF")) << name;
    }
    // The same options with a .bmp name give a BMP, so the extension picks the format, not the
    // options.
    ASSERT_TRUE(WriteOutputFile(b.View(), dir.filePath("a.bmp"), o));
    EXPECT_TRUE(Read(dir.filePath("a.bmp")).startsWith("BM"));

    QImage back;
    int bits = 0;
    QString error;
    // The .jps file is read back through the program's own loader, which must accept that
    // extension as JPEG.
    ASSERT_EQ(DecodePictureFile(dir.filePath("a.jps"), back, bits, error, JpegDefaults),
              LoadStatus::Loaded);
    ASSERT_EQ(back.size(), QSize(64, 48));
    long total = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb want = Expected(b, x, y), got = back.pixel(x, y);
            total += std::abs(qRed(want) - qRed(got)) + std::abs(qGreen(want) - qGreen(got)) +
                     std::abs(qBlue(want) - qBlue(got));
        }
    // The mean absolute error over all 64 x 48 x 3 = 9216 channel samples must stay under 4
    // levels.
    EXPECT_LT(double(total) / (64 * 48 * 3), 4.0);
}

TEST(OutputFiles, JpegOptionsReachTheEncoder) {
    QTemporaryDir dir;
    const EngineBitmap b = Pattern(32, 32, PixelFormat::Bgr24);
    const QString path = dir.filePath("o.jpg");
    tjpegoptions o;
    o.hSubsampling = o.vSubsampling = false;
    // A sampling factor of 1 x 1 on all three components means no chroma subsampling.
    ASSERT_TRUE(WriteJpegFile(b.View(), path, o));
    JpegHeader h = ReadJpegHeader(path);
    ASSERT_EQ(h.components, 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(h.h[c], 1);
        EXPECT_EQ(h.v[c], 1);
    }
    EXPECT_FALSE(h.progressive);

    o.hSubsampling = true; // library default horizontally, none vertically
    ASSERT_TRUE(WriteJpegFile(b.View(), path, o));
    h = ReadJpegHeader(path);
    // A luma factor of 2 across and 1 down means chroma is halved only horizontally.
    EXPECT_EQ(h.h[0], 2);
    EXPECT_EQ(h.v[0], 1);

    o.grayscale = true;
    o.progressiveEncoding = true;
    ASSERT_TRUE(WriteJpegFile(b.View(), path, o));
    h = ReadJpegHeader(path);
    // Grayscale leaves one component, and the progressive flag also comes from the options.
    EXPECT_EQ(h.components, 1);
    EXPECT_EQ(h.space, JCS_GRAYSCALE);
    EXPECT_TRUE(h.progressive);
}

TEST(OutputFiles, ApplyJpegOptionsCopiesTheChosenOptionsAndKeepsSubsamplingInSettings) {
    tjpegoptions chosen;
    chosen.quality = 77;
    chosen.hSubsampling = false;
    chosen.vSubsampling = true;
    tsettings s;
    s.JpegHSampling = true;
    s.JpegVSampling = false;
    tjpegoptions image;
    // Quality moves into the image options, while the two subsampling flags overwrite the
    // settings; each setting starts at the opposite value so that the copy shows.
    ApplyJpegOptions(chosen, image, s);
    EXPECT_EQ(image.quality, 77);
    EXPECT_FALSE(s.JpegHSampling);
    EXPECT_TRUE(s.JpegVSampling);
}

TEST(OutputFiles, FailedWriteLeavesTheExistingFileAndNoLeftovers) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("ro");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath("kept.bmp");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old picture");
    }
    const EngineBitmap b = Pattern(8, 8, PixelFormat::Bgra32);
    {
        // The folder stays read-only for this block only; where that cannot be set, the test is
        // skipped rather than failed.
        treadonlyfolder ro(folder);
        if (!ro.Active()) GTEST_SKIP() << "cannot make a folder read-only here";
        QString error;
        // Both the existing BMP and a new JPEG must fail, and the first call also fills in the
        // error text.
        EXPECT_FALSE(WriteOutputFile(b.View(), path, tjpegoptions(), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(WriteOutputFile(b.View(), QDir(folder).filePath("new.jpg"), tjpegoptions()));
    }
    EXPECT_EQ(Read(path), QByteArray("old picture"));
    // Hidden files are listed too, so a temporary file left by the failed writes would show up
    // here.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.bmp"});
    // A folder that is a file, and an empty picture.
    EXPECT_FALSE(WriteOutputFile(b.View(), path + "/x.bmp", tjpegoptions()));
    // A default-constructed bitmap is empty; writing it must fail before any file is created.
    EXPECT_FALSE(WriteOutputFile(EngineBitmap().View(), dir.filePath("e.bmp"), tjpegoptions()));
    EXPECT_FALSE(QFile::exists(dir.filePath("e.bmp")));
}

TEST(OutputFiles, FormatLimitsAreKnownBeforeComposing) {
    // JPEG accepts 65500 on each side, and one pixel more is refused.
    EXPECT_TRUE(OutputFileCanHold("a.jpg", 65500, 65500, false));
    EXPECT_FALSE(OutputFileCanHold("a.jpg", 65501, 10, false));
    // 24000 x 6000 x 4 is 576,000,000 bytes, which fits in the BMP size fields.
    EXPECT_TRUE(OutputFileCanHold("a.bmp", 24000, 6000, false));
    // 32768 x 32768 x 4 bytes is exactly 4 GiB, more than a BMP can say.
    EXPECT_FALSE(OutputFileCanHold("a.bmp", 32768, 32768, false));
    // With the last argument set, the same 32768 x 32768 size is accepted.
    EXPECT_TRUE(OutputFileCanHold("a.bmp", 32768, 32768, true));
    // A zero width never fits.
    EXPECT_FALSE(OutputFileCanHold("a.bmp", 0, 10, false));
}

TEST(OutputFiles, JpegWiderThanTheFormatAllowsFailsCleanly) {
    QTemporaryDir dir;
    // 70000 pixels is over the JPEG limit; the failed write must not leave a partial file behind.
    const EngineBitmap b(70000, 1, PixelFormat::Bgr24);
    EXPECT_FALSE(WriteJpegFile(b.View(), dir.filePath("w.jpg"), tjpegoptions()));
    EXPECT_FALSE(QFile::exists(dir.filePath("w.jpg")));
}

TEST(OutputFiles, JpegInMemoryHasTheBytesOfTheFile) {
    QTemporaryDir dir;
    // Large enough that the compressed data passes one 64 KiB chunk.
    const EngineBitmap b = Pattern(800, 400, PixelFormat::Bgra32);
    tjpegoptions grey;
    grey.grayscale = grey.progressiveEncoding = true;
    tjpegoptions low;
    low.quality = 30;
    // For default, grayscale progressive and low-quality options, the in-memory encoder must
    // produce exactly the bytes that the file writer writes.
    for (const tjpegoptions& o : {tjpegoptions(), grey, low}) {
        const QString path = dir.filePath("m.jpg");
        ASSERT_TRUE(WriteJpegFile(b.View(), path, o));
        QByteArray bytes;
        ASSERT_TRUE(EncodeJpeg(b.View(), o, bytes));
        EXPECT_EQ(bytes, Read(path)) << o.quality << o.grayscale;
    }
    QByteArray first;
    ASSERT_TRUE(EncodeJpeg(b.View(), tjpegoptions(), first));
    // The default encoding is over 65536 bytes, so the equality checks above cross a chunk
    // boundary.
    EXPECT_GT(first.size(), 64 * 1024);
    QByteArray bytes("old");
    QString error;
    // On failure the buffer is cleared rather than left holding "old", and the error text names
    // the cause.
    EXPECT_FALSE(EncodeJpeg(EngineBitmap().View(), tjpegoptions(), bytes, &error));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(error, QStringLiteral("empty picture"));
}

// A disk that fills up while a picture is written: every format fails with its
// cause, and the file it was to replace stays whole.
TEST(OutputFiles, AFullDiskFailsEveryFormatAndKeepsTheFileItWasToReplace) {
    QTemporaryDir dir;
    const QString mount = dir.filePath("small");
    // Mounts a 256 KiB file system at this path; when that is not possible, the test is skipped
    // and reports why.
    const tsmalldisk disk(mount, "256k");
    if (!disk.Ready()) GTEST_SKIP() << disk.Why();
    // Noise: no format squeezes it below the file system's size.
    EngineBitmap b(600, 400, PixelFormat::Bgra32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x) {
            // A linear congruential step: dropping the low 8 bits leaves 24 bits for colour, and
            // alpha is forced opaque.
            seed = seed * 1664525u + 1013904223u;
            b.SetPixel(x, y, 0xFF000000u | (seed >> 8));
        }
    // Each name selects its own encoder by extension, including both TIFF spellings.
    for (const char* name : {"out.tif", "out.tiff", "out.png", "out.jpg", "out.bmp"}) {
        SCOPED_TRACE(name);
        const QString path = QDir(mount).filePath(name);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("the good file");
        }
        tjpegoptions jpeg;
        jpeg.quality = 100;
        QString error;
        EXPECT_FALSE(WriteOutputFile(b.View(), path, jpeg, &error, true));
        // The failure must be reported as "disk full", not as a general write error.
        EXPECT_EQ(error, QStringLiteral("disk full"));
        EXPECT_EQ(Read(path), QByteArray("the good file"));
        // Only the original name is listed, so neither a partial file nor a temporary file was
        // left behind.
        EXPECT_EQ(QDir(mount).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        // Removing the file frees the small disk before the next format is tried.
        QFile::remove(path);
    }
}
