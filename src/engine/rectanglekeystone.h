// The keystone that shows four points of a picture, the corners of a
// rectangle, with their opposite sides parallel: the camera turned to face
// the rectangle, found from the vanishing points of its sides.
#pragma once

#include <array>

struct CornerPoint {
    double x = 0;
    double y = 0;
};

using Corners = std::array<CornerPoint, 4>;

// A camera turned further than this to face a rectangle is not a keystone
// to correct: the points are refused.
constexpr double kMaxRectangleDegrees = 45.0;

enum class RectangleRefusal {
    None,
    // A coordinate, the picture's size or the focal length is not a positive
    // finite number.
    NotFinite,
    // Two points coincide or three stand on one line (up to a thousandth of
    // the quadrilateral's size).
    Collinear,
    // One point lies inside the triangle of the three others: no rectangle
    // seen from in front of it looks so.
    NotConvex,
    // Facing the rectangle takes a yaw or a pitch beyond kMaxRectangleDegrees.
    TooSteep,
};

struct RectangleKeystone {
    RectangleRefusal refusal = RectangleRefusal::None;
    // The correction (Keystone's yaw and pitch, in degrees) that makes the
    // opposite sides of the corrected quadrilateral parallel.
    double yawDegrees = 0;
    double pitchDegrees = 0;
    // The points in the order top left, top right, bottom right, bottom
    // left (clockwise on the screen, y down).
    Corners corners;
    bool Ok() const { return refusal == RectangleRefusal::None; }
};

// The four points in the order top left, top right, bottom right, bottom
// left, whatever order they come in: sorted by their angle about their
// centroid, then turned to begin with the one nearest the top left
// (the least x + y). Meaningful for four points in convex position.
Corners SortCorners(const Corners& points);

// The keystone of a width x height picture whose focal length is `focal`
// pixels that levels `points` (any order): the yaw and pitch of
// KeystoneHomography (roll 0) under which the quadrilateral's opposite
// sides come out parallel. Exact: the normal of the rectangle's plane,
// the cross product of the directions of its two vanishing points, is
// turned onto the optical axis. With parallel sides already, both angles
// are 0.
RectangleKeystone SolveRectangleKeystone(const Corners& points, double width, double height,
                                         double focal);
