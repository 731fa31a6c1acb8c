#include "JMath/JMATrigonometric.h"

#include <cmath>
#include <cstring>

namespace JMath {

TSinCosTable::TSinCosTable() {
  // 2*pi rounded to single precision, the angle itself formed in double.
  constexpr f64 kTurn = 6.2831854820251465;
  for (int i = 0; i < kCount; ++i) {
    const f64 angle = static_cast<f64>(i) * kTurn / kCount;
    table[i][0] = static_cast<f32>(std::sin(angle));
    table[i][1] = static_cast<f32>(std::cos(angle));
  }
}

TAtanTable::TAtanTable() {
  for (int i = 0; i < kCount - 1; ++i) {
    table[i] = static_cast<f32>(std::atan(static_cast<f64>(i) / 1024.0));
  }
  table[0] = 0.0f;
  const u32 quarterPi = 0x3F490FDB;
  std::memcpy(&table[kCount - 1], &quarterPi, sizeof(f32));
}

TAsinAcosTable::TAsinAcosTable() {
  for (int i = 0; i < kCount - 1; ++i) {
    table[i] = static_cast<f32>(std::asin(static_cast<f64>(i) / 1024.0));
  }
  table[0] = 0.0f;
  table[kCount - 1] = static_cast<f32>(std::asin(1.0));
}

// Filled before the constructors of ordinary globals, which may already read them.
const TSinCosTable sincosTable_ __attribute__((init_priority(1000)));
const TAtanTable atanTable_ __attribute__((init_priority(1000)));
const TAsinAcosTable asinAcosTable_ __attribute__((init_priority(1000)));

}  // namespace JMath
