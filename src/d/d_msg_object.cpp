#include "d/d_msg_object.h"

#include <cstring>

#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRHeap.h"
#include "JMessage/resource.h"
#include "Q4AudioLib/Q4SeMgr.h"
#include "d/d_com_inf_game.h"
#include "d/d_demo.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_class.h"
#include "d/d_msg_out_font.h"
#include "d/d_msg_scrn_base.h"
#include "f_op/f_op_msg_mng.h"
#include "f_pc/f_pc_leaf.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"
#include "Morvex/SComponent/c_phase.h"
#include "m_Do/m_Do_ext_heap.h"
#include "vesk/content/version.hpp"

dMsgObject_HIO_c g_MsgObject_HIO_c;

namespace d_msg_object {
namespace {

dMsgObject_c* object() { return static_cast<dMsgObject_c*>(dComIfGp_getMsgObjectClass()); }

// A u16 total kept in two one-byte event registers, high byte first.
u16 read_total(u16 high, u16 low) {
  return static_cast<u16>((dComIfGs_getEventReg(high) << 8) | dComIfGs_getEventReg(low));
}

void write_total(u16 high, u16 low, u16 value) {
  dComIfGs_setEventReg(high, static_cast<u8>(value >> 8));
  dComIfGs_setEventReg(low, static_cast<u8>(value));
}

// Adds a signed amount; a sum that is not above 0 as a signed 16-bit number stores 0.
void add_total(u16 high, u16 low, s16 amount) {
  const s16 sum = static_cast<s16>(read_total(high, low) + amount);
  write_total(high, low, sum > 0 ? static_cast<u16>(sum) : 0);
}

int create_method(void* process) {
  dMsgObject_c* i = static_cast<dMsgObject_c*>(process);
  dComIfGp_setMsgObjectClass(i);
  JKRHeap* previous = nullptr;
  if (JKRExpHeap* heap = dComIfGp_getMsgExpHeap()) {
    previous = mDoExt_setCurrentHeap(heap);
  }
  fopMsgM_setStageLayer(i);
  i->mStatus = 0;
  const int result = i->_create();
  if (previous != nullptr) {
    mDoExt_setCurrentHeap(previous);
  }
  return result;
}

int delete_method(void* process) {
  static_cast<dMsgObject_c*>(process)->_delete();
  return 1;
}

int execute_method(void* process) {
  static_cast<dMsgObject_c*>(process)->_execute();
  return 1;
}

int is_delete_method(void*) { return 1; }

int draw_method(void* process) {
  static_cast<dMsgObject_c*>(process)->_draw();
  return 1;
}

}  // namespace
}  // namespace d_msg_object

s32 dMsgObject_Create(void* process) { return d_msg_object::create_method(process); }
s32 dMsgObject_Delete(void* process) { return d_msg_object::delete_method(process); }
s32 dMsgObject_Execute(void* process) { return d_msg_object::execute_method(process); }
s32 dMsgObject_IsDelete(void* process) { return d_msg_object::is_delete_method(process); }
s32 dMsgObject_Draw(void* process) { return d_msg_object::draw_method(process); }

namespace d_msg_object {
namespace {
leafdraw_method_class l_dMsgObject_Method = {
    {dMsgObject_Create, dMsgObject_Delete, dMsgObject_Execute, dMsgObject_IsDelete},
    dMsgObject_Draw,
};
}  // namespace
}  // namespace d_msg_object

msg_process_profile_definition g_profile_MSG_OBJECT = {
    {-3, 12, 0xFFFD, fpcNm_MSG_OBJECT_e, &g_fpcLf_Method, sizeof(dMsgObject_c), 0, 0, &g_fopMsg_Method},
    770,
    &d_msg_object::l_dMsgObject_Method,
};

