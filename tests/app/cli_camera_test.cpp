// orvanel-cli with a stereo camera's MPO: the pair file, the half-width
// frame and a least-squares anaglyph, each JPEG with the camera's EXIF, and
// the usage errors of the added options.
#include "input/jpegdecode.h"
#include "input/mpofile.h"
#include "output/exifcopy.h"
#include "support/exiftag.h"
#include "support/iccprofiles.h"

#include <QColorSpace>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct tcli {
    int code;
    QString out, err;
};

tcli RunCli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ORVANEL_BIN_DIR "/orvanel-cli"), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(CliCameraFile, RendersMpoHalfWidthAndLeastSquaresAnaglyphWithExif) {
    const char* data = std::getenv("ORVANEL_TESTDATA");
    if (!data) GTEST_SKIP() << "ORVANEL_TESTDATA not set";
    const QString source = QString::fromLocal8Bit(data) + "/3ds_sugarshack.mpo";
    const QString make = ExifTagText(Read(source), "Exif.Image.Make");
    ASSERT_FALSE(make.isEmpty());
    QTemporaryDir dir;
    const tcli r =
        RunCli({"render", "--composite", "MPO", source, "--kinds", "MPO,HSBS,A", "--anaglyph",
                "dubois", "--format", "jpg", "--out", dir.path(), "--noini"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString mpo = dir.filePath("mpo/3ds_sugarshack_MPO.mpo");
    const QString hsbs = dir.filePath("hsbs/3ds_sugarshack_HSBS.jpg");
    const QString ana = dir.filePath("ana/3ds_sugarshack_A.jpg");
    const QByteArray pair = Read(mpo);
    std::vector<tmpopicture> p;
    EXPECT_EQ(FindMpoPictures(reinterpret_cast<const std::uint8_t*>(pair.constData()),
                              std::size_t(pair.size()), p),
              tmpoindex::Index);
    EXPECT_EQ(p.size(), 2u);
    EXPECT_EQ(QImage(hsbs).size(), QSize(1920, 1080));
    EXPECT_EQ(QImage(ana).size(), QSize(640, 480));
    for (const QString& out : {mpo, hsbs, ana}) {
        SCOPED_TRACE(out.toStdString());
        const QByteArray bytes = Read(out);
        EXPECT_EQ(ExifTagText(bytes, "Exif.Image.Make"), make);
        EXPECT_EQ(ExifTagText(bytes, "Exif.Image.Orientation"), "1");
        EXPECT_FALSE(ExifHasThumbnail(bytes));
    }
    EXPECT_EQ(ExifTagText(Read(hsbs), "Exif.Photo.PixelXDimension"), "1920");

    // --no-exif, PNG and the given size of the half-height frame.
    const tcli plain =
        RunCli({"render", "--composite", "MPO", source, "--kinds", "HOU,L", "--size", "800x600",
                "--format", "png", "--no-exif", "--out", dir.path(), "--noini"});
    ASSERT_EQ(plain.code, 0) << plain.err.toStdString();
    EXPECT_EQ(QImage(dir.filePath("hou/3ds_sugarshack_HOU.png")).size(), QSize(800, 600));
    EXPECT_TRUE(QFile::exists(dir.filePath("l/3ds_sugarshack_L.png")));
    const tcli noExif = RunCli({"render", "--composite", "MPO", source, "--kinds", "L", "--format",
                                "jpg", "--no-exif", "--out", dir.path(), "--noini"});
    ASSERT_EQ(noExif.code, 0);
    EXPECT_TRUE(
        ExifTagText(Read(dir.filePath("l/3ds_sugarshack_L.jpg")), "Exif.Image.Make").isEmpty());
}

TEST(CliCameraFile, BadValuesOfTheAddedOptionsAreUsageErrors) {
    for (const QStringList& args :
         {QStringList{"--anaglyph", "purple"}, QStringList{"--format", "gif"},
          QStringList{"--kinds", "MPO,XYZ"}, QStringList{"--anaglyph"}}) {
        QStringList all{"render", "--left", "a.jpg", "--right", "b.jpg"};
        all << args;
        const tcli r = RunCli(all);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("orvanel-cli render:")) << r.err.toStdString();
    }
}

} // namespace

