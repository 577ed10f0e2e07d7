// The commands' display that holds back the views' resampling: the same
// alignment as a display that draws every step, fewer readings of the
// files, pixels made as the parameters say once something reads them, and
// no matching on a picture that could not be read again.
#include "montage/alignhost.h"
#include "montage/autoalign.h"
#include "montage/heldpictures.h"
#include "montage/perspective.h"
#include "support/stereoscene.h"

#include "core/freetexts.h"
#include "core/viewkeystone.h"
#include "core/viewops.h"
#include "core/viewpair.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct tfiles {
    QImage left, right;
};

const tfiles& Files() {
    static const tfiles files = [] {
        const tstereoscene s = DepthScene(800, 560, 31);
        return tfiles{s.left.convertToFormat(QImage::Format_RGB32),
                      TurnedView(s.right, -1.5, 1.03, -9).convertToFormat(QImage::Format_RGB32)};
    }();
    return files;
}

void LoadPair(tviewpair& pair) {
    pair.ImgLeft.bitmap = Files().left;
    pair.ImgRight.bitmap = Files().right;
    pair.ImgLeft.Reset();
    pair.ImgRight.Reset();
    pair.ImgLeft.filename = "left.jpg";
    pair.ImgRight.filename = "right.jpg";
}

// A reading of the files as the loader makes it: the picture as read, then
// its keystone correction, then its magnification, the points kept unless
// `dividePoints` (the loader divides those of a parameter file it reads).
void ReadFiles(tviewpair& pair, int& readings, bool dividePoints = false) {
    ++readings;
    for (timg* v : {&pair.ImgLeft, &pair.ImgRight}) {
        v->bitmap = v == &pair.ImgLeft ? Files().left : Files().right;
        ASSERT_TRUE(WarpViewPicture(*v));
        if (v->dz == 1) continue;
        const auto points = v->pt;
        ASSERT_TRUE(ReduceView(*v, v->dz));
        if (!dividePoints) v->pt = points;
    }
}

void ExpectSameViews(const tviewpair& got, const tviewpair& want) {
    for (const bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        const timg& g = left ? got.ImgLeft : got.ImgRight;
        const timg& w = left ? want.ImgLeft : want.ImgRight;
        EXPECT_EQ(g.bitmap.size(), w.bitmap.size());
        EXPECT_EQ(g.rot, w.rot);
        EXPECT_EQ(g.posx, w.posx);
        EXPECT_EQ(g.posy, w.posy);
        EXPECT_EQ(g.dz, w.dz);
        EXPECT_EQ(g.keystone.yawDegrees, w.keystone.yawDegrees);
        EXPECT_EQ(g.keystone.pitchDegrees, w.keystone.pitchDegrees);
        for (int i = 0; i < kPointCount; ++i) {
            EXPECT_EQ(g.pt[size_t(i)].x, w.pt[size_t(i)].x) << "point " << i;
            EXPECT_EQ(g.pt[size_t(i)].y, w.pt[size_t(i)].y) << "point " << i;
            EXPECT_EQ(g.pt[size_t(i)].d, w.pt[size_t(i)].d) << "point " << i;
        }
    }
}

struct tflow {
    const char* name;
    std::function<void(talignhost&)> run;
};

void Auto(talignhost& host) {
    tautoresult r;
    QString error;
    ASSERT_TRUE(AutoAlign(host, r, error)) << error.toStdString();
    ASSERT_TRUE(AutoWindow(host, r, error)) << error.toStdString();
}

void Keystones(talignhost& host) {
    ASSERT_TRUE(SetPairKeystones(host, Keystone{0.4, -0.3, 900, 0}, Keystone{-0.4, 0.3, 900, 0}));
}

class HeldFlow : public ::testing::TestWithParam<tflow> {};

} // namespace

TEST_P(HeldFlow, GivesTheAlignmentOfADisplayThatDrawsEveryStep) {
    tviewpair drawn, held;
    LoadPair(drawn);
    LoadPair(held);
    int drawnReadings = 0, heldReadings = 0;
    trecordinghost eager(drawn);
    eager.Reload = [&] { ReadFiles(drawn, drawnReadings); };
    theldpictures lazy(held, Settings);
    lazy.Reload = [&] { ReadFiles(held, heldReadings); };
    GetParam().run(eager);
    GetParam().run(lazy);
    ExpectSameViews(held, drawn);
    EXPECT_LE(heldReadings, drawnReadings);
    // Once something reads them, the pictures are those drawn step by step.
    lazy.ReadyPictures();
    EXPECT_FALSE(lazy.Held());
    EXPECT_TRUE(held.ImgLeft.bitmap == drawn.ImgLeft.bitmap);
    EXPECT_TRUE(held.ImgRight.bitmap == drawn.ImgRight.bitmap);
    ExpectSameViews(held, drawn);
}

INSTANTIATE_TEST_SUITE_P(Commands, HeldFlow,
                         ::testing::Values(tflow{"auto", [](talignhost& h) { Auto(h); }},
                                           tflow{"auto_twice",
                                                 [](talignhost& h) {
                                                     Auto(h);
                                                     Auto(h);
                                                 }},
                                           tflow{"keystones_then_auto",
                                                 [](talignhost& h) {
                                                     Keystones(h);
                                                     Auto(h);
                                                 }},
                                           tflow{"auto_then_keystones",
                                                 [](talignhost& h) {
                                                     Auto(h);
                                                     Keystones(h);
                                                 }}),
                         [](const ::testing::TestParamInfo<tflow>& i) {
                             return std::string(i.param.name);
                         });

TEST(HeldPictures, AlignmentAloneReadsTheFilesNoMore) {
    tviewpair pair;
    LoadPair(pair);
    int readings = 0;
    theldpictures host(pair, Settings);
    host.Reload = [&] { ReadFiles(pair, readings); };
    Auto(host);
    Keystones(host);
    EXPECT_EQ(readings, 0);
    EXPECT_TRUE(host.Held());
    EXPECT_NE(pair.ImgRight.dz, 1.0);
}

// The loader divides the points of a magnified view by its magnification, as
// those of a parameter file stand on the picture as read; the points of a
// held view already stand on its reduced picture and are kept.
TEST(HeldPictures, ReadyingAMagnifiedViewKeepsItsPoints) {
    tviewpair pair;
    LoadPair(pair);
    int readings = 0;
    theldpictures host(pair, Settings);
    host.Reload = [&] { ReadFiles(pair, readings, true); };
    Auto(host);
    ASSERT_NE(pair.ImgRight.dz, 1.0);
    const auto points = pair.ImgRight.pt;
    const QSize size = pair.ImgRight.bitmap.size();
    host.ReadyPictures();
    EXPECT_EQ(readings, 1);
    EXPECT_EQ(pair.ImgRight.bitmap.size(), size);
    for (int i = 0; i < kPointCount; ++i)
        EXPECT_EQ(pair.ImgRight.pt[size_t(i)].x, points[size_t(i)].x);
}

// A file gone since the pair was read: the matching finds no picture to
// read, never the held one that nothing drew.
TEST(HeldPictures, AFileThatCannotBeReadAgainLeavesNothingToMatch) {
    tviewpair pair;
    LoadPair(pair);
    int readings = 0;
    theldpictures host(pair, Settings);
    host.Reload = [&] { ReadFiles(pair, readings); };
    Keystones(host);
    ASSERT_TRUE(host.Held());
    host.Reload = [] {};
    tautoresult r;
    QString error;
    EXPECT_FALSE(AutoAlign(host, r, error));
    EXPECT_EQ(error, FreeText("AutoNeedsPictures"));
}