int dMsgObject_c::_create() {
  g_MsgObject_HIO_c.mTextBoxScale = vesk::language::is_japanese() ? 1.1f : 1.2f;

  mActor = this;
  mSelectNum = 0;
  mFlowGroupActive = false;
  mScrnDraw = nullptr;
  mOutFont = nullptr;
  mTalkActor = nullptr;
  mLastTalkPartner = nullptr;
  mTalkPartner = nullptr;
  mTalkHeap = nullptr;
  mSavedHeap = nullptr;
  mProcessID = 0xFFFFFFFF;
  mMessageID = 1000;
  mRequestID = 1000;
  mSelectMessageID = 1000;
  mStatusAtStep = 0;
  mLastStatus = 0;
  mFrame = 0.0f;
  mGroup = -1;
  mNowTalkFlowNo = 0;
  mPageCount = 0;
  mInputNumber = 0;
  mFundGoal = 0;
  mTotalPrice = 0;
  mTotalPayment = 0;
  mWaitCount = 0;
  mPortalMessageID = 0;
  mLetterNameID = 0;
  for (int i = 0; i < 3; ++i) {
    mBombItemNo[i] = 0;
    mBombNum[i] = 0;
    mBombBagID[i] = 255;
    mSelectBombBag[i] = 255;
  }
  mSelectBombBagNum = 0;
  mInsectItemNo = 192;
  mSendFlags = 0;
  mDecided = 0;
  mOutputType = 255;
  mCameraCancel = 0;
  mNumberInput = 0;
  mSmellType = 255;
  mSelectCancelPos = 0;
  mSelectResult = 0;
  mSelectState = 0;
  mArrowNum = 0;
  std::memset(mWord, 0, sizeof(mWord));
  std::memset(mSelectWord, 0, sizeof(mSelectWord));
  mSelectWordFlag = 0;
  mOutputTypeRequest = 255;
  mSendBlock = 0;
  mControlReady = false;
  mTalkRequested = false;
  mDemoRequested = false;
  mStringMode = false;
  mTalkIn = false;
  mWaitTag = false;
  mShopPaid = false;
  mKillFlag = false;
  mEquipBombDirty = false;
  mDemoMessage = false;
  mLastTextCount = 0;
  mTextOffsetY = 0.0f;
  mCommonMsgData = dMeter2Info_getMsgResource();
  mCommonMsgDataSize = dMeter2Info_getMsgResourceSize();
  mMsgData = nullptr;
  changeGroupLocal(0);

  mResContainer = new (JKR_HEAP_TOKEN) JMessage::TResourceContainer();
  mControl = dDemo_c::m_mesgControl;
  mReference = new (JKR_HEAP_TOKEN) jmessage_tReference();
  if (mReference != nullptr) {
    mReference->setStatusPtr(&mStatus);
    mReference->setResourceContainer(mResContainer);
    mReference->setObjectPtr(this);
  }
  mSeqProcessor = new (JKR_HEAP_TOKEN) jmessage_tSequenceProcessor(mReference, mControl);
  mRenderProcessor = new (JKR_HEAP_TOKEN) jmessage_tRenderingProcessor(mReference);
  if (mControl != nullptr) {
    mControl->setSequenceProcessor(mSeqProcessor);
    mControl->setRenderingProcessor(mRenderProcessor);
  }
  mParse = mResContainer != nullptr ? new (JKR_HEAP_TOKEN) JMessage::TParse(mResContainer) : nullptr;
  if (mParse != nullptr && mMsgData != nullptr) {
    const void* data = mMsgData;
    mParse->parse_next(&data, mCommonMsgDataSize, 0);
  }
  if (mControl != nullptr) {
    mControl->reset();
  }
  if (mReference != nullptr) {
    mReference->resetCharCountBuffer();
  }
  mStatus = STATUS_WAIT;
  return cPhs_RES_DONE;
}

int dMsgObject_c::_delete() {
  delete_screen(false);
  if (mControl != nullptr) {
    mControl->reset();
    mControl->setSequenceProcessor(nullptr);
    mControl->setRenderingProcessor(nullptr);
  }
  if (mResContainer != nullptr) {
    mResContainer->getResourceContainer().Destroy_all();
  }
  mMsgData = nullptr;
  mCommonMsgData = nullptr;
  jkrDelete(mOutFont);
  mOutFont = nullptr;
  jkrDelete(mParse);
  mParse = nullptr;
  jkrDelete(mSeqProcessor);
  mSeqProcessor = nullptr;
  jkrDelete(mRenderProcessor);
  mRenderProcessor = nullptr;
  jkrDelete(mReference);
  mReference = nullptr;
  jkrDelete(mResContainer);
  mResContainer = nullptr;
  mTalkHeap = nullptr;
  if (dComIfGp_isHeapLockFlag() == 5) {
    dComIfGp_offHeapLockFlag(7);
    dComIfGp_offHeapLockFlag(8);
  }
  dComIfGp_setMsgObjectClass(nullptr);
  return 1;
}

