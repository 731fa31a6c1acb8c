#pragma once
// A sequence's fourteen registers and the composite numbers that view them as bytes or 32-bit pairs.
#include "narwick/types.h"

class JASRegisterParam {
 public:
  enum RegID { REG_A = 0, REG_B = 1, REG_S = 2, REG_F = 3, REG_X = 4, REG_Y = 5 };
  static constexpr u32 kRegisters = 14;

  void init();
  // Numbers 0-13 are the registers, 32-41 the composite views; other numbers read 0 and ignore writes.
  void write(u32 number, u32 value);
  u32 read(u32 number) const;

  u16 mRegs[kRegisters] = {};
};
