#include "d/d_msg_object.h"

#include "d/d_com_inf_game.h"

dMsgObject_HIO_c g_MsgObject_HIO_c;

namespace d_msg_object {
namespace {
dMsgObject_c* object() { return static_cast<dMsgObject_c*>(dComIfGp_getMsgObjectClass()); }
}  // namespace
}  // namespace d_msg_object

void dMsgObject_c::setTalkActor(fopAc_ac_c* actor) {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mTalkActor = actor;
  }
}

void dMsgObject_c::setTalkPartner(fopAc_ac_c* actor) {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mTalkPartner = actor;
  }
}

void dMsgObject_c::endFlowGroup() {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mFlowGroupActive = false;
  }
}

u16 dMsgObject_c::getStatus() {
  dMsgObject_c* o = d_msg_object::object();
  return o != nullptr ? o->mStatus : 0;
}

void dMsgObject_c::setMessageIndex(u32 msgNo, u32 selectMsgNo, bool) {
  mMessageID = msgNo;
  mSelectMessageID = selectMsgNo;
  mTalkRequested = true;
}

void dMsgObject_c::setMessageIndexDemo(u32 msgNo, bool) {
  mMessageID = msgNo;
  mDemoRequested = true;
}
