// Loading picture files: the extension test, the picture description, the
// bitmap depths, the other decoders, and hostile or damaged files.
#include "input/pictureload.h"

#include "core/jpegdefaults.h"

#include "inputfixtures.h"

#include <Magick++.h>

namespace {

// ImageInfo starts as "unchanged" so a failed load can be seen to leave the description alone.
// scope supplies the recording report, whose messages and busy counts the tests read.
class PictureLoad : public ::testing::Test {
protected:
    QTemporaryDir dir;
    treportscope scope;
    QString Path(const QString& name) const { return dir.filePath(name); }
    trecordingreport& report() { return scope.report; }
    QString ImageInfo = "unchanged";
    // The tests write files with GraphicsMagick before anything is loaded.
    void SetUp() override { InitPictureDecoders(); }
};

// Each size takes at least four digits with leading zeros after its padding spaces, and the bit
// count takes two. A size of six digits is printed whole, not cut to four.
TEST(ImageInfoText, PadsSizesToFourDigitsInFiveColumns) {
    EXPECT_EQ(FormatImageInfo(2048, 768, 24), "  2048 *  0768 - 24 Bits");
    EXPECT_EQ(FormatImageInfo(12, 3, 8), "  0012 *  0003 - 08 Bits");
    EXPECT_EQ(FormatImageInfo(123456, 10000, 1), " 123456 * 10000 - 01 Bits");
}

// Each registered extension must appear as "*.ext" followed by ';' or '|' or at the very end. The
// terminator stops "*.jp" from matching inside "*.jpg".
TEST(PictureFilter, ListsEveryRegisteredExtension) {
    const QString filter = QString::fromUtf8(OpenPictureFilter);
    // The count is pinned, so adding or removing a registered extension fails here until the test
    // is updated.
    EXPECT_EQ(RegisteredPictureExtensions().size(), 41);
    // PostScript is never run from a picture file.
    EXPECT_FALSE(filter.contains("eps", Qt::CaseInsensitive));
    for (const QString& ext : RegisteredPictureExtensions())
        EXPECT_TRUE(filter.contains("*." + ext + ";") || filter.contains("*." + ext + "|") ||
                    filter.endsWith("*." + ext))
            << qPrintable(ext);
}

// The filter alternates a description and its patterns, split by '|'. Odd parts are the pattern
// lists, and every offered extension must pass CanReadPictureExtension.
TEST(PictureFilter, TheDialogsOfferOnlyWhatCanBeRead) {
    const QString filter = ReadablePictureFilter();
    const QStringList parts = filter.split('|');
    ASSERT_EQ(parts.size() % 2, 0) << "description and patterns in pairs";
    QStringList offered;
    // i runs 1, 3, 5 and so on, the pattern halves of each pair.
    for (int i = 1; i < parts.size(); i += 2)
        for (const QString& p : parts[i].split(';')) {
            ASSERT_TRUE(p.startsWith("*.")) << qPrintable(p);
            offered << p.mid(2);
        }
    // No decoder here reads these: offering them would only earn a refusal.
    for (const char* never : {"emf", "psp", "cel", "pic"})
        EXPECT_FALSE(offered.contains(QString::fromLatin1(never))) << never;
    for (const char* always : {"bmp", "jpg", "jpeg", "jps", "png", "mpo", "tif"})
        EXPECT_TRUE(offered.contains(QString::fromLatin1(always))) << always;
    for (const QString& ext : offered) EXPECT_TRUE(CanReadPictureExtension(ext)) << qPrintable(ext);
    // The group of every picture lists each offered extension once.
    ASSERT_GE(parts.size(), 2);
    EXPECT_EQ(parts[0], QString::fromUtf8("Toutes les Images"));
    QStringList all = parts[1].split(';');
    // Stripping "*." lets the first group be compared as a set with every offered extension, so
    // order does not matter.
    all.replaceInStrings("*.", "");
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()), QSet<QString>(offered.begin(), offered.end()));
    EXPECT_FALSE(filter.contains("emf"));
}