void dMsgObject_c::seStart(u32 id) {
  if (Q4SeMgr* manager = Q4SeMgr::getInstance()) {
    manager->seStart(JAISoundID(id), nullptr, 0, 0, 1.0f, 1.0f, -1.0f, -1.0f, 0);
  }
}

// ---- Status and identity

u16 dMsgObject_c::getStatus() {
  dMsgObject_c* o = d_msg_object::object();
  return o != nullptr ? o->mStatus : 0;
}

void dMsgObject_c::setStatus(u16 status) {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mStatus = status;
  }
}

msg_class* dMsgObject_c::getActor() {
  dMsgObject_c* o = d_msg_object::object();
  return o != nullptr ? o->mActor : nullptr;
}

dMsgScrnBase_c* dMsgObject_c::getScrnDrawPtr() {
  dMsgObject_c* o = d_msg_object::object();
  return o != nullptr ? o->mScrnDraw : nullptr;
}

u32 dMsgObject_c::getMessageID() {
  dMsgObject_c* o = d_msg_object::object();
  return o != nullptr ? o->mMessageID : 0;
}

void dMsgObject_c::setProcessID(u32 id) {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mProcessID = id;
  }
}

// ---- Talk partners, heap and flow number

void dMsgObject_c::setTalkActor(fopAc_ac_c* actor) {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mTalkActor = actor;
  }
}

fopAc_ac_c* dMsgObject_c::getpTalkActor() {
  dMsgObject_c* o = d_msg_object::object();
  return o != nullptr ? o->mTalkActor : nullptr;
}

void dMsgObject_c::setTalkPartner(fopAc_ac_c* actor) {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mTalkPartner = actor;
  }
}

void dMsgObject_c::setTalkHeap(void* heap) {
  dMsgObject_c* o = d_msg_object::object();
  if (o == nullptr) {
    return;
  }
  if (heap == nullptr) {
    o->delete_screen(true);
  }
  o->mTalkHeap = static_cast<JKRExpHeap*>(heap);
}

void* dMsgObject_c::getTalkHeap() {
  dMsgObject_c* o = d_msg_object::object();
  return o != nullptr ? o->mTalkHeap : nullptr;
}

void dMsgObject_c::setNowTalkFlowNo(s16 flowNo) {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mNowTalkFlowNo = flowNo;
  }
}

s16 dMsgObject_c::getNowTalkFlowNo() {
  dMsgObject_c* o = d_msg_object::object();
  return o != nullptr ? o->mNowTalkFlowNo : 0;
}

// ---- Flags and sending

void dMsgObject_c::onKillMessageFlag() {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mKillFlag = true;
  }
}

bool dMsgObject_c::isKillMessageFlag() {
  dMsgObject_c* o = d_msg_object::object();
  return o != nullptr && o->mKillFlag;
}

void dMsgObject_c::setKillMessageFlag() {
  dMsgObject_c* o = d_msg_object::object();
  if (o == nullptr || dComIfGp_event_runCheck()) {
    return;
  }
  if (o->mStatus == STATUS_WAIT) {
    o->mTalkRequested = false;
    o->mDemoRequested = false;
    return;
  }
  if (o->mStatus == STATUS_STRING) {
    o->mStringMode = false;
    dMeter2Info_resetFloatingMessage();
  }
  o->deleteProc();
  if (o->mReference != nullptr) {
    o->mReference->setPageState(0);
  }
}

void dMsgObject_c::onCameraCancelFlag() {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mCameraCancel = 1;
  }
}

void dMsgObject_c::offCameraCancelFlag() {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mCameraCancel = 0;
  }
}

bool dMsgObject_c::isCameraCancelFlag() {
  dMsgObject_c* o = d_msg_object::object();
  return o != nullptr && o->mCameraCancel != 0;
}

