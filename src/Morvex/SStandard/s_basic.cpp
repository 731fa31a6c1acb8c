#include "Morvex/SStandard/s_basic.h"

#include <cstring>

void sBs_FillArea_s(void* area, u32 length, s16 value) {
  u8* out = static_cast<u8*>(area);
  for (u32 i = 0; i + 1 < length; i += 2) {
    std::memcpy(out + i, &value, sizeof(value));
  }
}

void sBs_ClearArea(void* area, u32 length) { sBs_FillArea_s(area, length, 0); }