// The upper-case .JPS is read as one ordinary JPEG at its full side-by-side width, with a single
// busy call that is closed again.
TEST_F(PictureLoad, JpsLoadsAsOneSideBySideJpeg) {
    const QString path = Path("pair.JPS");
    ASSERT_TRUE(EncodeJpeg(SmoothImage(2048, 768), path));
    QImage bmp;
    tloadresult r;
    ASSERT_TRUE(LoadPictureFile(bmp, path, ImageInfo, JpegDefaults, &r));
    EXPECT_EQ(bmp.size(), QSize(2048, 768));
    EXPECT_EQ(bmp.format(), QImage::Format_ARGB32);
    EXPECT_EQ(ImageInfo, "  2048 *  0768 - 24 Bits");
    EXPECT_TRUE(report().messages.isEmpty());
    EXPECT_EQ(report().busyCalls, 1);
    EXPECT_EQ(report().busyDepth, 0);
}

// Half scale and 8-bit pixels turn 100 x 60 into 50 x 30, and the description reports 08 Bits.
TEST_F(PictureLoad, JpegTakesTheReadingOptionsGiven) {
    const QString path = Path("half.jpg");
    ASSERT_TRUE(EncodeJpeg(SmoothImage(100, 60), path));
    tjpegoptions options;
    options.scale = JpegScaleHalf;
    options.pixelFormat = JpegPixels8;
    QImage bmp;
    ASSERT_TRUE(LoadPictureFile(bmp, path, ImageInfo, options));
    EXPECT_EQ(bmp.size(), QSize(50, 30));
    EXPECT_EQ(ImageInfo, "  0050 *  0030 - 08 Bits");
}

// The ".jp" name is accepted by the extension check but fails in the decoder. There is one message
// naming the file, and both the 4 x 4 bitmap and ImageInfo are left as they were.
TEST_F(PictureLoad, ExtensionThatOnlyPrefixesARegisteredOnePassesThenFailsInTheDecoder) {
    const QString path = Path("photo.jp");
    ASSERT_TRUE(EncodeJpeg(SmoothImage(10, 10), path));
    QImage bmp(4, 4, QImage::Format_ARGB32);
    tloadresult r;
    EXPECT_FALSE(LoadPictureFile(bmp, path, ImageInfo, JpegDefaults, &r));
    EXPECT_EQ(r.status, LoadStatus::DecoderError);
    ASSERT_EQ(report().messages.size(), 1);
    EXPECT_TRUE(report().messages[0].contains("photo.jp")) << qPrintable(report().messages[0]);
    EXPECT_EQ(bmp.size(), QSize(4, 4));
    EXPECT_EQ(ImageInfo, "unchanged");
    EXPECT_EQ(report().busyDepth, 0);
}

// Every name holds PostScript text, yet each is refused by extension before any decoding, so no
// busy call is made. The message shows the extension upper-cased with its dot, and it is empty for
// "noext".
TEST_F(PictureLoad, UnknownExtensionIsNamedUpperCasedWithItsDot) {
    for (const QString& name :
         {QString("notes.txt"), QString("pair.mpx"), QString("noext"), QString("page.eps")}) {
        ASSERT_TRUE(WriteBytes(Path(name), "%!PS-Adobe-3.0 EPSF-3.0\n"));
        QImage bmp;
        tloadresult r;
        EXPECT_FALSE(LoadPictureFile(bmp, Path(name), ImageInfo, JpegDefaults, &r));
        EXPECT_EQ(r.status, LoadStatus::UnknownType);
    }
    ASSERT_EQ(report().messages.size(), 4);
    EXPECT_EQ(report().messages[0], "Type de Fichier Image Inconnu : .TXT");
    EXPECT_EQ(report().messages[1], "Type de Fichier Image Inconnu : .MPX");
    EXPECT_EQ(report().messages[2], "Type de Fichier Image Inconnu : ");
    EXPECT_EQ(report().messages[3], "Type de Fichier Image Inconnu : .EPS");
    EXPECT_EQ(report().busyCalls, 0);
}

