// "Calage automatique": the pair aligned from matched details. The matches
// are fitted, the fit becomes the ordinary points C, A1 (and d1, d2 for a
// magnification) and the levelling, magnification and rotation commands run
// on them; the stereo window can then stand at the nearest detail.
#pragma once

#include "engine/perspective.h"
#include "montage/verticalfit.h"

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

class talignhost;

// The fewest inliers, and the least share of the matches they must be, for
// a fit to be trusted.
constexpr int kMinAutoInliers = 12;
// Turns and magnifications no hand-held pair needs: a fit beyond them is
// refused as unreliable.
constexpr double kMaxAutoTurnDegrees = 20.0;
constexpr double kMaxAutoScaleChange = 0.25;
// A magnification closer to 1 than this is left alone (no d1, d2).
constexpr double kMinAutoScaleChange = 0.001;

// What "Calage automatique" fits besides the turn, the height and the
// magnification.
struct tautooptions {
    // Each view's keystone (perspective correction); false: today's model.
    bool perspective = true;
};

// The matching and the fit of two pictures, without changing any view.
struct tpairfit {
    std::vector<tpointmatch> matches;
    trobustfit fit;
    bool fitted = false;
    // The perspective corrections the fit gives the views (none without
    // perspective); `fit` and `matches` are then in the corrected pictures.
    Keystone left, right;
    // The relative keystone (the right view's correction less the left's).
    double yawDegrees = 0, pitchDegrees = 0;
    // The inliers' vertical RMS by quadrant of the left picture (top-left,
    // top-right, bottom-left, bottom-right); -1 where there is none.
    double quadrantRms[4] = {-1, -1, -1, -1};
};
// `stageDone`, when set, hears of each stage as it ends (the matching's own,
// then "fit"), on the thread that matches.
tpairfit MatchAndFit(const QImage& left, const QImage& right,
                     const std::function<void(const char*, double)>& stageDone = {},
                     const tautooptions& options = {}, double leftFocal = 0, double rightFocal = 0);

// Why a fit cannot be used; empty when it can.
QString FitRefusal(const tpairfit& pair);

struct tautoresult {
    int matches = 0;
    int inliers = 0;
    // The right view's turn against the left one (counter-clockwise on the
    // screen positive) and the left view's magnification against the right
    // one, both as the pictures were read.
    double rotationDegrees = 0;
    double magnification = 1;
    // The keystone: the right view's correction less the left one's.
    double yawDegrees = 0, pitchDegrees = 0;
    double rms = 0;
    double quadrantRms[4] = {-1, -1, -1, -1};
    // The inliers in the views' bitmaps as they are after the alignment, and
    // the bitmaps they belong to.
    std::vector<tpointmatch> inliersNow;
    qint64 leftKey = 0;
    qint64 rightKey = 0;
};

// "auto: N matches, M inliers, rotation R°, magnification K, keystone Y°/P°,
// vertical residual RMS E px (worst quadrant Q px)", and the quadrants with
// no match when there are some.
QString AutoResultLine(const tautoresult& r);

// The pair's matching in a worker thread while the host's events keep
// running; false with `error` when the pictures are missing or changed
// meanwhile.
bool MatchPairWaiting(talignhost& host, tpairfit& fit, QString& error,
                      const tautooptions& options = {});

// Matches the pair, fits it and aligns it through the ordinary points and
// commands. False with `error` ("no reliable matches", ...) and nothing
// changed when the fit cannot be trusted.
bool AutoAlign(talignhost& host, tautoresult& result, QString& error,
               const tautooptions& options = {});

// W1 on the nearest robust detail (the largest crossed disparity among the
// inliers, the closest 2 % left out) and the window placed there with no
// parallax. Uses `last` when it belongs to the bitmaps on screen, else
// matches the pair again (and updates `last`). False with `error` when there
// is nothing reliable to stand on.
bool AutoWindow(talignhost& host, tautoresult& last, QString& error);

// The index, among `disparities`, of the nearest robust one: the largest
// after the largest 2 % are left out; -1 when empty.
int NearestRobustIndex(const std::vector<double>& disparities);

// "Calage automatique" of the Montage window: the alignment and the window
// at the nearest detail, with the hour-glass; `line` is the result line or
// the refusal, and `inliers` (when given) the matches it aligned, in the
// views' present bitmaps. A second run while one is waiting does nothing
// (false, empty line).
bool RunAutoAlignCommand(talignhost& host, QString& line,
                         std::vector<tpointmatch>* inliers = nullptr);
