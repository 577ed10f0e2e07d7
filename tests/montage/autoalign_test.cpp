// The automatic alignment over a display without a window: the refusals of
// pairs that cannot be matched, sound results on awkward pairs, the window
// kept alive while matching, and on the hand-held photographs an alignment
// as level as the best least-squares fit of its own matches.
#include "montage/alignhost.h"
#include "montage/autoalign.h"
#include "support/stereoscene.h"

#include "core/viewops.h"
#include "core/viewpair.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

void SetPair(tviewpair& pair, const QImage& left, const QImage& right) {
    pair.ImgLeft.bitmap = left.convertToFormat(QImage::Format_RGB32);
    pair.ImgRight.bitmap = right.convertToFormat(QImage::Format_RGB32);
    pair.ImgLeft.Reset();
    pair.ImgRight.Reset();
}

// The right view's turn against the left one, degrees.
double Turn(const tviewpair& pair) {
    return std::remainder((pair.ImgRight.rot - pair.ImgLeft.rot) * 180 / M_PI, 360.0);
}

// Root mean square of the montage height differences of the matches.
double MontageRms(const tviewpair& pair, const std::vector<tpointmatch>& m) {
    double s = 0;
    for (const tpointmatch& q : m) {
        const double d = MontagePosition(pair.ImgLeft, q.xl, q.yl).y() -
                         MontagePosition(pair.ImgRight, q.xr, q.yr).y();
        s += d * d;
    }
    return std::sqrt(s / m.size());
}

// The least-squares residual of yl = a xr + b yr + t by Cramer's rule on the
// raw normal equations: slow and plain, kept apart from the program's fit.
double LeastSquaresRms(const std::vector<tpointmatch>& m) {
    double n[3][3] = {}, v[3] = {};
    for (const tpointmatch& q : m) {
        const double row[3] = {q.xr, q.yr, 1};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) n[i][j] += row[i] * row[j];
            v[i] += row[i] * q.yl;
        }
    }
    auto det = [](double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double d = det(n);
    double x[3];
    for (int k = 0; k < 3; ++k) {
        double c[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) c[i][j] = j == k ? v[i] : n[i][j];
        x[k] = det(c) / d;
    }
    double s = 0;
    for (const tpointmatch& q : m) {
        const double r = q.yl - (x[0] * q.xr + x[1] * q.yr + x[2]);
        s += r * r;
    }
    return std::sqrt(s / m.size());
}

} // namespace

