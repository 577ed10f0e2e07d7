// `orvanel-cli align`: usage errors, unreadable pictures, the steps on
// synthetic pairs checked through the parameter file it writes, the lines it
// prints, its refusals and the files it will not replace.
#include "app/cli_align.h"

#include "core/inifile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

class AlignCommand : public ::testing::Test {
protected:
    // Each test gets its own temporary folder holding two identical grey 400 x 300 pictures. The
    // size matters below: a point with x = 400 lies outside a picture, and the keystone focal
    // length of 1.2 times the larger side comes to 480 px.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        left = dir.filePath("left.bmp");
        right = dir.filePath("right.bmp");
        out = dir.filePath("out.prm");
        QImage blank(400, 300, QImage::Format_RGB32);
        blank.fill(Qt::gray);
        ASSERT_TRUE(blank.save(left));
        ASSERT_TRUE(blank.save(right));
    }
    // Calls the align command in the test's own process. RunProgram instead starts the built
    // executable, so its exit status and printed text can be checked.
    int Run(QStringList args) { return RunAlignCommand(args); }
    // The user's settings never reach the tests.
    QStringList Pair() { return {"--noini", "--left", left, "--right", right, "--write-prm", out}; }
    // Reloads the output file on every call. The -12345 default makes a missing key differ from
    // the zeros and small shifts that many expectations compare against.
    double Read(const char* section, const char* key) {
        tinifile file;
        file.Load(out);
        return file.ReadFloat(section, key, -12345);
    }

    // Runs the program on each case from a clean output: a run that succeeds
    // prints exactly `text`, one that refuses says `text` and writes nothing.
    struct tclicase {
        QStringList args;
        int exitCode;
        const char* text;
    };
    // N is deduced from the array, so each test passes a plain brace-initialised array of cases.
    template <size_t N> void ExpectRuns(const tclicase (&cases)[N]);

    QTemporaryDir dir;
    QString left, right, out;
};

struct CliRun {
    int exitCode = -1;
    QString out, err;
};

// Puts "align" before the arguments and waits up to 30 s. Both streams are decoded as UTF-8 so
// that the degree sign in expected lines compares correctly.
CliRun RunProgram(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ORVANEL_BIN_DIR "/orvanel-cli"), QStringList{"align"} + args);
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A file that cannot be opened reads as an empty array, so a missing file compares unequal to any
// real content.
QByteArray Content(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

template <size_t N> void AlignCommand::ExpectRuns(const tclicase (&cases)[N]) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // Without this removal, a file left by an earlier case would break the check that a
        // refused case writes nothing.
        QFile::remove(out);
        const CliRun run = RunProgram(Pair() + c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        if (c.exitCode == 0) {
            // Standard output must match exactly, so a surplus or missing line fails. Refusals
            // below are matched only as substrings of the error text.
            EXPECT_EQ(run.out, QString::fromUtf8(c.text));
        } else {
            EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.text))) << run.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(out));
        }
    }
}

