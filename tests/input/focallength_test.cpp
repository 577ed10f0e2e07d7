// The focal length in pixels read from the EXIF of real camera files, with
// their tags changed, removed or made absurd by exiv2 here; the expected
// values worked by hand in the comments.
#include "input/focallength.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
#include <exiv2/exiv2.hpp>

#include <functional>

#include <sys/resource.h>

namespace {

// The test photographs' folder; empty (the test skipped) without them, a
// failure under CI, which always has them.
QString PhotoFolder() {
    const QByteArray root = qgetenv("ORVANEL_TESTDATA");
    if (root.isEmpty()) {
        EXPECT_NE(qgetenv("CI"), "true") << "ORVANEL_TESTDATA is not set";
        return QString();
    }
    return QString::fromLocal8Bit(root);
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

using tedit = std::function<void(Exiv2::ExifData&)>;

// The JPEG with its EXIF changed by `edit`, written back by exiv2.
QByteArray Edited(const QByteArray& jpeg, const tedit& edit) {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
        reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), long(jpeg.size()));
    image->readMetadata();
    Exiv2::ExifData exif = image->exifData();
    edit(exif);
    image->setExifData(exif);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf buf = io.read(long(io.size()));
    return QByteArray(reinterpret_cast<const char*>(buf.pData_), int(buf.size_));
}

void Erase(Exiv2::ExifData& exif, const char* key) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it != exif.end()) exif.erase(it);
}

// The sensor of a phone described as the resolutions' tags do it: 8000
// pixels per cm (800 per mm) on a 3840 x 2160 picture.
void FocalPlane(Exiv2::ExifData& exif, long unit, double perUnit, bool withSize) {
    exif["Exif.Photo.FocalPlaneXResolution"] = Exiv2::URational(std::uint32_t(perUnit * 10), 10);
    exif["Exif.Photo.FocalPlaneYResolution"] = Exiv2::URational(std::uint32_t(perUnit * 10), 10);
    exif["Exif.Photo.FocalPlaneResolutionUnit"] = std::uint16_t(unit);
    if (withSize) {
        exif["Exif.Photo.PixelXDimension"] = std::uint32_t(3840);
        exif["Exif.Photo.PixelYDimension"] = std::uint32_t(2160);
    } else {
        Erase(exif, "Exif.Photo.PixelXDimension");
        Erase(exif, "Exif.Photo.PixelYDimension");
    }
}

} // namespace

