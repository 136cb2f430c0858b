/*
 * Paints vector shapes into an RGBA picture by measuring, at each pixel's centre, how far it lies
 * from a shape's edge. PaintIcon takes the shapes in order, ShapeDistance picks the geometry
 * helper for the kind, and the distance becomes coverage that is blended over what is already
 * painted. Colours stay premultiplied until the last loop, which divides the alpha out again. Each
 * kind reads fixed positions of a shape's values, so that list must be filled before painting.
 */
#include "platform/ui/VectorIcon.h"

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // The clamp keeps the nearest point between the ends; a segment of no length takes t = 0 and
    // measures to a.
    const float t = len2 > 0 ? Math::Clamp01(glm::dot(p - a, ab) / len2) : 0.0f;
    return glm::length(p - (a + ab * t));
}

Vec2 Point(const std::vector<float>& v, size_t i) {
    return {v[2 * i], v[2 * i + 1]};
}

float PolygonDistance(const std::vector<float>& v, Vec2 p) {
    const size_t n = v.size() / 2;
    float d = 1e9f;
    bool inside = false;
    // j trails i and starts at the last point, so the closing edge is included. Without points the
    // loop never runs and the result is 1e9, far outside.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2 a = Point(v, i), b = Point(v, j);
        d = std::min(d, SegmentDistance(p, a, b));
        // Even-odd rule: each edge crossed to the right of p flips inside. The first test drops
        // horizontal edges, so the division never meets zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside ? -d : d;
}

float RectDistance(const IconShape& s, Vec2 p) {
    const Vec2 half(s.values[2] * 0.5f, s.values[3] * 0.5f);
    const Vec2 c(s.values[0] + half.x, s.values[1] + half.y);
    // The radius is capped at half the shorter side: a 10 by 4 rectangle with radius 5 gets 2.
    const float r = std::min({s.radius, half.x, half.y});
    const Vec2 q = glm::abs(p - c) - (half - Vec2(r));
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Angles run clockwise from 12 o'clock, in degrees, as on a clock face.
float ArcDistance(const IconShape& s, Vec2 p) {
    const Vec2 c(s.values[0], s.values[1]);
    const float r = s.values[2];
    float from = s.values[3], to = s.values[4];
    if (to < from) std::swap(from, to);
    const Vec2 d = p - c;
    float a = std::atan2(d.x, -d.y) * Math::Rad2Deg;  // y down: up is -y
    if (a < 0) a += 360.0f;
    auto at = [&](float deg) {
        const float rad = deg * Math::Deg2Rad;
        return c + Vec2(std::sin(rad), -std::cos(rad)) * r;
    };
    const float span = to - from;
    // The 720 keeps fmod's input positive for a negative difference: an arc from 350 to 370 holds
    // angle 5, as 375 wraps to 15, within the span of 20.
    float rel = std::fmod(a - from + 720.0f, 360.0f);
    if (span >= 360.0f || rel <= span) return std::abs(glm::length(d) - r);
    return std::min(glm::length(p - at(from)), glm::length(p - at(to)));
}

}  // namespace

float ShapeDistance(const IconShape& s, Vec2 p, bool asStroke) {
    float d = 0;
    switch (s.kind) {
        case IconShape::Kind::Circle:
            d = glm::length(p - Vec2(s.values[0], s.values[1])) - s.values[2];
            break;
        case IconShape::Kind::Rect:
            d = RectDistance(s, p);
            break;
        case IconShape::Kind::Polygon:
            d = PolygonDistance(s.values, p);
            break;
        case IconShape::Kind::Line: {
            d = 1e9f;
            for (size_t i = 0; i + 1 < s.values.size() / 2; ++i)
                d = std::min(d, SegmentDistance(p, Point(s.values, i), Point(s.values, i + 1)));
            return d - s.width * 0.5f;
        }
        case IconShape::Kind::Arc:
            return ArcDistance(s, p) - s.width * 0.5f;
    }
    return asStroke ? std::abs(d) - s.width * 0.5f : d;
}

Image PaintIcon(const VectorIcon& icon) {
    const int w = std::max(icon.width, 1), h = std::max(icon.height, 1);
    std::vector<Color> premul(size_t(w) * size_t(h), Color(0));
    auto paint = [&](const IconShape& s, bool stroke, const Color& col) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float d = ShapeDistance(s, {x + 0.5f, y + 0.5f}, stroke);
                // Coverage falls from 1 half a pixel inside the edge to 0 half a pixel outside; on
                // the edge it is 0.5.
                const float cover = Math::Clamp01(0.5f - d);
                if (cover <= 0) continue;
                const float a = col.w * cover;
                Color& dst = premul[size_t(y) * size_t(w) + size_t(x)];
                dst = Color(Vec3(col) * a, a) + dst * (1.0f - a);
            }
    };
    for (const IconShape& s : icon.shapes) {
        const bool line = s.kind == IconShape::Kind::Line || s.kind == IconShape::Kind::Arc;
        if (s.filled && !line) paint(s, false, s.fill);
        if (s.stroked || line) paint(s, !line, s.stroke);
    }
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < premul.size(); ++i) {
        const Color& c = premul[i];
        // A pixel nothing touched has alpha 0 and becomes transparent black instead of dividing by
        // zero.
        const Vec3 straight = c.w > 0 ? Vec3(c) / c.w : Vec3(0);
        for (int k = 0; k < 3; ++k)
            img.pixels[i * 4 + size_t(k)] = uint8_t(std::lround(Math::Clamp01(straight[k]) * 255.0f));
        img.pixels[i * 4 + 3] = uint8_t(std::lround(Math::Clamp01(c.w) * 255.0f));
    }
    return img;
}

}  // namespace kx
