// A generated stereo scene for the alignment's accuracy: ray-cast textured
// planes and the disparity measured by patch correlation.
#include "pinholescene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// π to double precision, used to turn the camera's degrees into radians.
constexpr double kPi = 3.14159265358979323846;

// Mixes the coordinates and the seed in unsigned 32-bit arithmetic, where overflow wraps rather
// than being undefined. It keeps the low 16 bits scaled to 0..1, and the same (x, y, seed) always
// gives the same value.
double Hash(int x, int y, int seed) {
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u +
                      std::uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// Smoothstep 3t² − 2t³. It is 0 at t = 0 and 1 at t = 1, with zero slope at both ends, so the
// noise shows no creases at cell borders.
double Smooth(double t) {
    return t * t * (3 - 2 * t);
}

// Value noise: the hashes at the four integer corners of the cell holding (x, y), blended by the
// smoothed fractions. The result stays within 0..1 because every corner value does.
double ValueNoise(double x, double y, int seed) {
    // floor rather than truncation, so a negative coordinate falls in the cell below: −0.3 gives
    // cell −1 with fraction 0.7, not cell 0.
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const double tx = Smooth(x - fx), ty = Smooth(y - fy);
    const double a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    const double c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    // Blends a..b and c..d along x with weight tx, then blends those two results along y with
    // weight ty.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// A rectangle in the plane at world depth z, spanning x0..x1 across and y0..y1 down, textured by
// its seed.
struct tboard {
    double z, x0, x1, y0, y1;
    int seed;
};

// The wall far behind, then boards in front of it.
const tboard kBoards[] = {
    {14.0, -100, 100, -100, 100, 1},
    {8.0, -3.2, 0.6, -2.2, 1.6, 2},
    {5.0, 0.2, 2.6, -1.6, 0.4, 3},
    {3.0, -1.6, -0.2, 0.1, 1.2, 4},
};

// Brightness of the board's texture at (x, y), about 8 px features at 700 px
// focal length whatever its depth.
double Texture(const tboard& b, double x, double y) {
    // Noise cells per scene unit, chosen so that one cell projects to 9 px from a camera at the
    // origin. At z = 14, k ≈ 5.56, so a cell is 0.18 units wide and 0.18·700/14 = 9 px.
    const double k = 700.0 / (b.z * 9.0);
    // Three octaves at 1, 1/3 and 1/9 of the frequency, weighted 0.55 + 0.3 + 0.15 = 1. So v stays
    // in 0..1 and the brightness in 30..230, clear of both clipping ends.
    double v = 0.55 * ValueNoise(x * k, y * k, b.seed) +
               0.3 * ValueNoise(x * k / 3, y * k / 3, b.seed + 10) +
               0.15 * ValueNoise(x * k / 9, y * k / 9, b.seed + 20);
    return 30 + 200 * v;
}

} // namespace

// Returns the largest quadrant RMS. Empty quadrants hold −1, so the result is −1 only when no
// quadrant had a patch.
double tdisparitystats::Worst() const {
    double w = -1;
    for (double q : quadrantRms) w = std::max(w, q);
    return w;
}

QImage RenderPinholeScene(const tpinholecamera& cam, int width, int height) {
    // Degrees to radians: b is the yaw, a the pitch, g the roll.
    const double b = cam.yawDegrees * kPi / 180, a = cam.pitchDegrees * kPi / 180,
                 g = cam.rollDegrees * kPi / 180;
    // Camera to world: roll about z, then pitch about x, then yaw about y.
    const double Rz[3][3] = {
        {std::cos(g), -std::sin(g), 0}, {std::sin(g), std::cos(g), 0}, {0, 0, 1}};
    const double Rx[3][3] = {
        {1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)}};
    const double Ry[3][3] = {
        {std::cos(b), 0, std::sin(b)}, {0, 1, 0}, {-std::sin(b), 0, std::cos(b)}};
    // R = Ry·(Rx·Rz), with t holding the inner product Rx·Rz.
    double t[3][3], R[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            t[i][j] = 0;
            for (int k = 0; k < 3; ++k) t[i][j] += Rx[i][k] * Rz[k][j];
        }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = 0;
            for (int k = 0; k < 3; ++k) R[i][j] += Ry[i][k] * t[k][j];
        }
    QImage img(width, height, QImage::Format_RGB32);
    // The principal point is the picture's centre, so pixel u's centre lies at u + 0.5 − cx.
    const double cx = width / 2.0, cy = height / 2.0;
    for (int v = 0; v < height; ++v) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(v));
        for (int u = 0; u < width; ++u) {
            double sum = 0;
            // Four samples per pixel at offsets 0.25 and 0.75. Bit 0 of s picks the column and bit
            // 1 the row, so s = 2 samples (u + 0.25, v + 0.75).
            for (int s = 0; s < 4; ++s) {
                const double du = (u + 0.25 + 0.5 * (s & 1) - cx) / cam.focal;
                const double dv = (v + 0.25 + 0.5 * (s >> 1) - cy) / cam.focal;
                // The camera ray (du, dv, 1) turned into the world by R. It is not normalised,
                // which the plane intersection below does not need.
                const double d[3] = {R[0][0] * du + R[0][1] * dv + R[0][2],
                                     R[1][0] * du + R[1][1] * dv + R[1][2],
                                     R[2][0] * du + R[2][1] * dv + R[2][2]};
                double best = 1e300, value = 0;
                for (const tboard& bd : kBoards) {
                    // A ray that does not point forward cannot reach a board ahead of the camera.
                    if (d[2] <= 0) continue;
                    // s2 is the ray parameter at which the ray reaches the board's depth. Keeping
                    // the smallest s2 lets the nearer boards hide the wall behind them.
                    const double s2 = (bd.z - cam.z) / d[2];
                    // The camera centre sits at height 0, so y comes from the ray alone.
                    const double x = cam.x + s2 * d[0], y = s2 * d[1];
                    if (x < bd.x0 || x > bd.x1 || y < bd.y0 || y > bd.y1 || s2 >= best) continue;
                    best = s2;
                    value = Texture(bd, x, y);
                }
                // A sample that hits no board adds 0, which darkens the pixel.
                sum += value;
            }
            // The mean of the four samples, rounded and clamped to one grey byte written to all
            // three channels.
            const int g8 = std::clamp(int(std::lround(sum / 4)), 0, 255);
            row[u] = qRgb(g8, g8, g8);
        }
    }
    return img;
}

