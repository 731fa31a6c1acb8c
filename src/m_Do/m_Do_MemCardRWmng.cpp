#include "m_Do/m_Do_MemCardRWmng.h"

u64 mDoMemCdRWm_CalcCheckSumGameData(const void* slot) {
  const u8* bytes = static_cast<const u8*>(slot);
  u32 high = 0;
  u32 low = 0;
  for (u32 i = 0; i < kMemCardSlotDataSize; ++i) {
    high += bytes[i];
    low += ~static_cast<u32>(bytes[i]);
  }
  return (static_cast<u64>(high) << 32) | low;
}

void mDoMemCdRWm_SetCheckSumGameData(u8* buffer, u8 index) {
  u8* slot = buffer + static_cast<u32>(index) * kMemCardSlotSize;
  const u64 sum = mDoMemCdRWm_CalcCheckSumGameData(slot);
  for (int i = 0; i < 8; ++i) {
    slot[kMemCardSlotDataSize + i] = static_cast<u8>(sum >> (56 - 8 * i));
  }
}
