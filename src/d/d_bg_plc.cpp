#include "d/d_bg_plc.h"

#include <cstring>

namespace d_bg_plc {

const sBgPc kZeroCode = {};

u32 readWord(const void* p) {
  u8 b[4];
  std::memcpy(b, p, 4);
  return (u32(b[0]) << 24) | (u32(b[1]) << 16) | (u32(b[2]) << 8) | u32(b[3]);
}

}  // namespace d_bg_plc

void dBgPlc::getCode(int index, sBgPc* out) const {
  if (m_base != nullptr && index >= 0 && u32(index) < getEntryNum()) {
    std::memcpy(out, static_cast<const u8*>(m_base) + HEADER_SIZE + u32(index) * ENTRY_SIZE, sizeof(sBgPc));
  } else {
    *out = d_bg_plc::kZeroCode;
  }
}

u32 dBgPlc::getGrpCode(int index) const {
  sBgPc code;
  getCode(index, &code);
  return d_bg_plc::readWord(&code.m_code[4]);
}