tdisparitystats MeasureVerticalDisparity(const QImage& left, const QImage& right, int maxDx,
                                         int maxDy) {
    const int w = std::min(left.width(), right.width()),
              h = std::min(left.height(), right.height());
    // Copies the green channel once into floats, so the many correlation sums avoid a pixel() call
    // for every read.
    auto plane = [w, h](const QImage& img) {
        std::vector<float> g(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) g[size_t(y) * w + x] = float(qGreen(img.pixel(x, y)));
        return g;
    };
    const std::vector<float> gl = plane(left), gr = plane(right);
    auto grey = [w](const std::vector<float>& g, int x, int y) {
        return double(g[size_t(y) * w + x]);
    };
    constexpr int r = 10; // patches of 21 x 21
    double sum[4] = {0, 0, 0, 0};
    int count[4] = {0, 0, 0, 0};
    tdisparitystats st;
    // Keeps every row read, py ± (r + maxDy), and the parabola's neighbour rows inside the
    // picture. The horizontal offset is checked for each dx below.
    const int margin = r + maxDy + 2;
    for (int py = margin; py < h - margin; py += 32) {
        for (int px = margin; px < w - margin; px += 32) {
            double m = 0, m2 = 0;
            for (int y = -r; y <= r; ++y)
                for (int x = -r; x <= r; ++x) {
                    const double g = grey(gl, px + x, py + y);
                    m += g, m2 += g * g;
                }
            const double n = (2 * r + 1) * (2 * r + 1);
            m /= n;
            // Per-pixel variance of the left patch over its n = 441 samples.
            const double var = m2 / n - m * m;
            // A threshold of 100 means a grey spread under about 10 levels.
            if (var < 100) continue; // nothing to correlate
            double bestScore = -2;
            int bx = 0, by = 0;
            // a has zero mean, so Σa·b equals Σa·(b − mean b) and b needs no centring. tv is the
            // right patch's sum of squared deviations and var·n the left's, so the score lies in
            // −1..1; a flat right patch gives −2.
            auto ncc = [&](int dx, int dy) {
                double s = 0, t = 0, t2 = 0;
                for (int y = -r; y <= r; ++y)
                    for (int x = -r; x <= r; ++x) {
                        const double a = grey(gl, px + x, py + y) - m;
                        const double b = grey(gr, px + dx + x, py + dy + y);
                        s += a * b, t += b, t2 += b * b;
                    }
                const double tv = t2 - t * t / n;
                return tv > 0 ? s / std::sqrt(var * n * tv) : -2.0;
            };
            // The best score over all dy for each dx. It stays −2 where dx was skipped for running
            // off the picture.
            std::vector<double> alongRow(size_t(2 * maxDx + 1), -2.0);
            for (int dx = -maxDx; dx <= maxDx; ++dx) {
                if (px + dx - r < 0 || px + dx + r >= w) continue;
                for (int dy = -maxDy; dy <= maxDy; ++dy) {
                    const double c = ncc(dx, dy);
                    alongRow[size_t(dx + maxDx)] = std::max(alongRow[size_t(dx + maxDx)], c);
                    if (c > bestScore) bestScore = c, bx = dx, by = dy;
                }
            }
            // Drops weak matches below 0.97. It also drops a best found on the edge of the
            // vertical search, which may lie short of a higher peak beyond it and would leave the
            // parabola no row on one side.
            if (bestScore < 0.97 || std::abs(by) == maxDy) continue;
            // A patch that matches as well elsewhere along the row (an edge
            // along the rows, a repeated pattern) has no one place: its
            // height would follow the place taken.
            bool unique = true;
            // Any dx at least 6 px from the best whose own best comes within 0.01 of it marks the
            // patch as ambiguous.
            for (int dx = -maxDx; dx <= maxDx && unique; ++dx)
                if (std::abs(dx - bx) >= 6 && alongRow[size_t(dx + maxDx)] > bestScore - 0.01)
                    unique = false;
            if (!unique) continue;
            const double c0 = ncc(bx, by - 1), c1 = bestScore, c2 = ncc(bx, by + 1);
            // A patch that a shift of one row hardly changes (a smooth
            // shading, a horizontal edge seen through noise) does not fix
            // its height.
            if (c1 - std::max(c0, c2) < 0.02) continue;
            // The parabola's vertex through the three rows. For c0 = 0.90, c1 = 0.98, c2 = 0.94,
            // den = −0.12 and the offset is 0.5·(−0.04)/(−0.12) ≈ +0.17, toward the better
            // neighbour. The sharpness test above keeps den at or below −0.04.
            const double den = c0 - 2 * c1 + c2;
            const double dy = by + (den < 0 ? 0.5 * (c0 - c2) / den : 0.0);
            // Quadrant index in the header's order: the right half adds 1 and the lower half adds
            // 2.
            const int q = (px < w / 2 ? 0 : 1) + (py < h / 2 ? 0 : 2);
            sum[q] += dy * dy;
            ++count[q];
            ++st.patches;
        }
    }
    // Per quadrant, the square root of the mean squared vertical offset, or −1 when the quadrant
    // had no patch.
    for (int q = 0; q < 4; ++q) st.quadrantRms[q] = count[q] ? std::sqrt(sum[q] / count[q]) : -1;
    return st;
}

