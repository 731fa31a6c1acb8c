// Message selection of the message object: the group of an id, its entry in the group's message
// file, the mirrored-world variants, asking the text control for a message, and string mode.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "J2DGraph/J2DTextBox.h"
#include "JKernel/JKRArchive.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRHeap.h"
#include "JMessage/resource.h"
#include "d/d_com_inf_game.h"
#include "d/d_demo.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_class.h"
#include "d/d_msg_data.h"
#include "d/d_msg_object.h"
#include "d/d_stage.h"
#include "f_op/f_op_msg_mng.h"
#include "m_Do/m_Do_dvd_thread.h"
#include "m_Do/m_Do_ext_heap.h"
#include "vesk/content/version.hpp"
#include "vesk/mods/svc/flow.hpp"
#include "vesk/settings/settings.hpp"
#include "zuzuvavi/log.hpp"

namespace d_msg_object_select {
namespace {

const zuzuvavi::Log selectLog("dMsg");

s16 l_groupID = 0;

dMsgObject_c* object() { return static_cast<dMsgObject_c*>(dComIfGp_getMsgObjectClass()); }

// Messages that the mirrored world looks up again, sorted.
const u16 l_mirrorList[] = {807,  808,  1136, 1139, 2119, 2711, 3420, 5080, 5084, 5099, 5106, 5142,
                            5143, 5145, 5302, 5320, 5322, 5402, 5403, 5409, 5424, 5426, 5428, 5430,
                            5434, 5459, 5463, 5464, 5468, 5481, 5487, 5652, 5670, 5672, 5802, 5816,
                            5817, 6111, 6114, 6404, 6425, 6605, 6611, 6614, 6630, 6635, 7048, 7598,
                            8001, 8002, 8065, 9002, 9434, 9435, 10022, 10038, 10041, 10060};

bool in_mirror_list(u32 id) {
  return id <= 0xFFFF && std::binary_search(std::begin(l_mirrorList), std::end(l_mirrorList), static_cast<u16>(id));
}

bool is_custom(u32 id) {
  s16 group = 0;
  return id <= 0xFFFF && vesk::flow::custom_message_group(id, &group);
}

// Copies a text into a span, cut at its capacity less one.
void copy_text(TextSpan span, const char* text) {
  if (span.data() == nullptr || span.size() == 0) {
    return;
  }
  const size_t length = text != nullptr ? strnlen(text, span.size() - 1) : 0;
  if (length != 0) {
    std::memcpy(span.data(), text, length);
  }
  span.data()[length] = '\0';
}

}  // namespace
}  // namespace d_msg_object_select

s16 dMsgObject_getGroupID() { return d_msg_object_select::l_groupID; }