TEST_F(AlignCommand, PrintsOneLinePerStepOrRefusesTheStep) {
    // Level moves the non-current view by left minus right: C (100,100) vs (110,95) gives (-10,
    // 5). With --current right the left view moves instead, by (160-150, 110-120). Orient: the
    // right line rises 10 over 100, atan(0.1) = 5.71°. Magnify: heights 250 vs 240 give 1.0417. A1
    // at (111,96) is √2 ≈ 1.41 px from C at (110,95). The -5.68° is asin(10/√10400) − atan(0.2) in
    // degrees, as in RotateTurnsTheLongerVector.
    const tclicase cases[] = {
        {{"--point", "C", "100,100,110,95", "--do", "level"},
         0,
         "level: right view posx -10.00 posy 5.00\n"},
        {{"--point", "C", "150,120,160,110", "--point", "A1", "250,110,260,90", "--current",
          "right", "--do", "level", "--do", "rotate"},
         0,
         "level: left view posx 10.00 posy -10.00\nrotate: right view -5.68°\n"},
        {{"--point", "orient1", "100,100,100,100", "--point", "orient2", "200,100,200,110", "--do",
          "orient-right", "--do", "orient-horizontal"},
         0,
         "orient-right: right view 5.71°\norient-horizontal: left view 0.00°, right view 5.71°\n"},
        {{"--point", "d1", "100,10,120,15", "--point", "d2", "100,260,120,255", "--do", "magnify"},
         0,
         "magnify: left view dz 1.0417\n"},
        {{"--point", "C", "100,100,400,95"}, 2, "point C (400, 95) lies outside the right picture"},
        {{"--point", "A2", "-1,0,5,5"}, 2, "point A2 (-1, 0) lies outside the left picture"},
        {{"--point", "C", "100,100,110,95", "--point", "A1", "200,100,111,96", "--do", "rotate"},
         2,
         "A1 lies closer than 2 px to C in the right view"},
        {{"--point", "d1", "100,10,120,15", "--do", "magnify"}, 2, "'magnify' needs d2 in both"},
        {{"--do", "magnify"}, 2, "'magnify' needs d1 and d2 in both views"},
        {{"--point", "C", "1,1,1,1", "--do", "rotate"}, 2, "'rotate' needs A1 in both views"},
        {{"--do", "level"}, 2, "'level' needs C in both views"},
        {{"--point", "orient1", "1,1,1,1", "--do", "orient-left"}, 2, "needs orient2 in both"},
    };
    ExpectRuns(cases);
}

TEST_F(AlignCommand, ParameterFileReplacesOnlyARegularFileAndOnlyWhenAllowed) {
    const QString victim = dir.filePath("victim.txt");
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    // Symbolic links, one to a real file and one to a missing target. A write through either would
    // change victim.txt or create "nowhere", which the checks at the end catch.
    ASSERT_TRUE(QFile::link(victim, dir.filePath("link.prm")));
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dir.filePath("dangling.prm")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    const QByteArray photo = Content(left);
    const struct {
        QString target;
        bool overwrite;
        int exitCode;
    } cases[] = {
        {left, false, 2},                        // the input picture
        {dir.filePath("link.prm"), true, 2},     // a link, even to a regular file
        {dir.filePath("dangling.prm"), true, 2}, // a link to nothing
        {"/dev/null", true, 2},                  // a device
        {dir.filePath("sub"), true, 2},          // a folder
        {dir.filePath("new") + "/", true, 2},    // a path ending in a delimiter
        {dir.filePath("new.prm"), false, 0},     // a new file
        {dir.filePath("new.prm"), false, 2},     // now it exists
        {dir.filePath("new.prm"), true, 0},      // replaced on request
    };
    // The order of the last three cases matters. The first creates new.prm, the second is refused
    // because the file now exists, and the third replaces it only because --overwrite is given.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        QStringList args = {"--noini", "--left", left, "--right", right, "--write-prm", c.target};
        if (c.overwrite) args << "--overwrite";
        EXPECT_EQ(RunProgram(args).exitCode, c.exitCode);
    }
    // Checks after all runs that no refused target was written through: the input picture, the
    // link's target and the link itself stay as they were, and neither "nowhere" nor the folder
    // "new" appeared.
    EXPECT_EQ(Content(left), photo);
    EXPECT_EQ(Content(victim), QByteArray("keep me"));
    EXPECT_TRUE(QFileInfo(dir.filePath("link.prm")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("new")));
    EXPECT_TRUE(Content(dir.filePath("new.prm")).contains("[Left]"));
}

