// The keystone fit's model, shared by its two starts: the linearised model's
// RANSAC (keystonefit) and the two cameras' pose (keystonepose).
#pragma once

#include "engine/perspective.h"
#include "montage/keystonefit.h"

#include <array>
#include <vector>

namespace keystonefitting {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
// The grid that weighs the matches, over the left picture.
constexpr int kCellsX = 6, kCellsY = 4;
// Fewer inliers than this do not fix five parameters with any margin.
constexpr int kMinKeystoneInliers = 8;

struct tgeometry {
    double wl = 0, hl = 0, wr = 0, hr = 0, fl = 0, fr = 0;
};

struct twarps {
    Homography left, right;
};

// The turns a fit holds, in degrees: the relative yaw and pitch, and the
// yaw both views share.
struct tturns {
    double yaw = 0, pitch = 0, common = 0, roll = 0;
};

// The turns refined by a fit, as bits.
constexpr unsigned kYawPitch = 3, kCommonYaw = 4, kCommonRoll = 8;

constexpr int kFeatures = 7;
using tfeatures = std::array<double, kFeatures>;

// The linearised model's features of one match (see keystonefit.cpp), the
// picture's half side `s` dividing them.
tfeatures Features(const tpointmatch& m, const tgeometry& g, double s);

struct tprepared {
    const std::vector<tpointmatch>* matches = nullptr;
    tgeometry g;
    double scale = 1;
    double firstThreshold = 2;
    std::vector<tfeatures> features;
    // Where not empty, the matches that may be inliers at all.
    std::vector<char> allowed;
};

struct tconsensus {
    std::vector<char> flags;
    tturns turns;
    tverticalmodel model;
    std::vector<double> residuals;
    double limit = 0;
};

// The cell of the grid over the left picture a match falls in.
int CellOf(const tpointmatch& m, const tgeometry& g);

// 1 / (the flagged matches in the cell) for each flagged match, 0 for the
// others.
std::vector<double> CellWeights(const std::vector<tpointmatch>& matches,
                                const std::vector<char>& flags, const tgeometry& g);

// The exact model for some turns: the similarity by weighted least squares
// over the corrected matches, and every match's residual (NaN where a
// correction fails).
bool ExactModel(const tprepared& p, const std::vector<double>& weights, const tturns& t,
                tverticalmodel& model, std::vector<double>& residuals);

// The residuals within `limit`, as flags.
std::vector<char> Within(const std::vector<double>& residuals, double limit);

// The model over cell weights refined on `c.flags`, the inliers chosen again
// while they change; the turns of the mask refined too. False when no model
// could be fitted.
bool Consensus(const tprepared& p, unsigned turns, int least, tconsensus& c);

// The pose's consensus (keystonepose.cpp), its focal length found when no
// camera gave one; `p` takes the focal length used. False when no pose
// stands.
bool PoseConsensus(tprepared& p, const tkeystoneinput& in, tconsensus& c);

// Whether the pose's consensus explains clearly more than `other`.
bool PoseExplainsMore(const tkeystoneinput& in, const tgeometry& g, const tconsensus& pose,
                      const std::vector<char>& other);

} // namespace keystonefitting