void dMsgObject_c::onMsgSendControl() {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mSendFlags |= 1;
  }
}

void dMsgObject_c::offMsgSendControl() {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mSendFlags &= ~1;
    if (o->mReference != nullptr) {
      o->mReference->setPageEndMode(0);
    }
  }
}

bool dMsgObject_c::isMsgSendControl() {
  dMsgObject_c* o = d_msg_object::object();
  return o != nullptr && (o->mSendFlags & 1) != 0;
}

void dMsgObject_c::onMsgSend() {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mSendFlags |= 2;
  }
}

void dMsgObject_c::offMsgSend() {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mSendFlags &= ~2;
  }
}

bool dMsgObject_c::isMsgSend() {
  dMsgObject_c* o = d_msg_object::object();
  return o != nullptr && (o->mSendFlags & 2) != 0;
}

void dMsgObject_c::setShopWaitTimer(u8 timer) {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mSendBlock = timer;
  }
}

// The howling window does not exist yet.
bool dMsgObject_c::isHowlHearingMode() { return false; }

// ---- Choices and words

u8 dMsgObject_c::getSelectCursorPos() {
  dMsgObject_c* o = d_msg_object::object();
  return o != nullptr && o->mReference != nullptr ? o->mReference->getSelectPos() : 0;
}

void dMsgObject_c::setSelectCursorPos(u8 pos) {
  dMsgObject_c* o = d_msg_object::object();
  if (o == nullptr || o->mReference == nullptr) {
    return;
  }
  if (!dComIfGp_isPauseFlag() && pos != 255 && pos != o->mReference->getSelectPos()) {
    seStart(0x63);
  }
  if (o->mReference->mRemeasuring == 0) {
    o->mReference->setSelectPos(pos);
  }
}

void dMsgObject_c::setSelectCancelPos(u8 pos) {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mSelectCancelPos = pos;
  }
}

void dMsgObject_c::setMsgOutputType(u8 type) {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mOutputTypeRequest = type;
  }
}

u8 dMsgObject_c::getMsgOutputType() {
  dMsgObject_c* o = d_msg_object::object();
  return o != nullptr ? o->mOutputTypeRequest : 255;
}

const char* dMsgObject_c::getWord() {
  dMsgObject_c* o = d_msg_object::object();
  return o != nullptr ? o->mWord : "";
}

const char* dMsgObject_c::getSelectWord(int index) {
  dMsgObject_c* o = d_msg_object::object();
  return o != nullptr && index >= 0 && index < 3 ? o->mSelectWord[index] : "";
}

void dMsgObject_c::setSelectWordFlag(u8 flag) {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mSelectWordFlag = flag;
  }
}

u8 dMsgObject_c::getSelectWordFlag() {
  dMsgObject_c* o = d_msg_object::object();
  return o != nullptr ? o->mSelectWordFlag : 0;
}

bool dMsgObject_c::isMouthCheck() {
  dMsgObject_c* o = d_msg_object::object();
  return o != nullptr && o->mSeqProcessor != nullptr && o->mSeqProcessor->isMouthCheck();
}

// ---- Shop and items

void dMsgObject_c::resetSelectBomBag() {
  if (dMsgObject_c* o = d_msg_object::object()) {
    for (u8& bag : o->mSelectBombBag) {
      bag = 255;
    }
    o->mSelectBombBagNum = 0;
  }
}

void dMsgObject_c::addSelectBomBag(u8 bag) {
  dMsgObject_c* o = d_msg_object::object();
  if (o == nullptr || o->mSelectBombBagNum >= 3) {
    return;
  }
  o->mSelectBombBag[o->mSelectBombBagNum] = bag == 255 ? o->mSelectBombBagNum : bag;
  ++o->mSelectBombBagNum;
}

void dMsgObject_c::setEquipBombInfo() {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mEquipBombDirty = true;
  }
}

