// Colour profiles on loading: the left view keeps its file's profile, the
// right view's colours are put into it (held to lcms2's own transform), and
// a damaged profile leaves the picture as stored with a notice.
#include "input/colourprofile.h"
#include "input/headlesspair.h"
#include "input/jpegdecode.h"
#include "input/pictureload.h"
#include "input/viewloader.h"

#include "core/settings.h"
#include "core/stereokinds.h"

#include "fakedisplayhost.h"
#include "support/iccprofiles.h"

#include <QColorSpace>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace testicc;

// A failed open or short write is only a non-fatal expectation; the path is still returned, so the
// test carries on and fails again where the file is loaded.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    return path;
}

// An unopenable file gives an empty array, so a comparison with an expected profile fails instead
// of reading garbage.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The pixels of a JPEG file as stored, by the decoder alone.
QImage AsStored(const QString& path) {
    // Default decoder options. A failed decode is recorded as a test failure, and whatever p.image
    // then holds is returned.
    tjpegpicture p;
    QString error;
    EXPECT_TRUE(DecodeJpegFile(path, tjpegoptions(), p, error));
    return p.image;
}

// None maps to an empty byte array, which the writer's own check below expects to read back empty:
// a JPEG with no profile at all.
enum Profile { None, Adobe, WideSpace };

QByteArray ProfileBytes(Profile p) {
    return p == Adobe ? AdobeLike() : p == WideSpace ? Wide() : QByteArray();
}

// name becomes each instance's name through the lambda given to INSTANTIATE_TEST_SUITE_P.
struct tpaircase {
    const char* name;
    Profile left, right;
};

class PairColours : public ::testing::TestWithParam<tpaircase> {};

TEST_P(PairColours, RightViewIsConvertedToTheLeftViewsProfile) {
    const tpaircase c = GetParam();
    QTemporaryDir dir;
    const QByteArray leftIcc = ProfileBytes(c.left), rightIcc = ProfileBytes(c.right);
    const QString left = WriteFile(dir, "l.jpg", Jpeg(Gradient(48, 32, 0), leftIcc));
    const QString right = WriteFile(dir, "r.jpg", Jpeg(Gradient(48, 32, 40), rightIcc));
    // The writer must embed the profile byte for byte, so a mismatch further on is the loader's
    // doing and not the test's.
    ASSERT_EQ(JpegProfile(Jpeg(Gradient(4, 4, 0), leftIcc)), leftIcc);

    // Matching profiles leave the right view as stored. Differing ones give the stored right
    // pixels taken from the right profile into the left one.
    const QImage expected =
        leftIcc == rightIcc ? AsStored(right) : Converted(AsStored(right), rightIcc, leftIcc);
    // Both loaders: the open command and the command line's.
    {
        tfakedisplayhost host;
        tviewloader loader(host, Settings, JpegDefaults);
        // Settings is shared by every test. It is restored after OpenLeft so that whatever the
        // load writes into it cannot reach later tests.
        const tsettings saved = Settings;
        // The fake host answers the file prompt with both paths, so one OpenLeft loads the whole
        // pair.
        host.answers << QStringList{left, right};
        ASSERT_TRUE(loader.OpenLeft());
        Settings = saved;
        EXPECT_EQ(host.pair.ImgLeft.icc, leftIcc);
        EXPECT_EQ(host.pair.ImgRight.icc, leftIcc);
        EXPECT_EQ(MaxDifference(host.pair.ImgLeft.bitmap, AsStored(left)), 0);
        // One step per channel allows for rounding between the loader's conversion and the
        // reference one.
        EXPECT_LE(MaxDifference(host.pair.ImgRight.bitmap, expected), 1);
        EXPECT_TRUE(host.messages.isEmpty());
    }
    {
        // The headless route gets its own pair and host and is held to the same profile rules.
        tviewpair pair;
        theadlesshost host(pair, Settings);
        tpairsource source;
        source.left = left;
        source.right = right;
        QString failed;
        ASSERT_TRUE(LoadPairHeadless(source, pair, host, failed));
        EXPECT_EQ(pair.ImgLeft.icc, leftIcc);
        EXPECT_EQ(pair.ImgRight.icc, leftIcc);
        EXPECT_LE(MaxDifference(pair.ImgRight.bitmap, expected), 1);
    }
    // Unless the two profiles truly move the colours by more than 8, the checks above would pass
    // even with no conversion.
    if (leftIcc != rightIcc) {
        EXPECT_GT(MaxDifference(AsStored(right), expected), 8);
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, PairColours,
                         ::testing::Values(tpaircase{"AdobeAndWide", Adobe, WideSpace},
                                           tpaircase{"SrgbAndAdobe", None, Adobe},
                                           tpaircase{"AdobeAndSrgb", Adobe, None},
                                           tpaircase{"BothAdobe", Adobe, Adobe}),
                         [](const auto& info) { return std::string(info.param.name); });

// A new left view alone: the right view already on screen follows it.
TEST(PairColours, ANewLeftViewTakesTheRightViewAlong) {
    // The right view is opened first and keeps AdobeLike. Opening the left view afterwards must
    // re-convert the right view's pixels and profile to Wide.
    QTemporaryDir dir;
    const QString left = WriteFile(dir, "l.jpg", Jpeg(Gradient(24, 16, 0), Wide()));
    const QString right = WriteFile(dir, "r.jpg", Jpeg(Gradient(24, 16, 9), AdobeLike()));
    tfakedisplayhost host;
    tviewloader loader(host, Settings, JpegDefaults);
    const tsettings saved = Settings;
    host.answers << QStringList{right};
    ASSERT_TRUE(loader.OpenRight());
    EXPECT_EQ(host.pair.ImgRight.icc, AdobeLike());
    host.answers << QStringList{left};
    ASSERT_TRUE(loader.OpenLeft());
    Settings = saved;
    EXPECT_EQ(host.pair.ImgRight.icc, Wide());
    EXPECT_LE(
        MaxDifference(host.pair.ImgRight.bitmap, Converted(AsStored(right), AdobeLike(), Wide())),
        1);
}

// A composite's two views both take its profile, whatever its kind.
TEST(PairColours, CompositeViewsKeepTheCompositesProfile) {
    for (const int kind : {KindCrossed, KindParallel, KindOverUnder, KindAnaglyph}) {
        SCOPED_TRACE(kind);
        QImage composite = Gradient(64, 32, 3);
        // The composite's colour space carries the Wide bytes that both split views are expected
        // to keep.
        composite.setColorSpace(QColorSpace::fromIccProfile(Wide()));
        tfakedisplayhost host;
        tviewloader loader(host, Settings, JpegDefaults);
        ASSERT_TRUE(loader.SplitByKind(kind, composite, "c.jps"));
        EXPECT_EQ(host.pair.ImgLeft.icc, Wide());
        EXPECT_EQ(host.pair.ImgRight.icc, Wide());
    }
}

// A profile's segments: signature, sequence number, count, then its part.
QByteArray Segment(int seq, int count, const QByteArray& part) {
    // The signature is 12 bytes with its closing zero, followed by one byte each for sequence and
    // count.
    return QByteArray("ICC_PROFILE\0", 12) + char(seq) + char(count) + part;
}

// Each case passes no whole profile, only raw segments. Loading must still succeed with the stored
// pixels, no colour space, and exactly one message naming the file.
TEST(DamagedProfile, PictureReadsAsStoredWithANotice) {
    QTemporaryDir dir;
    const QByteArray good = AdobeLike();
    const struct {
        const char* what;
        std::vector<QByteArray> segments;
    } cases[] = {
        {"bytes that are no profile", {Segment(1, 1, QByteArray(300, 'x'))}},
        {"profile cut short", {Segment(1, 1, good.left(good.size() / 2))}},
        {"second part missing", {Segment(1, 2, good)}},
        {"parts counted differently",
         {Segment(1, 2, good.left(100)), Segment(2, 3, good.mid(100))}},
        {"part given twice", {Segment(1, 2, good.left(100)), Segment(1, 2, good.mid(100))}},
        {"empty part", {Segment(0, 0, QByteArray())}},
    };
    // A fresh file name for each case, so no case reads another's file.
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path =
            WriteFile(dir, QString("d%1.jpg").arg(i++), Jpeg(Gradient(16, 16, 3), {}, c.segments));
        QImage picture;
        QString info;
        tfakedisplayhost report;
        tloadresult result;
        ASSERT_TRUE(LoadPictureFile(picture, path, info, JpegDefaults, &result, &report));
        EXPECT_EQ(picture, AsStored(path));
        EXPECT_FALSE(picture.colorSpace().isValid());
        ASSERT_EQ(report.messages.size(), 1);
        EXPECT_TRUE(report.messages[0].contains(path)) << report.messages[0].toStdString();
    }
}