// A path that does not exist gives the Missing status and no message at all.
TEST_F(PictureLoad, MissingFileFailsSilently) {
    QImage bmp;
    tloadresult r;
    EXPECT_FALSE(LoadPictureFile(bmp, Path("nowhere.jpg"), ImageInfo, JpegDefaults, &r));
    EXPECT_EQ(r.status, LoadStatus::Missing);
    EXPECT_TRUE(report().messages.isEmpty());
}

// Every damaged file must give DecoderError and exactly one message. The message starts with the
// native path and runs more than three characters past it, so there is text after the name. The
// bitmap and the description are kept.
TEST_F(PictureLoad, BrokenFilesGiveAMessageNamingTheFileAndKeepTheBitmap) {
    // A good JPEG to damage, a good PNG to damage.
    ASSERT_TRUE(EncodeJpeg(PatternImage(300, 200), Path("src.jpg")));
    const QByteArray jpeg = ReadBytes(Path("src.jpg"));
    ASSERT_TRUE(PatternImage(40, 30).save(Path("src.png")));
    QByteArray png = ReadBytes(Path("src.png"));
    png[29] = char(png[29] ^ 0x55); // a byte of IHDR's data: its CRC no longer matches
    // The JPEG is kept through its start-of-scan marker plus 30 bytes, so the headers are valid,
    // and is then filled with 5000 bytes from a fixed formula.
    QByteArray garbage = jpeg.left(jpeg.indexOf(QByteArray("\xFF\xDA", 2)) + 30);
    for (int i = 0; i < 5000; ++i) garbage.append(char((i * 91 + 7) & 0xFF));

    // A folder named like a picture must be refused like a broken file.
    QDir(dir.path()).mkdir("folder.jpg");
    // The file is cut to its first third, so the scan data ends early.
    ASSERT_TRUE(WriteBytes(Path("cut.jpg"), jpeg.left(jpeg.size() / 3)));
    ASSERT_TRUE(WriteBytes(Path("garbage.jpg"), garbage));
    ASSERT_TRUE(WriteBytes(Path("crc.png"), png));
    ASSERT_TRUE(WriteBytes(Path("zero.jpg"), QByteArray()));
    ASSERT_TRUE(WriteBytes(Path("zero.bmp"), QByteArray()));
    ASSERT_TRUE(WriteBytes(Path("text.png"), "not a picture at all"));
    ASSERT_TRUE(WriteBytes(Path("alias.psp"), "PSP stands for nothing we can read"));

    const QImage before = PatternImage(5, 5);
    for (const char* name : {"cut.jpg", "garbage.jpg", "crc.png", "zero.jpg", "zero.bmp",
                             "folder.jpg", "text.png", "alias.psp"}) {
        report().messages.clear();
        QImage bmp = before;
        tloadresult r;
        EXPECT_FALSE(LoadPictureFile(bmp, Path(name), ImageInfo, JpegDefaults, &r)) << name;
        EXPECT_EQ(r.status, LoadStatus::DecoderError) << name;
        ASSERT_EQ(report().messages.size(), 1) << name;
        EXPECT_TRUE(report().messages[0].startsWith(QDir::toNativeSeparators(Path(name))))
            << qPrintable(report().messages[0]);
        EXPECT_GT(report().messages[0].size(), Path(name).size() + 3) << name;
        EXPECT_EQ(bmp, before) << name;
        EXPECT_EQ(ImageInfo, "unchanged") << name;
        EXPECT_EQ(report().busyDepth, 0) << name;
    }
}