void dMsgObject_c::updateEquipBombInfoLocal() {
  for (int i = 0; i < 3; ++i) {
    mBombBagID[i] = 255;
    mBombItemNo[i] = 0;
    mBombNum[i] = 0;
  }
  int count = 0;
  const bool bombsOnly = (mNowTalkFlowNo == 365 || mNowTalkFlowNo == 366 || mNowTalkFlowNo == 367) &&
                         dMsgObject_getGroupID() == 2;
  for (u8 bag = 0; bag < 3; ++bag) {
    const u8 item = dComIfGs_getItem(15 + bag, false);
    if (item == 255 || (bombsOnly && item == 80)) {
      continue;
    }
    mBombBagID[count] = bag;
    mBombItemNo[count] = item;
    mBombNum[count] = item == 80 ? 0 : dComIfGs_getBombNum(bag);
    ++count;
  }
  if (count == 1) {
    for (int i = 1; i < 3; ++i) {
      mBombBagID[i] = mBombBagID[0];
      mBombItemNo[i] = mBombItemNo[0];
      mBombNum[i] = mBombNum[0];
    }
  }
  mEquipBombDirty = false;
}

namespace d_msg_object {
namespace {
// The list entry the choice cursor stands on.
int chosen_bag_entry(const dMsgObject_c* o) {
  const u8 cursor = o->mReference != nullptr ? o->mReference->getSelectPos() : 0;
  const int entry = o->mSelectBombBagNum != 0 && cursor < 3 ? o->mSelectBombBag[cursor] : cursor;
  return entry >= 0 && entry < 3 ? entry : 0;
}
}  // namespace
}  // namespace d_msg_object

u8 dMsgObject_c::getSelectBombBagID() {
  dMsgObject_c* o = d_msg_object::object();
  return o != nullptr ? o->mBombBagID[d_msg_object::chosen_bag_entry(o)] : 255;
}

u8 dMsgObject_c::getSelectBombNum() {
  dMsgObject_c* o = d_msg_object::object();
  return o != nullptr ? o->mBombNum[d_msg_object::chosen_bag_entry(o)] : 0;
}

s16 dMsgObject_c::getSelectBombPrice() {
  dMsgObject_c* o = d_msg_object::object();
  if (o == nullptr) {
    return 0;
  }
  const int entry = d_msg_object::chosen_bag_entry(o);
  return static_cast<s16>(getBombBuyPriceLocal(static_cast<u8>(o->mBombItemNo[entry])) * o->mBombNum[entry] / 10);
}

int dMsgObject_c::getBombBuyPriceLocal(u8 item) {
  switch (item) {
    case 112:
      return 15;
    case 113:
    case 114:
      return 30;
    default:
      return 0;
  }
}

void dMsgObject_c::setArrowNum(u8 num) {
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mArrowNum = num;
  }
}

// ---- Totals

u16 dMsgObject_getTotalPrice() { return d_msg_object::read_total(0xFEFF, 0xFDFF); }
void dMsgObject_setTotalPrice(u16 value) { d_msg_object::write_total(0xFEFF, 0xFDFF, value); }
void dMsgObject_addTotalPrice(s16 amount) {
  d_msg_object::add_total(0xFEFF, 0xFDFF, amount);
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mTotalPrice = static_cast<s16>(o->mTotalPrice + amount);
  }
}
u16 dMsgObject_getTotalPayment() { return d_msg_object::read_total(0xFCFF, 0xFBFF); }
void dMsgObject_setTotalPayment(u16 value) { d_msg_object::write_total(0xFCFF, 0xFBFF, value); }
void dMsgObject_addTotalPayment(s16 amount) {
  d_msg_object::add_total(0xFCFF, 0xFBFF, amount);
  if (dMsgObject_c* o = d_msg_object::object()) {
    o->mTotalPayment = static_cast<s16>(o->mTotalPayment + amount);
  }
}
u16 dMsgObject_getFundRaising() { return d_msg_object::read_total(0xF9FF, 0xFAFF); }
void dMsgObject_setFundRaising(u16 value) { d_msg_object::write_total(0xF9FF, 0xFAFF, value); }
void dMsgObject_addFundRaising(s16 amount) { d_msg_object::add_total(0xF9FF, 0xFAFF, amount); }
u16 dMsgObject_getOffering() { return d_msg_object::read_total(0xF7FF, 0xF8FF); }
void dMsgObject_addOffering(s16 amount) { d_msg_object::add_total(0xF7FF, 0xF8FF, amount); }
