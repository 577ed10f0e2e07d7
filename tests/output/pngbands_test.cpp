// PNG outputs written band by band are the files the whole-picture encoder
// makes, byte for byte (odd sizes, band edges at the picture's bottom, with
// and without a profile, on one thread and two), and a write that fails on
// the way leaves no file, or the one it was to replace.
#include "output/pngbands.h"

#include "core/stereokinds.h"
#include "output/extrakinds.h"
#include "output/pngrowwriter.h"
#include "output/pngwrite.h"
#include "outputfixtures.h"
#include "support/smalldisk.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// An empty array comes back when the file cannot be opened, so a missing output never equals a
// non-empty expected encoding.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A view of noise: no band of it compresses to nothing.
void MakeNoiseView(timg& view, int w, int h, std::uint32_t seed) {
    view.bitmap = NewViewBitmap(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // One step of a linear congruential generator modulo 2^32. The top 24 bits of the seed
            // become the colour, and 0xFF000000 keeps every pixel opaque.
            seed = seed * 1664525u + 1013904223u;
            view.bitmap.setPixel(x, y, 0xFF000000u | (seed >> 8));
        }
    // Puts PtStereo0 at the view's centre. For 700 x 500 that is (349.5, 249.5).
    view.PlacePoint(PtStereo0, (w - 1) / 2.0, (h - 1) / 2.0);
}

// The outputs of `kinds` for views of W x H and a band of S between them.
std::vector<tpngbandoutput> Outputs(const tcommonframe& frame, const std::vector<int>& kinds, int W,
                                    int H, int S, bool bits24, const QString& folder) {
    // Each output is named k<kind>.png in `folder`, so the kinds given in one call must differ or
    // they share a path.
    std::vector<tpngbandoutput> outputs;
    for (int kind : kinds) {
        tpngbandoutput o;
        o.c.kind = kind;
        o.c.W = W;
        o.c.H = H;
        o.c.S = S;
        o.c.m = AdaptScale(frame.width, frame.height, W, H, 0);
        o.c.bits24 = bits24;
        // Every output gets the same method. The test passes o.method to ComposeOutputKind as
        // well, so both the banded and the whole picture are drawn alike.
        o.method = AnaglyphMethod::Dubois;
        o.path = QDir(folder).filePath(QString("k%1.png").arg(kind));
        outputs.push_back(o);
    }
    return outputs;
}

struct tpngbandcase {
    const char* name;
    int W, S;
    // The height: `height` rows, or when `bands` is not 0 that many bands
    // of the double stereo (3 W + 2 S wide) and `more` rows (-1, 0, 1).
    int height, bands, more;
    bool bits24;
    bool icc;
    int threads;
    std::vector<int> kinds;
};

class PngBands : public ::testing::TestWithParam<tpngbandcase> {};

TEST_P(PngBands, EveryFileIsTheWholePictureEncoded) {
    const tpngbandcase g = GetParam();
    // The band-aligned cases build the height from the band rows of the widest picture, the double
    // stereo. With W 1000 and S 10 that picture is 3020 wide. Bands 2 and more 1 then give two
    // bands of PngBandRows(3020) rows and a last band of one row.
    const int H = g.bands ? g.bands * PngBandRows(3 * g.W + 2 * g.S) + g.more : g.height;
    timg l, r;
    MakePatternView(l, 300, 260, 3);
    MakePatternView(r, 300, 260, 8);
    // Rotating and shifting the right view means the frame is computed from views that do not line
    // up.
    r.rot = 0.013;
    r.posx = 1.5;
    r.posy = -0.75;
    const tcommonframe frame = ComputeSourceFrame(&l, &r, false, 0, 0);
    ASSERT_TRUE(frame.Usable());
    QTemporaryDir dir;
    std::vector<tpngbandoutput> outputs =
        Outputs(frame, g.kinds, g.W, H, g.S, g.bits24, dir.path());
    // The same profile bytes go to every banded output and to EncodePng for the expected file, so
    // equal bytes also prove equal iCCP chunks.
    const QByteArray icc = g.icc ? QColorSpace(QColorSpace::AdobeRgb).iccProfile() : QByteArray();
    for (tpngbandoutput& o : outputs) {
        // Every kind listed in the cases must be one the band writer accepts, or the comparison
        // below would test nothing.
        ASSERT_TRUE(PngBandsCanMake(o.c));
        o.icc = icc;
    }
    // The call's result covers the pass as a whole. Each output reports its own success in
    // `written` and, on failure, its reason in `cause`.
    ASSERT_TRUE(WritePngOutputsInBands(l, r, frame, outputs, g.threads));
    for (const tpngbandoutput& o : outputs) {
        SCOPED_TRACE("kind " + std::to_string(o.c.kind));
        EXPECT_TRUE(o.written) << o.cause.toStdString();
        EngineBitmap whole;
        ASSERT_TRUE(ComposeOutputKind(l, r, frame, o.c, o.method, whole));
        // The reference is the whole composition encoded into memory, with no file involved.
        QByteArray expected;
        QBuffer buffer(&expected);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(EncodePng(whole.View(), buffer, icc));
        const QByteArray bytes = Read(o.path);
        EXPECT_TRUE(bytes == expected) << bytes.size() << " bytes against " << expected.size();
    }
    // Nothing but the files: no temporary one left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
              qsizetype(outputs.size()));
}

