#include "JAudio2/JASRegisterParam.h"

void JASRegisterParam::init() {
  for (u16& reg : mRegs) {
    reg = 0;
  }
}

void JASRegisterParam::write(u32 number, u32 value) {
  if (number <= REG_S) {
    mRegs[number] = static_cast<u16>(value & 0xFF);
    return;
  }
  if (number < kRegisters) {
    mRegs[number] = static_cast<u16>(value);
    return;
  }
  switch (number) {
    case 32:
      mRegs[REG_A] = static_cast<u16>((value >> 8) & 0xFF);
      mRegs[REG_B] = static_cast<u16>(value & 0xFF);
      return;
    case 34:
      mRegs[REG_X] = static_cast<u16>((mRegs[REG_X] & 0x00FF) | ((value & 0xFF) << 8));
      return;
    case 35:
      mRegs[REG_X] = static_cast<u16>((mRegs[REG_X] & 0xFF00) | (value & 0xFF));
      return;
    case 36:
      mRegs[REG_Y] = static_cast<u16>((mRegs[REG_Y] & 0x00FF) | ((value & 0xFF) << 8));
      return;
    case 37:
      mRegs[REG_Y] = static_cast<u16>((mRegs[REG_Y] & 0xFF00) | (value & 0xFF));
      return;
    default:
      break;
  }
  // 33 is X:Y; 38-41 are the pairs 6:7, 8:9, 10:11 and 12:13.
  if (number == 33 || (number >= 38 && number <= 41)) {
    const u32 high = number == 33 ? u32{REG_X} : 6 + 2 * (number - 38);
    mRegs[high] = static_cast<u16>(value >> 16);
    mRegs[high + 1] = static_cast<u16>(value);
  }
}

u32 JASRegisterParam::read(u32 number) const {
  if (number < kRegisters) {
    return mRegs[number];
  }
  switch (number) {
    case 32:
      return static_cast<u32>(((mRegs[REG_A] & 0xFF) << 8) | (mRegs[REG_B] & 0xFF));
    case 34:
      return mRegs[REG_X] >> 8;
    case 35:
      return mRegs[REG_X] & 0xFF;
    case 36:
      return mRegs[REG_Y] >> 8;
    case 37:
      return mRegs[REG_Y] & 0xFF;
    default:
      break;
  }
  if (number == 33 || (number >= 38 && number <= 41)) {
    const u32 high = number == 33 ? u32{REG_X} : 6 + 2 * (number - 38);
    return (static_cast<u32>(mRegs[high]) << 16) | mRegs[high + 1];
  }
  return 0;
}
