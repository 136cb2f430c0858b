/*
 * Rasterises boxes into a coarse grid of depths on the CPU, then tests other boxes against it.
 * Begin must run first for a view, because AddBox and Hidden both project through the matrix it
 * stores. AddBox reduces eight projected corners to a convex outline and writes the cells wholly
 * inside it; Hidden reads the cells its box may touch. Writing rounds inwards and reading rounds
 * outwards, so doubtful cells leave a box visible.
 */
#include "platform/render/OcclusionBuffer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kx {

namespace {

using Point = Vec2;

// Positive when o, a, b turn counter-clockwise, zero when they lie on one line.
float Cross(const Point& o, const Point& a, const Point& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex outline of the points (Andrew's monotone chain), counter-clockwise; returns its size.
int Hull(std::array<Point, 8>& p, std::array<Point, 17>& out) {
    std::sort(p.begin(), p.end(),
              [](const Point& a, const Point& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    int k = 0;
    // Lower chain, left to right. Popping on zero also drops duplicate and collinear points, so a
    // box seen as a line ends with size 2, which AddBox rejects.
    for (int i = 0; i < 8; ++i) {
        while (k >= 2 && Cross(out[k - 2], out[k - 1], p[i]) <= 0.0f) --k;
        out[k++] = p[i];
    }
    // Upper chain, right to left; the lower limit keeps it from popping the end of the lower
    // chain.
    for (int i = 6, lower = k + 1; i >= 0; --i) {
        while (k >= lower && Cross(out[k - 2], out[k - 1], p[i]) <= 0.0f) --k;
        out[k++] = p[i];
    }
    return k - 1;  // the last point repeats the first
}

// Where the row at height y crosses the outline: [lo, hi]; false when it does not.
bool Chord(const std::array<Point, 17>& hull, int n, float y, float& lo, float& hi) {
    lo = INFINITY;
    hi = -INFINITY;
    // hull[n] repeats hull[0], so i + 1 closes the outline without wrapping.
    for (int i = 0; i < n; ++i) {
        const Point& a = hull[i];
        const Point& b = hull[i + 1];
        // Corners exactly on the row count here, which also covers horizontal edges: the crossing
        // test below skips those.
        if (a.y == y) {
            lo = std::min(lo, a.x);
            hi = std::max(hi, a.x);
        }
        if ((a.y < y) != (b.y < y) && a.y != b.y) {
            const float x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
    return lo <= hi;
}

}  // namespace

void OcclusionBuffer::Begin(const Mat4& viewProjection) {
    viewProjection_ = viewProjection;
    // While empty_ holds, no cell has been written since the last fill, so it can be skipped.
    if (!empty_) std::fill(depth_.begin(), depth_.end(), 2.0f);  // beyond the far plane
    empty_ = true;
    boxes_ = 0;
}

bool OcclusionBuffer::Project(const Vec3& p, Vec3& out) const {
    const Vec4 clip = viewProjection_ * Vec4(p, 1.0f);
    // Must precede the divide, which needs a positive w.
    if (clip.w <= 0.0f || clip.z < -clip.w) return false;
    const Vec3 ndc = Vec3(clip) / clip.w;
    out = {(ndc.x * 0.5f + 0.5f) * float(kWidth), (ndc.y * 0.5f + 0.5f) * float(kHeight), ndc.z};
    return true;
}

void OcclusionBuffer::AddBox(const Mat4& model) {
    std::array<Point, 8> corners;
    float far = -INFINITY, top = -INFINITY, bottom = INFINITY;
    for (int i = 0; i < 8; ++i) {
        const Vec3 local((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        Vec3 s;
        if (!Project(Vec3(model * Vec4(local, 1.0f)), s)) return;
        corners[i] = {s.x, s.y};
        far = std::max(far, s.z);
        top = std::max(top, s.y);
        bottom = std::min(bottom, s.y);
    }
    std::array<Point, 17> hull;
    const int n = Hull(corners, hull);
    if (n < 3) return;
    // Rows whose whole height lies within the outline; in each, the cells inside both its edges'
    // chords lie wholly inside it, the outline being convex.
    constexpr float kMargin = 1e-3f;  // of a cell: rounding never widens the cover
    // A bottom of 10.3 and a top of 14.8 give rows 11 to 13.
    const int firstRow = std::max(0, int(std::ceil(bottom)));
    const int lastRow = std::min(kHeight, int(std::floor(top)));
    for (int row = firstRow; row < lastRow; ++row) {
        float lo0, hi0, lo1, hi1;
        if (!Chord(hull, n, float(row), lo0, hi0) || !Chord(hull, n, float(row + 1), lo1, hi1)) continue;
        const int first = std::max(0, int(std::ceil(std::max(lo0, lo1) + kMargin)));
        const int last = std::min(kWidth, int(std::floor(std::min(hi0, hi1) - kMargin)));
        float* cells = depth_.data() + size_t(row) * kWidth;
        // Where boxes overlap, the smaller of their farthest depths hides more and still holds for
        // the whole cell.
        for (int c = first; c < last; ++c) cells[c] = std::min(cells[c], far);
        if (first < last) empty_ = false;
    }
    ++boxes_;
}

bool OcclusionBuffer::Hidden(const Bounds& world) const {
    if (empty_) return false;
    float nearest = INFINITY;
    Vec2 lo(INFINITY), hi(-INFINITY);
    for (int i = 0; i < 8; ++i) {
        const Vec3 p((i & 1) ? world.max.x : world.min.x, (i & 2) ? world.max.y : world.min.y,
                     (i & 4) ? world.max.z : world.min.z);
        Vec3 s;
        if (!Project(p, s)) return false;
        nearest = std::min(nearest, s.z);
        lo = glm::min(lo, Vec2(s));
        hi = glm::max(hi, Vec2(s));
    }
    const int x0 = std::max(0, int(std::floor(lo.x))), x1 = std::min(kWidth, int(std::ceil(hi.x)));
    const int y0 = std::max(0, int(std::floor(lo.y))), y1 = std::min(kHeight, int(std::ceil(hi.y)));
    // Nothing is left after clamping to the view, so no cell could prove the box hidden.
    if (x0 >= x1 || y0 >= y1) return false;
    for (int y = y0; y < y1; ++y) {
        const float* cells = depth_.data() + size_t(y) * kWidth;
        // A single cell at equal or greater depth keeps the box visible.
        for (int x = x0; x < x1; ++x)
            if (cells[x] >= nearest) return false;
    }
    return true;
}

}  // namespace kx