// Rows of a 2 x 2 bitmap, bottom row first, each padded to four bytes.
QByteArray Rows(const QByteArray& bottom, const QByteArray& top) {
    // A 2-byte row becomes 4 bytes and a 6-byte row becomes 8.
    auto pad = [](QByteArray r) {
        while (r.size() % 4) r.append('\0');
        return r;
    };
    return pad(bottom) + pad(top);
}

// One 2 x 2 bitmap case: the header fields, the raw rows, any palette or bit-field masks, the bit
// count expected in the description, and the four expected corners.
struct tbmpcase {
    const char* name;
    int bitCount;
    int compression;
    QByteArray rows;
    QByteArray palette;
    std::vector<quint32> masks;
    // This can differ from bitCount: the 5-5-5 file stores 16 bits but is described as 15.
    int infoBits;
    QRgb topLeft, topRight, bottomLeft, bottomRight;
};

// Rows() stores the bottom row first, so the second argument is image row 0. Every depth must come
// out as ARGB32.
TEST_F(PictureLoad, BitmapsOfEveryDepthGiveTheirPixelsAndTheirOwnBitCount) {
    // Palette entries are blue, green, red, zero quads.
    const QByteArray pal2("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8); // black, white
    const QByteArray pal4 = QByteArray("\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\x00"
                                       "\x80\x80\x80\x00",
                                       16); // red, green, blue, grey (B,G,R,0 quads)
    // The 24- and 32-bit rows store blue first, so bytes 10 20 30 read as red 0x30, green 0x20,
    // blue 0x10. The zero fourth byte of the 32-bit case still gives an opaque pixel.
    const tbmpcase cases[] = {
        // 1 bit: top row 1 0 -> bits 10xxxxxx, bottom row 0 1 -> 01xxxxxx.
        {"mono.bmp",
         1,
         0,
         Rows(QByteArray(1, '\x40'), QByteArray(1, '\x80')),
         pal2,
         {},
         1,
         qRgb(255, 255, 255),
         qRgb(0, 0, 0),
         qRgb(0, 0, 0),
         qRgb(255, 255, 255)},
        // 4 bits: indexes as nibbles, top row 0 1, bottom row 2 3.
        {"nib.bmp",
         4,
         0,
         Rows(QByteArray(1, '\x23'), QByteArray(1, '\x01')),
         pal4,
         {},
         4,
         qRgb(255, 0, 0),
         qRgb(0, 255, 0),
         qRgb(0, 0, 255),
         qRgb(128, 128, 128)},
        {"byte.bmp",
         8,
         0,
         Rows(QByteArray("\x03\x02", 2), QByteArray("\x01\x00", 2)),
         pal4,
         {},
         8,
         qRgb(0, 255, 0),
         qRgb(255, 0, 0),
         qRgb(128, 128, 128),
         qRgb(0, 0, 255)},
        // 5-5-5: 0x7C00 red, 0x03E0 green, 0x001F blue, 0x7FFF white; a
        // five-bit 31 widens by a shift to 248, a six-bit 63 to 252.
        {"555.bmp",
         16,
         0,
         Rows(QByteArray("\x1F\x00\xFF\x7F", 4), QByteArray("\x00\x7C\xE0\x03", 4)),
         {},
         {},
         15,
         qRgb(248, 0, 0),
         qRgb(0, 248, 0),
         qRgb(0, 0, 248),
         qRgb(248, 248, 248)},
        // 5-6-5 through bit-field masks: 0xF800 red, 0x07E0 green.
        {"565.bmp",
         16,
         3,
         Rows(QByteArray("\x1F\x00\xFF\xFF", 4), QByteArray("\x00\xF8\xE0\x07", 4)),
         {},
         {0xF800, 0x07E0, 0x001F},
         16,
         qRgb(248, 0, 0),
         qRgb(0, 252, 0),
         qRgb(0, 0, 248),
         qRgb(248, 252, 248)},
        {"rgb.bmp",
         24,
         0,
         Rows(QByteArray("\x01\x02\x03\x04\x05\x06", 6), QByteArray("\x10\x20\x30\x40\x50\x60", 6)),
         {},
         {},
         24,
         qRgb(0x30, 0x20, 0x10),
         qRgb(0x60, 0x50, 0x40),
         qRgb(3, 2, 1),
         qRgb(6, 5, 4)},
        {"rgbx.bmp",
         32,
         0,
         Rows(QByteArray("\x01\x02\x03\x00\x04\x05\x06\x00", 8),
              QByteArray("\x10\x20\x30\x00\x40\x50\x60\x00", 8)),
         {},
         {},
         32,
         qRgb(0x30, 0x20, 0x10),
         qRgb(0x60, 0x50, 0x40),
         qRgb(3, 2, 1),
         qRgb(6, 5, 4)},
    };
    // Run-length encoded, 8 bits: bottom row "run of one 2, run of one 3,
    // end of line", top row "0, 1, end of bitmap".
    const tbmpcase rle = {"runs.rle",
                          8,
                          1,
                          QByteArray("\x01\x02\x01\x03\x00\x00\x01\x00\x01\x01\x00\x01", 12),
                          pal4,
                          {},
                          8,
                          qRgb(255, 0, 0),
                          qRgb(0, 255, 0),
                          qRgb(0, 0, 255),
                          qRgb(128, 128, 128)};
    // The run-length case is added to the table so it runs through the same write, load and check
    // loop.
    std::vector<tbmpcase> all(std::begin(cases), std::end(cases));
    all.push_back(rle);
    for (const tbmpcase& c : all) {
        const QString path = Path(c.name);
        ASSERT_TRUE(
            WriteBytes(path, MakeBmp(2, 2, c.bitCount, c.rows, c.palette, c.compression, c.masks)));
        QImage bmp;
        ASSERT_TRUE(LoadPictureFile(bmp, path, ImageInfo, JpegDefaults))
            << c.name << " " << qPrintable(report().messages.join("; "));
        EXPECT_EQ(bmp.format(), QImage::Format_ARGB32) << c.name;
        EXPECT_EQ(ImageInfo, FormatImageInfo(2, 2, c.infoBits)) << c.name;
        EXPECT_EQ(bmp.pixel(0, 0), c.topLeft) << c.name;
        EXPECT_EQ(bmp.pixel(1, 0), c.topRight) << c.name;
        EXPECT_EQ(bmp.pixel(0, 1), c.bottomLeft) << c.name;
        EXPECT_EQ(bmp.pixel(1, 1), c.bottomRight) << c.name;
    }
}

// Both headers promise far more rows than the file holds: 4000 x 3000 x 3 is 36,000,000 bytes
// against 100. Each must be refused with a null bitmap and a message naming the claimed size.
TEST_F(PictureLoad, BitmapClaimingAGiantSizeIsRefusedFromItsHeader) {
    // 100000 x 100000 at 24 bits would be 30 GB of rows; the file holds 12 bytes.
    ASSERT_TRUE(WriteBytes(Path("giant.bmp"), MakeBmp(100000, 100000, 24, QByteArray(12, 'x'))));
    // Within the pixel limit but far larger than the file.
    ASSERT_TRUE(WriteBytes(Path("short.bmp"), MakeBmp(4000, 3000, 24, QByteArray(100, 'x'))));
    for (const char* name : {"giant.bmp", "short.bmp"}) {
        QImage bmp;
        tloadresult r;
        EXPECT_FALSE(LoadPictureFile(bmp, Path(name), ImageInfo, JpegDefaults, &r)) << name;
        EXPECT_EQ(r.status, LoadStatus::DecoderError);
        EXPECT_TRUE(bmp.isNull());
    }
    ASSERT_EQ(report().messages.size(), 2);
    EXPECT_TRUE(report().messages[0].contains("100000 x 100000"))
        << qPrintable(report().messages[0]);
    EXPECT_TRUE(report().messages[1].contains("4000 x 3000")) << qPrintable(report().messages[1]);
}

// A fully transparent pixel beside an opaque one becomes opaque black. The description reports 32
// bits.
TEST_F(PictureLoad, TransparentPixelsAreDrawnOverBlack) {
    QImage src(2, 1, QImage::Format_ARGB32);
    src.setPixel(0, 0, qRgba(200, 100, 50, 0));
    src.setPixel(1, 0, qRgba(200, 100, 50, 255));
    ASSERT_TRUE(src.save(Path("alpha.png")));
    QImage bmp;
    ASSERT_TRUE(LoadPictureFile(bmp, Path("alpha.png"), ImageInfo, JpegDefaults));
    EXPECT_EQ(bmp.pixel(0, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(bmp.pixel(1, 0), qRgba(200, 100, 50, 255));
    EXPECT_EQ(ImageInfo, FormatImageInfo(2, 1, 32));
}

// When every pixel is transparent, the colours are kept and made opaque instead of turning black,
// whether the PNG holds 8 or 16 bits a channel.
TEST_F(PictureLoad, PictureTransparentEverywhereKeepsItsColours) {
    const struct {
        const char* what;
        QImage::Format format;
    } cases[] = {{"8 bits a channel", QImage::Format_ARGB32},
                 {"16 bits a channel", QImage::Format_RGBA64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QImage src(3, 1, QImage::Format_ARGB32);
        src.setPixel(0, 0, qRgba(200, 100, 50, 0));
        src.setPixel(1, 0, qRgba(0, 255, 7, 0));
        src.setPixel(2, 0, qRgba(9, 8, 7, 0));
        // Converting to RGBA64 first makes Qt write a 16-bit PNG.
        ASSERT_TRUE(src.convertToFormat(c.format).save(Path("clear.png")));
        QImage bmp;
        ASSERT_TRUE(LoadPictureFile(bmp, Path("clear.png"), ImageInfo, JpegDefaults));
        EXPECT_EQ(bmp.pixel(0, 0), qRgba(200, 100, 50, 255));
        EXPECT_EQ(bmp.pixel(1, 0), qRgba(0, 255, 7, 255));
        EXPECT_EQ(bmp.pixel(2, 0), qRgba(9, 8, 7, 255));
    }
}

// Each case spans one range, and its middle value comes out as the expected red. For example, 1000
// in a 0..65535 range gives 1000 / 65535 * 255, about 3.9, which rounds to 4; 127.5 in 0..255 and
// 0.5 in 0..1 both give 128.
TEST_F(PictureLoad, FloatSamplesRunningToTwoHundredFiftyFiveAreScaled) {
    const struct {
        float values[3]; // red of the three pixels
        int expected[3];
    } cases[] = {
        {{0, 127.5f, 255}, {0, 128, 255}}, // 0..255: divided by 255
        {{0, 0.5f, 1}, {0, 128, 255}},     // 0..1: as they are
        {{0, 1000, 65535}, {0, 4, 255}},   // 0..65535: divided by 65535
    };
    for (const auto& c : cases) {
        QImage src(3, 1, QImage::Format_RGBX32FPx4);
        for (int x = 0; x < 3; ++x) {
            // Each pixel is four floats, red, green, blue and a padding channel set to 1.
            float* px = reinterpret_cast<float*>(src.scanLine(0)) + 4 * x;
            px[0] = c.values[x], px[1] = 0, px[2] = 0, px[3] = 1;
        }
        ASSERT_TRUE(src.save(Path("float.tif"))) << "Qt cannot write a float TIFF";
        QImage bmp;
        ASSERT_TRUE(LoadPictureFile(bmp, Path("float.tif"), ImageInfo, JpegDefaults));
        for (int x = 0; x < 3; ++x) EXPECT_EQ(qRed(bmp.pixel(x, 0)), c.expected[x]) << x;
    }
}

// Formats written by GraphicsMagick and read back through the loader:
// lossless, so every pixel must come back.
class MagickRoundTrip : public PictureLoad, public ::testing::WithParamInterface<const char*> {};

// GraphicsMagick writes the BGRA bytes of the pattern with the alpha channel dropped, at 8 bits. A
// format with no writer skips the test instead of failing it.
TEST_P(MagickRoundTrip, LosslessFormatsComeBackPixelForPixel) {
    const QString ext = QString::fromLatin1(GetParam());
    const QImage src = PatternImage(23, 17);
    const QString path = Path("round." + ext);
    try {
        Magick::Image img(23, 17, "BGRA", Magick::CharPixel, src.constBits());
        img.matte(false);
        img.depth(8);
        // ".rgb" alone would make a raw RGB dump: name the SGI coder.
        const std::string coder = ext == "rgb" ? "SGI:" : "";
        img.write(coder + QFile::encodeName(path).toStdString());
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no writer for " << GetParam() << ": " << e.what();
    }
    QImage bmp;
    ASSERT_TRUE(LoadPictureFile(bmp, path, ImageInfo, JpegDefaults))
        << qPrintable(report().messages.join("; "));
    ASSERT_EQ(bmp.size(), QSize(23, 17));
    // Each source pixel is compared with its alpha forced to 255, since the written file carries
    // no alpha and the loader returns opaque pixels.
    long bad = 0;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x)
            if (bmp.pixel(x, y) != (src.pixel(x, y) | 0xFF000000u)) ++bad;
    EXPECT_EQ(bad, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, MagickRoundTrip,
                         ::testing::Values("pcx", "sgi", "rgb", "tga", "ppm", "tif", "png", "bw"));

// Formats read through Qt must keep their 6 x 4 size and the single white pixel at (1, 1).
TEST_F(PictureLoad, QtFormatsLoadWithTheirSize) {
    QImage two(6, 4, QImage::Format_ARGB32);
    two.fill(qRgb(0, 0, 0));
    two.setPixel(1, 1, qRgb(255, 255, 255));
    for (const char* ext : {"gif", "ico", "tiff", "pgm", "pbm", "dib"}) {
        const QString path = Path(QString("two.") + ext);
        if (QString(ext) == "gif") {
            // Qt reads GIF but does not write it.
            Magick::Image img(6, 4, "BGRA", Magick::CharPixel, two.constBits());
            img.matte(false);
            img.write(QFile::encodeName(path).toStdString());
        } else {
            // Qt knows .dib only as a bitmap.
            ASSERT_TRUE(two.save(path, QString(ext) == "dib" ? "bmp" : nullptr)) << ext;
        }
        QImage bmp;
        ASSERT_TRUE(LoadPictureFile(bmp, path, ImageInfo, JpegDefaults)) << ext;
        EXPECT_EQ(bmp.size(), QSize(6, 4)) << ext;
        EXPECT_EQ(bmp.pixel(1, 1), qRgb(255, 255, 255)) << ext;
        EXPECT_EQ(bmp.pixel(2, 1), qRgb(0, 0, 0)) << ext;
    }
}

// Seven good files each get 60 mutated copies. Every load must either give a non-null ARGB32
// picture or be refused, the busy depth must end at zero, and at least one copy must be refused.
TEST_F(PictureLoad, MutatedFilesNeverCrashTheLoader) {
    // Good files of several formats, then the same bytes with a few of them
    // changed or the tail cut: every outcome is a picture or a message.
    const QImage src = PatternImage(48, 32);
    ASSERT_TRUE(EncodeJpeg(src, Path("m.jpg")));
    ASSERT_TRUE(EncodeJpeg(src, Path("p.jpg"), {80, true}));
    ASSERT_TRUE(src.save(Path("m.png")));
    ASSERT_TRUE(src.save(Path("m.bmp")));
    // A GraphicsMagick write that fails is ignored; the file then reads back empty and is skipped
    // below.
    for (const char* name : {"m.pcx", "m.tga", "m.sgi"}) {
        try {
            Magick::Image img(48, 32, "BGRA", Magick::CharPixel, src.constBits());
            img.matte(false);
            img.write(QFile::encodeName(Path(name)).toStdString());
        } catch (const std::exception&) {
        }
    }
    // A fixed seed makes every run apply the same mutations, so a failure can be reproduced.
    std::uint32_t seed = 2024;
    auto next = [&seed] {
        // One linear congruential step in 32-bit arithmetic; the shift below drops its low 8 bits,
        // which repeat with short periods in such a generator.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    int loaded = 0, refused = 0;
    for (const char* name : {"m.jpg", "p.jpg", "m.png", "m.bmp", "m.tga", "m.pcx", "m.sgi"}) {
        const QByteArray good = ReadBytes(Path(name));
        if (good.isEmpty()) continue;
        for (int round = 0; round < 60; ++round) {
            QByteArray bad = good;
            // Between one and six bytes are overwritten in each round.
            const int changes = 1 + int(next() % 6);
            for (int i = 0; i < changes; ++i) bad[int(next() % bad.size())] = char(next());
            // Every fifth round (0, 5, 10, and so on) also truncates at a random length, which can
            // be zero and leave an empty file.
            if (round % 5 == 0) bad.truncate(int(next() % bad.size()));
            const QString path = Path(QString("bad_%1_%2").arg(round).arg(name));
            ASSERT_TRUE(WriteBytes(path, bad));
            QImage bmp;
            QString info;
            if (LoadPictureFile(bmp, path, info, JpegDefaults)) {
                ++loaded;
                EXPECT_FALSE(bmp.isNull());
                EXPECT_EQ(bmp.format(), QImage::Format_ARGB32);
            } else {
                ++refused;
            }
            // Each mutated copy is deleted once loaded, so the temporary folder does not fill up
            // over the rounds.
            QFile::remove(path);
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_EQ(report().busyDepth, 0);
    std::printf("mutated files: %d loaded, %d refused\n", loaded, refused);
}

// 8000 x 6000 is 48 million pixels, large enough that a size limit set too low would refuse it.
TEST_F(PictureLoad, LargePhotographSizeLoads) {
    const QString path = Path("big.jpg");
    ASSERT_TRUE(EncodeJpeg(SmoothImage(8000, 6000), path, {80}));
    QImage bmp;
    ASSERT_TRUE(LoadPictureFile(bmp, path, ImageInfo, JpegDefaults));
    EXPECT_EQ(bmp.size(), QSize(8000, 6000));
    EXPECT_EQ(ImageInfo, "  8000 *  6000 - 24 Bits");
}

// Real files come from TestDataDir, and the test is skipped when no folder is set. The JPS
// description, a pixel-for-pixel match of the JPEG against a reference decode and a PNG that loads
// at all must all hold with no message reported.
TEST_F(PictureLoad, RealStereoFilesLoad) {
    const QString data = TestDataDir();
    if (data.isEmpty()) GTEST_SKIP() << "ORVANEL_TESTDATA not set";
    QImage bmp;
    ASSERT_TRUE(LoadPictureFile(bmp, data + "/panasonic_3d1_mario.jps", ImageInfo, JpegDefaults));
    EXPECT_EQ(ImageInfo, "  1044 *  0720 - 24 Bits");
    ASSERT_TRUE(LoadPictureFile(bmp, data + "/aloe_L.jpg", ImageInfo, JpegDefaults));
    EXPECT_EQ(CountMismatches(bmp, ReferenceDecode(data + "/aloe_L.jpg")), 0);
    ASSERT_TRUE(LoadPictureFile(bmp, data + "/backpack_L.png", ImageInfo, JpegDefaults));
    EXPECT_FALSE(bmp.isNull());
    EXPECT_TRUE(report().messages.isEmpty()) << qPrintable(report().messages.join("; "));
}

} // namespace
