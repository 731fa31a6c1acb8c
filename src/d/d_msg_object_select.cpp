// Message selection of the message object. Group 0 and the stage group are read as the HUD gives
// them; id lookups, the mirror variants, the stage archive and string mode stand in as the least
// answers until message selection is built.
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRHeap.h"
#include "JMessage/resource.h"
#include "d/d_com_inf_game.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_class.h"
#include "d/d_msg_object.h"
#include "m_Do/m_Do_ext_heap.h"

namespace d_msg_object_select {
namespace {
s16 l_groupID = 0;
dMsgObject_c* object() { return static_cast<dMsgObject_c*>(dComIfGp_getMsgObjectClass()); }
}  // namespace
}  // namespace d_msg_object_select

s16 dMsgObject_getGroupID() { return d_msg_object_select::l_groupID; }

int dMsgObject_c::readMessageGroup(mDoDvdThd_mountXArchive_c** command) {
  if (command != nullptr) {
    *command = nullptr;
  }
  return 0;
}

void dMsgObject_c::changeGroup(s16 group) {
  if (dMsgObject_c* o = d_msg_object_select::object()) {
    o->changeGroupLocal(group);
  }
}

void dMsgObject_c::changeGroupLocal(s16 group) {
  if (group == mGroup) {
    return;
  }
  JKRHeap* previous = nullptr;
  if (JKRExpHeap* heap = dComIfGp_getMsgExpHeap()) {
    previous = mDoExt_setCurrentHeap(heap);
  }
  if (group <= 0) {
    mMsgData = mCommonMsgData;
    mMsgDataSize = mCommonMsgDataSize;
  } else {
    mMsgData = dMeter2Info_getStageMsgResource();
    mMsgDataSize = dMeter2Info_getStageMsgResourceSize();
  }
  if (mGroup >= 0 && mParse != nullptr && mMsgData != nullptr) {
    const void* data = mMsgData;
    mParse->parse_next(&data, mMsgDataSize, 128);
  }
  mGroup = group;
  if (previous != nullptr) {
    mDoExt_setCurrentHeap(previous);
  }
}

void dMsgObject_c::changeFlowGroup(int flowNo) {
  changeGroup(flowNo >= 3000 && flowNo <= 32767 ? 0 : dMsgObject_getGroupID());
}

void dMsgObject_c::demoMessageGroup() { changeGroup(0); }

void dMsgObject_c::endFlowGroup() {
  if (dMsgObject_c* o = d_msg_object_select::object()) {
    o->mFlowGroupActive = false;
  }
}

s16 dMsgObject_c::getMessageGroup(u32 id) { return id < 5001 ? 0 : dMsgObject_getGroupID(); }

u32 dMsgObject_c::getMessageIndex(u32) { return 612; }

u32 dMsgObject_c::getMessageIndexAlways(u32) { return 612; }

u32 dMsgObject_c::getMessageIDAlways(u32) { return 0; }

u32 dMsgObject_c::getPlimmMessageIndex(u32 id) { return id; }

void dMsgObject_c::setMessageIndex(u32 id, u32 selectId, bool now) {
  mRequestID = id;
  const u32 shown = getPlimmMessageIndex(id);
  if (!mDemoRequested) {
    mTalkRequested = true;
  }
  mMessageID = shown;
  mSelectMessageID = selectId;
  mPageCount = 0;
  if (mReference != nullptr) {
    mReference->mProcessPage = 0;
  }
  if (now && mControl != nullptr) {
    mControl->setMessageID(shown, 0, nullptr);
  }
}

void dMsgObject_c::setMessageIndexDemo(u32 id, bool now) {
  mRequestID = id;
  const u32 shown = getPlimmMessageIndex(id);
  mTalkRequested = true;
  mDemoMessage = true;
  mCameraCancel = 1;
  mMessageID = shown;
  mSelectMessageID = 612;
  mPageCount = 0;
  if (mReference != nullptr) {
    mReference->mProcessPage = 0;
    mReference->mpSelectText = nullptr;
  }
  if (now && mControl != nullptr) {
    mControl->setMessageID(shown, 0, nullptr);
  }
}

void dMsgObject_c::setDemoMessage(u32) {}

bool dMsgObject_c::getString(u32, J2DTextBox*, J2DTextBox*, JUTFont*, COutFont_c*, TextSpan, TextSpan, TextSpan,
                             s16*) {
  return false;
}

const void* dMsgObject_c::getMsgDtPtr() {
  dMsgObject_c* o = d_msg_object_select::object();
  return o != nullptr ? o->mMsgData : nullptr;
}
