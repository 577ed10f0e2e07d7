// The turns that level a pair found from its essential geometry: the two
// cameras' relative pose from the matches, and the rotations that make both
// look square to the base line, in the keystone model's terms.
#pragma once

#include "montage/verticalfit.h"

#include <vector>

struct tessentialinput {
    // In pixels of the pictures as read.
    const std::vector<tpointmatch>* matches = nullptr;
    double leftWidth = 0, leftHeight = 0, rightWidth = 0, rightHeight = 0;
    // Focal lengths in pixels, both positive.
    double leftFocal = 0, rightFocal = 0;
    // The largest distance of a match from its epipolar line still counted,
    // in pixels.
    double threshold = 2;
};

struct tessentialturns {
    // In degrees, as the keystone fit holds them: the right view's yaw and
    // pitch less the left's, the yaw both share, and the roll both share.
    double yaw = 0, pitch = 0, common = 0, roll = 0;
    // The matches the pose explains.
    std::vector<char> inlier;
    int inliers = 0;
};

// The rotations about each camera's centre that make the epipolar lines
// rows: the relative pose from the essential matrix fitted robustly, the
// rectifying rotations split so that
// the pitch is shared half and half (a pitch both views share does not
// change the rows), then written as each view's roll, pitch and yaw about
// its centre. False when fewer than eight
// matches, no pose, or a pose that explains fewer than half of them.
bool EssentialTurns(const tessentialinput& in, tessentialturns& out);