namespace {

// The one file a render wrote in a kind's folder.
QImage Output(const QString& out, const char* folder) {
    const QStringList files = QDir(out + "/" + folder).entryList(QDir::Files);
    return files.size() == 1 ? QImage(out + "/" + folder + "/" + files[0]) : QImage();
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// A pair as a camera held sideways stores it, tagged with each of the eight
// orientations: aligned and rendered, it gives the outputs of the same pair
// turned upright by hand; the JPEG outputs say they are upright.
TEST(CliCameraFile, EveryOrientationRendersAsThePairTurnedByHand) {
    QTemporaryDir dir;
    const QImage left = testexif::Blocks(6, 4, 3), right = testexif::Blocks(6, 4, 4);
    const auto alignAndRender = [&](const QString& l, const QString& r, const QString& tag) {
        const QString prm = dir.filePath(tag + ".prm"), out = dir.filePath(tag);
        const tcli a = RunCli({"align", "--noini", "--left", l, "--right", r, "--point", "C",
                               "32,32,48,16", "--do", "level", "--write-prm", prm});
        EXPECT_EQ(a.code, 0) << a.err.toStdString();
        const tcli b = RunCli({"render", "--noini", "--prm", prm, "--kinds", "L,R,A", "--format",
                               "png", "--out", out});
        EXPECT_EQ(b.code, 0) << b.err.toStdString();
        return out;
    };
    ASSERT_TRUE(left.save(dir.filePath("hand_L.png")) && right.save(dir.filePath("hand_R.png")));
    const QString hand =
        alignAndRender(dir.filePath("hand_L.png"), dir.filePath("hand_R.png"), "hand");
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QString tag = QString("cam%1").arg(orientation);
        for (const auto& [view, side] : {std::pair{&left, "_L.jpg"}, std::pair{&right, "_R.jpg"}})
            ASSERT_TRUE(WriteBytes(
                dir.filePath(tag + side),
                testexif::WithSegment(testexif::Jpeg(testexif::Stored(*view, orientation)),
                                      testexif::OrientationSegment(orientation))));
        const QString out =
            alignAndRender(dir.filePath(tag + "_L.jpg"), dir.filePath(tag + "_R.jpg"), tag);
        for (const char* folder : {"l", "r", "ana"})
            EXPECT_LE(testexif::MaxDifference(Output(out, folder), Output(hand, folder)), 8)
                << folder;
    }
    // The JPEG output is upright and says so.
    const tcli jpg = RunCli({"render", "--noini", "--prm", dir.filePath("cam6.prm"), "--kinds", "L",
                             "--format", "jpg", "--out", dir.filePath("jpg")});
    ASSERT_EQ(jpg.code, 0) << jpg.err.toStdString();
    const QStringList written = QDir(dir.filePath("jpg/l")).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    const QByteArray bytes = Read(dir.filePath("jpg/l/") + written[0]);
    EXPECT_EQ(ExifTagText(bytes, "Exif.Image.Orientation"), "1");
    EXPECT_EQ(QImage::fromData(bytes).size(), Output(hand, "l").size());
}

// A parameter file written before pictures were turned upright has no record
// of it: its pictures are read as stored, so its alignment keeps its meaning.
// The same file with the record reads them upright; so does a new file.
TEST(CliCameraFile, ParameterFilesWithoutTheUprightRecordReadPicturesAsStored) {
    QTemporaryDir dir;
    const QImage left = testexif::Blocks(6, 4, 5), right = testexif::Blocks(6, 4, 6);
    for (const auto& [view, side] : {std::pair{&left, "p_L.jpg"}, std::pair{&right, "p_R.jpg"}})
        ASSERT_TRUE(WriteBytes(dir.filePath(side),
                               testexif::WithSegment(testexif::Jpeg(testexif::Stored(*view, 6)),
                                                     testexif::OrientationSegment(6))));
    const QString prm = dir.filePath("new.prm");
    ASSERT_EQ(RunCli({"align", "--noini", "--left", dir.filePath("p_L.jpg"), "--right",
                      dir.filePath("p_R.jpg"), "--write-prm", prm})
                  .code,
              0);
    const QString text = QString::fromUtf8(Read(prm));
    ASSERT_TRUE(text.contains("[Camera]\nleftupright=1\nrightupright=1\n")) << text.toStdString();
    // The file as an earlier version wrote it: everything before [Camera].
    const QString old = dir.filePath("old.prm");
    ASSERT_TRUE(WriteBytes(old, text.left(text.indexOf("[Camera]")).toUtf8()));
    // A damaged tag: the picture as stored, a word on standard error, and the
    // render goes on.
    ASSERT_TRUE(
        WriteBytes(dir.filePath("bad_L.jpg"),
                   testexif::WithSegment(testexif::Jpeg(left), testexif::OrientationSegment(11))));
    const tcli bad = RunCli({"render", "--noini", "--left", dir.filePath("bad_L.jpg"), "--right",
                             dir.filePath("bad_L.jpg"), "--kinds", "L", "--format", "png", "--out",
                             dir.filePath("bad")});
    EXPECT_EQ(bad.code, 0) << bad.err.toStdString();
    EXPECT_TRUE(bad.err.contains("EXIF")) << bad.err.toStdString();
    EXPECT_EQ(Output(dir.filePath("bad"), "l").size(), left.size());

    struct tcase {
        QString prm;
        QStringList options;
        QSize size;
    };
    const tcase cases[] = {
        {prm, {}, left.size()},
        {old, {}, left.size().transposed()},
    };
    int i = 0;
    for (const tcase& c : cases) {
        const QString out = dir.filePath(QString("out%1").arg(i++));
        const tcli r = RunCli(QStringList{"render", "--noini", "--prm", c.prm, "--kinds", "L",
                                          "--format", "png", "--out", out} +
                              c.options);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(Output(out, "l").size(), c.size) << c.prm.toStdString();
    }
}

namespace {

// The pictures a render wrote in a kind's folder, as bytes.
QByteArray OutputBytes(const QString& out, const char* folder) {
    const QStringList files = QDir(out + "/" + folder).entryList(QDir::Files);
    return files.size() == 1 ? Read(out + "/" + folder + "/" + files[0]) : QByteArray();
}

} // namespace

// A pair whose pictures carry different colour profiles: every picture
// output carries the left one's, and the right view's colours come out
// converted to it.
TEST(CliCameraFile, OutputsCarryTheLeftProfileAndTheRightColoursFollowIt) {
    QTemporaryDir dir;
    const QByteArray adobe = testicc::AdobeLike(), wide = testicc::Wide();
    const QImage left = testicc::Gradient(64, 48, 0), right = testicc::Gradient(64, 48, 0);
    const QString l = dir.filePath("p_L.jpg"), r = dir.filePath("p_R.jpg");
    ASSERT_TRUE(WriteBytes(l, testicc::Jpeg(left, adobe)) &&
                WriteBytes(r, testicc::Jpeg(right, wide)));
    for (const char* format : {"jpg", "png", "tiff"}) {
        const QString out = dir.filePath(QString("out-") + format);
        const tcli c = RunCli({"render", "--noini", "--left", l, "--right", r, "--kinds",
                               format == QString("jpg") ? "L,R,MPO" : "L,R", "--format", format,
                               "--out", out});
        ASSERT_EQ(c.code, 0) << c.err.toStdString();
        SCOPED_TRACE(format);
        if (format == QString("jpg")) {
            EXPECT_EQ(testicc::JpegProfile(OutputBytes(out, "l")), adobe);
            EXPECT_EQ(testicc::JpegProfile(OutputBytes(out, "r")), adobe);
            EXPECT_EQ(testicc::JpegProfile(OutputBytes(out, "mpo")), adobe);
            continue;
        }
        for (const char* folder : {"l", "r"})
            EXPECT_EQ(QImage::fromData(OutputBytes(out, folder)).colorSpace().iccProfile(), adobe)
                << folder;
        // The right view as written: its stored colours put into the left profile.
        QImage written = QImage::fromData(OutputBytes(out, "r"));
        written.setColorSpace(QColorSpace());
        tjpegpicture stored;
        QString error;
        ASSERT_TRUE(DecodeJpegFile(r, tjpegoptions(), stored, error));
        const QImage converted = testicc::Converted(stored.image, wide, adobe);
        EXPECT_GT(testicc::MaxDifference(converted, stored.image), 8);
        // Within the composition's rounding of a smooth picture; unconverted it
        // would be more than 8 away.
        EXPECT_LE(testicc::MaxDifference(written.convertToFormat(QImage::Format_ARGB32), converted),
                  2);
    }
}
