/*
 * Small value types for vectors, colours and 2D transforms, with their arithmetic inline. Angles
 * go through al::math, which keeps rotations the same on every platform, and lengths use
 * std::sqrt.
 */
#pragma once
#include <cmath>

#include "platform/core/fmath.h"

namespace al {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
};

// A 2D affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Mat2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // Scales, then rotates, then moves: with t (10, 0), 90 degrees and s (2, 1), the point (1, 0)
  // becomes (2, 0), then (0, 2), then (10, 2), up to rounding.
  static Mat2D trs(Vec2 t, float degrees, Vec2 s) {
    float r = degrees * 3.14159265358979f / 180.0f;
    // Unrotated, the common case, needs no sine: cos(±0) is 1 and sin(±0) is ±0, exactly.
    float cs = 1, sn = r;
    if (r != 0) cs = math::cos(r), sn = math::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
  }
  // The right-hand transform applies first, so a parent goes on the left of its child.
  Mat2D operator*(const Mat2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Mat2D inverse() const {
    float det = a * d - b * c;
    // A zero scale on either axis cannot be undone; the result is then the identity.
    if (det == 0) return {};
    float id = 1.0f / det;
    Mat2D m{d * id, -b * id, -c * id, a * id, 0, 0};
    // The offset is undone after the inverse rotation and scale, hence the new a to d with the old
    // tx and ty.
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    return m;
  }
  // Reads the direction of the transformed x axis, so a negative x scale shows up as a half turn.
  float rotationDegrees() const { return math::atan2(b, a) * 180.0f / 3.14159265358979f; }
  // Lengths of the two transformed axes, so the sign of a mirrored scale is lost.
  Vec2 scale() const { return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)}; }
};

// NaN fails both comparisons and comes back unchanged.
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// `t` is not clamped: from 0 to 10, 1.5 gives 15.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace al
