// Details matched between the two views: features detected cell by cell and
// paired on reduced copies, kept when unique and consistent with the pair's
// two-view geometry, each pair then found again at full resolution by local
// correlation and settled to a fraction of a pixel by a local warp fitted to
// the two windows.
#pragma once

#include "montage/verticalfit.h"

#include <QImage>

#include <functional>
#include <vector>

struct tmatchoptions {
    // The longest side of the reduced copies the features are found on.
    int detectSide = 1600;
    // Features kept per view, at most a share of them in each cell of the
    // grid below, so that one strongly textured object cannot take them all.
    int features = 4000;
    // The grid of cells over each reduced copy.
    int cellsAcross = 6;
    int cellsDown = 4;
    // The detector's contrast threshold (on grey levels from 0 to 1), and the
    // lower one used again in a cell where the first finds too few features.
    double contrast = 0.04;
    double poorContrast = 0.01;
    // A match is kept when its nearest neighbour is closer than this share
    // of the nearest one elsewhere in the other view, both ways.
    double ratio = 0.8;
    // Half the side of the correlation window, in full-resolution pixels.
    int radius = 10;
    // The least normalised correlation of a refined match.
    double minCorrelation = 0.8;
    // Called on the matching thread as each stage ends with its duration:
    // "matching" (the features found and paired) and "refinement" (each
    // match found again at full resolution).
    std::function<void(const char* stage, double seconds)> stageDone;
};

struct tmatchstats {
    // Features found in the left and the right reduced copies.
    int leftFeatures = 0;
    int rightFeatures = 0;
    // Matches through the ratio test and the mutual check.
    int coarse = 0;
    // Of those, the ones left once the matches sharing a place in either view
    // are dropped and then those the pair's geometry does not explain.
    int unique = 0;
    int consistent = 0;
    // Cells whose detection ran again with the lower contrast threshold.
    int poorCellsLeft = 0;
    int poorCellsRight = 0;
    // The returned matches in each cell of the grid over the left picture,
    // row by row from the top left (cellsAcross x cellsDown entries).
    int cellsAcross = 0;
    int cellsDown = 0;
    std::vector<int> matchesPerCell;
};

// The matches between two pictures, in full-resolution pixels of each; both
// pictures are read only and may be used by other threads meanwhile. Empty
// when either picture is empty or shows nothing to match.
std::vector<tpointmatch> MatchViews(const QImage& left, const QImage& right,
                                    const tmatchoptions& options = {},
                                    tmatchstats* stats = nullptr);