int dMsgObject_c::readMessageGroup(mDoDvdThd_mountXArchive_c** command) {
  if (command != nullptr) {
    *command = nullptr;
  }
  const stage_stag_info_class* info = dComIfGp_getStage().getStagInfo();
  const int number = info != nullptr ? info->mData[40] : 0;
  d_msg_object_select::l_groupID = static_cast<s16>(number == 99 ? 9 : number);
  char path[64];
  const int length = std::snprintf(path, sizeof(path), "/res/%s/bmgres%d.arc", vesk::language::msg_folder(), number);
  if (length < 0 || static_cast<size_t>(length) >= sizeof(path)) {
    d_msg_object_select::selectLog.error("message archive path for archive {} does not fit; not loaded", number);
    return 0;
  }
  mDoDvdThd_mountXArchive_c* mount = mDoDvdThd_mountXArchive_c::create(path, 0, JKRArchive::MOUNT_MEM, nullptr);
  if (command != nullptr) {
    *command = mount;
  }
  return mount != nullptr ? 1 : 0;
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
  vesk::flow::bind_resource(mMsgData, group);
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

s16 dMsgObject_c::getMessageGroup(u32 id) {
  s16 group = 0;
  if (id <= 0xFFFF && vesk::flow::custom_message_group(id, &group)) {
    return group;
  }
  return id < 5001 ? 0 : dMsgObject_getGroupID();
}

u32 dMsgObject_c::getMessageIndex(u32 id) { return dMsgData_c(mMsgData, mMsgDataSize).searchID(id); }

u32 dMsgObject_c::getMessageIndexAlways(u32 id) {
  return dMsgData_c(mCommonMsgData, mCommonMsgDataSize).searchID(id);
}

u32 dMsgObject_c::getMessageIDAlways(u32 index) { return dMsgData_c(mCommonMsgData, mCommonMsgDataSize).getEntryID(index); }

u32 dMsgObject_c::getPlimmMessageIndex(u32 id) {
  id = vesk::mods::item_check_message(id < 5001 ? 0 : dMsgObject_getGroupID(), id);
  if (d_msg_object_select::is_custom(id)) {
    return id;
  }
  const bool mirrored = vesk::getSettings().game.enableMirrorMode.getValue() || g_MsgObject_HIO_c.mTestControl != 0;
  if (!mirrored || !d_msg_object_select::in_mirror_list(id)) {
    return id;
  }
  changeGroupLocal(getMessageGroup(id));
  const dMsgData_c data(mMsgData, mMsgDataSize);
  const u32 index = data.searchID(id);
  if (index == dMsgData_c::kNotFound) {
    return dMsgData_c::kNotFound;
  }
  u32 length = 0;
  const u8* text = reinterpret_cast<const u8*>(data.getText(index, &length));
  if (text == nullptr || length < 9 || text[0] != 0x1A || text[2] != 3 || text[4] != 0) {
    return id;
  }
  const u32 other = (u32(text[5]) << 24) | (u32(text[6]) << 16) | (u32(text[7]) << 8) | text[8];
  return other < data.getEntryNum() ? data.getEntryID(other) : dMsgData_c::kNotFound;
}

void dMsgObject_c::setMessageIndex(u32 id, u32 selectId, bool now) {
  mRequestID = id;
  const u32 shown = getPlimmMessageIndex(id);
  if (!mDemoRequested) {
    mTalkRequested = true;
  }
  mMessageID = shown;
  mSelectMessageID = selectId;
  if (mTalkPartner != nullptr && mTalkPartner != mLastTalkPartner) {
    dComIfGp_event_setTalkPartner(mTalkPartner);
    mLastTalkPartner = mTalkPartner;
  }
  changeGroupLocal(getMessageGroup(shown));
  mPageCount = 0;
  if (mReference != nullptr) {
    mReference->mProcessPage = 0;
  }
  const dMsgData_c data(mMsgData, mMsgDataSize);
  if (d_msg_object_select::is_custom(shown)) {
    const void* entry = nullptr;
    const char* text = nullptr;
    if (vesk::flow::custom_message_for_control(mControl, shown, &entry, &text) && entry != nullptr) {
      dComIfGp_setMesgCameraAttrInfo(static_cast<const u8*>(entry)[15]);
    }
  } else if (const u8* entry = data.getEntry(data.searchID(shown))) {
    dComIfGp_setMesgCameraAttrInfo(entry[15]);
  }
  const char* selectText = nullptr;
  if (selectId != 1000) {
    if (d_msg_object_select::is_custom(selectId)) {
      const void* entry = nullptr;
      if (!vesk::flow::custom_message_for_control(mControl, selectId, &entry, &selectText)) {
        selectText = nullptr;
      }
    } else {
      const u32 index = data.searchID(selectId);
      if (index != dMsgData_c::kNotFound) {
        selectText = data.getText(index, nullptr);
        const void* entryOut = nullptr;
        const char* textOut = nullptr;
        if (selectText != nullptr &&
            vesk::flow::resolve_message_for_control(mControl, mMsgData, static_cast<u16>(index), data.getEntry(index),
                                                    selectText, &entryOut, &textOut) &&
            textOut != nullptr) {
          selectText = textOut;
        }
      }
    }
  }
  if (mReference != nullptr) {
    mReference->mpSelectText = selectText;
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
  if (mTalkPartner != nullptr && mTalkPartner != mLastTalkPartner) {
    dComIfGp_event_setTalkPartner(mTalkPartner);
    mLastTalkPartner = mTalkPartner;
  }
  changeGroupLocal(getMessageGroup(shown));
  mPageCount = 0;
  if (mReference != nullptr) {
    mReference->mProcessPage = 0;
    mReference->mpSelectText = nullptr;
  }
  const dMsgData_c data(mMsgData, mMsgDataSize);
  if (const u8* entry = data.getEntry(data.searchID(shown))) {
    dComIfGp_setMesgCameraAttrInfo(entry[15]);
  }
  if (now && mControl != nullptr) {
    mControl->setMessageID(shown, 0, nullptr);
  }
}

void dMsgObject_c::setDemoMessage(u32 index) {
  dMsgObject_c* o = d_msg_object_select::object();
  if (o == nullptr) {
    return;
  }
  o->mDemoRequested = true;
  o->mCameraCancel = 1;
  fopMsgM_messageSet(o->getMessageIDAlways(index), 1000);
}

bool dMsgObject_c::getString(u32 id, J2DTextBox* box, J2DTextBox* rubyBox, JUTFont* font, COutFont_c* outFont,
                             TextSpan text, TextSpan ruby, TextSpan copy, s16* charCount) {
  dMsgObject_c* o = d_msg_object_select::object();
  if (o == nullptr || o->mReference == nullptr || o->mControl == nullptr) {
    return false;
  }
  jmessage_tReference* reference = o->mReference;
  if (!o->mStringMode && o->mStatus == STATUS_WAIT) {
    o->changeGroupLocal(o->getMessageGroup(id));
    // The message is shown a page at once into the caller's boxes, with their metrics.
    if (o->mSeqProcessor != nullptr) {
      o->mSeqProcessor->setForcedOutputType(1);
    }
    reference->mFont = font;
    if (o->mRenderProcessor != nullptr) {
      o->mRenderProcessor->setOutFont(outFont);
      o->mRenderProcessor->setGlintRecords(nullptr, nullptr);
    }
    for (f32& axis : reference->mSpeakerPos) {
      axis = 0.0f;
    }
    if (box != nullptr) {
      reference->mFontWidth = box->mFontSizeX;
      reference->mFontHeight = box->mFontSizeY;
      reference->mCharSpace = box->mCharSpace;
      reference->mLineSpace = box->mLineSpace;
      reference->mBoxWidth = box->mBounds.f.x - box->mBounds.i.x;
      reference->mBoxHeight = box->mBounds.f.y - box->mBounds.i.y;
    }
    reference->mRubyFontWidth = rubyBox != nullptr ? rubyBox->mFontSizeX : 0.0f;
    reference->mRubyCharSpace = rubyBox != nullptr ? rubyBox->mCharSpace : 0.0f;
    o->mStringMode = true;
    o->mControl->setMessageID(id, 0, nullptr);
    return false;
  }
  const u8 pageState = reference->getPageState();
  if (!o->mStringMode || o->mStatus != STATUS_STRING || (pageState != 7 && pageState != 1)) {
    return false;
  }
  o->mControl->render();
  if (charCount != nullptr) {
    *charCount = reference->mCharCnt;
  }
  d_msg_object_select::copy_text(text, reference->mText);
  d_msg_object_select::copy_text(ruby, reference->mRubyText);
  d_msg_object_select::copy_text(copy, reference->mTextCopy);
  o->mControl->reset();
  reference->resetCharCountBuffer();
  dDemo_c::m_control.setSuspend(dDemo_c::m_control.getSuspend() - 1);
  o->mWaitCount = 0;
  if (o->mEquipBombDirty) {
    o->updateEquipBombInfoLocal();
  }
  o->mStringMode = false;
  reference->setPageState(0);
  o->mStatus = STATUS_WAIT;
  return true;
}

const void* dMsgObject_c::getMsgDtPtr() {
  dMsgObject_c* o = d_msg_object_select::object();
  return o != nullptr ? o->mMsgData : nullptr;
}

u32 dMsgObject_c::getMsgDtSize() {
  dMsgObject_c* o = d_msg_object_select::object();
  return o != nullptr && o->mMsgData != nullptr ? o->mMsgDataSize : 0;
}