double FindPatch(const QImage& picture, int px, int py, int r, const QImage& otherPicture, int cx,
                 int cy, int reachX, int reachY, double& x, double& y) {
    // Converted so that the rows can be read as QRgb. picture is read through pixel() and may have
    // any format.
    const QImage other = otherPicture.convertToFormat(QImage::Format_RGB32);
    auto grey = [](const QImage& img, int i, int j) { return double(qGreen(img.pixel(i, j))); };
    const double n = (2 * r + 1) * (2 * r + 1);
    std::vector<double> a;
    double m = 0;
    for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i) {
            a.push_back(grey(picture, px + i, py + j));
            m += a.back();
        }
    m /= n;
    double var = 0;
    // Centres the template. var becomes its sum of squares, not its variance, so the denominator
    // below needs no factor n.
    for (double& v : a) v -= m, var += v * v;
    // A flat template has no defined correlation: returns −2 and leaves x and y untouched.
    if (!(var > 0)) return -2;
    std::vector<double> b(a.size());
    auto ncc = [&](int ox, int oy) {
        // A candidate whose patch leaves other scores −2. Because the comparison is strict, it
        // never replaces the starting best of −2.
        if (ox - r < 0 || oy - r < 0 || ox + r >= other.width() || oy + r >= other.height())
            return -2.0;
        double s = 0, t = 0, t2 = 0;
        size_t k = 0;
        for (int j = -r; j <= r; ++j) {
            const QRgb* row = reinterpret_cast<const QRgb*>(other.constScanLine(oy + j));
            for (int i = -r; i <= r; ++i, ++k) {
                const double v = qGreen(row[ox + i]);
                s += a[k] * v, t += v, t2 += v * v;
            }
        }
        const double tv = t2 - t * t / n;
        return tv > 0 ? s / std::sqrt(var * tv) : -2.0;
    };
    double best = -2;
    // If every candidate scores −2, the place stays at (cx, cy) and −2 is returned.
    int bx = cx, by = cy;
    for (int oy = cy - reachY; oy <= cy + reachY; ++oy)
        for (int ox = cx - reachX; ox <= cx + reachX; ++ox) {
            const double c = ncc(ox, oy);
            if (c > best) best = c, bx = ox, by = oy;
        }
    const double c0 = ncc(bx, by - 1), c2 = ncc(bx, by + 1);
    const double den = c0 - 2 * best + c2;
    x = bx;
    // Refines vertically only when the peak curves downward and both neighbour rows lie inside
    // other. x stays a whole pixel.
    y = by + (den < 0 && c0 > -2 && c2 > -2 ? 0.5 * (c0 - c2) / den : 0.0);
    return best;
}
