#include "d/d_meter2_info.h"

#include "d/d_com_inf_game.h"

namespace d_meter2_info {
namespace {
dMeter2_c* l_meter = nullptr;
// The hot-water timers of the four bottle slots.
s16 l_hotSpringTimer[4] = {};
constexpr s16 kHotSpringTime = 900;

struct MsgResource {
  const void* data = nullptr;
  u32 size = 0;
};
MsgResource l_msgResource;
MsgResource l_stageMsgResource;
MsgResource l_msgUnitResource;
s16 l_msgKeyWaitTimer = 0;
u16 l_floatingMessageID = 0xFFFF;
s16 l_floatingFlowID = -1;
bool l_floatingMessageVisible = false;
bool l_shopTalkFlag = false;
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
  d_meter2_info::l_msgKeyWaitTimer = 0;
  dMeter2Info_resetFloatingMessage();
  d_meter2_info::l_shopTalkFlag = false;
}

void dMeter2Info_setMsgResource(const void* data, u32 size) {
  d_meter2_info::l_msgResource = {data, data != nullptr ? size : 0};
}
const void* dMeter2Info_getMsgResource() { return d_meter2_info::l_msgResource.data; }
u32 dMeter2Info_getMsgResourceSize() { return d_meter2_info::l_msgResource.size; }
void dMeter2Info_setStageMsgResource(const void* data, u32 size) {
  d_meter2_info::l_stageMsgResource = {data, data != nullptr ? size : 0};
}
const void* dMeter2Info_getStageMsgResource() { return d_meter2_info::l_stageMsgResource.data; }
u32 dMeter2Info_getStageMsgResourceSize() { return d_meter2_info::l_stageMsgResource.size; }
void dMeter2Info_setMsgUnitResource(const void* data, u32 size) {
  d_meter2_info::l_msgUnitResource = {data, data != nullptr ? size : 0};
}
const void* dMeter2Info_getMsgUnitResource() { return d_meter2_info::l_msgUnitResource.data; }
u32 dMeter2Info_getMsgUnitResourceSize() { return d_meter2_info::l_msgUnitResource.size; }

s16 dMeter2Info_getMsgKeyWaitTimer() { return d_meter2_info::l_msgKeyWaitTimer; }
void dMeter2Info_setMsgKeyWaitTimer(s16 timer) { d_meter2_info::l_msgKeyWaitTimer = timer; }
void dMeter2Info_decMsgKeyWaitTimer() {
  if (d_meter2_info::l_msgKeyWaitTimer > 0) {
    --d_meter2_info::l_msgKeyWaitTimer;
  }
}

u16 dMeter2Info_getFloatingMessageID() { return d_meter2_info::l_floatingMessageID; }
s16 dMeter2Info_getFloatingFlowID() { return d_meter2_info::l_floatingFlowID; }
bool dMeter2Info_isFloatingMessageVisible() { return d_meter2_info::l_floatingMessageVisible; }
void dMeter2Info_setFloatingMessage(u16 id, s16 flow, bool visible) {
  d_meter2_info::l_floatingMessageID = id;
  d_meter2_info::l_floatingFlowID = flow;
  d_meter2_info::l_floatingMessageVisible = visible;
}
void dMeter2Info_resetFloatingMessage() { dMeter2Info_setFloatingMessage(0xFFFF, -1, false); }

bool dMeter2Info_isShopTalkFlag() { return d_meter2_info::l_shopTalkFlag; }
void dMeter2Info_onShopTalkFlag() { d_meter2_info::l_shopTalkFlag = true; }
void dMeter2Info_offShopTalkFlag() { d_meter2_info::l_shopTalkFlag = false; }

void dMeter2Info_set2DVibration() {}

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
