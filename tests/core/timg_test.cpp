// The view record: reset state, point operations and angle normalisation.
#include "core/timg.h"

#include "core/freetexts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Written out in full because M_PI is not part of standard C++; kTwoPi in the angle tests comes
// from the view record's header.
const double kPi = 3.14159265358979323846;
}

TEST(ViewRecord, ResetPutsCentreMidPictureUnplacedAndOtherPointsUnset) {
    timg v;
    // A 640 x 480 picture puts the reset centre at half of each size, (320, 240).
    v.bitmap = NewViewBitmap(640, 480);
    v.rot = 1;
    v.posx = 5;
    v.dz = 2;
    v.mancropd = true;
    // Point 7 is placed, and so marked defined, so that the loop below can show that Reset clears
    // its flag as well as its position.
    v.PlacePoint(7, 10, 20);
    v.filename = "a.jpg";
    v.Reset();
    EXPECT_DOUBLE_EQ(v.pt[1].x, 320.0);
    EXPECT_DOUBLE_EQ(v.pt[1].y, 240.0);
    EXPECT_FALSE(v.pt[1].d);
    EXPECT_EQ(v.pt[1].c, "stereo0");
    // The loop reads captions[i] for every index below kPointCount, so this table needs at least
    // that many entries; "reserve" appears twice, at 4 and 13.
    const char* captions[] = {"courant", "stereo0", "stereo1", "stereo2", "reserve",
                              "orient1", "orient2", "dz1",     "dz2",     "win1",
                              "win2",    "cadre1",  "cadre2",  "reserve"};
    for (int i = 0; i < kPointCount; ++i) {
        EXPECT_EQ(v.pt[i].c, QString(captions[i])) << i;
        EXPECT_FALSE(v.pt[i].d) << i;
        // Point 1 is the centre, which Reset sets to mid-picture; every other point goes back to
        // (-1, -1).
        if (i != 1) {
            EXPECT_EQ(v.pt[i].x, -1) << i;
            EXPECT_EQ(v.pt[i].y, -1) << i;
        }
    }
    EXPECT_EQ(v.rot, 0);
    EXPECT_EQ(v.posx, 0);
    EXPECT_EQ(v.dz, 1.0);
    EXPECT_EQ(v.scale, 1.0);
    EXPECT_FALSE(v.mancropd);
    // The file name and the picture survive a reset.
    EXPECT_EQ(v.filename, "a.jpg");
    EXPECT_EQ(v.bitmap.width(), 640);
}

TEST(ViewRecord, OddSizedPictureCentreIsHalfPixel) {
    timg v;
    v.bitmap = NewViewBitmap(641, 481);
    v.Reset();
    EXPECT_DOUBLE_EQ(v.CentreX(), 320.5);
    EXPECT_DOUBLE_EQ(v.CentreY(), 240.5);
}

// A freshly built record already carries the reset captions, so point 9 reads "win1" without a
// Reset.
TEST(ViewRecord, SetPointCopiesPositionAndFlagButKeepsCaption) {
    timg v;
    trealpoint p;
    p.x = 3.5;
    p.y = 4.25;
    p.d = true;
    p.c = "other";
    v.SetPoint(9, p);
    EXPECT_EQ(v.pt[9].c, "win1");
    trealpoint g = v.GetPoint(9);
    EXPECT_EQ(g.x, 3.5);
    EXPECT_EQ(g.y, 4.25);
    EXPECT_TRUE(g.d);
    // SetPointDefined touches only the flag; the position stays at (3.5, 4.25).
    v.SetPointDefined(9, false);
    EXPECT_FALSE(v.pt[9].d);
    EXPECT_EQ(v.pt[9].x, 3.5);
    // Indices outside the table are ignored rather than written past it.
    v.PlacePoint(14, 1, 1);
    v.PlacePoint(-1, 1, 1);
    EXPECT_FALSE(v.GetPoint(14).d);
}

// A point still named as on reset shows its name in the interface's
// language; a caption of its own (read from a parameter file) is shown as is.
TEST(ViewRecord, PointCaptionFollowsTheLanguageOnlyForTheResetNames) {
    // Translations are looked up per point index, so "PointName4" applies to point 4 only, and
    // only while its caption is still the reset name.
    SetFreeText("PointName0", "current");
    SetFreeText("PointName4", "spare");
    const struct {
        const char* caption;
        int point;
        const char* shown;
    } cases[] = {
        {"courant", PtCurrent, "current"}, {"reserve", 4, "spare"},
        {"stereo0", PtStereo0, "stereo0"}, {"vase", PtCurrent, "vase"},
        {"courant", PtStereo0, "courant"}, {"courant", kPointCount, "courant"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PointCaption(QString::fromUtf8(c.caption), c.point), QString::fromUtf8(c.shown))
            << c.caption << " " << c.point;
    // Once the texts are cleared, the reset name itself is shown again.
    ResetFreeTexts();
    EXPECT_EQ(PointCaption("courant", PtCurrent), "courant");
}

TEST(ViewRecord, SetRotKeepsAnglesInOneTurnWithOneCorrectionEachWay) {
    timg v;
    // The range is [0, 2π): exactly one turn wraps to 0, -π/2 becomes 3π/2, and 7 becomes about
    // 0.717.
    v.SetRot(kTwoPi);
    EXPECT_EQ(v.rot, 0);
    v.SetRot(-kPi / 2);
    EXPECT_DOUBLE_EQ(v.rot, 3 * kPi / 2);
    v.SetRot(7);
    EXPECT_DOUBLE_EQ(v.rot, 7 - kTwoPi);
    v.SetRot(-0.1);
    EXPECT_DOUBLE_EQ(v.rot, kTwoPi - 0.1);
    // Beyond one turn the angle is corrected once only.
    v.SetRot(4 * kPi);
    EXPECT_DOUBLE_EQ(v.rot, kTwoPi);
}

TEST(ViewRecord, SetRotationAndSetPosTakeTheirArgumentsYFirst) {
    timg v;
    // SetRotation takes the angle, then y, then x: 20 becomes CentreY and 10 becomes CentreX;
    // SetPos(7, 3) likewise gives posy 7 and posx 3.
    v.SetRotation(0.5, 20, 10);
    EXPECT_EQ(v.CentreX(), 10);
    EXPECT_EQ(v.CentreY(), 20);
    EXPECT_EQ(v.rot, 0.5);
    v.SetPos(7, 3);
    EXPECT_EQ(v.posx, 3);
    EXPECT_EQ(v.posy, 7);
}

TEST(ViewRecord, BoundsCoverTheWholePicture) {
    timg v;
    v.bitmap = NewViewBitmap(300, 200);
    // The bounds are inclusive, so right = width - 1 = 299 and bottom = height - 1 = 199.
    // GetBounds also stores them in v.bounds, and an empty picture gives right = 0 - 1 = -1.
    tbounds b = v.GetBounds();
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.right, 299);
    EXPECT_EQ(b.bottom, 199);
    EXPECT_EQ(v.bounds.right, 299);
    timg empty;
    EXPECT_EQ(empty.GetBounds().right, -1);
}
