/*
 * Scalar, vector and rotation maths without state of its own; the springs keep their velocity in
 * the caller's variable. The angle functions build on one another: Repeat wraps a value,
 * DeltaAngle uses it to find the shortest signed turn, and the angle versions of lerp, move and
 * damp add that turn to the current angle before doing plain arithmetic. Rotations built from a
 * zero-length direction or axis come back as the identity.
 */
#include "platform/Math.h"

#include <algorithm>
#include <cmath>

namespace kx::Math {

float InverseLerp(float a, float b, float value) {
    // Equal ends would divide by zero. Otherwise 15 between 10 and 20 gives 0.5, and 25 is clamped
    // to 1.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float Repeat(float t, float length) {
    if (length <= 0.0f) return 0.0f;
    // floor rounds down for negatives too, so they wrap upwards: -30 with length 360 gives -30 +
    // 360 = 330.
    float r = t - std::floor(t / length) * length;
    // floor rounding can land exactly on length for tiny negative t
    return r >= length ? 0.0f : Clamp(r, 0.0f, length);
}

float PingPong(float t, float length) {
    // One full cycle is twice the length. With length 3, t = 4 gives 3 - |4 - 3| = 2, already on
    // the way back.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20
    // below.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // Within one step the caller's own target is returned. Otherwise the result carries on from
    // current and may leave [0, 360): 350 towards 10 by 15 gives 365.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

bool Approximately(float a, float b) {
    // The tolerance grows with the larger value but never drops below 1e-6, so comparisons near
    // zero still work. At 1000 it is about 0.001.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

// The spring's exponential decay exp(-omega*dt) is approximated by a cubic that stays stable for
// large steps.
static float Decay(float omega, float deltaTime) {
    float x = omega * deltaTime;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // Written as a negation so that a NaN deltaTime returns here too and leaves velocity
    // untouched.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float decay = Decay(omega, deltaTime);
    float change = current - target;
    float originalTo = target;
    // Speed is limited by limiting the distance the spring sees: maxSpeed 10 with smoothTime 0.5
    // reacts to at most 5 units. The real target stays in originalTo for the overshoot test.
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // never overshoot the real target
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        // The comparison serves both directions: going up, output is above the target; going down,
        // it is at or below it.
        output = originalTo;
        velocity = 0.0f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    // Moves the target to its equivalent nearest current, so a spring from 350 to 10 aims at 370
    // and does not swing back through 180.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

Vec3 SafeNormalize(const Vec3& v) {
    float len = glm::length(v);
    return len > Epsilon ? v / len : Vec3(0.0f);
}

Vec2 SafeNormalize(const Vec2& v) {
    float len = glm::length(v);
    return len > Epsilon ? v / len : Vec2(0.0f);
}

Vec3 ClampLength(const Vec3& v, float maxLength) {
    float sq = SqrLength(v);
    if (sq > maxLength * maxLength && sq > 0.0f) return v * (maxLength / std::sqrt(sq));
    return v;
}

float Angle(const Vec3& from, const Vec3& to) {
    float denom = std::sqrt(SqrLength(from) * SqrLength(to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos returns NaN.
    float c = Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * Rad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    float a = Angle(from, to);
    // Forward to Right about Up is +90, because Cross(Forward, Right) is Up; with Down as the axis
    // it is -90.
    return Dot(axis, Cross(from, to)) < 0.0f ? -a : a;
}

Vec3 Project(const Vec3& v, const Vec3& onNormal) {
    float sq = SqrLength(onNormal);
    if (sq < 1e-15f) return Vec3(0.0f);
    // Dividing by the squared length lets onNormal have any length above the cutoff.
    return onNormal * (Dot(v, onNormal) / sq);
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal) {
    float sq = SqrLength(planeNormal);
    if (sq < 1e-15f) return v;
    return v - planeNormal * (Dot(v, planeNormal) / sq);
}

Vec3 Reflect(const Vec3& v, const Vec3& normal) {
    // The normal must have unit length, as nothing here divides by its length.
    return v - 2.0f * Dot(v, normal) * normal;
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    Vec3 diff = target - current;
    float dist = glm::length(diff);
    // The zero test still matters when maxDistance is negative, as the division below would then
    // be 0/0.
    if (dist <= maxDistance || dist == 0.0f) return target;
    return current + diff / dist * maxDistance;
}

Vec3 SmoothDamp(const Vec3& current, Vec3 const& targetIn, Vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float decay = Decay(omega, deltaTime);
    Vec3 change = ClampLength(current - targetIn, maxSpeed * smoothTime);
    Vec3 target = current - change;
    Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vec3 output = target + (change + temp) * decay;
    // A positive dot product means output lies beyond the target as seen from current.
    if (Dot(targetIn - current, output - targetIn) > 0.0f) {
        output = targetIn;
        velocity = Vec3(0.0f);
    }
    return output;
}

Vec3 Slerp(const Vec3& a, const Vec3& b, float t) {
    t = Clamp01(t);
    float la = glm::length(a), lb = glm::length(b);
    if (la < Epsilon || lb < Epsilon) return Lerp(a, b, t);
    Vec3 na = a / la, nb = b / lb;
    float angle = Angle(na, nb);
    Vec3 axis = Cross(na, nb);
    // Parallel and opposite directions both have a cross product near zero, so the dot product
    // tells them apart.
    if (SqrLength(axis) < 1e-12f) {
        if (Dot(na, nb) > 0.0f) return Lerp(a, b, t);
        // opposite: turn about any perpendicular
        axis = std::fabs(na.x) < 0.9f ? Cross(na, Right) : Cross(na, Up);
    }
    Vec3 dir = AngleAxis(angle * t, glm::normalize(axis)) * na;
    // Length is blended apart from direction: halfway between lengths 2 and 4 it is 3, whatever
    // the angle.
    return dir * (la + (lb - la) * t);
}

Quat Euler(const Vec3& degrees) {
    Vec3 r = degrees * Deg2Rad;
    Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

static float Wrap360(double deg) {
    double r = std::fmod(deg, 360.0);
    // fmod keeps the sign of its input, so -90 arrives here as -90 and becomes 270.
    if (r < 0.0) r += 360.0;
    // readback noise right below 360 means 0
    if (r >= 360.0 - 1e-4) r = 0.0;
    return static_cast<float>(r);
}

Vec3 EulerAngles(const Quat& qIn) {
    // M = Ry * Rx * Rz: m12 = -sin(x), m10/m11 give z, m02/m22 give y.
    glm::dquat q = glm::normalize(glm::dquat(qIn.w, qIn.x, qIn.y, qIn.z));
    glm::dmat3 m = glm::mat3_cast(q);  // m[column][row]
    double m12 = m[2][1];
    double sx = std::clamp(-m12, -1.0, 1.0);
    double x, y, z;
    if (std::fabs(sx) < 0.9999995) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // looking straight up or down: Y and Z turn about the same axis, put it all in Y
        x = sx > 0 ? glm::half_pi<double>() : -glm::half_pi<double>();
        // With z taken as 0 the first column is (cos y, 0, -sin y), which yields y directly.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0;
    }
    const double k = 180.0 / glm::pi<double>();
    return Vec3(Wrap360(x * k), Wrap360(y * k), Wrap360(z * k));
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    Vec3 n = SafeNormalize(axis);
    if (n == Vec3(0.0f)) return Identity;
    return glm::angleAxis(degrees * Deg2Rad, n);
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 a = SafeNormalize(from), b = SafeNormalize(to);
    if (a == Vec3(0.0f) || b == Vec3(0.0f)) return Identity;
    float d = Dot(a, b);
    if (d > 1.0f - 1e-6f) return Identity;
    if (d < -1.0f + 1e-6f) {
        // Opposite vectors have no unique axis and would make the quaternion below vanish, so any
        // perpendicular serves for the half turn.
        Vec3 axis = std::fabs(a.x) < 0.9f ? Cross(a, Right) : Cross(a, Up);
        return glm::angleAxis(Pi, glm::normalize(axis));
    }
    Vec3 axis = Cross(a, b);
    // 1 + cos and sin of an angle are in the same ratio as cos and sin of its half, so normalising
    // gives the rotation without trigonometry.
    return glm::normalize(Quat(1.0f + d, axis.x, axis.y, axis.z));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 z = SafeNormalize(forward);
    if (z == Vec3(0.0f)) return Identity;
    Vec3 x = Cross(up, z);
    if (SqrLength(x) < 1e-12f) return FromToRotation(Forward, z);
    x = glm::normalize(x);
    Vec3 y = Cross(z, x);
    glm::mat3 m(x, y, z);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle, hence the doubling below.
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    if (d > 1.0f - 1e-6f) return 0.0f;
    return 2.0f * std::acos(d) * Rad2Deg;
}

Quat SlerpUnclamped(const Quat& a, const Quat& bIn, float t) {
    Quat b = bIn;
    float c = glm::dot(a, b);
    if (c < 0.0f) {
        // Flipping the sign keeps the rotation but takes the shorter arc.
        b = -b;
        c = -c;
    }
    if (c > 1.0f - 1e-6f) {  // nearly equal: a straight blend is exact enough and avoids 0/0
        return glm::normalize(
            Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
    }
    float angle = std::acos(c);
    float s = std::sin(angle);
    float wa = std::sin((1.0f - t) * angle) / s;
    float wb = std::sin(t * angle) / s;
    return glm::normalize(
        Quat(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quat Lerp(const Quat& a, const Quat& bIn, float t) {
    t = Clamp01(t);
    Quat b = glm::dot(a, bIn) < 0.0f ? -bIn : bIn;
    Quat r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    return glm::normalize(r);
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // For rotations 90 degrees apart, a limit of 30 gives t = 1/3.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    Mat4 m = glm::mat4_cast(rotation);
    // Scaling the columns equals multiplying by the scale first, so it acts along the object's own
    // axes before rotation.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1.0f);
    return m;
}

}  // namespace kx::Math
