#include "d/d_meter2_info.h"

#include "d/d_com_inf_game.h"

namespace d_meter2_info {
namespace {
dMeter2_c* l_meter = nullptr;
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
