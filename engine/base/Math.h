/*
 * Supplies the float helpers and the vector, colour and rectangle values built on them, all inline
 * and without shared state. Vector and colour equality allows a small fixed distance, so it is not
 * transitive and does not suit hashing, while Rect compares exactly. Interpolation limits t to
 * 0..1 through Mathf::Clamp01 unless the name says Unclamped.
 */
#pragma once
// Small value types and the float rules the game relies on.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

namespace Mathf {
constexpr float PI = 3.14159265358979323846f;
constexpr float Deg2Rad = PI / 180.f;
constexpr float Rad2Deg = 180.f / PI;
// The smallest positive denormal, about 1.4e-45, not the gap between 1 and the next float: adding
// it to 1 changes nothing.
constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

// True when a and b differ by less than max(1e-6 * max(|a|, |b|), 8 * Epsilon): the engine's
// tolerance for comparing floats.
inline bool Approximately(float a, float b) {
  // The relative term rules at ordinary sizes: near 100 the tolerance is about 1e-4, yet 0 and
  // 1e-7 differ because it shrinks to 1e-13. The comparison is strict, so the Epsilon term is what
  // makes 0 equal to 0.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
}
// Rounds to the nearest integer; halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline float Round(float v) { return std::nearbyint(v); }
// Halves follow the floating-point rounding mode, to even by default, so 0.5 gives 0 and 1.5 gives
// 2. The result must fit an int, as the cast is undefined beyond that.
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
// NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends return 0 instead of dividing by zero. A descending range works too: a = 10, b = 0, v
// = 7.5 gives -2.5 / -10 = 0.25.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) { return v >= 0 ? 1.f : -1.f; }
// Lands exactly on the target once it is within maxDelta, so repeated steps cannot overshoot: from
// 0 to 10 by 3 the values are 3, 6, 9, 10. A negative maxDelta moves away from the target.
inline float MoveTowards(float cur, float target, float maxDelta) {
  return std::fabs(target - cur) <= maxDelta ? target : cur + Sign(target - cur) * maxDelta;
}
// Angle wrapped to (-180, 180].
inline float DeltaAngle(float current, float target) {
  // fmod keeps the dividend's sign and stays inside (-360, 360), so one correction is enough. From
  // 350 to 10 it gives -340, which becomes 20; from 190 to 10 it gives -180, which becomes 180.
  float d = std::fmod(target - current, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d <= -180.f) d += 360.f;
  return d;
}
}  // namespace Mathf

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator-() const { return {-x, -y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Equal when the squared distance is below 1e-10 (the engine's vector equality).
  bool operator==(Vector2 o) const { return (x - o.x) * (x - o.x) + (y - o.y) * (y - o.y) < 1e-10f; }
  bool operator!=(Vector2 o) const { return !(*this == o); }
  float magnitude() const { return std::sqrt(x * x + y * y); }
  float sqrMagnitude() const { return x * x + y * y; }
  // Vectors no longer than 1e-5 give zero, which avoids dividing by a vanishing length; callers
  // must expect a result that is not unit length.
  Vector2 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : Vector2{}; }
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
};
inline Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Implicit, so a Vector2 can be passed wherever a Vector3 is taken; the way back is explicit
  // because it drops z.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  explicit operator Vector2() const { return {x, y}; }
  Vector2 xy() const { return {x, y}; }
  Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  // The tolerance is a distance of 1e-5 and does not grow with the coordinates: a gap of 5e-6
  // squares to 2.5e-11 and counts as equal.
  bool operator==(Vector3 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
  bool operator!=(Vector3 o) const { return !(*this == o); }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
};
inline Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  bool operator==(const Vector4& o) const {
    float dx = x - o.x, dy = y - o.y, dz = z - o.z, dw = w - o.w;
    return dx * dx + dy * dy + dz * dz + dw * dw < 1e-10f;
  }
};

// Colour with components 0..1 (alpha 1 = opaque).
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  // The components are 235/255 and 4/255, so this is not pure (1, 1, 0).
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static Color FromRgba32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  bool operator==(const Color& o) const {
    // One 8-bit step is 1/255, whose square is about 1.5e-5, far above the 1e-10 limit, so
    // different 8-bit colours stay unequal.
    return Vector4(r, g, b, a) == Vector4(o.r, o.g, o.b, o.a);
  }
  // A t outside 0..1 extrapolates, and components can then leave 0..1.
  static Color LerpUnclamped(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
};

// Axis-aligned rectangle: position of its minimum corner and its size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  Vector2 size() const { return {width, height}; }
  // The minimum edges are inside and the maximum edges outside, so a point on the border of two
  // adjoining rectangles belongs to one of them. Rect(0, 0, 10, 10) holds (0, 0) but not (10, 5),
  // and a zero size holds nothing.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool Overlaps(const Rect& o) const {
    // Strict comparisons: rectangles that merely share an edge do not overlap.
    return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
  }
  bool operator==(const Rect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

}  // namespace engine
