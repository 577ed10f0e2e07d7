// Pictures as cameras store them: the eight EXIF orientations turned upright
// when asked, the pixels as stored otherwise, and damaged tags ignored with a
// word.
#include "input/exiforientation.h"
#include "input/pictureload.h"

#include "inputfixtures.h"
#include "support/exiftag.h"

#include <QImageReader>

namespace {

// EXPECT_TRUE rather than ASSERT_TRUE, since a gtest assertion that returns cannot sit in a
// function returning a value; the name is returned even when the open fails, and the bytes reach
// the disk when f closes.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

} // namespace

TEST(ExifOrientation, EveryOrientationLoadsUprightAsQtReadsItAndAsStoredWhenAsked) {
    InitPictureDecoders();
    QTemporaryDir dir;
    // Collects the messages loading reports; every valid orientation must leave it empty, as
    // checked after the loop.
    treportscope scope;
    // Five blocks by three: no turn or mirror of it looks like another.
    const QImage upright = testexif::Blocks(5, 3, 1);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        // The upright blocks turned or mirrored the way a camera writing this orientation tag
        // would have stored them, then saved as a JPEG carrying that tag.
        const QImage stored = testexif::Stored(upright, orientation);
        const QString file =
            WriteFile(dir, QString("o%1.jpg").arg(orientation),
                      testexif::WithSegment(testexif::Jpeg(stored),
                                            testexif::OrientationSegment(orientation)));
        QImage got;
        QString info;
        tloadresult r;
        ASSERT_TRUE(
            LoadPictureFile(got, file, info, JpegDefaults, &r, nullptr, 0, kOrientationFromTag));
        EXPECT_EQ(r.orientation, orientation);
        // A bound of 6 absorbs the JPEG's lossy compression; the same bound is used against Qt's
        // own turned reading.
        EXPECT_LE(testexif::MaxDifference(got, upright), 6);
        // Qt's own reader of the tag agrees.
        QImageReader qt(file);
        qt.setAutoTransform(true);
        EXPECT_LE(testexif::MaxDifference(got, qt.read()), 6);
        // The info gives the upright width and height, not the stored ones, which differ whenever
        // the orientation swaps the sides.
        EXPECT_EQ(info, FormatImageInfo(upright.width(), upright.height(), 24));

        // Passing 1 instead of kOrientationFromTag asks for the pixels as stored: the result
        // reports orientation 1 and matches the stored picture.
        ASSERT_TRUE(LoadPictureFile(got, file, info, JpegDefaults, &r, nullptr, 0, 1));
        EXPECT_EQ(r.orientation, 1);
        EXPECT_LE(testexif::MaxDifference(got, stored), 6);
    }
    EXPECT_TRUE(scope.report.messages.isEmpty()) << scope.report.messages.join('\n').toStdString();
}

TEST(ExifOrientation, DamagedTagsGiveThePictureAsStoredAndSaySo) {
    InitPictureDecoders();
    QTemporaryDir dir;
    treportscope scope;
    const QImage upright = testexif::Blocks(3, 2, 2);
    const QByteArray jpeg = testexif::Jpeg(upright);
    QByteArray cut = testexif::OrientationSegment(6);
    cut[3] = char(0x7F); // claims far more than the file holds
    struct tcase {
        const char* name;
        QByteArray bytes;
        bool said;
    };
    // Tags 0, 9 and 0xFFFF lie outside 1 to 8; each case records whether a problem must be
    // reported.
    const tcase cases[] = {
        {"zero", testexif::WithSegment(jpeg, testexif::OrientationSegment(0)), true},
        {"nine", testexif::WithSegment(jpeg, testexif::OrientationSegment(9)), true},
        {"huge", testexif::WithSegment(jpeg, testexif::OrientationSegment(0xFFFF)), true},
        {"cut", jpeg.left(2) + cut + QByteArray(40, '\0'), true},
        {"none", jpeg, false},
    };
    for (const tcase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count checked at the end belongs to this file alone.
        scope.report.messages.clear();
        const QString file = WriteFile(dir, QString(c.name) + ".jpg", c.bytes);
        QString problem;
        // Every case, damaged or untagged, reads as orientation 1; only the damaged ones fill the
        // problem text.
        EXPECT_EQ(PictureFileOrientation(file, 0, &problem), 1);
        EXPECT_EQ(!problem.isEmpty(), c.said) << problem.toStdString();
        QImage got;
        QString info;
        tloadresult r;
        if (QByteArray(c.name) == "cut") continue; // not a picture at all
        ASSERT_TRUE(
            LoadPictureFile(got, file, info, JpegDefaults, &r, nullptr, 0, kOrientationFromTag));
        EXPECT_EQ(r.orientation, 1);
        EXPECT_LE(testexif::MaxDifference(got, upright), 6);
        // One message for a damaged tag met while loading, none for a file without a tag.
        EXPECT_EQ(scope.report.messages.size(), c.said ? 1 : 0);
    }
}

TEST(ExifOrientation, CameraFilesReadTheirTagWithoutComplaint) {
    // Without the folder the test fails under CI and is skipped elsewhere; FAIL and GTEST_SKIP
    // both return from the test.
    const QByteArray root = qgetenv("ORVANEL_TESTDATA");
    if (root.isEmpty()) {
        if (qgetenv("CI") == "true") FAIL() << "ORVANEL_TESTDATA is not set";
        GTEST_SKIP() << "no test photographs";
    }
    // Makers' notes and MP indexes of real cameras: every tag is read.
    for (const char* name : {"3ds_sugarshack.mpo", "3ds_frozenpond.mpo", "aloe_L.jpg",
                             "handheld_vase_L.jpg", "panasonic_3d1_mario.jps"})
        for (int picture : {0, 1}) {
            const QString file = QString::fromLocal8Bit(root) + "/" + name;
            QString problem;
            // Each file is asked for its pictures 0 and 1; every answer must be an orientation
            // from 1 to 8 with no problem reported.
            const int o = PictureFileOrientation(file, picture, &problem);
            EXPECT_TRUE(o >= 1 && o <= 8) << name;
            EXPECT_TRUE(problem.isEmpty()) << name << ": " << problem.toStdString();
        }
}
