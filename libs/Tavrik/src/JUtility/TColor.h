#pragma once
// Four bytes of colour: red, green, blue, alpha.
#include "narwick/types.h"

namespace JUtility {

struct TColor {
  constexpr TColor() : r(0), g(0), b(0), a(0) {}
  constexpr TColor(u8 red, u8 green, u8 blue, u8 alpha) : r(red), g(green), b(blue), a(alpha) {}
  // 0xRRGGBBAA
  constexpr explicit TColor(u32 rgba)
      : r(static_cast<u8>(rgba >> 24)), g(static_cast<u8>(rgba >> 16)), b(static_cast<u8>(rgba >> 8)),
        a(static_cast<u8>(rgba)) {}
  constexpr u32 toUInt32() const {
    return (static_cast<u32>(r) << 24) | (static_cast<u32>(g) << 16) | (static_cast<u32>(b) << 8) | a;
  }
  constexpr bool operator==(const TColor& other) const { return toUInt32() == other.toUInt32(); }

  u8 r;
  u8 g;
  u8 b;
  u8 a;
};

}  // namespace JUtility