// The fields are name, W, S, height, bands, more, bits24, icc, threads and kinds. For example,
// OneRow24BitWithProfile is 51 wide, one row high, 24-bit, with a profile, on two threads.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PngBands,
    ::testing::Values(
        tpngbandcase{"OddAndSmall",
                     37,
                     3,
                     23,
                     0,
                     0,
                     false,
                     false,
                     1,
                     {KindLeft, KindRight, KindCrossed, KindParallel, KindDouble, KindAnaglyph}},
        tpngbandcase{
            "OneRow24BitWithProfile", 51, 0, 1, 0, 0, true, true, 2, {KindCrossed, KindAnaglyph}},
        tpngbandcase{"BandEdgeAtTheBottom",
                     1000,
                     10,
                     0,
                     2,
                     0,
                     false,
                     true,
                     2,
                     {KindDouble, KindCrossed, KindRight}},
        tpngbandcase{"LastBandOneRow", 1000, 10, 0, 2, 1, false, false, 1, {KindDouble, KindLeft}},
        tpngbandcase{"LastBandOneRowShort24Bit",
                     1000,
                     10,
                     0,
                     2,
                     -1,
                     true,
                     false,
                     2,
                     {KindDouble, KindAnaglyph, KindParallel}},
        tpngbandcase{"SeveralBandsEveryKind",
                     1201,
                     5,
                     1501,
                     0,
                     0,
                     false,
                     true,
                     2,
                     {KindLeft, KindRight, KindCrossed, KindParallel, KindDouble, KindAnaglyph}}),
    [](const ::testing::TestParamInfo<tpngbandcase>& info) { return info.param.name; });

TEST(PngBands, AFileThatMayNotBeReplacedIsKept) {
    timg l, r;
    MakePatternView(l, 80, 60, 3);
    MakePatternView(r, 80, 60, 8);
    const tcommonframe frame = ComputeSourceFrame(&l, &r, false, 0, 0);
    QTemporaryDir dir;
    std::vector<tpngbandoutput> outputs =
        Outputs(frame, {KindLeft, KindCrossed}, 70, 50, 2, false, dir.path());
    {
        QFile f(outputs[0].path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the good file");
    }
    // An existing file that may not be replaced fails only its own output. The pass still returns
    // true and the other output is written.
    outputs[0].replace = false;
    ASSERT_TRUE(WritePngOutputsInBands(l, r, frame, outputs, 2));
    EXPECT_FALSE(outputs[0].written);
    EXPECT_EQ(outputs[0].cause, QStringLiteral("exists"));
    EXPECT_EQ(Read(outputs[0].path), QByteArray("the good file"));
    EXPECT_TRUE(outputs[1].written) << outputs[1].cause.toStdString();
    // Two files remain: the kept one and the crossed output, with no temporary file beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(PngBands, AFullDiskOnTheWayLeavesNoFileOrTheOneItWasToReplace) {
    QTemporaryDir dir;
    const QString mount = dir.filePath("small");
    // This is a 512k file system mounted for the test. Where it cannot be made, the test is
    // skipped and the reason is given.
    const tsmalldisk disk(mount, "512k");
    if (!disk.Ready()) GTEST_SKIP() << disk.Why();
    timg l, r;
    MakeNoiseView(l, 700, 500, 5);
    MakeNoiseView(r, 700, 500, 6);
    const tcommonframe frame = ComputeSourceFrame(&l, &r, false, 0, 0);
    // Each file a few megabytes of noise, several bands: the disk fills
    // after the first ones are written.
    for (int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        // The outputs are 1400 x 1000 views of noise, which is far more than the 512k disk can
        // hold.
        std::vector<tpngbandoutput> outputs =
            Outputs(frame, {KindLeft, KindCrossed}, 1400, 1000, 4, false, mount);
        {
            QFile f(outputs[1].path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("the good file");
        }
        ASSERT_TRUE(WritePngOutputsInBands(l, r, frame, outputs, threads));
        for (const tpngbandoutput& o : outputs) {
            EXPECT_FALSE(o.written);
            // Both outputs fail with the same cause, the first one too, though its early bands
            // were written.
            EXPECT_EQ(o.cause, QStringLiteral("disk full"));
        }
        // The first output leaves nothing. The second output's earlier file is still the only
        // entry in the mount.
        EXPECT_FALSE(QFile::exists(outputs[0].path));
        EXPECT_EQ(Read(outputs[1].path), QByteArray("the good file"));
        EXPECT_EQ(QDir(mount).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QFileInfo(outputs[1].path).fileName()});
        // Removing the kept file lets the next thread count start from an empty disk.
        QFile::remove(outputs[1].path);
    }
}

TEST(PngBands, LeavesToTheWholePicturesWhatItCannotMake) {
    tcomposition c;
    c.kind = KindCrossed;
    c.W = 40;
    c.H = 30;
    EXPECT_TRUE(PngBandsCanMake(c));
    // These kinds are refused, so the caller makes them from whole pictures instead.
    for (int kind : {KindOverUnder, KindMpo, KindHsbs, KindHou, KindParams}) {
        c.kind = kind;
        EXPECT_FALSE(PngBandsCanMake(c)) << kind;
    }
    // Nothing to draw: no file touched, so the pass draws and fails as before.
    timg l, r;
    // Empty views and a default frame: the call fails before it creates any file, so the folder
    // stays empty.
    QTemporaryDir dir;
    std::vector<tpngbandoutput> outputs(1);
    outputs[0].c.kind = KindLeft;
    outputs[0].c.W = 40;
    outputs[0].c.H = 30;
    outputs[0].path = dir.filePath("l.png");
    EXPECT_FALSE(WritePngOutputsInBands(l, r, tcommonframe(), outputs, 2));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
