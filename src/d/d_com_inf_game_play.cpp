// Button states of the on-screen guide, the pad triggers, the timer functions and the particle draw groups.
#include "d/d_com_inf_game.h"
#include "d/d_particle.h"
#include "d/d_timer.h"
#include "m_Do/m_Do_controller_pad.h"
#include "narwick/types.h"

namespace d_com_inf_game_play {
namespace {
dComIfG_button_c& at(int button) { return g_dComIfG_gameInfo.play.mItem.mButtons[button]; }
// The timer when one exists and runs in `mode`.
dTimer_c* timerFor(int mode) {
  dTimer_c* timer = g_dComIfG_gameInfo.play.getTimerPtr();
  return timer != nullptr && g_dComIfG_gameInfo.play.getTimerMode() == mode ? timer : nullptr;
}
void drawParticles(JPADrawInfo* info, u8 group) {
  if (dPa_control_c* control = g_dComIfG_gameInfo.play.mParticle; control != nullptr) {
    control->draw(info, group);
  }
}
}  // namespace
}  // namespace d_com_inf_game_play

void dComIfGp_setRStatus(u8 status, u8 flag) { d_com_inf_game_play::at(dComIfG_button_c::kR).set(status, flag); }
u8 dComIfGp_getRStatus() { return d_com_inf_game_play::at(dComIfG_button_c::kR).mStatus; }
bool dComIfGp_isRSetFlag(u8 mask) { return d_com_inf_game_play::at(dComIfG_button_c::kR).isSetFlag(mask); }
void dComIfGp_setRStatusForce(u8 status, u8 flag) { d_com_inf_game_play::at(dComIfG_button_c::kR).setForce(status, flag); }
u8 dComIfGp_getRStatusForce() { return d_com_inf_game_play::at(dComIfG_button_c::kR).mStatusForce; }
u8 dComIfGp_getRSetFlagForce() { return d_com_inf_game_play::at(dComIfG_button_c::kR).mSetFlagForce; }
void dComIfGp_setAStatus(u8 status, u8 flag) { d_com_inf_game_play::at(dComIfG_button_c::kA).set(status, flag); }
u8 dComIfGp_getAStatus() { return d_com_inf_game_play::at(dComIfG_button_c::kA).mStatus; }
bool dComIfGp_isASetFlag(u8 mask) { return d_com_inf_game_play::at(dComIfG_button_c::kA).isSetFlag(mask); }
void dComIfGp_setAStatusForce(u8 status, u8 flag) { d_com_inf_game_play::at(dComIfG_button_c::kA).setForce(status, flag); }
u8 dComIfGp_getAStatusForce() { return d_com_inf_game_play::at(dComIfG_button_c::kA).mStatusForce; }
u8 dComIfGp_getASetFlagForce() { return d_com_inf_game_play::at(dComIfG_button_c::kA).mSetFlagForce; }
void dComIfGp_setNunStatus(u8 status, u8 value, u8 flag) {
  d_com_inf_game_play::at(dComIfG_button_c::kNun).set(status, flag);
  d_com_inf_game_play::at(dComIfG_button_c::kNun).mValue = value;
}
u8 dComIfGp_getNunStatus() { return d_com_inf_game_play::at(dComIfG_button_c::kNun).mStatus; }
bool dComIfGp_isNunSetFlag(u8 mask) { return d_com_inf_game_play::at(dComIfG_button_c::kNun).isSetFlag(mask); }
void dComIfGp_setBottleStatus(u8 status, u8 flag) { d_com_inf_game_play::at(dComIfG_button_c::kBottle).set(status, flag); }
u8 dComIfGp_getBottleStatus() { return d_com_inf_game_play::at(dComIfG_button_c::kBottle).mStatus; }
bool dComIfGp_isBottleSetFlag(u8 mask) { return d_com_inf_game_play::at(dComIfG_button_c::kBottle).isSetFlag(mask); }
void dComIfGp_setBottleStatusForce(u8 status, u8 flag) { d_com_inf_game_play::at(dComIfG_button_c::kBottle).setForce(status, flag); }
u8 dComIfGp_getBottleStatusForce() { return d_com_inf_game_play::at(dComIfG_button_c::kBottle).mStatusForce; }
u8 dComIfGp_getBottleSetFlagForce() { return d_com_inf_game_play::at(dComIfG_button_c::kBottle).mSetFlagForce; }
void dComIfGp_setRemoConStatus(u8 status, u8 value, u8 flag) {
  d_com_inf_game_play::at(dComIfG_button_c::kRemoCon).set(status, flag);
  d_com_inf_game_play::at(dComIfG_button_c::kRemoCon).mValue = value;
}
u8 dComIfGp_getRemoConStatus() { return d_com_inf_game_play::at(dComIfG_button_c::kRemoCon).mStatus; }
bool dComIfGp_isRemoConSetFlag(u8 mask) { return d_com_inf_game_play::at(dComIfG_button_c::kRemoCon).isSetFlag(mask); }
void dComIfGp_setDoStatus(u8 status, u8 flag) { d_com_inf_game_play::at(dComIfG_button_c::kDo).set(status, flag); }
u8 dComIfGp_getDoStatus() { return d_com_inf_game_play::at(dComIfG_button_c::kDo).mStatus; }
bool dComIfGp_isDoSetFlag(u8 mask) { return d_com_inf_game_play::at(dComIfG_button_c::kDo).isSetFlag(mask); }
void dComIfGp_setDoStatusForce(u8 status, u8 flag) { d_com_inf_game_play::at(dComIfG_button_c::kDo).setForce(status, flag); }
u8 dComIfGp_getDoStatusForce() { return d_com_inf_game_play::at(dComIfG_button_c::kDo).mStatusForce; }
u8 dComIfGp_getDoSetFlagForce() { return d_com_inf_game_play::at(dComIfG_button_c::kDo).mSetFlagForce; }
void dComIfGp_set3DStatus(u8 status, u8 direction, u8 flag) { d_com_inf_game_play::at(dComIfG_button_c::k3D).set(status, flag); d_com_inf_game_play::at(dComIfG_button_c::k3D).mDirection = direction; }
void dComIfGp_set3DStatusForce(u8 status, u8 direction, u8 flag) {
  d_com_inf_game_play::at(dComIfG_button_c::k3D).setForce(status, flag);
  d_com_inf_game_play::at(dComIfG_button_c::k3D).mDirectionForce = direction;
}
u8 dComIfGp_get3DStatus() { return d_com_inf_game_play::at(dComIfG_button_c::k3D).mStatus; }
u8 dComIfGp_get3DDirection() { return d_com_inf_game_play::at(dComIfG_button_c::k3D).mDirection; }
bool dComIfGp_is3DSetFlag(u8 mask) { return d_com_inf_game_play::at(dComIfG_button_c::k3D).isSetFlag(mask); }
u8 dComIfGp_get3DStatusForce() { return d_com_inf_game_play::at(dComIfG_button_c::k3D).mStatusForce; }
u8 dComIfGp_get3DDirectionForce() { return d_com_inf_game_play::at(dComIfG_button_c::k3D).mDirectionForce; }
u8 dComIfGp_get3DSetFlagForce() { return d_com_inf_game_play::at(dComIfG_button_c::k3D).mSetFlagForce; }
void dComIfGp_setCStickStatus(u8 status, u8 direction, u8 flag) { d_com_inf_game_play::at(dComIfG_button_c::kCStick).set(status, flag); d_com_inf_game_play::at(dComIfG_button_c::kCStick).mDirection = direction; }
void dComIfGp_setCStickStatusForce(u8 status, u8 direction, u8 flag) {
  d_com_inf_game_play::at(dComIfG_button_c::kCStick).setForce(status, flag);
  d_com_inf_game_play::at(dComIfG_button_c::kCStick).mDirectionForce = direction;
}
u8 dComIfGp_getCStickStatus() { return d_com_inf_game_play::at(dComIfG_button_c::kCStick).mStatus; }
u8 dComIfGp_getCStickDirection() { return d_com_inf_game_play::at(dComIfG_button_c::kCStick).mDirection; }
bool dComIfGp_isCStickSetFlag(u8 mask) { return d_com_inf_game_play::at(dComIfG_button_c::kCStick).isSetFlag(mask); }
u8 dComIfGp_getCStickStatusForce() { return d_com_inf_game_play::at(dComIfG_button_c::kCStick).mStatusForce; }
u8 dComIfGp_getCStickDirectionForce() { return d_com_inf_game_play::at(dComIfG_button_c::kCStick).mDirectionForce; }
u8 dComIfGp_getCStickSetFlagForce() { return d_com_inf_game_play::at(dComIfG_button_c::kCStick).mSetFlagForce; }
void dComIfGp_setSButtonStatus(u8 status, u8 flag) { d_com_inf_game_play::at(dComIfG_button_c::kSButton).set(status, flag); }
u8 dComIfGp_getSButtonStatus() { return d_com_inf_game_play::at(dComIfG_button_c::kSButton).mStatus; }
bool dComIfGp_isSButtonSetFlag(u8 mask) { return d_com_inf_game_play::at(dComIfG_button_c::kSButton).isSetFlag(mask); }
void dComIfGp_setSButtonStatusForce(u8 status, u8 flag) { d_com_inf_game_play::at(dComIfG_button_c::kSButton).setForce(status, flag); }
u8 dComIfGp_getSButtonStatusForce() { return d_com_inf_game_play::at(dComIfG_button_c::kSButton).mStatusForce; }
u8 dComIfGp_getSButtonSetFlagForce() { return d_com_inf_game_play::at(dComIfG_button_c::kSButton).mSetFlagForce; }
void dComIfGp_setZStatus(u8 status, u8 flag) { d_com_inf_game_play::at(dComIfG_button_c::kZ).set(status, flag); }
u8 dComIfGp_getZStatus() { return d_com_inf_game_play::at(dComIfG_button_c::kZ).mStatus; }
bool dComIfGp_isZSetFlag(u8 mask) { return d_com_inf_game_play::at(dComIfG_button_c::kZ).isSetFlag(mask); }
void dComIfGp_setZStatusForce(u8 status, u8 flag) { d_com_inf_game_play::at(dComIfG_button_c::kZ).setForce(status, flag); }
u8 dComIfGp_getZStatusForce() { return d_com_inf_game_play::at(dComIfG_button_c::kZ).mStatusForce; }
u8 dComIfGp_getZSetFlagForce() { return d_com_inf_game_play::at(dComIfG_button_c::kZ).mSetFlagForce; }
void dComIfGp_setXStatus(u8 status, u8 flag) { d_com_inf_game_play::at(dComIfG_button_c::kX).set(status, flag); }
u8 dComIfGp_getXStatus() { return d_com_inf_game_play::at(dComIfG_button_c::kX).mStatus; }
bool dComIfGp_isXSetFlag(u8 mask) { return d_com_inf_game_play::at(dComIfG_button_c::kX).isSetFlag(mask); }
void dComIfGp_setXStatusForce(u8 status, u8 flag) { d_com_inf_game_play::at(dComIfG_button_c::kX).setForce(status, flag); }
u8 dComIfGp_getXStatusForce() { return d_com_inf_game_play::at(dComIfG_button_c::kX).mStatusForce; }
u8 dComIfGp_getXSetFlagForce() { return d_com_inf_game_play::at(dComIfG_button_c::kX).mSetFlagForce; }
void dComIfGp_setYStatus(u8 status, u8 flag) { d_com_inf_game_play::at(dComIfG_button_c::kY).set(status, flag); }
u8 dComIfGp_getYStatus() { return d_com_inf_game_play::at(dComIfG_button_c::kY).mStatus; }
bool dComIfGp_isYSetFlag(u8 mask) { return d_com_inf_game_play::at(dComIfG_button_c::kY).isSetFlag(mask); }
void dComIfGp_setYStatusForce(u8 status, u8 flag) { d_com_inf_game_play::at(dComIfG_button_c::kY).setForce(status, flag); }
u8 dComIfGp_getYStatusForce() { return d_com_inf_game_play::at(dComIfG_button_c::kY).mStatusForce; }
u8 dComIfGp_getYSetFlagForce() { return d_com_inf_game_play::at(dComIfG_button_c::kY).mSetFlagForce; }
void dComIfGp_setNunZStatus(u8 status, u8 flag) { d_com_inf_game_play::at(dComIfG_button_c::kNunZ).set(status, flag); }
u8 dComIfGp_getNunZStatus() { return d_com_inf_game_play::at(dComIfG_button_c::kNunZ).mStatus; }
bool dComIfGp_isNunZSetFlag(u8 mask) { return d_com_inf_game_play::at(dComIfG_button_c::kNunZ).isSetFlag(mask); }
void dComIfGp_setNunCStatus(u8 status, u8 flag) { d_com_inf_game_play::at(dComIfG_button_c::kNunC).set(status, flag); }
u8 dComIfGp_getNunCStatus() { return d_com_inf_game_play::at(dComIfG_button_c::kNunC).mStatus; }
bool dComIfGp_isNunCSetFlag(u8 mask) { return d_com_inf_game_play::at(dComIfG_button_c::kNunC).isSetFlag(mask); }

