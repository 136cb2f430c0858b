#pragma once
// Vectors, rotations and the scalar helpers the game's formulas are written with.
//
// The world is left-handed: Y up, +Z forward, +X right. Euler angles are degrees applied Z, then X,
// then Y (q = qY * qX * qZ) and read back in [0, 360). Rotations follow the usual quaternion rule, so
// a +90 degree turn about Y takes forward (+Z) to right (+X), and +90 about X pitches forward down.
// Cross products use the plain formula: Cross(Up, Forward) == Right.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kx {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a in [0, 1]

namespace Math {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
inline constexpr float Epsilon = 1e-5f;  // below this length a vector counts as zero

inline constexpr Vec3 Zero{0, 0, 0};
inline constexpr Vec3 One{1, 1, 1};
inline constexpr Vec3 Forward{0, 0, 1};
inline constexpr Vec3 Back{0, 0, -1};
inline constexpr Vec3 Up{0, 1, 0};
inline constexpr Vec3 Down{0, -1, 0};
inline constexpr Vec3 Right{1, 0, 0};
inline constexpr Vec3 Left{-1, 0, 0};
inline const Quat Identity{1, 0, 0, 0};  // w, x, y, z

// --- scalars ---
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}  // Sign(0) is +1
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
float InverseLerp(float a, float b, float value);  // 0 when a == b
float Repeat(float t, float length);               // wraps t into [0, length)
float PingPong(float t, float length);             // 0 -> length -> 0 ...
float DeltaAngle(float current, float target);     // shortest signed difference, in (-180, 180]
float LerpAngle(float a, float b, float t);        // the short way round, t clamped
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
bool Approximately(float a, float b);
// A critically damped spring towards target; smoothTime is roughly the time to get there. velocity
// is the caller's state. deltaTime 0 leaves everything as it is.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime);

// --- vectors ---
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}
inline Vec2 Lerp(const Vec2& a, const Vec2& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vec4 Lerp(const Vec4& a, const Vec4& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float Dot(const Vec3& a, const Vec3& b) {
    return glm::dot(a, b);
}
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return glm::cross(a, b);
}
inline float Length(const Vec3& v) {
    return glm::length(v);
}
inline float SqrLength(const Vec3& v) {
    return glm::dot(v, v);
}
inline float Distance(const Vec3& a, const Vec3& b) {
    return glm::length(a - b);
}
Vec3 SafeNormalize(const Vec3& v);  // zero (or tiny) stays zero
Vec2 SafeNormalize(const Vec2& v);
Vec3 ClampLength(const Vec3& v, float maxLength);
float Angle(const Vec3& from, const Vec3& to);  // degrees in [0, 180]; 0 when either is zero
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
Vec3 Project(const Vec3& v, const Vec3& onNormal);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal);
Vec3 Reflect(const Vec3& v, const Vec3& normal);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime);
Vec3 Slerp(const Vec3& a, const Vec3& b, float t);  // rotates direction and interpolates length

// --- rotations ---
Quat Euler(const Vec3& degrees);  // Z, then X, then Y
inline Quat Euler(float x, float y, float z) {
    return Euler(Vec3(x, y, z));
}
Vec3 EulerAngles(const Quat& q);  // each in [0, 360)
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible. A zero forward
// gives the identity; an up parallel to forward falls back to the shortest turn from +Z.
Quat LookRotation(const Vec3& forward, const Vec3& up = Up);
Quat FromToRotation(const Vec3& from, const Vec3& to);
float Angle(const Quat& a, const Quat& b);          // degrees in [0, 180]
Quat Slerp(const Quat& a, const Quat& b, float t);  // shortest way, t clamped
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
Quat Lerp(const Quat& a, const Quat& b, float t);  // normalised, shortest way, t clamped
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
inline Quat Inverse(const Quat& q) {
    return glm::inverse(q);
}
inline float Dot(const Quat& a, const Quat& b) {
    return glm::dot(a, b);
}
inline Quat Normalize(const Quat& q) {
    return glm::normalize(q);
}

// --- matrices ---
Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);
inline Vec3 MultiplyPoint(const Mat4& m, const Vec3& p) {
    return Vec3(m * Vec4(p, 1.0f));
}
inline Vec3 MultiplyVector(const Mat4& m, const Vec3& v) {
    return Vec3(m * Vec4(v, 0.0f));
}

}  // namespace Math
}  // namespace kx