TEST(FocalLength, CameraFilesAndTheirTagsChanged) {
    const QString root = PhotoFolder();
    if (root.isEmpty()) GTEST_SKIP() << "no test photographs";
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    QTemporaryDir dir;
    const QByteArray jps = ReadAll(root + "/panasonic_3d1_mario.jps");
    const QByteArray vase = ReadAll(root + "/handheld_vase_L.jpg");
    ASSERT_FALSE(jps.isEmpty());
    ASSERT_FALSE(vase.isEmpty());
    // The vase's diagonal, 1600 x 900: sqrt(2560000 + 810000) = 1835.756;
    // sane focal lengths lie within 183.58 .. 36715.1 pixels.
    struct tcase {
        const char* name;
        QByteArray bytes;
        tedit edit;
        int width, height;
        double expected;
        const char* says; // in the source given, "" for none
    };
    const tedit none = [](Exiv2::ExifData&) {};
    const tcase cases[] = {
        // 30 mm equivalent, diagonal sqrt(1044^2 + 720^2) = 1268.2019:
        // 30 * 1268.2019 / 43.27 = 879.2710.
        {"jps as shot", jps, none, 1044, 720, 879.2710030096241, "35mm"},
        // One of its halves, 522 x 720, diagonal 889.3166: 616.5819.
        {"jps half", jps, none, 522, 720, 616.5818753500566, "35mm"},
        // The phone gives only FocalLength 4.6 mm: no sensor size, nothing.
        {"vase as shot", vase, none, 1600, 900, 0, "without the sensor"},
        // 800 pixels per mm on the 3840-wide picture the EXIF describes,
        // shown 1600 wide: 4.6 * 800 * 1600 / 3840 = 1533.333.
        {"focal plane per cm, resized", vase,
         [](Exiv2::ExifData& e) { FocalPlane(e, 3, 8000, true); }, 1600, 900, 1533.3333333333333,
         "per 10 mm"},
        // Turned upright and shown 900 x 1600: the stored width is the
        // shown height, 4.6 * 800 * 1600 / 3840 along it and 4.6 * 800 *
        // 900 / 2160 along the other, 1533.333 both (read unturned they
        // would be 862.5 and 2725.9).
        {"focal plane, turned", vase,
         [](Exiv2::ExifData& e) {
             FocalPlane(e, 3, 8000, true);
             e["Exif.Image.Orientation"] = std::uint16_t(6);
         },
         900, 1600, 1533.3333333333333, "focal plane"},
        // Read as stored (orientation 6 not applied), 1600 x 900: 1533.333.
        {"focal plane, tagged turned, read as stored", vase,
         [](Exiv2::ExifData& e) {
             FocalPlane(e, 3, 8000, true);
             e["Exif.Image.Orientation"] = std::uint16_t(6);
         },
         1600, 900, 1533.3333333333333, "focal plane"},
        // A squeezed half of a side-by-side picture, 800 x 900, not turned:
        // 4.6 * 800 * 800 / 3840 = 766.667 across, 4.6 * 800 * 900 / 2160 =
        // 1533.333 down, 1150 between them.
        {"focal plane, squeezed half", vase,
         [](Exiv2::ExifData& e) { FocalPlane(e, 3, 8000, true); }, 800, 900, 1150, "focal plane"},
        // Per inch without the EXIF's size: 20320 / 25.4 = 800 pixels per mm
        // of the picture as it is, 4.6 * 800 = 3680.
        {"focal plane per inch", vase, [](Exiv2::ExifData& e) { FocalPlane(e, 2, 20320, false); },
         1600, 900, 3680, "per 25.4 mm"},
        // The 35 mm equivalent comes first: 28 * 1835.756 / 43.27 = 1187.915.
        {"35 mm before the focal plane", vase,
         [](Exiv2::ExifData& e) {
             FocalPlane(e, 3, 8000, true);
             e["Exif.Photo.FocalLengthIn35mmFilm"] = std::uint16_t(28);
         },
         1600, 900, 28 * 1835.7559750685818 / 43.27, "35mm"},
        // 65535 mm: 2780362 pixels, beyond 20 diagonals: the focal plane's.
        {"absurd 35 mm, sane focal plane", vase,
         [](Exiv2::ExifData& e) {
             FocalPlane(e, 3, 8000, true);
             e["Exif.Photo.FocalLengthIn35mmFilm"] = std::uint16_t(65535);
         },
         1600, 900, 1533.3333333333333, "focal plane"},
        // 1 mm: 42.43 pixels, under a tenth of the diagonal.
        {"absurd 35 mm alone", vase,
         [](Exiv2::ExifData& e) { e["Exif.Photo.FocalLengthIn35mmFilm"] = std::uint16_t(1); }, 1600,
         900, 0, "out of range"},
        // 4.6 / 0 mm: no finite focal length.
        {"focal length over zero", vase,
         [](Exiv2::ExifData& e) {
             FocalPlane(e, 3, 8000, true);
             e["Exif.Photo.FocalLength"] = Exiv2::URational(46, 0);
         },
         1600, 900, 0, ""},
        // 0.8 pixels per cm: 4.6 * 0.08 * 1600 / 3840 = 0.15 pixels.
        {"focal plane absurd", vase, [](Exiv2::ExifData& e) { FocalPlane(e, 3, 0.8, true); }, 1600,
         900, 0, "out of range"},
        // A unit of 1 has no size.
        {"focal plane without a unit", vase,
         [](Exiv2::ExifData& e) { FocalPlane(e, 1, 8000, true); }, 1600, 900, 0,
         "without the sensor"},
        {"no picture size", jps, none, 0, 720, 0, ""},
        {"no EXIF at all", vase, [](Exiv2::ExifData& e) { e.clear(); }, 1600, 900, 0, ""},
    };
    for (const tcase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = Edited(c.bytes, c.edit);
        QString source;
        const double inMemory =
            JpegFocalPixels(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                            std::size_t(bytes.size()), c.width, c.height, &source);
        EXPECT_NEAR(inMemory, c.expected, 1e-6 * (1 + c.expected)) << source.toStdString();
        if (*c.says == 0)
            EXPECT_TRUE(source.isEmpty()) << source.toStdString();
        else
            EXPECT_TRUE(source.contains(c.says)) << source.toStdString();
        const QString file = WriteFile(dir, QString("f.jpg"), bytes);
        EXPECT_EQ(PictureFocalPixels(file, 0, c.width, c.height), inMemory);
    }
}

