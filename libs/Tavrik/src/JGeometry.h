#pragma once
// Small geometry value types of the engine.
namespace JGeometry {

template <typename T>
struct TVec2 {
  T x;
  T y;
};

// An axis-aligned box from its first corner `i` (top left) to its last corner `f` (bottom right).
template <typename T>
struct TBox2 {
  TVec2<T> i;
  TVec2<T> f;

  T getWidth() const { return f.x - i.x; }
  T getHeight() const { return f.y - i.y; }
};

}  // namespace JGeometry
