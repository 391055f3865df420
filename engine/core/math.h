/*
 * Supplies the vectors, colour, rectangle and scalar functions used for positions, tints and
 * easing. The types are plain values: operators return new ones, and only the compound assignments
 * change their operand. The Lerp functions hold t within 0..1, so they do not overshoot, while
 * LerpUnclamped does not. The MoveTowards functions step by a distance instead and land exactly on
 * the target, so repeated calls come to rest there.
 */
#pragma once
// Small value types shared by every facility: 2D/3D vectors, colours, rectangles and the
// scalar helpers games lean on (clamp, lerp, move-towards, degrees).
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.f;
inline constexpr float kRad2Deg = 180.f / kPi;
inline constexpr float kEpsilon = 1e-6f;

struct Vec2 {
  float x = 0.f, y = 0.f;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { return x += o.x, y += o.y, *this; }
  constexpr Vec2& operator-=(Vec2 o) { return x -= o.x, y -= o.y, *this; }
  constexpr Vec2& operator*=(float s) { return x *= s, y *= s, *this; }
  // Compares the floats exactly; results of arithmetic that should match may still differ in the
  // last bits.
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrLength() const { return x * x + y * y; }
  Vec2 Normalized() const {
    float l = Length();
    // A vector this short has no dependable direction, so it gives zero instead of a division by
    // almost nothing. Callers must expect a result that is not of unit length.
    return l > 1e-5f ? Vec2{x / l, y / l} : Vec2{};
  }
  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
  static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  // Moves current toward target by at most maxDelta, never past it.
  static Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDelta) {
    Vec2 d = target - current;
    float l = d.Length();
    // Landing on the target when it is within reach prevents overshoot, and the zero test keeps
    // the division below valid even for a negative maxDelta. From (0, 0) towards (3, 4) by 2, the
    // length is 5 and the step is scaled by 0.4, giving (1.2, 1.6).
    if (l <= maxDelta || l == 0.f) return target;
    return current + d * (maxDelta / l);
  }
  static Vec2 ClampMagnitude(Vec2 v, float max) {
    float l = v.Length();
    // Shortens the vector but keeps its direction: (3, 4) limited to 1 becomes (0.6, 0.8). Shorter
    // vectors come back unchanged.
    return l > max && l > 0.f ? v * (max / l) : v;
  }
};
constexpr Vec2 operator*(float s, Vec2 v) {
  return v * s;
}

struct Vec3 {
  float x = 0.f, y = 0.f, z = 0.f;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0.f) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0.f) {}  // NOLINT: implicit like the engines we know
  // Drops z without a cast, so a Vec3 passed through a Vec2 comes back with z at 0.
  constexpr operator Vec2() const { return {x, y}; }  // NOLINT
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { return x += o.x, y += o.y, z += o.z, *this; }
  constexpr Vec3& operator-=(Vec3 o) { return x -= o.x, y -= o.y, z -= o.z, *this; }
  constexpr bool operator==(const Vec3&) const = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float l = d.Length();
    if (l <= maxDelta || l == 0.f) return target;
    return current + d * (maxDelta / l);
  }
};
constexpr Vec3 operator*(float s, Vec3 v) {
  return v * s;
}

// Colour with float channels in 0..1.
struct Color {
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  // Tints channel by channel, alpha included; multiplying by White changes nothing.
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  static constexpr Color Lerp(Color x, Color y, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
  }
  // 8-bit channels, rounded like the engines we know (value * 255 rounded to nearest).
  static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
    // Maps 0 to 0, 255 to 1 and 128 to about 0.502. Values outside 0..255 are not clamped.
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

struct Rect {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vec2 Size() const { return {width, height}; }
  constexpr bool Contains(Vec2 p) const {
    // The low edges belong to the rectangle and the high edges do not, so a point on the border
    // between two adjoining rectangles falls in just one. A rectangle of zero or negative size
    // contains no point.
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

namespace math {
constexpr float Clamp01(float v) {
  return std::clamp(v, 0.f, 1.f);
}
constexpr float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
constexpr float LerpUnclamped(float a, float b, float t) {
  // Continues past the ends: from 0 to 10, a t of 1.5 gives 15.
  return a + (b - a) * t;
}
constexpr float InverseLerp(float a, float b, float v) {
  // The inverse of Lerp: 15 between 10 and 20 gives 0.5, and a may be larger than b. Equal ends
  // would divide by zero, so they give 0.
  return a != b ? Clamp01((v - a) / (b - a)) : 0.f;
}
inline float MoveTowards(float current, float target, float maxDelta) {
  // Checked before stepping, so that the value settles instead of swinging around the target: from
  // 0 to 10 by 3 it goes 3, 6, 9, 10.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
inline bool Approximately(float a, float b) {
  // The tolerance grows with the larger value, about 0.001 at 1000, but does not drop below
  // 0.000008, so that numbers close to zero can still match.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.f);
}
// Smallest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  // fmod keeps the sign of the difference and leaves it within one turn, so a single correction is
  // enough. From 350 to 10 the difference is -340, which becomes 20; from 10 to 350 it is 340,
  // which becomes -20.
  float d = std::fmod(target - current, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d <= -180.f) d += 360.f;
  return d;
}
inline float Repeat(float t, float length) {
  // floor rounds down, so negative values wrap upwards: -1 with a length of 5 gives 4. The clamp
  // absorbs rounding error at the ends. length must be above zero.
  return std::clamp(t - std::floor(t / length) * length, 0.f, length);
}
inline int RoundToInt(float v) {
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  return static_cast<int>(std::lround(v));
}
}  // namespace math

}  // namespace engine
