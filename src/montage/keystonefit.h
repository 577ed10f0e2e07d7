// The vertical model with keystone: the two views' relative yaw and pitch
// fitted to matched points, shared half and half, and the similarity left.
#pragma once

#include "engine/perspective.h"
#include "montage/verticalfit.h"

#include <cstdint>
#include <vector>

// The largest keystone, in degrees of yaw or of pitch, that a fit may
// report; a hand-held pair turned further is a wrong fit, not a photograph.
constexpr double kMaxKeystoneDegrees = 8.0;
// The steepest correction of either view that the two cameras' pose may
// give, as the change of scale it makes from the picture's middle to its
// side (tan(yaw) times the half width over the focal length; the same for
// the pitch over the height): a pair whose second shot was taken a step
// forward as well as aside (its base line leaning in depth) needs one this
// steep to come out level, which its matches then fix at every depth. In
// degrees, the pose's turns depend on a focal length its matches seldom fix.
constexpr double kMaxPoseSlant = 0.35;

struct tkeystoneinput {
    // In pixels of the pictures as read.
    std::vector<tpointmatch> matches;
    int leftWidth = 0, leftHeight = 0, rightWidth = 0, rightHeight = 0;
    // Focal lengths in pixels; one that is not positive and finite takes
    // DefaultFocal of its picture.
    double leftFocal = 0, rightFocal = 0;
    // False: the model without keystone, exactly RobustVerticalFit's (no
    // cell weights), as the alignment was before the keystone.
    bool perspective = true;
    // Also fit a roll common to both views (see tkeystoneresult); off
    // while the alignment cannot turn both views.
    bool commonRoll = false;
};

struct tkeystoneresult {
    // A model was fitted and is within kMaxKeystoneDegrees.
    bool fitted = false;
    // The matches fixed the keystone; false when it was left at zero because
    // they do not (too few, on one line, bunched in one place: its standard
    // error beyond a quarter of a degree), the similarity then fitted over
    // cells as below, or because `perspective` was off.
    bool keystoneFixed = false;
    // The keystone found exceeds kMaxKeystoneDegrees: `fitted` is false,
    // the values below are kept for the message.
    bool tooSteep = false;
    // The matches fixed a common yaw too (see below); false when it was left
    // at zero.
    bool commonYawFixed = false;
    // The right view's correction minus the left's.
    double yawDegrees = 0, pitchDegrees = 0;
    // The yaw added to both views' corrections, so that the corrected
    // cameras look square to the base line: a pair whose one camera looked
    // straight ahead and the other turned has a base line leaning in depth
    // once each view carries half the relative yaw, which leaves a vertical
    // disparity that grows with the height and the nearness of a detail. The
    // same sign with the views swapped (the shares trade places).
    double commonYawDegrees = 0;
    // With `commonRoll` asked and fixed by the matches: both views turned by
    // this about their centres after their keystone, clockwise on the screen
    // for a positive angle, before the similarity `model` (which is fitted
    // over points so turned). It levels a pair whose one camera stood higher
    // than the other: a vertical disparity in proportion to the horizontal
    // one, which turning one view cannot remove. The same sign with the
    // views swapped.
    bool commonRollFixed = false;
    double commonRollDegrees = 0;
    // The shares: left (-yaw / 2 + common, -pitch / 2, left focal), right
    // (+yaw / 2 + common, +pitch / 2, right focal), for KeystoneHomography.
    Keystone left, right;
    // The similarity over the corrected points: a left point corrected has
    // the height model(right point corrected).
    tverticalmodel model;
    std::vector<char> inlier;
    int inliers = 0;
    // The largest residual still counted as an inlier, in pixels.
    double threshold = 0;
    // Vertical RMS over the inliers after correction, pixels of the left
    // picture.
    double rms = 0;
    // The same per quadrant of the left picture as read (top left, top right,
    // bottom left, bottom right); -1 where a quadrant holds no inlier.
    double quadrantRms[4] = {-1, -1, -1, -1};
    // The largest of those that hold inliers; 0 when none does.
    double worstQuadrantRms = 0;
};

// The robust fit of the right view's turn, magnification, vertical shift,
// yaw and pitch to the matches, the horizontal disparity left free: RANSAC
// over the model linearised in the keystone, each consensus scored by the
// cells it covers, then the exact model (each view
// through KeystoneHomography of its share, the similarity by weighted least
// squares) refined while the inliers change. Each match weighs 1 / (the
// inliers in its cell of a 6 x 4 grid over the left picture), so a strongly
// textured object counts as much as any other textured cell. The same seed
// gives the same result. False when no model is found, a picture has no
// size, a match is not finite, or the keystone is too steep (`tooSteep`).
bool FitKeystone(const tkeystoneinput& in, tkeystoneresult& out, std::uint32_t seed = 1);

// The residual of one match under a result: its left height corrected less
// the model of its right point corrected; false where a correction sends
// the point beyond the horizon.
bool KeystoneResidual(const tkeystoneresult& fit, const tkeystoneinput& in, const tpointmatch& m,
                      double& residual);
