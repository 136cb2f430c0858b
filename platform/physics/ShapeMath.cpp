/*
 * Works out where rays, capsules and spheres meet a box, sphere or capsule. Where orientation
 * matters to a ray or box test, the input is moved into the shape's frame with the conjugate of
 * its rotation, which is the inverse only for a unit quaternion, and results are turned back to
 * world space. Capsules are treated as a segment plus a radius, so their contacts reduce to
 * closest-point searches and a comparison of distances. Ray directions must be unit length,
 * because the sphere roots leave out the direction's squared length.
 */
#include "platform/physics/ShapeMath.h"

#include <algorithm>
#include <cmath>

namespace kx::shapemath {
namespace {

// Limits both squared lengths and single components. As a squared length it corresponds to 1e-6
// units, below which a segment is treated as a point.
constexpr float kParallel = 1e-12f;

glm::vec3 AxisVec(int axis) {
    glm::vec3 v(0.0f);
    v[axis] = 1.0f;
    return v;
}

// Solves t*t + 2bt + c = 0 for the entry root, with the origin given relative to the sphere
// centre. For o = (0, 0, -5), d = (0, 0, 1), r = 1: b = -5, c = 24, disc = 1, so t = 4. An origin
// inside the sphere returns true with a negative t, so callers must check the sign.
bool RaySphereLocal(const glm::vec3& o, const glm::vec3& d, float r, float& t) {
    const float b = glm::dot(o, d);
    const float c = glm::dot(o, o) - r * r;
    // Outside and pointing away, so both roots would lie behind the origin.
    if (c > 0.0f && b > 0.0f) return false;
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    return true;
}

glm::vec3 ClosestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Without this a zero-length segment would divide zero by zero.
    if (len2 < kParallel) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

void CapsuleEnds(const SimpleShape& s, glm::vec3& a, glm::vec3& b) {
    const glm::vec3 axis = s.rotation * AxisVec(s.axis);
    a = s.center - axis * s.halfSegment;
    b = s.center + axis * s.halfSegment;
}

// Segment a-b (box space) against box half extents h: parameter of the closest point and the
// squared distance. The squared distance is a convex piecewise quadratic in t whose pieces change
// where the segment crosses a slab plane, so each piece is minimised exactly.
float SegmentBoxClosest(const glm::vec3& a, const glm::vec3& b, const glm::vec3& h, float& bestT) {
    const glm::vec3 u = b - a;
    float breaks[8];
    int n = 0;
    breaks[n++] = 0.0f;
    breaks[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // No movement along this axis means no crossing to record; the axis still counts in the
        // sums and in eval.
        if (std::fabs(u[i]) < kParallel) continue;
        for (float bound : {-h[i], h[i]}) {
            const float t = (bound - a[i]) / u[i];
            if (t > 0.0f && t < 1.0f) breaks[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)  // at most eight: insertion sort
        for (int j = i; j > 0 && breaks[j] < breaks[j - 1]; --j) std::swap(breaks[j], breaks[j - 1]);
    float best = INFINITY;
    bestT = 0.0f;
    // Squared distance from the segment point at t to the box. An axis within its slab adds
    // nothing, so a point inside gives 0.
    auto eval = [&](float t) {
        float f = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float p = a[i] + t * u[i];
            const float e = std::fabs(p) - h[i];
            if (e > 0.0f) f += e * e;
        }
        return f;
    };
    for (int k = 0; k + 1 < n; ++k) {
        const float lo = breaks[k], hi = breaks[k + 1];
        // Within one piece each axis stays on the same side of its slab, so the midpoint
        // classifies the whole piece.
        const float mid = 0.5f * (lo + hi);
        float num = 0.0f, den = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float p = a[i] + mid * u[i];
            if (p > h[i]) {
                // Setting the derivative of the summed (a + t*u - bound)^2 to zero gives t = num /
                // den. With h.x = 1, x running from 3 to 2, and y and z inside: num = 2, den = 1,
                // clamped to t = 1, where the squared distance is 1.
                num += (h[i] - a[i]) * u[i];
                den += u[i] * u[i];
            } else if (p < -h[i]) {
                num += (-h[i] - a[i]) * u[i];
                den += u[i] * u[i];
            }
        }
        // A den near zero means the distance hardly changes over this piece, as inside the box or
        // alongside a face, so the midpoint will do.
        const float t = den > kParallel ? std::clamp(num / den, lo, hi) : mid;
        const float f = eval(t);
        if (f < best) {
            best = f;
            bestT = t;
        }
    }
    if (n < 2) {
        best = eval(0.0f);
        bestT = 0.0f;
    }
    return best;
}

}  // namespace

// Use t and normal only when this returns true: the sphere case can write t and then reject it. A
// hit at exactly maxT counts.
bool Raycast(const SimpleShape& s, const glm::vec3& origin, const glm::vec3& dir, float maxT, float& t,
             glm::vec3& normal) {
    const glm::quat inv = glm::conjugate(s.rotation);
    switch (s.kind) {
        case SimpleShape::Sphere: {
            const glm::vec3 o = origin - s.center;
            // From inside, the entry root is negative, so the sign test is what makes such a ray
            // report nothing.
            if (!RaySphereLocal(o, dir, s.radius, t) || t < 0.0f || t > maxT) return false;
            normal = (o + dir * t) / s.radius;
            return true;
        }
        case SimpleShape::Box: {
            const glm::vec3 o = inv * (origin - s.center);
            const glm::vec3 d = inv * dir;
            float tmin = -INFINITY, tmax = INFINITY;
            int enterAxis = -1;
            for (int i = 0; i < 3; ++i) {
                // Parallel to this pair of faces: the ray either misses outright or the slab puts
                // no limit on t. Skipping it also avoids dividing by a near-zero component.
                if (std::fabs(d[i]) < kParallel) {
                    if (std::fabs(o[i]) > s.half[i]) return false;
                    continue;
                }
                const float inv_d = 1.0f / d[i];
                float t1 = (-s.half[i] - o[i]) * inv_d;
                float t2 = (s.half[i] - o[i]) * inv_d;
                if (t1 > t2) std::swap(t1, t2);
                // The ray is in the box only once it has entered each slab, so the latest entry
                // decides both distance and face. From o = (-3, 0, 0) along +x with half = 1: t1 =
                // 2, t2 = 4, giving t = 2 and a normal of -x.
                if (t1 > tmin) {
                    tmin = t1;
                    enterAxis = i;
                }
                tmax = std::min(tmax, t2);
                if (tmin > tmax) return false;
            }
            if (enterAxis < 0 || tmin < 0.0f || tmin > maxT) return false;  // inside, behind or too far
            glm::vec3 n(0.0f);
            n[enterAxis] = d[enterAxis] > 0.0f ? -1.0f : 1.0f;
            t = tmin;
            normal = s.rotation * n;
            return true;
        }
        case SimpleShape::Capsule: {
            const glm::vec3 o = inv * (origin - s.center);
            const glm::vec3 d = inv * dir;
            const int k = s.axis;
            const glm::vec3 segA = -AxisVec(k) * s.halfSegment, segB = AxisVec(k) * s.halfSegment;
            const glm::vec3 onSeg = ClosestOnSegment(segA, segB, o);
            // Must come before the caps: from an origin in the middle of a long capsule, outside
            // both cap spheres, a ray could otherwise hit the buried half of one.
            if (glm::dot(o - onSeg, o - onSeg) < s.radius * s.radius) return false;  // starts inside
            float best = INFINITY;
            glm::vec3 bestN(0.0f);
            // Cylinder part.
            glm::vec3 o2 = o, d2 = d;
            o2[k] = 0.0f;
            d2[k] = 0.0f;
            // Dropping the axis component turns the cylinder into a circle. d2 is then no longer
            // unit length in general, so the quadratic keeps its A. A near zero means the ray runs
            // along the axis and can enter only through a cap.
            const float A = glm::dot(d2, d2);
            if (A > kParallel) {
                const float B = glm::dot(o2, d2);
                const float C = glm::dot(o2, o2) - s.radius * s.radius;
                const float disc = B * B - A * C;
                if (disc >= 0.0f) {
                    const float tc = (-B - std::sqrt(disc)) / A;
                    const float y = o[k] + d[k] * tc;
                    // Beyond the segment's ends the hit lies on the infinite cylinder but not on
                    // the capsule; the caps cover that range.
                    if (tc >= 0.0f && y >= -s.halfSegment && y <= s.halfSegment) {
                        best = tc;
                        bestN = (o2 + d2 * tc) / s.radius;
                    }
                }
            }
            // Each cap is tried as a full sphere. Its inner half is within the capsule, which a
            // ray from outside must already have entered, so keeping the smallest t gives the real
            // surface.
            for (const glm::vec3& c : {segA, segB}) {
                float ts;
                if (RaySphereLocal(o - c, d, s.radius, ts) && ts >= 0.0f && ts < best) {
                    best = ts;
                    bestN = (o - c + d * ts) / s.radius;
                }
            }
            if (best > maxT) return false;
            t = best;
            normal = s.rotation * bestN;
            return true;
        }
    }
    return false;
}

// A gap smaller than margin still sets touching, with a negative depth. For r = 0.5 and a sphere
// of radius 1 whose centre is 1.6 from the segment, dist is 0.1, so a margin of 0.2 yields depth
// -0.1. Out of reach, the default Contact is returned.
Contact CapsuleContact(const glm::vec3& a, const glm::vec3& b, float r, const SimpleShape& s, float margin) {
    Contact c;
    switch (s.kind) {
        case SimpleShape::Sphere:
        case SimpleShape::Capsule: {
            glm::vec3 onCapsule, onShape;
            float otherR;
            if (s.kind == SimpleShape::Sphere) {
                onShape = s.center;
                onCapsule = ClosestOnSegment(a, b, s.center);
                otherR = s.radius;
            } else {
                glm::vec3 sa, sb;
                CapsuleEnds(s, sa, sb);
                ClosestSegmentSegment(a, b, sa, sb, onCapsule, onShape);
                otherR = s.radius;
            }
            const glm::vec3 delta = onCapsule - onShape;
            const float d = glm::length(delta);
            const float dist = d - otherR - r;
            if (dist >= margin) return c;
            c.touching = true;
            c.depth = -dist;
            // When the closest points coincide delta has no direction, so up stands in for it.
            c.normal = d > 1e-6f ? delta / d : glm::vec3(0.0f, 1.0f, 0.0f);
            c.point = onShape + c.normal * otherR;
            c.surfaceNormal = c.normal;
            return c;
        }
        case SimpleShape::Box: {
            const glm::quat inv = glm::conjugate(s.rotation);
            const glm::vec3 la = inv * (a - s.center), lb = inv * (b - s.center);
            float t;
            const float f = SegmentBoxClosest(la, lb, s.half, t);
            // Above this limit the segment stays outside the box and p - q gives a usable
            // direction. Nearer to zero, dividing by d would be unreliable, and the push-out below
            // takes over.
            if (f > 1e-10f) {
                const float d = std::sqrt(f);
                const float dist = d - r;
                if (dist >= margin) return c;
                const glm::vec3 p = la + (lb - la) * t;
                const glm::vec3 q = glm::clamp(p, -s.half, s.half);
                c.touching = true;
                c.depth = -dist;
                c.normal = s.rotation * ((p - q) / d);
                c.point = s.center + s.rotation * q;
                c.surfaceNormal = c.normal;
                // Among the faces q lies on, picks the one whose world normal points highest. For
                // an unrotated box with half = 1 and p = (1.3, 1.4, 0): q = (1, 1, 0) and normal =
                // (0.6, 0.8, 0), but the y face beats the x face, so surfaceNormal = (0, 1, 0).
                float bestUp = -INFINITY;
                for (int i = 0; i < 3; ++i) {
                    if (std::fabs(q[i]) < s.half[i] - 1e-5f) continue;
                    glm::vec3 face(0.0f);
                    face[i] = q[i] > 0.0f ? 1.0f : -1.0f;
                    face = s.rotation * face;
                    if (face.y > bestUp) {
                        bestUp = face.y;
                        c.surfaceNormal = face;
                    }
                }
                return c;
            }
            // The segment reaches into the box: push out through the face needing the least travel.
            float bestPush = INFINITY;
            glm::vec3 bestN(0.0f), bestP(0.0f);
            for (int i = 0; i < 3; ++i) {
                for (float sign : {-1.0f, 1.0f}) {
                    const float ea = sign * la[i], eb = sign * lb[i];
                    // The end lying deepest behind this face sets how far the whole capsule must
                    // travel. With half 1, r 0.5 and ends at 0.8 and 2 along +y, low is 0.8 and
                    // push is 0.7.
                    const float low = std::min(ea, eb);
                    const float push = s.half[i] + r - low;
                    if (push < bestPush) {
                        bestPush = push;
                        bestN = glm::vec3(0.0f);
                        bestN[i] = sign;
                        glm::vec3 p = ea <= eb ? la : lb;
                        p = glm::clamp(p, -s.half, s.half);
                        p[i] = sign * s.half[i];
                        bestP = p;
                    }
                }
            }
            c.touching = true;
            c.depth = bestPush;
            c.normal = s.rotation * bestN;
            c.point = s.center + s.rotation * bestP;
            c.surfaceNormal = c.normal;
            return c;
        }
    }
    return c;
}

// Exact touching counts as overlap. For a box, a centre inside clamps to itself, so its distance
// is 0.
bool SphereOverlap(const glm::vec3& center, float r, const SimpleShape& s) {
    switch (s.kind) {
        case SimpleShape::Sphere: {
            const float rr = r + s.radius;
            return glm::dot(center - s.center, center - s.center) <= rr * rr;
        }
        case SimpleShape::Capsule: {
            glm::vec3 a, b;
            CapsuleEnds(s, a, b);
            const glm::vec3 p = ClosestOnSegment(a, b, center);
            const float rr = r + s.radius;
            return glm::dot(center - p, center - p) <= rr * rr;
        }
        case SimpleShape::Box: {
            const glm::vec3 l = glm::conjugate(s.rotation) * (center - s.center);
            const glm::vec3 q = glm::clamp(l, -s.half, s.half);
            return glm::dot(l - q, l - q) <= r * r;
        }
    }
    return false;
}

void Bounds(const SimpleShape& s, glm::vec3& mn, glm::vec3& mx) {
    switch (s.kind) {
        case SimpleShape::Sphere:
            mn = s.center - glm::vec3(s.radius);
            mx = s.center + glm::vec3(s.radius);
            return;
        case SimpleShape::Capsule: {
            glm::vec3 a, b;
            CapsuleEnds(s, a, b);
            mn = glm::min(a, b) - glm::vec3(s.radius);
            mx = glm::max(a, b) + glm::vec3(s.radius);
            return;
        }
        case SimpleShape::Box: {
            const glm::mat3 m = glm::mat3_cast(s.rotation);
            // glm indexes columns first, so m[j][i] is the world i component of box axis j.
            // Summing the absolute parts gives the tightest half extent: a cube with half 1 turned
            // 45 degrees about y gets e.x = 0.707 + 0.707 = 1.414.
            glm::vec3 e(0.0f);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) e[i] += std::fabs(m[j][i]) * s.half[j];
            mn = s.center - e;
            mx = s.center + e;
            return;
        }
    }
}

// Here s and t are fractions along the first and second segment. s is solved first, t follows from
// it, and s is solved again if t has to be clamped.
float ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                            const glm::vec3& q2, glm::vec3& c1, glm::vec3& c2) {
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s, t;
    if (a <= kParallel && e <= kParallel) {
        s = t = 0.0f;
    } else if (a <= kParallel) {
        s = 0.0f;
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kParallel) {
            t = 0.0f;
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments have no unique closest pair, so s starts at 0 and the steps for t
            // adjust it where needed.
            s = denom > kParallel ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Keeping the old s after clamping t would give a wrong pair. For (0, 0, 0)-(4, 0, 0)
            // and (1, 1, 0)-(2, 2, 0), s = 0 leads to t = -1; with t clamped to 0, s becomes 4 /
            // 16 = 0.25, so c1 = (1, 0, 0) and the result is 1.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    return glm::dot(c1 - c2, c1 - c2);
}

}  // namespace kx::shapemath
