#pragma once
// Precomputed trigonometric tables, filled once at program start.
#include "narwick/types.h"

namespace JMath {

struct TSinCosTable {
  static constexpr int kCount = 8192;
  TSinCosTable();

  // 16-bit angle (65536 to the turn), resolution 8 units.
  f32 sinShort(s16 angle) const { return table[static_cast<u16>(angle) >> 3][0]; }
  f32 cosShort(s16 angle) const { return table[static_cast<u16>(angle) >> 3][1]; }

  f32 table[kCount][2];  // {sin, cos}
};

struct TAtanTable {
  static constexpr int kCount = 1025;
  TAtanTable();
  f32 table[kCount];
};

struct TAsinAcosTable {
  static constexpr int kCount = 1025;
  TAsinAcosTable();
  f32 table[kCount];
};

extern const TSinCosTable sincosTable_;
extern const TAtanTable atanTable_;
extern const TAsinAcosTable asinAcosTable_;

}  // namespace JMath
