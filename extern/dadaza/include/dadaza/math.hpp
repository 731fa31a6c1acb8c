#pragma once
// Small value types of the SDK layer: vectors of two to four components and row-major 3x4 and 4x4 matrices.
#include <cstddef>

namespace dadaza {

template <typename T>
struct Vec2 {
  T x{};
  T y{};
  bool operator==(const Vec2&) const = default;
};

template <typename T>
struct Vec3 {
  T x{};
  T y{};
  T z{};
  bool operator==(const Vec3&) const = default;
};

template <typename T>
struct Vec4 {
  T x{};
  T y{};
  T z{};
  T w{};
  bool operator==(const Vec4&) const = default;
  T& operator[](size_t i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
  const T& operator[](size_t i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
};

template <typename T>
constexpr Vec4<T> operator*(const Vec4<T>& a, const Vec4<T>& b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}

template <typename T>
struct Mat3x4 {
  Vec4<T> m[3]{};
  Vec4<T>& operator[](size_t row) { return m[row]; }
  const Vec4<T>& operator[](size_t row) const { return m[row]; }
  bool operator==(const Mat3x4&) const = default;
};

template <typename T>
struct Mat4x4 {
  Vec4<T> m[4]{};
  Vec4<T>& operator[](size_t row) { return m[row]; }
  const Vec4<T>& operator[](size_t row) const { return m[row]; }
  bool operator==(const Mat4x4&) const = default;
};

static_assert(sizeof(Vec4<float>) == 16 && sizeof(Mat3x4<float>) == 48 && sizeof(Mat4x4<float>) == 64);

}  // namespace dadaza