u32 dComIfG_getTrigA(u32 port) { return mDoCPd_c::getTrig(port) & 0x100; }
u32 dComIfG_getTrigB(u32 port) { return mDoCPd_c::getTrig(port) & 0x200; }

void dComIfG_setTimerNowTimeMs(s32 ms) { g_dComIfG_gameInfo.play.setTimerNowTimeMs(ms); }
s32 dComIfG_getTimerNowTimeMs() { return g_dComIfG_gameInfo.play.getTimerNowTimeMs(); }
void dComIfG_setTimerLimitTimeMs(s32 ms) { g_dComIfG_gameInfo.play.setTimerLimitTimeMs(ms); }
s32 dComIfG_getTimerLimitTimeMs() { return g_dComIfG_gameInfo.play.getTimerLimitTimeMs(); }
void dComIfG_setTimerMode(s32 mode) { g_dComIfG_gameInfo.play.setTimerMode(mode); }
s32 dComIfG_getTimerMode() { return g_dComIfG_gameInfo.play.getTimerMode(); }
void dComIfG_setTimerType(u8 type) { g_dComIfG_gameInfo.play.setTimerType(type); }
u8 dComIfG_getTimerType() { return g_dComIfG_gameInfo.play.getTimerType(); }
void dComIfG_setTimerPtr(dTimer_c* timer) { g_dComIfG_gameInfo.play.setTimerPtr(timer); }
dTimer_c* dComIfG_getTimerPtr() { return g_dComIfG_gameInfo.play.getTimerPtr(); }