// A grey profile does not describe the RGB picture decoded: left out, and
// nothing is said, since nothing is damaged.
TEST(DamagedProfile, GreyProfileIsLeftOutQuietly) {
    // A grey lcms2 profile with a 2.2 gamma curve and a D50 white point. cmsSaveProfileToMem is
    // called twice: first with a null buffer to learn the size, then to fill an array of that
    // size.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE grey = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    cmsFreeToneCurve(curve);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(grey, nullptr, &size);
    QByteArray icc(int(size), '\0');
    cmsSaveProfileToMem(grey, icc.data(), &size);
    cmsCloseProfile(grey);
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "g.jpg", Jpeg(Gradient(16, 16, 3), icc));
    // The grey profile must reach the file intact, so its absence after loading comes from the
    // loader's choice.
    ASSERT_EQ(JpegProfile(Read(path)), icc);
    QImage picture;
    QString info;
    tfakedisplayhost report;
    // No tloadresult is asked for here; only the colour space and the silence of the host are
    // checked.
    ASSERT_TRUE(LoadPictureFile(picture, path, info, JpegDefaults, nullptr, &report));
    EXPECT_FALSE(picture.colorSpace().isValid());
    EXPECT_TRUE(report.messages.isEmpty());
}

// Junk as the source profile, or 200 zero bytes as the destination, makes ConvertColours return
// false, and the pixels must stay exactly as before.
TEST(ColourConversion, RefusedProfilesLeaveThePixels) {
    QImage picture = Gradient(8, 8, 1);
    const QImage before = picture;
    EXPECT_FALSE(ConvertColours(picture, QByteArray("junk"), AdobeLike()));
    EXPECT_FALSE(ConvertColours(picture, AdobeLike(), QByteArray(200, '\0')));
    EXPECT_EQ(picture, before);
    EXPECT_FALSE(UsableIccProfile(QByteArray("junk")));
    EXPECT_TRUE(UsableIccProfile(Wide()));
}

} // namespace
