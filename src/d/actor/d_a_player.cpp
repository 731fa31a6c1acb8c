#include "d/actor/d_a_player.h"

#include "d/actor/d_a_vodoz.h"
#include "d/d_com_inf_game.h"
#include "f_op/f_op_actor_iter.h"
#include "f_pc/f_pc_searcher.h"

fopAc_ac_c* daPy_py_c::m_duvuzActor = nullptr;

bool daPy_py_c::checkRoomRestartStart() {
  const u32 mode = dComIfGs_getLastSceneMode();
  return (mode & 0xE) == 4 || (mode & 0xF) == 8;
}

u8 daPy_py_c::m_duvuzMotionNum = 0;
u8 daPy_py_c::m_duvuzFaceNum = 0;
u32 daPy_py_c::m_duvuzStateFlags = 0;

bool daPy_frameCtrl_c::checkAnmEnd() {
  if (mEndFlg != 0 && mNowSetFlg == 0) {
    return true;
  }
  // A one-shot animation stops with rate 0 at its end; a stopped one counts as ended the same way.
  if (getRate() == 0.0f) {
    mEndFlg = 1;
    mNowSetFlg = 1;
  }
  return false;
}

void daPy_frameCtrl_c::updateFrame() {
  update();
  mNowSetFlg = 0;
}

void daPy_frameCtrl_c::setFrameCtrl(u8 attribute, s16 start, s16 end, f32 rate, f32 frame) {
  setAttribute(attribute);
  setEnd(end);
  setRate(rate);
  setStart(start);
  setFrame(frame);
  setLoop(rate >= 0.0f ? start : end);
  mEndFlg = 0;
  mNowSetFlg = 0;
}

void daPy_actorKeep_c::setActor() {
  if (mID == 0xFFFFFFFF) {
    mActor = nullptr;
    return;
  }
  mActor = static_cast<fopAc_ac_c*>(fopAcIt_Judge(fpcSch_JudgeByID, &mID));
  if (mActor == nullptr) {
    mID = 0xFFFFFFFF;
  }
}

void daPy_actorKeep_c::setData(fopAc_ac_c* actor) {
  if (actor == nullptr) {
    clearData();
    return;
  }
  mID = actor->id;
  mActor = actor;
}