// Every call here is a usage error and all share `out`, so the single check at the end proves that
// none of them wrote it.
TEST_F(AlignCommand, UsageErrorsExitWithTwoAndWriteNothing) {
    EXPECT_EQ(Run({"--write-prm", out}), 2);                 // no pair
    EXPECT_EQ(Run({"--left", left, "--write-prm", out}), 2); // half a pair
    EXPECT_EQ(Run({"--left", left, "--right", right}), 2);   // no output
    EXPECT_EQ(Run(Pair() << "--point"
                         << "B7"
                         << "1,2,3,4"),
              2); // no such point
    EXPECT_EQ(Run(Pair() << "--point"
                         << "C"
                         << "1,2,3"),
              2); // three numbers
    EXPECT_EQ(Run(Pair() << "--point"
                         << "C"
                         << "1,2,nan,4"),
              2); // not finite
    EXPECT_EQ(Run(Pair() << "--current"
                         << "middle"),
              2);
    EXPECT_EQ(Run(Pair() << "--do"
                         << "spin"),
              2);
    EXPECT_EQ(Run(Pair() << "--window-mode"
                         << "far"),
              2);
    EXPECT_EQ(Run(Pair() << "--composite"
                         << "Q" << left),
              2);
    // --prm alongside the --left/--right pair from Pair() names the views twice.
    EXPECT_EQ(Run(Pair() << "--prm" << out), 2); // two sources
    EXPECT_EQ(Run(Pair() << "--band"
                         << "-1"),
              2);
    EXPECT_EQ(Run(Pair() << "--settings" << left), 2); // and --noini
    EXPECT_FALSE(QFileInfo::exists(out));
}