int dComIfG_TimerStart(int mode, s16 time) {
  dTimer_c* timer = d_com_inf_game_play::timerFor(mode);
  if (timer == nullptr) {
    return 0;
  }
  if (time != 0) {
    timer->start(mode, time);
  } else {
    timer->start(mode);
  }
  return 1;
}

int dComIfG_TimerStop(int mode) {
  dTimer_c* timer = d_com_inf_game_play::timerFor(mode);
  if (timer == nullptr) {
    return 0;
  }
  timer->stop(4);
  return 1;
}

int dComIfG_TimerReStart(int mode) {
  dTimer_c* timer = d_com_inf_game_play::timerFor(mode);
  if (timer == nullptr) {
    return 0;
  }
  timer->restart(4);
  return 1;
}

int dComIfG_TimerEnd(int mode, int displayCount) {
  dTimer_c* timer = d_com_inf_game_play::timerFor(mode);
  if (timer == nullptr) {
    return 0;
  }
  timer->end(displayCount);
  return 1;
}

int dComIfG_TimerDeleteCheck(int mode) {
  dTimer_c* timer = d_com_inf_game_play::timerFor(mode);
  return timer != nullptr ? timer->deleteCheck() : 0;
}

int dComIfG_TimerDeleteRequest(int mode) {
  dTimer_c* timer = d_com_inf_game_play::timerFor(mode);
  if (timer == nullptr) {
    return 0;
  }
  timer->deleteRequest();
  return 1;
}

