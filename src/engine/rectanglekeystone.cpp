// The keystone that levels four points on the corners of a rectangle: the
// rectangle's plane found from its vanishing points and turned to face the
// camera.
#include "engine/rectanglekeystone.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Three points whose triangle is thinner than this share of the
// quadrilateral's size stand on one line.
constexpr double kCollinearShare = 0.01;

struct Vec3 {
    double x, y, z;
};

Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Norm(const Vec3& a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

// Twice the signed area of the triangle a, b, c.
double Area2(const CornerPoint& a, const CornerPoint& b, const CornerPoint& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool Finite(const Corners& p) {
    return std::all_of(p.begin(), p.end(), [](const CornerPoint& c) {
        return std::isfinite(c.x) && std::isfinite(c.y);
    });
}

bool Collinear(const Corners& p) {
    double size = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            size = std::max(size, std::hypot(p[i].x - p[j].x, p[i].y - p[j].y));
    if (!(size > 0)) return true;
    // Each point left out in turn: the triangle of the other three. Its
    // height over its longest side is at least twice its area over `size`.
    for (int out = 0; out < 4; ++out) {
        CornerPoint t[3];
        int n = 0;
        for (int i = 0; i < 4; ++i)
            if (i != out) t[n++] = p[i];
        if (std::abs(Area2(t[0], t[1], t[2])) <= kCollinearShare * size * size) return true;
    }
    return false;
}

// The points in their cyclic order turn the same way at every corner.
bool Convex(const Corners& c) {
    int positive = 0;
    for (int i = 0; i < 4; ++i)
        if (Area2(c[i], c[(i + 1) % 4], c[(i + 2) % 4]) > 0) ++positive;
    return positive == 0 || positive == 4;
}

} // namespace

Corners SortCorners(const Corners& points) {
    double cx = 0, cy = 0;
    for (const CornerPoint& p : points) {
        cx += p.x / 4;
        cy += p.y / 4;
    }
    Corners c = points;
    // With y down, a growing angle turns clockwise on the screen.
    std::sort(c.begin(), c.end(), [cx, cy](const CornerPoint& a, const CornerPoint& b) {
        return std::atan2(a.y - cy, a.x - cx) < std::atan2(b.y - cy, b.x - cx);
    });
    int first = 0;
    for (int i = 1; i < 4; ++i)
        if (c[i].x + c[i].y < c[first].x + c[first].y) first = i;
    std::rotate(c.begin(), c.begin() + first, c.end());
    return c;
}

RectangleKeystone SolveRectangleKeystone(const Corners& points, double width, double height,
                                         double focal) {
    RectangleKeystone r;
    if (!Finite(points) || !(std::isfinite(width) && width > 0) ||
        !(std::isfinite(height) && height > 0) || !(std::isfinite(focal) && focal > 0)) {
        r.refusal = RectangleRefusal::NotFinite;
        return r;
    }
    if (Collinear(points)) {
        r.refusal = RectangleRefusal::Collinear;
        return r;
    }
    r.corners = SortCorners(points);
    if (!Convex(r.corners)) {
        r.refusal = RectangleRefusal::NotConvex;
        return r;
    }
    // The rays through the corners, the camera at the origin looking along
    // +z: (x - cx, y - cy, f).
    Vec3 ray[4];
    for (int i = 0; i < 4; ++i)
        ray[i] = {r.corners[i].x - width / 2, r.corners[i].y - height / 2, focal};
    // Each pair of opposite sides meets at its vanishing point: the direction
    // of those sides in space (at infinity when they are parallel already).
    const Vec3 along = Cross(Cross(ray[0], ray[1]), Cross(ray[3], ray[2]));
    const Vec3 across = Cross(Cross(ray[1], ray[2]), Cross(ray[0], ray[3]));
    Vec3 n = Cross(along, across);
    const double length = Norm(n);
    if (!(length > 0) || !std::isfinite(length)) {
        r.refusal = RectangleRefusal::Collinear;
        return r;
    }
    // The plane's normal, facing away from the camera.
    const double sign = n.z < 0 ? -1.0 : 1.0;
    n = {sign * n.x / length, sign * n.y / length, sign * n.z / length};
    // Rx(pitch) * Ry(yaw) brings the normal onto the optical axis when
    // n = (-sin yaw cos pitch, sin pitch, cos yaw cos pitch).
    const double pitch = std::asin(std::clamp(n.y, -1.0, 1.0));
    const double yaw = std::atan2(-n.x, n.z);
    r.yawDegrees = yaw * 180 / kPi;
    r.pitchDegrees = pitch * 180 / kPi;
    if (std::abs(r.yawDegrees) > kMaxRectangleDegrees ||
        std::abs(r.pitchDegrees) > kMaxRectangleDegrees)
        r.refusal = RectangleRefusal::TooSteep;
    return r;
}