TEST(AutoAlign, PairsWithoutReliableMatchesAreRefusedAndLeftAlone) {
    QImage black(700, 500, QImage::Format_RGB32);
    black.fill(Qt::black);
    const struct {
        const char* what;
        QImage left, right;
    } cases[] = {
        {"black right view", TexturedPicture(700, 500, 5), black},
        {"black views", black, black},
        {"different scenes", TexturedPicture(700, 500, 5), TexturedPicture(700, 500, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tviewpair pair;
        SetPair(pair, c.left, c.right);
        pair.ImgRight.posx = 12;
        trecordinghost host(pair);
        tautoresult r;
        QString error;
        EXPECT_FALSE(AutoAlign(host, r, error));
        EXPECT_EQ(error, QString::fromUtf8("aucune correspondance fiable"));
        EXPECT_FALSE(pair.ImgLeft.pt[PtStereo0].d);
        EXPECT_FALSE(pair.ImgRight.pt[PtStereo1].d);
        EXPECT_EQ(pair.ImgRight.posx, 12);
        EXPECT_EQ(host.composes, 0);
        EXPECT_FALSE(AutoWindow(host, r, error));
        EXPECT_FALSE(pair.ImgLeft.pt[PtWin1].d);
    }
    tviewpair empty;
    trecordinghost host(empty);
    tautoresult r;
    QString error;
    EXPECT_FALSE(AutoAlign(host, r, error));
    EXPECT_EQ(error, QString::fromUtf8("les deux vues doivent contenir une image"));
}

TEST(AutoAlign, AwkwardPairsGiveSoundResults) {
    const tstereoscene s = DepthScene(800, 560, 21);
    const QImage turned = TurnedView(s.right, 2.0, 1.0, 6);
    // A tiled pattern: every detail repeats every 64 px.
    const QImage tile = TexturedPicture(64, 64, 8);
    QImage tiles(800, 560, QImage::Format_RGB32);
    {
        QPainter p(&tiles);
        for (int y = 0; y < tiles.height(); y += tile.height())
            for (int x = 0; x < tiles.width(); x += tile.width()) p.drawImage(x, y, tile);
    }
    const struct {
        const char* what;
        QImage left, right;
        double turn; // expected turn of the right view, degrees
        bool mayRefuse;
    } cases[] = {
        {"identical views", s.left, s.left, 0.0, false},
        {"ordinary pair", s.left, turned, -2.0, false},
        {"swapped views", turned, s.left, 2.0, false},
        {"repetitive texture", tiles, TurnedView(tiles, 1.0, 1.0, 3), -1.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tviewpair pair;
        SetPair(pair, c.left, c.right);
        trecordinghost host(pair);
        tautoresult r;
        QString error;
        if (!AutoAlign(host, r, error)) {
            EXPECT_TRUE(c.mayRefuse);
            EXPECT_EQ(error, QString::fromUtf8("aucune correspondance fiable"));
            continue;
        }
        EXPECT_NEAR(Turn(pair), c.turn, 0.05);
        EXPECT_NEAR(r.rotationDegrees, c.turn, 0.05);
        EXPECT_LT(r.rms, 0.5);
        EXPECT_GE(r.inliers, kMinAutoInliers);
        // The ordinary points carry the alignment: C and A1 at one height.
        for (int index : {PtStereo0, PtStereo1}) {
            ASSERT_TRUE(PairUsable(pair, index));
            EXPECT_NEAR(MontagePosition(pair.ImgLeft, index).y(),
                        MontagePosition(pair.ImgRight, index).y(), 1e-6);
        }
        EXPECT_LT(MontageRms(pair, r.inliersNow), 0.5);
    }
}

TEST(AutoAlign, MagnifiedViewIsReducedThroughD1D2) {
    const tstereoscene s = DepthScene(800, 560, 31);
    for (const double scale : {1.03, 0.97}) {
        SCOPED_TRACE(scale);
        tviewpair pair;
        SetPair(pair, s.left, TurnedView(s.right, -1.5, scale, -9));
        trecordinghost host(pair);
        tautoresult r;
        QString error;
        ASSERT_TRUE(AutoAlign(host, r, error)) << error.toStdString();
        // The right view shows the details larger by `scale`: the left view
        // is 1/scale of it. The right view is the one resampled, the left
        // one stays as read.
        EXPECT_NEAR(r.magnification, 1 / scale, 0.001);
        EXPECT_NEAR(pair.ImgRight.dz, scale, 0.001);
        EXPECT_EQ(pair.ImgLeft.dz, 1.0);
        EXPECT_TRUE(PairUsable(pair, PtDz1));
        EXPECT_TRUE(PairUsable(pair, PtDz2));
        EXPECT_NEAR(Turn(pair), 1.5, 0.05);
        EXPECT_LT(MontageRms(pair, r.inliersNow), 0.5);
    }
}

// A pair whose right view already carries a magnification (an earlier
// alignment, one set by hand, a parameter file): the matching sees the
// pictures as read, and the result is the one the pair as read gives.
TEST(AutoAlign, AlreadyMagnifiedRightViewGivesTheResultOfThePairAsRead) {
    const tstereoscene s = DepthScene(800, 560, 31);
    const QImage asRead = TurnedView(s.right, -1.5, 1.03, -9);
    const auto align = [&](double earlier, tviewpair& pair, tautoresult& r) {
        SetPair(pair, s.left, asRead);
        if (earlier != 1) {
            ASSERT_TRUE(ReduceView(pair.ImgRight, earlier));
            pair.ImgRight.dz = earlier;
        }
        trecordinghost host(pair);
        // A reading of the files brings the pictures back, the points kept.
        host.Reload = [&] {
            pair.ImgLeft.bitmap = s.left.convertToFormat(QImage::Format_RGB32);
            pair.ImgRight.bitmap = asRead.convertToFormat(QImage::Format_RGB32);
        };
        QString error;
        ASSERT_TRUE(AutoAlign(host, r, error)) << error.toStdString();
    };
    tviewpair fresh;
    tautoresult expected;
    align(1, fresh, expected);
    EXPECT_NEAR(expected.magnification, 1 / 1.03, 0.001);
    EXPECT_NEAR(Turn(fresh), 1.5, 0.05);
    for (const double earlier : {1.03, 0.92}) {
        SCOPED_TRACE(earlier);
        tviewpair pair;
        tautoresult r;
        align(earlier, pair, r);
        EXPECT_EQ(r.inliers, expected.inliers);
        EXPECT_NEAR(r.magnification, expected.magnification, 1e-9);
        EXPECT_EQ(pair.ImgLeft.dz, 1.0);
        EXPECT_NEAR(pair.ImgRight.dz, fresh.ImgRight.dz, 1e-9);
        EXPECT_EQ(pair.ImgRight.bitmap.size(), fresh.ImgRight.bitmap.size());
        for (const timg* v : {&pair.ImgLeft, &pair.ImgRight}) {
            const timg& f = v == &pair.ImgLeft ? fresh.ImgLeft : fresh.ImgRight;
            EXPECT_NEAR(v->rot, f.rot, 1e-9);
            EXPECT_NEAR(v->posx, f.posx, 1e-6);
            EXPECT_NEAR(v->posy, f.posy, 1e-6);
            for (int index : {PtStereo0, PtStereo1, PtDz1, PtDz2}) {
                EXPECT_NEAR(v->pt[index].x, f.pt[index].x, 1e-6) << index;
                EXPECT_NEAR(v->pt[index].y, f.pt[index].y, 1e-6) << index;
            }
        }
    }
}

TEST(AutoAlign, WindowKeepsRunningWhileMatching) {
    const tstereoscene s = DepthScene(900, 600, 41);
    tviewpair pair;
    SetPair(pair, s.left, s.right);
    trecordinghost host(pair);
    tpairfit fit;
    QString error;
    ASSERT_TRUE(MatchPairWaiting(host, fit, error));
    EXPECT_GT(host.events, 0);
    // A view replaced while the matching ran makes its result worthless.
    host.events = 0;
    host.onEvents = [&pair](int n) {
        if (n == 1) pair.ImgRight.bitmap = pair.ImgRight.bitmap.copy();
    };
    EXPECT_FALSE(MatchPairWaiting(host, fit, error));
    EXPECT_EQ(error, QString::fromUtf8("les vues ont changé pendant la recherche"));
}

// Pairs of a camera's size, 4000 to 6000 px on their long side, made from
// a shared photograph enlarged: the features are found on reduced copies
// (1600 px) and found again at full size. The right view is the left one
// turned, magnified and moved by known amounts, in a landscape and in a
// portrait picture. Heavy: left out of the sanitizers' run.
TEST(HeavyAutoAlign, CameraSizedPairsAreAlignedThroughReducedCopies) {
    const char* data = std::getenv("ORVANEL_TESTDATA");
    if (!data) {
        const char* ci = std::getenv("CI");
        if (ci && std::string(ci) == "true") FAIL() << "ORVANEL_TESTDATA is not set";
        GTEST_SKIP() << "ORVANEL_TESTDATA not set";
    }
    const QImage photo(QString::fromLocal8Bit(data) + "/handheld_vase_L.jpg");
    ASSERT_FALSE(photo.isNull());
    const struct {
        const char* what;
        bool portrait;
        int width;
        double degrees, scale, dx, dy; // the right view's drawing
    } cases[] = {
        {"landscape 6000 x 3375", false, 6000, 1.2, 1.0, -40, 25},
        {"portrait 2250 x 4000", true, 2250, -0.8, 1.02, 30, -18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage source = c.portrait ? photo.transformed(QTransform().rotate(90)) : photo;
        const double k = double(c.width) / source.width();
        const int w = c.width, h = int(std::lround(source.height() * k));
        ASSERT_GE(std::max(w, h), 4000);
        const auto draw = [&](const QTransform& place) {
            QImage out(w, h, QImage::Format_RGB32);
            out.fill(Qt::black);
            QPainter p(&out);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setTransform(QTransform::fromScale(k, k) * place);
            p.drawImage(0, 0, source);
            return out;
        };
        QTransform place;
        place.translate(w / 2.0 + c.dx, h / 2.0 + c.dy);
        place.rotate(-c.degrees);
        place.scale(c.scale, c.scale);
        place.translate(-w / 2.0, -h / 2.0);
        tviewpair pair;
        SetPair(pair, draw(QTransform()), draw(place));
        trecordinghost host(pair);
        tautoresult r;
        QString error;
        ASSERT_TRUE(AutoAlign(host, r, error)) << error.toStdString();
        EXPECT_GE(r.inliers, 100);
        EXPECT_NEAR(Turn(pair), -c.degrees, 0.02);
        EXPECT_NEAR(r.magnification, 1 / c.scale, 0.001);
        EXPECT_LT(MontageRms(pair, r.inliersNow), 0.5);
    }
}

TEST(AutoAlign, HandHeldPairIsAsLevelAsTheBestFitOfItsMatches) {
    const char* data = std::getenv("ORVANEL_TESTDATA");
    if (!data) GTEST_SKIP() << "ORVANEL_TESTDATA not set";
    const QString dir = QString::fromLocal8Bit(data);
    const QImage l(dir + "/handheld_vase_L.jpg"), r(dir + "/handheld_vase_R.jpg");
    ASSERT_FALSE(l.isNull());
    ASSERT_FALSE(r.isNull());
    tviewpair pair;
    SetPair(pair, l, r);
    trecordinghost host(pair);
    tautoresult result;
    QString error;
    ASSERT_TRUE(AutoAlign(host, result, error)) << error.toStdString();
    ASSERT_GE(result.inliers, 50);
    // The views' parameters leave the inliers within 25 % of the residual of
    // their own best least-squares fit: the fit weighs the picture's cells
    // alike, not each match, so the box's many matches do not rule alone.
    const double best = LeastSquaresRms(result.inliersNow);
    EXPECT_LE(MontageRms(pair, result.inliersNow), 1.25 * best);
    EXPECT_LT(best, 2.0);
    // A hand-held turn, not a wild one.
    EXPECT_LT(std::abs(Turn(pair)), 5.0);
    ASSERT_TRUE(AutoWindow(host, result, error)) << error.toStdString();
    EXPECT_TRUE(PairUsable(pair, PtWin1));
}
