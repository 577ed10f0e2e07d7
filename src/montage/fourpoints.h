// "Perspective par 4 points": the keystone that levels a rectangle whose
// four corners the user marked in both views, shared between the views as
// the automatic alignment shares it, then the magnification and the turn by
// the same points.
#pragma once

#include "engine/perspective.h"
#include "engine/rectanglekeystone.h"

#include <QString>

#include <array>

class talignhost;
class timg;

// The four pairs that mark the rectangle's corners, in any order: C, A1, A2
// and A3.
extern const std::array<int, 4> kRectanglePairs;

struct trectanglefit {
    // Why the points cannot be used (in the interface's language); empty
    // when they can.
    QString error;
    // Each view's own correction, which would make its quadrilateral's
    // opposite sides parallel.
    RectangleKeystone left, right;
    // The shares the views take: half the relative correction each, with
    // opposite signs (left (L - R) / 2, right (R - L) / 2, for yaw and pitch
    // alike), no roll, each view's focal length.
    Keystone leftShare, rightShare;
};

// Both views' corrections from their corners, in pixels of the pictures as
// read, and their shares; `error` set when a view's points are refused or a
// share would exceed the hand limit.
trectanglefit FitRectangleKeystones(const Corners& left, double leftWidth, double leftHeight,
                                    double leftFocal, const Corners& right, double rightWidth,
                                    double rightHeight, double rightFocal);

// The view's point `index` in pixels of its picture as read: its present
// correction and its reduction dz undone.
CornerPoint PointAsRead(const timg& view, int index);

// The command: the corners read from pairs C, A1, A2 and A3, both views
// corrected (the points follow); then, when the corners' heights show a
// magnification difference beyond kMinAutoScaleChange (or a view is
// magnified already), d1 and d2 placed on the two corners furthest apart in
// height and the magnification corrected; then "Caler en Rotation" on C
// and A1.
// `line` is the result line or, when false (nothing changed), why not.
bool RunRectangleKeystone(talignhost& host, QString& line);
