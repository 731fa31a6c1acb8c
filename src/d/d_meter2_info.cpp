#include "d/d_meter2_info.h"

#include "d/d_com_inf_game.h"

namespace d_meter2_info {
namespace {
dMeter2_c* l_meter = nullptr;
// The hot-water timers of the four bottle slots.
s16 l_hotSpringTimer[4] = {};
constexpr s16 kHotSpringTime = 900;
}  // namespace
}  // namespace d_meter2_info

dMeter2_c* dMeter2Info_getMeterClass() { return d_meter2_info::l_meter; }

void dMeter2Info_setMeterClass(dMeter2_c* meter) { d_meter2_info::l_meter = meter; }

void dMeter2_c::emphasisButtonDelete() {
  mEmphasisButton = 0;
  if (dComIfGp_isHeapLockFlag() == 8) {
    dComIfGp_offHeapLockFlag();
  }
}

void dMeter2Info_Initialize() {
  for (s16& timer : d_meter2_info::l_hotSpringTimer) {
    timer = 0;
  }
}

void dMeter2Info_setHotSpringTimer(u8 slot) {
  if (slot >= 11 && slot < 15) {
    d_meter2_info::l_hotSpringTimer[slot - 11] = d_meter2_info::kHotSpringTime;
  }
}

s16 dMeter2Info_getHotSpringTimer(u8 slot) {
  return slot >= 11 && slot < 15 ? d_meter2_info::l_hotSpringTimer[slot - 11] : 0;
}

void dMeter2Info_getString(u32, char* out, size_t size) {
  if (out != nullptr && size > 0) {
    out[0] = '\0';
  }
}