// An MPO's second picture without a focal length of its own takes the
// first's; one with its own keeps it. The 3DS's pictures say nothing: the
// first one is given 28 mm, then the second 35 mm, by exiv2 (their MP index
// no longer fits: the pictures are found by their markers). Each is
// 640 x 480, diagonal 800: 28 * 800 / 43.27 = 517.680, 35 mm 647.100.
TEST(FocalLength, MpoPicturesTakeTheirOwnOrTheFirstPicturesTags) {
    const QString root = PhotoFolder();
    if (root.isEmpty()) GTEST_SKIP() << "no test photographs";
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    QTemporaryDir dir;
    const QByteArray mpo = ReadAll(root + "/3ds_sugarshack.mpo");
    ASSERT_GT(mpo.size(), 60008);
    // The second picture starts at byte 60008.
    const QByteArray left = mpo.left(60008), right = mpo.mid(60008);
    ASSERT_EQ(uchar(right[0]), 0xFF);
    ASSERT_EQ(uchar(right[1]), 0xD8);
    const auto focal35 = [](int mm) {
        return
            [mm](Exiv2::ExifData& e) { e["Exif.Photo.FocalLengthIn35mmFilm"] = std::uint16_t(mm); };
    };
    struct tcase {
        const char* name;
        QByteArray bytes;
        double first, second;
    };
    const tcase cases[] = {
        {"as shot", mpo, 0, 0},
        {"first picture's", Edited(left, focal35(28)) + right, 517.6796856944765,
         517.6796856944765},
        {"each its own", Edited(left, focal35(28)) + Edited(right, focal35(35)), 517.6796856944765,
         647.0996071180956},
    };
    for (const tcase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = WriteFile(dir, "pair.mpo", c.bytes);
        EXPECT_NEAR(PictureFocalPixels(file, 0, 640, 480), c.first, 1e-6);
        EXPECT_NEAR(PictureFocalPixels(file, 1, 640, 480), c.second, 1e-6);
        EXPECT_EQ(PictureFocalPixels(file, 2, 640, 480), 0); // no third picture
    }
    // The real file read in place, with its own index.
    EXPECT_EQ(PictureFocalPixels(root + "/3ds_frozenpond.mpo", 1, 640, 480), 0);
}

// The EXIF is read from the head of the file: a JPEG followed by gigabytes of
// padding is answered at once, without its bytes in memory.
TEST(FocalLength, ReadsOnlyTheHeadOfAHugeFile) {
    const QString root = PhotoFolder();
    if (root.isEmpty()) GTEST_SKIP() << "no test photographs";
    QTemporaryDir dir;
    const QByteArray jps = ReadAll(root + "/panasonic_3d1_mario.jps");
    // The EXIF, then an APP15 segment and a hole of 3 GB (a sparse file).
    const int sos = jps.indexOf(QByteArray("\xFF\xDA", 2));
    ASSERT_GT(sos, 0);
    QFile f(dir.filePath("huge.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jps.left(sos) + QByteArray("\xFF\xEF\xFF\xFF", 4));
    ASSERT_TRUE(f.resize(qint64(3) << 30));
    f.close();
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    EXPECT_NEAR(PictureFocalPixels(f.fileName(), 0, 1044, 720), 879.2710030096241, 1e-6);
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024); // KiB
    // Files that are not JPEG pictures, or not there: nothing.
    EXPECT_EQ(PictureFocalPixels(dir.filePath("missing.jpg"), 0, 1044, 720), 0);
    EXPECT_EQ(PictureFocalPixels(dir.path(), 0, 1044, 720), 0);
    const QString png = WriteFile(dir, "x.png", jps);
    EXPECT_EQ(PictureFocalPixels(png, 0, 1044, 720), 0);
}

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