void dComIfGp_particle_draw(JPADrawInfo* info) { d_com_inf_game_play::drawParticles(info, 0); }
void dComIfGp_particle_drawFog(JPADrawInfo* info) { d_com_inf_game_play::drawParticles(info, 1); }
void dComIfGp_particle_drawP1(JPADrawInfo* info) { d_com_inf_game_play::drawParticles(info, 2); }
void dComIfGp_particle_drawProjection(JPADrawInfo* info) { d_com_inf_game_play::drawParticles(info, 3); }
void dComIfGp_particle_drawNormalPri0_A(JPADrawInfo* info) { d_com_inf_game_play::drawParticles(info, 4); }
void dComIfGp_particle_drawNormalPri0_B(JPADrawInfo* info) { d_com_inf_game_play::drawParticles(info, 5); }
void dComIfGp_particle_drawFogPri0_A(JPADrawInfo* info) { d_com_inf_game_play::drawParticles(info, 6); }
void dComIfGp_particle_drawFogPri0_B(JPADrawInfo* info) { d_com_inf_game_play::drawParticles(info, 7); }
void dComIfGp_particle_drawFogPri1(JPADrawInfo* info) { d_com_inf_game_play::drawParticles(info, 8); }
void dComIfGp_particle_drawFogPri2(JPADrawInfo* info) { d_com_inf_game_play::drawParticles(info, 9); }
void dComIfGp_particle_drawFogPri3(JPADrawInfo* info) { d_com_inf_game_play::drawParticles(info, 10); }
void dComIfGp_particle_drawFogPri4(JPADrawInfo* info) { d_com_inf_game_play::drawParticles(info, 11); }
void dComIfGp_particle_drawDarkworld(JPADrawInfo* info) { d_com_inf_game_play::drawParticles(info, 12); }
void dComIfGp_particle_drawScreen(JPADrawInfo* info) { d_com_inf_game_play::drawParticles(info, 13); }
void dComIfGp_particle_draw2Dgame(JPADrawInfo* info) { d_com_inf_game_play::drawParticles(info, 14); }
void dComIfGp_particle_draw2Dfore(JPADrawInfo* info) { d_com_inf_game_play::drawParticles(info, 15); }
void dComIfGp_particle_draw2Dback(JPADrawInfo* info) { d_com_inf_game_play::drawParticles(info, 16); }
void dComIfGp_particle_draw2DmenuFore(JPADrawInfo* info) { d_com_inf_game_play::drawParticles(info, 17); }
void dComIfGp_particle_draw2DmenuBack(JPADrawInfo* info) { d_com_inf_game_play::drawParticles(info, 18); }