// Pictures and files that cannot be read give exit status 1, unlike the usage errors above, which
// give 2.
TEST_F(AlignCommand, UnreadablePictureFailsWithOne) {
    QFile bad(dir.filePath("bad.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The file starts with the BMP signature bytes but has no valid header after them, so it only
    // looks like a bitmap.
    bad.write("BM this is not a picture");
    bad.close();
    EXPECT_EQ(Run({"--left", bad.fileName(), "--right", right, "--write-prm", out}), 1);
    EXPECT_EQ(Run({"--left", dir.filePath("none.bmp"), "--right", right, "--write-prm", out}), 1);
    EXPECT_EQ(Run({"--prm", dir.filePath("none.prm"), "--write-prm", out}), 1);
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(AlignCommand, LevelShiftsRightViewOntoLeftCentre) {
    ASSERT_EQ(Run(Pair() << "--point"
                         << "C"
                         << "100,100,110,95"
                         << "--do"
                         << "level"),
              0);
    // The left view is current by default and stays put. The right view moves by left C minus
    // right C. The stored C (pt[1]) keeps the right picture's own x of 110.
    EXPECT_EQ(Read("Left", "posx"), 0);
    EXPECT_EQ(Read("Right", "posx"), -10);
    EXPECT_EQ(Read("Right", "posy"), 5);
    EXPECT_EQ(Read("Right", "pt[1].x"), 110);
    EXPECT_EQ(Read("Right", "pt[1].d"), 1);
}

TEST_F(AlignCommand, LevelKeepsTheCurrentViewUnshifted) {
    ASSERT_EQ(Run(Pair() << "--point"
                         << "C"
                         << "100,100,110,95"
                         << "--current"
                         << "right"
                         << "--do"
                         << "level"),
              0);
    EXPECT_EQ(Read("Right", "posx"), 0);
    EXPECT_EQ(Read("Left", "posx"), 10);
    EXPECT_EQ(Read("Left", "posy"), -5);
}

// The 400 x 150 composite is split into two 200 x 150 halves. The file records the composite's
// path as the left filename and the crossed kind as type 2.
TEST_F(AlignCommand, CompositeIsSplitAndRecordedWithItsKind) {
    // Crossed: the right half is the left view.
    QImage composite(400, 150, QImage::Format_RGB32);
    composite.fill(Qt::white);
    const QString file = dir.filePath("pair_x.bmp");
    ASSERT_TRUE(composite.save(file));
    ASSERT_EQ(Run({"--noini", "--composite", "X", file, "--point", "C", "50,50,60,40", "--do",
                   "level", "--write-prm", out}),
              0);
    tinifile prm;
    prm.Load(out);
    EXPECT_EQ(prm.ReadInteger("Stereo", "type", 0), 2);
    EXPECT_EQ(prm.ReadString("Left", "filename", ""), QFileInfo(file).absoluteFilePath());
    // C is (50,50) in the left half and (60,40) in the right, so the right view moves by (-10,
    // 10).
    EXPECT_EQ(prm.ReadFloat("Right", "posx", 0), -10);
    EXPECT_EQ(prm.ReadFloat("Right", "posy", 0), 10);
    // The kind is also accepted as its number. --overwrite is needed because the first run already
    // wrote `out`.
    EXPECT_EQ(Run({"--noini", "--composite", "2", file, "--write-prm", out, "--overwrite"}), 0);
}

TEST_F(AlignCommand, RotateTurnsTheLongerVector) {
    ASSERT_EQ(Run(Pair() << "--point"
                         << "C"
                         << "150,120,160,110"
                         << "--point"
                         << "A1"
                         << "250,110,260,90"
                         << "--current"
                         << "right"
                         << "--do"
                         << "rotate"),
              0);
    EXPECT_EQ(Read("Left", "rot"), 0);
    // The stored angle is in radians and sits near 2π rather than at the negative turn. 2π −
    // 0.0992 here is the -5.68° printed for the same points in the step table.
    EXPECT_NEAR(Read("Right", "rot"), 2 * kPi + std::asin(10 / std::sqrt(10400.0)) - std::atan(0.2),
                1e-12);
}

TEST_F(AlignCommand, OrientationStepsRunInOrder) {
    ASSERT_EQ(Run(Pair() << "--point"
                         << "orient1"
                         << "100,100,100,100"
                         << "--point"
                         << "orient2"
                         << "200,100,200,110"
                         << "--do"
                         << "orient-right"),
              0);
    // The right orientation line rises 10 over 100 px, so the right view takes atan(0.1) and the
    // left line is already level.
    EXPECT_NEAR(Read("Right", "rot"), std::atan(0.1), 1e-12);
    // The last step wins: both lines horizontal.
    ASSERT_EQ(Run(Pair() << "--point"
                         << "orient1"
                         << "100,100,100,100"
                         << "--point"
                         << "orient2"
                         << "200,100,200,110"
                         << "--overwrite"
                         << "--do"
                         << "orient-both"
                         << "--do"
                         << "orient-horizontal"),
              0);
    EXPECT_EQ(Read("Left", "rot"), 0);
    EXPECT_NEAR(Read("Right", "rot"), std::atan(0.1), 1e-12);
}

TEST_F(AlignCommand, MagnifyRecordsFactorAndPointsInFileCoordinates) {
    ASSERT_EQ(Run(Pair() << "--point"
                         << "d1"
                         << "100,10,120,15"
                         << "--point"
                         << "d2"
                         << "100,260,120,255"
                         << "--do"
                         << "magnify"),
              0);
    // Heights 250 and 240: the left view is reduced by 250 / 240.
    EXPECT_NEAR(Read("Left", "dz"), 250.0 / 240.0, 1e-12);
    EXPECT_EQ(Read("Right", "dz"), 1);
    // pt[8] holds d2. Its left y stays 260, as placed on the picture, even though that view is
    // scaled by dz.
    EXPECT_NEAR(Read("Left", "pt[8].y"), 260, 1e-9);
}

// d1 and d2 swap their vertical order between the views (10 below 260 on the left, 255 above 15 on
// the right). This is refused with status 1, a failed step rather than a usage error.
TEST_F(AlignCommand, MagnifyWithOppositeOrderIsRefused) {
    EXPECT_EQ(Run(Pair() << "--point"
                         << "d1"
                         << "100,10,120,255"
                         << "--point"
                         << "d2"
                         << "100,260,120,15"
                         << "--do"
                         << "magnify"),
              1);
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(AlignCommand, ParameterFileIsReadBackAndExtended) {
    ASSERT_EQ(Run(Pair() << "--point"
                         << "C"
                         << "100,100,110,95"
                         << "--do"
                         << "level"),
              0);
    const QString second = dir.filePath("second.prm");
    // Reads the first file back through --prm, adds A1 and a rotation, and writes a second file.
    // The shift from the first run must survive in it.
    ASSERT_EQ(Run({"--noini", "--prm", out, "--point", "A1", "200,100,210,80", "--do", "rotate",
                   "--write-prm", second}),
              0);
    tinifile file;
    file.Load(second);
    EXPECT_EQ(file.ReadFloat("Right", "posx", 0), -10);
    EXPECT_GT(file.ReadFloat("Right", "rot", 0), 0);
    EXPECT_EQ(file.ReadString("Left", "filename", ""), QFileInfo(left).absoluteFilePath());
}

// Runs the program rather than the function, so the exit status and stderr seen here are those of
// the real command line.
TEST_F(AlignCommand, ProgramRunsAlignWithItsExitStatus) {
    auto run = [](const QStringList& args, QString* err = nullptr) {
        QProcess p;
        p.start(QStringLiteral(ORVANEL_BIN_DIR "/orvanel-cli"), QStringList{"align"} + args);
        p.waitForFinished(30000);
        if (err) *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    };
    QString err;
    EXPECT_EQ(run(Pair() << "--do"
                         << "spin",
                  &err),
              2);
    EXPECT_TRUE(err.contains("spin"));
    // The first run failed without writing, so `out` does not exist yet and this run needs no
    // --overwrite.
    EXPECT_EQ(run(Pair() << "--point"
                         << "C"
                         << "100,100,110,95"
                         << "--do"
                         << "level"),
              0);
    EXPECT_EQ(Read("Right", "posx"), -10);
}

TEST_F(AlignCommand, WindowStepShiftsTheRightViewByTheModesOffset) {
    // 2000 x 100 pictures: image-width offset 2000 x 0.0417 = 83.4.
    QImage wide(2000, 100, QImage::Format_RGB32);
    wide.fill(Qt::gray);
    ASSERT_TRUE(wide.save(left));
    ASSERT_TRUE(wide.save(right));
    // C sits at the same place in both views. W1 is at x 400 on the left and 380 on the right, a
    // 20 px disparity that the window step adds to the mode's offset.
    const QStringList w1 = {"--point", "C", "100,50,100,50", "--point", "W1", "400,50,380,50"};
    const tclicase cases[] = {
        {w1 + QStringList{"--do", "window"}, 0, "window: offset 0.00, right view posx 20.00\n"},
        {w1 + QStringList{"--window-mode", "image-width", "--do", "window"}, 0,
         "window: offset 83.40, right view posx 103.40\n"},
        // No W1, no C: the picture centres.
        {{"--window-mode", "image-width", "--do", "window"},
         0,
         "window: offset 83.40, right view posx 83.40\n"},
        // The automatic window is the whole 2000 x 100 picture.
        {{"--window-mode", "user-width", "--infinity-fraction", "0.05", "--do", "window"},
         0,
         "window: offset 100.00, right view posx 100.00\n"},
        // 1.5 x 100 x 0.04 and 100 x 4/3 x 0.04.
        {{"--window-mode", "film-height", "--infinity-fraction", "0.04", "--do", "window"},
         0,
         "window: offset 6.00, right view posx 6.00\n"},
        {{"--window-mode", "digital-height", "--infinity-fraction", "0.04", "--do", "window"},
         0,
         "window: offset 5.33, right view posx 5.33\n"},
        // 3:2 turns 2000 x 100 into 1999 x 1333: 1333 x 4/3 x 0.04.
        {{"--window-mode", "digital-height", "--infinity-fraction", "0.04", "--ratio", "3:2",
          "--do", "window"},
         0,
         "window: offset 71.09, right view posx 71.09\n"},
        {w1 + QStringList{"--do", "window", "--do", "window-cancel"}, 0,
         "window: offset 0.00, right view posx 20.00\n"
         "window-cancel: offset 0.00, right view posx 0.00\n"},
        {{"--window-mode", "far", "--do", "window"}, 2, "unknown window mode 'far'"},
        {{"--infinity-fraction", "-1", "--do", "window"}, 2, "--infinity-fraction takes"},
        {{"--infinity-fraction", "a", "--do", "window"}, 2, "--infinity-fraction takes"},
        {{"--ratio", "4x3", "--do", "window"}, 2, "bad ratio '4x3'"},
        {{"--ratio", "0:3", "--do", "window"}, 2, "bad ratio '0:3'"},
    };
    // The last case is refused and ExpectRuns removed `out` before it, so the next run writes a
    // fresh file without --overwrite.
    ExpectRuns(cases);
    // The parameter file holds the shift the last line printed.
    ASSERT_EQ(RunProgram(Pair() + w1 + QStringList{"--do", "window"}).exitCode, 0);
    EXPECT_EQ(Read("Left", "posx"), 0);
    EXPECT_EQ(Read("Right", "posx"), 20);
}

// A project folder moved elsewhere: the pictures its parameter file names are
// found beside the file, by both commands, which say so and render the same
// bytes as before the move.
TEST_F(AlignCommand, MovedProjectFolderFindsItsPicturesBesideTheParameterFile) {
    const QString proj = dir.filePath("proj"), moved = dir.filePath("moved/proj2");
    ASSERT_TRUE(QDir().mkpath(proj));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("moved")));
    // Each pixel's colour depends on its position, and the two views differ, so renders made
    // before and after the move compare equal only if the same two pictures were found.
    QImage l(160, 120, QImage::Format_RGB32), r(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            l.setPixel(x, y, qRgb(x, y, (x * y) & 255));
            r.setPixel(x, y, qRgb(y, x, (x + y) & 255));
        }
    ASSERT_TRUE(l.save(proj + "/a_L.bmp"));
    ASSERT_TRUE(r.save(proj + "/a_R.bmp"));
    ASSERT_EQ(
        RunProgram({"--noini", "--left", proj + "/a_L.bmp", "--right", proj + "/a_R.bmp", "--point",
                    "C", "50,50,55,47", "--do", "level", "--write-prm", proj + "/a.prm"})
            .exitCode,
        0);
    const auto render = [](const QString& prm, const QString& outDir) {
        QProcess p;
        p.start(QStringLiteral(ORVANEL_BIN_DIR "/orvanel-cli"),
                {"render", "--noini", "--prm", prm, "--kinds", "X", "--out", outDir});
        p.waitForFinished(30000);
        return CliRun{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                      QString::fromUtf8(p.readAllStandardError())};
    };
    const CliRun before = render(proj + "/a.prm", dir.filePath("before"));
    ASSERT_EQ(before.exitCode, 0) << before.err.toStdString();
    // After the rename, the absolute paths recorded in a.prm point to files that no longer exist.
    ASSERT_TRUE(QDir().rename(proj, moved));

    const CliRun after = render(moved + "/a.prm", dir.filePath("after"));
    EXPECT_EQ(after.exitCode, 0) << after.err.toStdString();
    // The render must report, for each picture, that it found it beside the moved parameter file,
    // with the full new path.
    for (const char* side : {"a_L.bmp", "a_R.bmp"})
        EXPECT_TRUE(
            after.err.contains(QString("'%1/%2' beside the parameter file").arg(moved, side)))
            << after.err.toStdString();
    // The crossed render writes one file under x/. The same name is then compared byte for byte
    // between the two renders.
    const QStringList written = QDir(dir.filePath("before/x")).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(Content(dir.filePath("after/x/") + written[0]),
              Content(dir.filePath("before/x/") + written[0]));

    // The align command, given the moved file through --prm, must also find the pictures and say
    // so.
    const CliRun again = RunProgram({"--noini", "--prm", moved + "/a.prm", "--do", "level",
                                     "--write-prm", dir.filePath("again.prm")});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains("beside the parameter file")) << again.err.toStdString();
}

TEST_F(AlignCommand, KeystoneIsCheckedAppliedAndCarriesThePoints) {
    // Refused keystone values: an unknown side, too few or too many fields, a word in place of a
    // number, 21, NaN, and 1e400, which overflows to infinity. Each exits 2 and writes nothing.
    for (const char* bad : {"middle,1,0", "right,1", "right,1,0,0", "left,x,0", "left,0,21",
                            "right,nan,0", "right,1e400,0"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Run(Pair() << "--keystone" << bad), 2);
        EXPECT_FALSE(QFileInfo::exists(out));
    }
    // C placed on the pictures as read, then the right view turned by 2° of
    // yaw: its C follows the detail it marked.
    ASSERT_EQ(Run(Pair() << "--point"
                         << "C"
                         << "100,60,100,60"),
              0);
    const QString prm = dir.filePath("keystone.prm");
    // Worked numbers: u = -100, v = -90, b ≈ 0.0349 rad gives w ≈ 483.20. The right C moves to
    // about (100.60, 60.60), while the left C stays at (100, 60).
    ASSERT_EQ(Run({"--noini", "--prm", out, "--keystone", "right,2,0", "--write-prm", prm}), 0);
    tinifile file;
    ASSERT_EQ(file.Load(prm), tiniload::Ok);
    EXPECT_EQ(file.ReadFloat("Perspective", "rightyaw", 0), 2.0);
    EXPECT_EQ(file.ReadFloat("Perspective", "leftyaw", 9), 0.0);
    // No EXIF: the focal length is 1.2 times the larger side, 480 px. About
    // the centre (200, 150), with b = 2°: u' = f (u cos b + f sin b) /
    // (f cos b - u sin b) - f tan b, v' = f v / (f cos b - u sin b).
    const double f = 480, b = 2 * kPi / 180, u = 100 - 200, v = 60 - 150;
    const double w = f * std::cos(b) - u * std::sin(b);
    EXPECT_EQ(file.ReadFloat("Perspective", "rightfocal", 0), f);
    EXPECT_NEAR(file.ReadFloat("Right", "pt[1].x", 0),
                200 + f * (u * std::cos(b) + f * std::sin(b)) / w - f * std::tan(b), 1e-6);
    EXPECT_NEAR(file.ReadFloat("Right", "pt[1].y", 0), 150 + f * v / w, 1e-6);
    EXPECT_EQ(file.ReadFloat("Left", "pt[1].x", 0), 100.0);
    // 0,0 takes the correction off and the point back.
    const QString back = dir.filePath("back.prm");
    // Yaw and pitch of 0 on the only corrected side drop the whole Perspective section and map the
    // right C back to its original (100, 60).
    ASSERT_EQ(Run({"--noini", "--prm", prm, "--keystone", "right,0,0", "--write-prm", back}), 0);
    ASSERT_EQ(file.Load(back), tiniload::Ok);
    EXPECT_FALSE(file.SectionExists("Perspective"));
    EXPECT_NEAR(file.ReadFloat("Right", "pt[1].x", 0), 100, 1e-6);
    EXPECT_NEAR(file.ReadFloat("Right", "pt[1].y", 0), 60, 1e-6);
}

TEST_F(AlignCommand, RectangleStepSharesTheKeystoneOfFourCornersOrRefuses) {
    // A rectangle in the left view; in the right view its right side is the
    // shorter: the right view takes a positive yaw correction less half the
    // left's, the left view the opposite.
    const QStringList corners = {
        "--point", "C",  "100,60,100,60", "--point", "A1", "300,240,300,225",
        "--point", "A2", "300,60,300,75", "--point", "A3", "100,240,100,240"};
    const CliRun run = RunProgram(Pair() + corners + QStringList{"--do", "rectangle"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("rectangle: keystone ")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("rectangle facing: left 0.00°/0.00°, right "))
        << run.out.toStdString();
    const double rightYaw = Read("Perspective", "rightyaw");
    EXPECT_GT(rightYaw, 1);
    // The two yaws are exact opposites, and the left view also gets the 480 px focal length
    // derived from the 400 px side.
    EXPECT_EQ(Read("Perspective", "leftyaw"), -rightYaw);
    EXPECT_EQ(Read("Perspective", "leftfocal"), 480.0);

    // Without A3 the step is a usage error (status 2). In the second case the right view's A3
    // (200,150) is the midpoint of C (100,60) and A1 (300,240), so three of the points are
    // collinear and the step fails with status 1.
    const tclicase cases[] = {
        {{"--point", "C", "100,60,100,60", "--point", "A1", "300,240,300,225", "--point", "A2",
          "300,60,300,75", "--do", "rectangle"},
         2,
         "'rectangle' needs A3 in both views"},
        {{"--point", "C", "100,60,100,60", "--point", "A1", "300,240,300,240", "--point", "A2",
          "300,60,300,60", "--point", "A3", "100,240,200,150", "--do", "rectangle"},
         1,
         "rectangle: in the right view, three of the four points stand on one line"},
    };
    ExpectRuns(cases);
}
