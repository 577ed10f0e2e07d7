// `orvanel-cli render` end to end: the files of every kind with their names
// and folders, a turned pair from a parameter file against the reference
// composition, batches given with relative paths, the band between composite
// views, overwriting, failures and usage errors.
#include "core/paramfile.h"
#include "core/settings.h"
#include "core/viewpair.h"
#include "outputfixtures.h"
#include "readonlyfolder.h"
#include "smooth_ref.h"
#include "support/jpegheader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cmath>
#include <tuple>

namespace {

struct CliRun {
    int exitCode = -1;
    QStringList lines; // standard output, one entry per line
    QString err;
};

// Runs orvanel-cli with "render" put before the given arguments. When a folder is given it becomes
// the working directory, so relative picture, parameter and output paths resolve there. The call
// waits up to 120000 ms. Standard output is split on newlines with empty entries dropped, so a
// trailing newline adds no line.
CliRun Render(const QStringList& args, const QString& folder = QString()) {
    QProcess p;
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    p.start(QStringLiteral(ORVANEL_BIN_DIR "/orvanel-cli"), QStringList{"render"} + args);
    p.waitForFinished(120000);
    CliRun r;
    r.exitCode = p.exitCode();
    r.lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing output shows up
// as a failed comparison instead of an error here.
QByteArray Content(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Host for WriteParams that never asks anything: the save-name prompt is accepted with the name
// unchanged, the open prompt yields an empty name, and the other calls do nothing.
class tnoparamdialogs : public tparamhost {
public:
    bool AskSaveParamName(QString&) override { return true; }
    QString AskOpenParamName(const QString&, const QString&) override { return {}; }
    void AskRedirectFolders(const QString&, const QString&) override {}
    void ReloadViews(int) override {}
    void ShowMessage(const QString&) override {}
};

// Two pattern pictures written as l.bmp and r.bmp in a temporary folder.
struct RenderFixture : ::testing::Test {
    // A fresh temporary folder per test, so every test starts with only l.bmp and r.bmp and may
    // write o/, x/ and other subfolders freely.
    QTemporaryDir dir;
    timg l, r;
    QString left, right;

    void SetUp() override {
        // Both views are 80 x 60; the expected sizes of the later tests follow from that frame.
        MakePatternView(l, 80, 60, 5);
        MakePatternView(r, 80, 60, 9);
        left = dir.filePath("l.bmp");
        right = dir.filePath("r.bmp");
        ASSERT_TRUE(l.bitmap.save(left));
        ASSERT_TRUE(r.bitmap.save(right));
    }
    // Joins a relative path onto the temporary folder without cleaning it, which is why checks
    // against printed paths wrap it in QDir::cleanPath.
    QString Out(const QString& rel) const { return QDir(dir.path()).filePath(rel); }
};

// Returns -1 on a size mismatch so a wrongly sized picture can never pass as zero differences,
// otherwise the number of pixels whose Rgb values differ.
int CountDifferences(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (Rgb(a, x, y) != Rgb(b, x, y)) ++n;
    return n;
}

} // namespace

TEST_F(RenderFixture, EveryKindLandsInItsFolderUnderItsName) {
    const CliRun run = Render({"--noini", "--left", left, "--right", right, "--kinds",
                               "X,P,V,A,Bi,L,R,Prm", "--out", Out("o")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The expected order is the order the command writes in, with the parameter file first, not
    // the order given to --kinds.
    const QStringList files = {"o/prm/l_r.prm",   "o/l/l_r_L.bmp",  "o/r/l_r_R.bmp",
                               "o/x/l_r_X.bmp",   "o/p/l_r_P.bmp",  "o/v/l_r_V.bmp",
                               "o/ana/l_r_A.bmp", "o/bi/l_r_Bi.bmp"};
    // One standard output line per written file, nothing else.
    ASSERT_EQ(run.lines.size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        const QString path = Out(files[i]);
        EXPECT_TRUE(QFile::exists(path)) << files[i].toStdString();
        // Each line is the cleaned path, a tab, then the size in units of 1024 bytes truncated; a
        // 19254-byte bitmap prints "Ok - 18 Ko".
        EXPECT_EQ(run.lines[i], QDir::cleanPath(path) + "\tOk - " +
                                    QString::number(QFileInfo(path).size() / 1024) + " Ko");
    }
    // Real size: the frame of two unshifted 80 x 60 views.
    EXPECT_EQ(QImage(Out("o/x/l_r_X.bmp")).size(), QSize(160, 60));
    // Three view widths side by side for Bi, and the two views stacked for V (80 wide, 2 x 60
    // high).
    EXPECT_EQ(QImage(Out("o/bi/l_r_Bi.bmp")).size(), QSize(240, 60));
    EXPECT_EQ(QImage(Out("o/v/l_r_V.bmp")).size(), QSize(80, 120));
}

TEST_F(RenderFixture, DefaultsAreCrossedAnaglyphAndParametersBesideTheLeftPicture) {
    // Without --kinds or --out the command writes three files (X, A and the parameters) into
    // subfolders of the folder that holds the left picture.
    const CliRun run = Render({"--noini", "--left", left, "--right", right});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.lines.size(), 3);
    EXPECT_TRUE(QFile::exists(Out("x/l_r_X.bmp")));
    EXPECT_TRUE(QFile::exists(Out("ana/l_r_A.bmp")));
    EXPECT_TRUE(QFile::exists(Out("prm/l_r.prm")));
}

TEST_F(RenderFixture, TurnedPairFromAParameterFileMatchesTheReference) {
    tviewpair pair;
    pair.ImgLeft.bitmap = l.bitmap;
    pair.ImgRight.bitmap = r.bitmap;
    pair.ImgLeft.filename = left;
    pair.ImgRight.filename = right;
    pair.StereoType = KindPair;
    // The right view's point sits at (38, 31), the centre the worked frame below turns it about.
    pair.ImgLeft.PlacePoint(PtStereo0, 40, 30);
    pair.ImgRight.PlacePoint(PtStereo0, 38, 31);
    // Values exact in binary and in short decimals, so the file keeps them.
    pair.ImgRight.rot = 0.0625;
    pair.ImgRight.posx = -3.5;
    pair.ImgRight.posy = 2.25;
    pair.ImgLeft.posx = 1.5;
    tnoparamdialogs host;
    tsettings settings;
    const QString prm = Out("turned.prm");
    // The parameter file carries the points, turn and shifts; the render below reads only this
    // file, not the in-memory pair.
    ASSERT_TRUE(WriteParams(pair, prm, false, host, settings));

    // --sep 4 puts four columns between the two views of the crossed picture; --name t replaces
    // the l_r stem in both output names.
    const CliRun run = Render({"--noini", "--prm", prm, "--kinds", "X,A", "--sep", "4", "--out",
                               Out("o"), "--name", "t"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    // The common frame, worked out by hand. The left view, shifted 1.5, spans
    // x 1.5..80.5, y 0..59. The right view turns by -0.0625 (cos 0.9980475,
    // sin 0.0624593) about (38, 31), then moves by (-3.5, 2.25); its corners
    // from their offsets to the centre:
    //   TL (-38, -31): x 34.5 - 37.92581 - 1.93624 = -5.36204,
    //                  y 33.25 + 2.37345 - 30.93947 = 4.68398
    //   TR (41, -31):  x 34.5 + 40.91995 - 1.93624 = 73.48371, y -0.25030
    //   BL (-38, 28):  x 34.5 - 37.92581 + 1.74886 = -1.67694, y 63.56878
    //   BR (41, 28):   x 77.16881, y 33.25 - 2.56083 + 27.94533 = 58.63450
    // x from 1.5 to 73.48371: trunc(72.98) = 72 wide; y from 4.68398 to
    // 58.63450: trunc(54.95) = 54 high; both views start at its corner.
    const QPointF origin(1.5, 4.683981246307376);
    // W and H come from the hand-worked frame above; S must match --sep.
    const int W = 72, H = 54, S = 4;
    // Draws view v into columns x0..x0+W-1 and rows 0..H-1, with its shift taken relative to the
    // frame origin so the frame corner lands on (0, 0); the last two arguments are masks passed
    // through to ReferenceSmooth.
    auto draw = [&](QImage& img, const timg& v, int x0, quint32 write, quint32 keep) {
        ReferenceSmooth(v.bitmap, img, x0, 0, x0 + W - 1, H - 1, v.CentreX(), v.CentreY(),
                        v.posx - origin.x(), v.posy - origin.y(), v.rot, 1.0, write, keep);
    };
    QImage crossed(2 * W + S, H, QImage::Format_ARGB32);
    // Starting from 0 matters: the separation columns and any pixel no view covers must equal what
    // the command leaves there.
    crossed.fill(0);
    // Crossed places the right view first: the left view starts at column W + S = 76 and the
    // picture is 2 x 72 + 4 = 148 wide.
    draw(crossed, pair.ImgLeft, W + S, 0xFFFFFF, 0xFFFFFF);
    draw(crossed, pair.ImgRight, 0, 0xFFFFFF, 0xFFFFFF);
    EXPECT_EQ(CountDifferences(QImage(Out("o/x/t_X.bmp")), crossed), 0);
    QImage ana(W, H, QImage::Format_ARGB32);
    ana.fill(0);
    // Both anaglyph views share column 0, with complementary masks: the left view writes 0xFF0000
    // and the right one 0x00FFFF.
    draw(ana, pair.ImgLeft, 0, 0xFF0000, 0x00FFFF);
    draw(ana, pair.ImgRight, 0, 0x00FFFF, 0xFF0000);
    EXPECT_EQ(CountDifferences(QImage(Out("o/ana/t_A.bmp")), ana), 0);
}

TEST_F(RenderFixture, SeveralParameterFilesAreRenderedInTurn) {
    // Copies under other names so the second pair's output stem m_n differs from l_r and the two
    // renders write separate files.
    ASSERT_TRUE(QFile::copy(left, Out("m.bmp")));
    ASSERT_TRUE(QFile::copy(right, Out("n.bmp")));
    tnoparamdialogs host;
    tsettings settings;
    // The written pairs carry only file names and the type, no points or shifts.
    for (const auto& [prm, l, r] :
         {std::tuple<QString, QString, QString>{Out("a.prm"), left, right},
          {Out("b.prm"), Out("m.bmp"), Out("n.bmp")}}) {
        tviewpair pair;
        pair.ImgLeft.filename = l;
        pair.ImgRight.filename = r;
        pair.StereoType = KindPair;
        ASSERT_TRUE(WriteParams(pair, prm, false, host, settings));
    }
    // none.prm is never written; the batch still renders the two valid files before it, and the
    // missing one only turns the exit code to 1.
    const CliRun run = Render({"--noini", "--prm", Out("a.prm"), Out("b.prm"), Out("none.prm"),
                               "--kinds", "L", "--out", Out("o")});
    EXPECT_EQ(run.exitCode, 1); // the missing file
    ASSERT_EQ(run.lines.size(), 3);
    EXPECT_TRUE(run.lines[0].startsWith(QDir::cleanPath(Out("o/l/l_r_L.bmp")) + "\tOk"));
    EXPECT_TRUE(run.lines[1].startsWith(QDir::cleanPath(Out("o/l/m_n_L.bmp")) + "\tOk"));
    // A failed parameter file is reported under its own path as given, not cleaned, with no size.
    EXPECT_EQ(run.lines[2], Out("none.prm") + "\tError!!! - File not Save");
    // Standard error is not a terminal here: no progress lines.
    EXPECT_FALSE(run.err.contains("[1/3]"));
}

TEST_F(RenderFixture, RelativeBatchKeepsDottedNamesApartAndWritesOpaqueBitmaps) {
    tnoparamdialogs host;
    tsettings settings;
    for (const char* day : {"2023.05.01", "2023.05.02"}) {
        // Picture names relative to the folder the command starts in.
        tviewpair pair;
        // Names stored relative, so the command must resolve them against its working directory,
        // not the parameter file's path as passed.
        pair.ImgLeft.filename = QString("%1_L.bmp").arg(day);
        pair.ImgRight.filename = QString("%1_R.bmp").arg(day);
        ASSERT_TRUE(QFile::copy(left, Out(pair.ImgLeft.filename)));
        ASSERT_TRUE(QFile::copy(right, Out(pair.ImgRight.filename)));
        pair.StereoType = KindPair;
        ASSERT_TRUE(WriteParams(pair, Out(QString("%1.prm").arg(day)), false, host, settings));
    }
    // Every path relative to the folder the command starts in; "." is that folder.
    for (const QString& out : {QString("o"), QString(".")}) {
        const CliRun run = Render(
            {"--noini", "--prm", "2023.05.01.prm", "2023.05.02.prm", "--kinds", "L", "--out", out},
            dir.path());
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Each expected name keeps the whole dotted stem of its own pair, so the two pairs give
        // two files instead of one overwriting the other.
        for (const char* name : {"2023.05.01_L__R_L.bmp", "2023.05.02_L__R_L.bmp"}) {
            const QByteArray bmp = Content(Out(out + "/l/" + name));
            // A 54-byte header plus 80 x 60 pixels of 4 bytes, 19254 bytes in all, with no row
            // padding.
            ASSERT_EQ(bmp.size(), 54 + 80 * 60 * 4) << name;
            // Offset 28 is the bits-per-pixel field of the bitmap info header: 32.
            EXPECT_EQ(bmp[28], char(32));
            // Pixels are stored blue, green, red, alpha, so every fourth byte from 57 is an alpha
            // byte and must be fully opaque.
            for (int i = 54 + 3; i < bmp.size(); i += 4) ASSERT_EQ(bmp[i], char(0xFF)) << i;
        }
    }
}

TEST_F(RenderFixture, MissingPictureFailsThePairAndWritesNothing) {
    tnoparamdialogs host;
    tsettings settings;
    const QString gone = Out("gone.bmp");
    const struct {
        int type;
        QString l, r;
    } cases[] = {{KindPair, left, gone}, {KindPair, gone, right}, {KindCrossed, gone, gone}};
    for (const auto& c : cases) {
        tviewpair pair;
        pair.ImgLeft.filename = c.l;
        pair.ImgRight.filename = c.r;
        pair.StereoType = c.type;
        // Each case rewrites the same m.prm, so only the current case's pair is on disk.
        ASSERT_TRUE(WriteParams(pair, Out("m.prm"), false, host, settings));
        const CliRun run =
            Render({"--noini", "--prm", Out("m.prm"), "--kinds", "L,R,X,Prm", "--out", Out("o")});
        EXPECT_EQ(run.exitCode, 1);
        // Standard error names the missing picture, and the single output line reports the
        // parameter file, not any of the four kinds.
        EXPECT_TRUE(run.err.contains("picture '" + gone + "' not found")) << run.err.toStdString();
        EXPECT_EQ(run.lines, QStringList{Out("m.prm") + "\tError!!! - File not Save"});
        // The output folder must not even be created: the pair fails before any file, including
        // the parameter file, is written.
        EXPECT_FALSE(QFileInfo::exists(Out("o")));
    }
}

TEST_F(RenderFixture, CompositeAndItsParameterFileSplitByTheSameBand) {
    // Parallel, 50 + 20 + 50 columns: red, a grey band, blue.
    QImage composite(120, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            composite.setPixel(x, y,
                               x < 50   ? qRgb(255, 0, 0)
                               : x < 70 ? qRgb(128, 128, 128)
                                        : qRgb(0, 0, 255));
    ASSERT_TRUE(composite.save(Out("c.bmp")));
    const QString ini = Out("auto.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A settings file whose only entry is extractoption=3 under [Menu]; the cases show it
        // gives the same left width as --band auto.
        f.write("[Menu]\nextractoption=3\n");
    }
    const struct {
        QStringList options;
        // Worked widths: no band splits 120 in half for 60; the detected 20-column band leaves the
        // 50 red columns; --band 10 gives (120 - 10) / 2 = 55; --band 0 gives 60 again.
        int width; // of the left view
    } cases[] = {{{"--noini"}, 60},
                 {{"--settings", ini}, 50},
                 {{"--noini", "--band", "auto"}, 50},
                 {{"--settings", ini, "--band", "10"}, 55},
                 {{"--noini", "--band", "0"}, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        // --overwrite is needed because every case writes d_L.bmp and p_L.bmp again.
        const QStringList kinds = {"--kinds", "L", "--out", Out("o"), "--overwrite"};
        const CliRun direct = Render(
            c.options + QStringList{"--composite", "P", Out("c.bmp"), "--name", "d"} + kinds);
        ASSERT_EQ(direct.exitCode, 0) << direct.err.toStdString();
        EXPECT_EQ(QImage(Out("o/l/d_L.bmp")).width(), c.width);
        // The same options through a parameter file written from the composite.
        QProcess align;
        align.start(QStringLiteral(ORVANEL_BIN_DIR "/orvanel-cli"),
                    QStringList{"align", "--composite", "P", Out("c.bmp"), "--write-prm",
                                Out("c.prm"), "--overwrite"} +
                        c.options);
        // Timeout of 60000 ms; a run still going after that fails the test.
        ASSERT_TRUE(align.waitForFinished(60000));
        ASSERT_EQ(align.exitCode(), 0) << align.readAllStandardError().toStdString();
        const CliRun reload =
            Render(c.options + QStringList{"--prm", Out("c.prm"), "--name", "p"} + kinds);
        ASSERT_EQ(reload.exitCode, 0) << reload.err.toStdString();
        EXPECT_EQ(QImage(Out("o/l/p_L.bmp")).width(), c.width);
    }
}

TEST_F(RenderFixture, SizeSeparationFormatAndDepthOptions) {
    // 40 x 30 per view with a 5-column separation gives a crossed picture 40 + 5 + 40 = 85 wide
    // and 30 high; jpg also sets the extension.
    const CliRun run = Render({"--noini", "--left", left, "--right", right, "--kinds", "X,L",
                               "--size", "40x30", "--sep", "5", "--format", "jpg", "--quality",
                               "80", "--out", Out("o"), "--name", "s"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Checks the leading bytes, so a bitmap saved under a .jpg name would fail.
    EXPECT_TRUE(Content(Out("o/x/s_X.jpg")).startsWith("\xFF\xD8"));
    EXPECT_EQ(QImage(Out("o/x/s_X.jpg")).size(), QSize(85, 30));
    // Same name s but kind R, so no existing file is hit and --overwrite is not needed.
    const CliRun bits = Render({"--noini", "--left", left, "--right", right, "--kinds", "R",
                                "--bits", "24", "--out", Out("o"), "--name", "s"});
    ASSERT_EQ(bits.exitCode, 0);
    // The bits-per-pixel field at offset 28 must read 24.
    EXPECT_EQ(Content(Out("o/r/s_R.bmp"))[28], char(24));
    // Adapt modes make the height, or the width, follow the 80 x 60 frame.
    for (const auto& [mode, size] :
         {std::pair<const char*, QSize>{"1", QSize(40, 30)}, {"2", QSize(53, 40)}}) {
        const CliRun adapted =
            Render({"--noini", "--left", left, "--right", right, "--kinds", "L", "--size", "40x40",
                    "--adapt", mode, "--out", Out("o"), "--overwrite"});
        ASSERT_EQ(adapted.exitCode, 0);
        EXPECT_EQ(QImage(Out("o/l/l_r_L.bmp")).size(), size) << mode;
    }
}

// The first luminance quantiser of a written JPEG: the library scales the
// base value 16 by 200 - 2 q percent for q >= 50, so quality 90 gives
// (16 * 20 + 50) / 100 = 3 and quality 50 gives 16.
TEST_F(RenderFixture, JpegQualityIs90UnlessTheOptionSaysOtherwise) {
    const struct {
        QStringList options;
        int firstQuantiser;
    } cases[] = {{{}, 3}, {{"--quality", "50"}, 16}};
    for (const auto& c : cases) {
        const CliRun run =
            Render(QStringList{"--noini", "--left", left, "--right", right, "--kinds", "L",
                               "--format", "jpg", "--out", Out("q"), "--overwrite"} +
                   c.options);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Index 0 is the first quantisation table in the file; hasQuant guards against a header
        // without one.
        const JpegHeader header = ReadJpegHeader(Out("q/l/l_r_L.jpg"));
        ASSERT_TRUE(header.hasQuant[0]);
        EXPECT_EQ(header.quant[0][0], c.firstQuantiser) << c.options.join(' ').toStdString();
    }
}

TEST_F(RenderFixture, SettingsFileGivesSuffixesAndFoldersRatioGivesTheSize) {
    const QString ini = Out("s.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The folder for SX is given with a backslash and a leading ".", and must still land under
        // the --out folder as o/cross.
        f.write("[Directories]\nSX=.\\cross\n[Save]\nsuffixeSX=_cross\n");
    }
    const CliRun run = Render({"--settings", ini, "--left", left, "--right", right, "--kinds", "X",
                               "--ratio", "1:1", "--out", Out("o")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // 80 x 60 at 1:1: keeping the height and keeping the width stray alike,
    // and a tie keeps the width.
    EXPECT_EQ(QImage(Out("o/cross/l_r_cross.bmp")).size(), QSize(160, 80));
    // Rendering reads the settings file without rewriting it.
    EXPECT_EQ(Content(ini), QByteArray("[Directories]\nSX=.\\cross\n[Save]\nsuffixeSX=_cross\n"));
}

TEST_F(RenderFixture, CompositeIsSplitWithoutBand) {
    // A crossed picture: the right view on the left half.
    QImage composite(100, 40, QImage::Format_RGB32);
    composite.fill(qRgb(0, 0, 255));
    for (int y = 0; y < 40; ++y)
        for (int x = 50; x < 100; ++x) composite.setPixel(x, y, qRgb(255, 0, 0));
    const QString file = Out("c.bmp");
    ASSERT_TRUE(composite.save(file));
    const CliRun run = Render(
        {"--noini", "--composite", "X", file, "--kinds", "L,R", "--out", Out("o"), "--name", "c"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage l(Out("o/l/c_L.bmp")), r(Out("o/r/c_R.bmp"));
    // With no band a 100-wide composite splits into two 50-wide views.
    EXPECT_EQ(l.size(), QSize(50, 40));
    // In a crossed composite the right half is the left view, so L comes out red and R blue.
    EXPECT_EQ(Rgb(l, 25, 20), QRgb(0xFF0000));
    EXPECT_EQ(Rgb(r, 25, 20), QRgb(0x0000FF));
}

TEST_F(RenderFixture, OverUnderOpenedAgainComesBackWithItsViewsExchanged) {
    timg red, blue;
    MakeView(red, 30, 20, 0xFFFF0000);
    MakeView(blue, 30, 20, 0xFF0000FF);
    ASSERT_TRUE(red.bitmap.save(Out("red.bmp")));
    ASSERT_TRUE(blue.bitmap.save(Out("blue.bmp")));
    // Over-under of red left and blue right, written as o/v/ou_V.bmp.
    ASSERT_EQ(Render({"--noini", "--left", Out("red.bmp"), "--right", Out("blue.bmp"), "--kinds",
                      "V", "--out", Out("o"), "--name", "ou"})
                  .exitCode,
              0);
    // The right view is on top, and the over-under split takes the top as the left view.
    const CliRun again = Render({"--noini", "--composite", "V", Out("o/v/ou_V.bmp"), "--kinds", "L",
                                 "--out", Out("o"), "--name", "back"});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    // The blue right view came out on top, and splitting takes the top as the left view, so the
    // views come back exchanged.
    EXPECT_EQ(Rgb(QImage(Out("o/l/back_L.bmp")), 15, 10), QRgb(0x0000FF));
}

TEST_F(RenderFixture, ExistingFilesAreKeptWithoutOverwrite) {
    const QStringList args = {"--noini", "--left", left,    "--right", right,
                              "--kinds", "L,Prm",  "--out", Out("o")};
    // The first run creates o/prm/l_r.prm and o/l/l_r_L.bmp.
    ASSERT_EQ(Render(args).exitCode, 0);
    {
        QFile f(Out("o/l/l_r_L.bmp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Marker content that must survive the second run.
        f.write("keep me");
    }
    const CliRun kept = Render(args);
    // Without --overwrite both files already exist: the parameter file line reports an error, the
    // picture line a user abort, and the exit code is 1.
    EXPECT_EQ(kept.exitCode, 1);
    EXPECT_TRUE(kept.lines.join('\n').contains("User Abort!!! - File not Save"));
    EXPECT_TRUE(kept.lines.first().endsWith("Error!!! - File not Save")); // the parameter file
    EXPECT_EQ(Content(Out("o/l/l_r_L.bmp")), QByteArray("keep me"));
    const CliRun replaced = Render(args + QStringList{"--overwrite"});
    EXPECT_EQ(replaced.exitCode, 0);
    // With --overwrite the marker is replaced by a bitmap again.
    EXPECT_TRUE(Content(Out("o/l/l_r_L.bmp")).startsWith("BM"));
}

TEST_F(RenderFixture, ReadOnlyOutputFolderFailsTheOutput) {
    // Created beforehand so the read-only folder sits where the crossed output goes.
    ASSERT_TRUE(QDir().mkpath(Out("o/x")));
    treadonlyfolder ro(Out("o/x"));
    // Skipped when the helper reports it could not take write access away.
    if (!ro.Active()) GTEST_SKIP() << "cannot make a folder read-only here";
    const CliRun run =
        Render({"--noini", "--left", left, "--right", right, "--kinds", "X,L", "--out", Out("o")});
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines.size(), 2);
    EXPECT_TRUE(run.lines[1].endsWith("\tError!!! - File not Save"));
    EXPECT_TRUE(run.lines[0].endsWith("\tOk - 18 Ko") || run.lines[0].contains("Ok - "));
}

TEST_F(RenderFixture, UnreadablePictureFailsWithAMessage) {
    QFile bad(Out("bad.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    const CliRun run = Render({"--noini", "--left", Out("bad.jpg"), "--right", right});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.err.isEmpty());
    // The default output folder beside the left picture must not be created when a picture cannot
    // be read.
    EXPECT_FALSE(QFileInfo::exists(Out("x")));
}

// Exit code 2 with a message prefixed "orvanel-cli render: ": no arguments, no pictures, one
// picture only, 16 bits, an unknown kind, a size without a second number, an unknown option,
// pictures together with --prm, composite type Z, a missing settings file, a negative or
// non-numeric band, and an empty or blank output folder.
TEST(RenderCommandUsage, BadOptionsAreUsageErrors) {
    for (const QStringList& args :
         {QStringList{}, QStringList{"--noini"}, QStringList{"--left", "a.bmp"},
          QStringList{"--left", "a", "--right", "b", "--bits", "16"},
          QStringList{"--left", "a", "--right", "b", "--kinds", "X,Q"},
          QStringList{"--left", "a", "--right", "b", "--size", "12"},
          QStringList{"--left", "a", "--right", "b", "--frobnicate"},
          QStringList{"--left", "a", "--right", "b", "--prm", "p.prm"},
          QStringList{"--composite", "Z", "c.jpg"},
          QStringList{"--left", "a", "--right", "b", "--settings", "/no/such.ini"},
          QStringList{"--left", "a", "--right", "b", "--band", "-2"},
          QStringList{"--left", "a", "--right", "b", "--band", "wide"},
          QStringList{"--left", "a", "--right", "b", "--out", ""},
          QStringList{"--left", "a", "--right", "b", "--out", "  "}}) {
        // Pictures a and b do not exist, so exit code 2 rather than 1 shows the option error is
        // reported ahead of any picture failure.
        const CliRun run = Render(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith("orvanel-cli render: ")) << args.join(' ').toStdString();
    }
}
