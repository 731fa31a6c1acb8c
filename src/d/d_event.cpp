#include "d/d_event.h"

#include <cstdio>
#include <cstring>

#include "JKernel/JKRArchive.h"
#include "d/actor/d_a_player.h"
#include "d/d_com_inf_game.h"
#include "d/d_demo.h"
#include "d/d_event_manager.h"
#include "d/d_msg_object.h"
#include "d/d_resorce.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor_iter.h"
#include "f_op/f_op_actor_mng.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_searcher.h"
#include "m_Do/m_Do_controller_pad.h"
#include "m_Do/m_Do_graphic.h"

namespace d_event {
namespace {

dEvent_manager_c& manager() { return dComIfGp_getEventManager(); }

fopAc_ac_c* actorOf(void* actor) { return static_cast<fopAc_ac_c*>(actor); }

bool isPlayer(const fopAc_ac_c* actor) { return actor != nullptr && actor == dComIfGp_getPlayer(0); }

// Process names that speak with the companion's hints.
bool isHintPartner(const fopAc_ac_c* actor) {
  if (actor == nullptr) {
    return false;
  }
  if (actor->proc_name == fpcNm_DUVUZ_e) {
    return true;
  }
  // The stop and hint tags' setting byte: bits 24 to 31 of their parameters.
  return (actor->proc_name == fpcNm_Tag_Mstop_e || actor->proc_name == fpcNm_Tag_Mhint_e) &&
         ((actor->parameters >> 24) & 0xFF) == 0xFF;
}

bool duvuzShown() {
  const fopAc_ac_c* duvuz = daPy_py_c::m_duvuzActor;
  return duvuz != nullptr && (duvuz->status & 0x2000) != 0;
}

void* cancelAllStaff(void* actor, void*) {
  fopAcM_OffStatus(static_cast<fopAc_ac_c*>(actor), 0x800);
  return nullptr;
}

void closeMessage() { dMsgObject_c::onKillMessageFlag(); }

void clearTmpFlagsForMessage() {
  static constexpr u16 kFlags[] = {0x004, 0x002, 0x001, 0x180, 0x140, 0x508, 0x504, 0x502, 0x501, 0x680};
  for (u16 flag : kFlags) {
    dComIfGs_offTmpBit(flag);
  }
}

void* listOf(dRes_info_c* info, const char* file, u32* size) {
  if (info == nullptr || info->getArchive() == nullptr) {
    return nullptr;
  }
  void* data = info->getArchive()->getResource(file);
  if (data != nullptr) {
    *size = info->getArchive()->getResSize(data);
  }
  return data;
}

void* archiveFile(const char* archive, const char* file, u32* size) {
  void* data = listOf(dComIfG_getObjectResInfo(archive), file, size);
  return data != nullptr ? data : listOf(dComIfG_getStageResInfo(archive), file, size);
}

}  // namespace
}  // namespace d_event

const char* dStage_MapEvent_dt_c::getName(char (&buffer)[8]) const {
  std::memcpy(buffer, mData + 13, 7);
  buffer[7] = '\0';
  return buffer;
}

// ---- Actor records

void dEvt_info_c::setEventName(const char* name) {
  mEventIdx = name != nullptr ? static_cast<s16>(dComIfGp_getEventManager().getEventIdx(name, 255, -1)) : s16(-1);
}

const char* dEvt_info_c::getEventName() const {
  if (mEventIdx == -1) {
    return nullptr;
  }
  const dEvDtEvent_c* event = dComIfGp_getEventManager().getEventData(mEventIdx);
  return event != nullptr ? event->getName() : nullptr;
}

// ---- Partners

u32 dEvt_control_c::getPId(const void* actor) {
  return actor != nullptr ? static_cast<const fopAc_ac_c*>(actor)->id : 0xFFFFFFFF;
}

fopAc_ac_c* dEvt_control_c::convPId(u32 id) {
  if (id == 0xFFFFFFFF) {
    return nullptr;
  }
  return static_cast<fopAc_ac_c*>(fopAcIt_Judge(fpcSch_JudgeByID, &id));
}

// ---- Map events

const dStage_MapEvent_dt_c* dEvt_control_c::searchMapEventData(u8 id) {
  return searchMapEventData(id, dStage_roomControl_c::getStayNo());
}

const dStage_MapEvent_dt_c* dEvt_control_c::searchMapEventData(u8 id, s32 room) {
  if (id == 255) {
    return nullptr;
  }
  auto search = [id](const dStage_dt_c* dt) -> const dStage_MapEvent_dt_c* {
    const dStage_MapEventInfo_c* info = dt != nullptr ? dt->getMapEventInfo() : nullptr;
    if (info == nullptr || info->num() <= 0 || info->entries() == nullptr) {
      return nullptr;
    }
    const auto* records = reinterpret_cast<const dStage_MapEvent_dt_c*>(info->entries());
    for (s32 i = 0; i < info->num(); ++i) {
      if (records[i].getId() == id) {
        return &records[i];
      }
    }
    return nullptr;
  };
  if (const dStage_MapEvent_dt_c* found = search(dStage_roomControl_c::getStatusRoomDt(room))) {
    return found;
  }
  return search(&dComIfGp_getStage());
}

void* dEvt_control_c::getStbDemoData(const char* name, u32* size) {
  u32 ignored = 0;
  u32* out = size != nullptr ? size : &ignored;
  const char* demo = dStage_roomControl_c::getDemoArcName();
  if (demo != nullptr && demo[0] != '\0') {
    return d_event::archiveFile(demo, name, out);
  }
  if (void* data = d_event::archiveFile(dComIfG_getRoomArcName(dStage_roomControl_c::getStayNo()), name, out)) {
    return data;
  }
  return d_event::archiveFile("Stg_00", name, out);
}

void dEvt_control_c::sceneChange(int exitId) {
  dStage_changeScene4Event(exitId, static_cast<s8>(mStayRoomNo), -1, mRoomVisitDone != 0, 0.0f, 0, 0, -1);
}

// ---- Ordering

void dEvt_control_c::remove() {
  for (dEvt_order_c& o : mOrder) {
    o = dEvt_order_c();
  }
  mPt1 = mPt2 = mPtT = mPtI = mPtD = 0xFFFFFFFF;
  mEventFlag = 0;
  mSkipFlag = 0;
  mHindFlag = 0;
  mEventIdx = -1;
  mOrderedEventIdx = 255;
  mOrderCount = 0;
  mFirstOrder = -1;
  mMode = MODE_NONE;
  mEventStatus = STATUS_IDLE;
  mMapToolId = 255;
  mNextMapToolId = 255;
  mTalkXyKind = 0;
  mPreItemNo = 255;
  mGtItm = 255;
  mCullRate = 1.0f;
  mStageEventDt = nullptr;
  mChangeActor = nullptr;
  mSkipProc = nullptr;
  mSkipOwnerId = 0xFFFFFFFF;
  mSkipTimer = 0;
  mSkipParam = 0;
  mSkipFade = 0;
  std::memset(mSkipEventName, 0, sizeof(mSkipEventName));
  mCompulsory = 0;
  mRoomVisitDone = 0;
  mStayRoomNo = -1;
}

int dEvt_control_c::order(u16 type, u16 priority, u16 flag, u16 hindFlag, void* actor1, void* actor2, s16 eventIdx,
                          u8 mapToolId) {
  if (mapToolId != 255 && !(flag & 0x400)) {
    const dStage_MapEvent_dt_c* record = searchMapEventData(mapToolId);
    if (record != nullptr && record->getSwitch() != 255 &&
        dComIfGs_isSwitch(record->getSwitch(), dStage_roomControl_c::getStayNo())) {
      return 0;
    }
  }
  if (mOrderCount >= ORDER_MAX) {
    return 0;
  }
  const int slot = mOrderCount;
  dEvt_order_c& o = mOrder[slot];
  o.mEventType = type;
  o.mFlag = flag;
  o.mHindFlag = hindFlag;
  o.mActor1 = d_event::actorOf(actor1);
  o.mActor2 = d_event::actorOf(actor2);
  o.mEventIdx = eventIdx;
  o.mPriority = priority == 0 ? 1 : priority;
  o.mNextOrder = -1;
  o.mMapToolId = mapToolId;
  if (slot == 0) {
    mFirstOrder = 0;
  } else if (o.mPriority < mOrder[mFirstOrder].mPriority) {
    o.mNextOrder = mFirstOrder;
    mFirstOrder = static_cast<s8>(slot);
  } else {
    int at = mFirstOrder;
    for (int guard = 0; guard < ORDER_MAX; ++guard) {
      const int next = mOrder[at].mNextOrder;
      if (next == -1 || mOrder[next].mPriority > o.mPriority) {
        break;
      }
      at = next;
    }
    o.mNextOrder = mOrder[at].mNextOrder;
    mOrder[at].mNextOrder = static_cast<s8>(slot);
  }
  ++mOrderCount;
  return 1;
}

int dEvt_control_c::orderOld(u16 type, u16 priority, u16 flag, u16 hindFlag, void* actor1, void* actor2,
                             const void* name) {
  const s16 index = static_cast<s16>(
      d_event::manager().getEventIdx(d_event::actorOf(actor1), static_cast<const char*>(name), 255));
  return order(type, priority, flag, hindFlag, actor1, actor2, index, 255);
}

int dEvt_control_c::compulsory(void* actor, const char* name, u16 hindFlag) {
  if ((mEventStatus != STATUS_IDLE && mEventStatus != STATUS_END) || mCompulsory) {
    return 0;
  }
  mCompulsory = 1;
  return orderOld(dEvt_order_c::TYPE_COMPULSORY, 2, 0, hindFlag, actor, nullptr, name);
}

// ---- Acceptance

void dEvt_control_c::setParam(dEvt_order_c* o) {
  setPt1(o->mActor1);
  setPt2(o->mActor2);
  mEventIdx = o->mEventIdx;
  mHindFlag = o->mHindFlag;
  fopAc_ac_c* other = d_event::isPlayer(o->mActor1) ? o->mActor2 : o->mActor1;
  setPtT(other);
  setPtI(other);
  mMapToolId = o->mMapToolId;
  mNextMapToolId = 255;
  mStageEventDt = searchMapEventData(o->mMapToolId);
  if (mStageEventDt != nullptr) {
    if (mStageEventDt->getSwitch() != 255) {
      dComIfGs_onSwitch(mStageEventDt->getSwitch(), dStage_roomControl_c::getStayNo());
    }
    if (o->mFlag & 0x300) {
      mNextMapToolId = mStageEventDt->getNextId();
    }
  }
  if (!(o->mFlag & 0x200)) {
    mOrderedEventIdx = o->mEventIdx;
  }
  mCullRate = 1.0f;
  mEventFlag = 0;
}

bool dEvt_control_c::commonCheck(dEvt_order_c* o, u16 condition, u16 command) {
  fopAc_ac_c* a1 = o->mActor1;
  fopAc_ac_c* a2 = o->mActor2;
  if (a1 == nullptr || a2 == nullptr || !a1->event.chkCondition(condition) || !a2->event.chkCondition(condition)) {
    return false;
  }
  a1->event.setCommand(command);
  a2->event.setCommand(command);
  setParam(o);
  return true;
}

bool dEvt_control_c::talkCheck(dEvt_order_c* o) {
  const char* name = "DEFAULT_TALK";
  if (d_event::isHintPartner(o->mActor2)) {
    const daPy_py_c* player = static_cast<const daPy_py_c*>(dComIfGp_getPlayer(0));
    if (!(player != nullptr && player->checkWolf() && !d_event::duvuzShown())) {
      name = "MHINT_TALK";
    }
  }
  if (!commonCheck(o, dEvt_info_c::COND_TALK, dEvt_info_c::CMD_TALK)) {
    return false;
  }
  mMode = MODE_TALK;
  if (mEventIdx == -1) {
    const s16 own = o->mActor2->event.getEventId();
    mEventIdx = own != -1 ? own : static_cast<s16>(d_event::manager().getEventIdx(name, 255, -1));
  }
  d_event::manager().order(mEventIdx);
  return true;
}

bool dEvt_control_c::talkXyCheck(dEvt_order_c* o) {
  static constexpr struct {
    u16 type;
    u8 kind;
    u8 slot;
  } kButtons[] = {{dEvt_order_c::TYPE_SHOWITEM_X, 1, 0}, {dEvt_order_c::TYPE_SHOWITEM_Y, 2, 1},
                  {dEvt_order_c::TYPE_SHOWITEM_Z, 4, 3}};
  int button = -1;
  for (int i = 0; i < 3; ++i) {
    if (kButtons[i].type == o->mEventType) {
      button = i;
    }
  }
  if (button == -1) {
    mTalkXyKind = 0;
    return false;
  }
  const u8 item = dComIfGp_getSelectItemRaw(kButtons[button].slot);
  if (item == 255 || o->mActor2 == nullptr || !o->mActor2->event.chkCondition(dEvt_info_c::COND_TALK_XY)) {
    return false;
  }
  if (!commonCheck(o, dEvt_info_c::COND_TALK, dEvt_info_c::CMD_TALK)) {
    return false;
  }
  mTalkXyKind = kButtons[button].kind;
  mMode = MODE_TALK;
  mPreItemNo = item;
  mEventIdx = static_cast<s16>(d_event::manager().getEventIdx("DEFAULT_TALK_XY", 255, -1));
  d_event::manager().order(mEventIdx);
  return true;
}

bool dEvt_control_c::catchCheck(dEvt_order_c* o) {
  fopAc_ac_c* a1 = o->mActor1;
  fopAc_ac_c* a2 = o->mActor2;
  if (a1 == nullptr || (a2 != nullptr && !a2->event.chkCondition(dEvt_info_c::COND_CATCH))) {
    return false;
  }
  a1->event.setCommand(dEvt_info_c::CMD_CATCH);
  if (a2 != nullptr) {
    a2->event.setCommand(dEvt_info_c::CMD_CATCH);
  }
  setParam(o);
  mPreItemNo = mGtItm;
  mMode = MODE_DEMO;
  if (mEventIdx != -1) {
    d_event::manager().order(mEventIdx);
  }
  return true;
}

void dEvt_control_c::afterFlagProc(dEvt_order_c* o) {
  if (o->mFlag & 0x2) {
    d_event::manager().issueStaff("ALL");
  }
}

bool dEvt_control_c::beforeFlagProc(dEvt_order_c* o) {
  return !(o->mFlag & 0x4) || (o->mActor2 != nullptr && o->mActor2->event.chkCondition(dEvt_info_c::COND_TALK));
}

bool dEvt_control_c::demoCheck(dEvt_order_c* o) {
  fopAc_ac_c* a1 = o->mActor1;
  fopAc_ac_c* a2 = o->mActor2;
  if (a2 == nullptr) {
    return false;
  }
  if (!(o->mFlag & 0x10)) {
    if ((a1 != nullptr && !a1->event.chkCondition(dEvt_info_c::COND_DEMO)) ||
        !a2->event.chkCondition(dEvt_info_c::COND_DEMO)) {
      return false;
    }
  }
  if (!beforeFlagProc(o)) {
    return false;
  }
  d_event::manager().setObjectArchive(a1 != nullptr ? a1->event.getArchiveName() : nullptr);
  if (!d_event::manager().order(o->mEventIdx)) {
    return false;
  }
  if (a1 != nullptr) {
    a1->event.setCommand(dEvt_info_c::CMD_DEMO);
  }
  a2->event.setCommand(dEvt_info_c::CMD_DEMO);
  mMode = MODE_DEMO;
  setParam(o);
  afterFlagProc(o);
  return true;
}

bool dEvt_control_c::potentialCheck(dEvt_order_c* o) {
  if (!beforeFlagProc(o) || o->mActor1 == nullptr) {
    return false;
  }
  o->mActor1->event.setCommand(dEvt_info_c::CMD_DEMO);
  mMode = MODE_DEMO;
  setParam(o);
  afterFlagProc(o);
  return true;
}

bool dEvt_control_c::doorCheck(dEvt_order_c* o) {
  if (!commonCheck(o, dEvt_info_c::COND_DOOR, dEvt_info_c::CMD_DOOR)) {
    return false;
  }
  mMode = MODE_DEMO;
  fopAc_ac_c* a2 = o->mActor2;
  if (a2 != nullptr) {
    d_event::manager().setObjectArchive(a2->event.getArchiveName());
    if (mEventIdx == -1) {
      mEventIdx = a2->event.getEventId();
    }
  }
  if (mEventIdx == -1 || !d_event::manager().order(mEventIdx)) {
    mEventIdx = -1;
    reset();
  }
  mEventFlag |= o->mEventType == dEvt_order_c::TYPE_TREASURE ? FLAG_TREASURE : FLAG_DOOR;
  return true;
}

bool dEvt_control_c::itemCheck(dEvt_order_c* o) {
  if (!commonCheck(o, dEvt_info_c::COND_ITEM, dEvt_info_c::CMD_ITEM)) {
    return false;
  }
  mMode = MODE_DEMO;
  mEventIdx = static_cast<s16>(d_event::manager().getEventIdx("DEFAULT_GETITEM", 255, -1));
  d_event::manager().order(mEventIdx);
  return true;
}

int dEvt_control_c::entry() {
  const int count = mOrderCount;
  mOrderCount = 0;
  if (count == 0) {
    return 0;
  }
  int at = mFirstOrder;
  for (int guard = 0; guard < count && at >= 0 && at < ORDER_MAX; ++guard) {
    dEvt_order_c* o = &mOrder[at];
    at = o->mNextOrder;
    if (o->mEventType != dEvt_order_c::TYPE_COMPULSORY && dComIfGs_getLife() == 0) {
      continue;
    }
    bool accepted = false;
    switch (o->mEventType) {
      case dEvt_order_c::TYPE_TALK:
        accepted = talkCheck(o);
        break;
      case dEvt_order_c::TYPE_DOOR:
      case dEvt_order_c::TYPE_TREASURE:
        accepted = doorCheck(o);
        break;
      case dEvt_order_c::TYPE_DEMO:
        accepted = demoCheck(o);
        break;
      case dEvt_order_c::TYPE_COMPULSORY:
        mMode = MODE_COMPULSORY;
        setParam(o);
        accepted = true;
        break;
      case dEvt_order_c::TYPE_POTENTIAL:
        accepted = potentialCheck(o);
        break;
      case dEvt_order_c::TYPE_ITEM:
        accepted = itemCheck(o);
        break;
      case dEvt_order_c::TYPE_SHOWITEM_X:
      case dEvt_order_c::TYPE_SHOWITEM_Y:
      case dEvt_order_c::TYPE_SHOWITEM_Z:
        accepted = talkXyCheck(o);
        break;
      case dEvt_order_c::TYPE_CATCH:
        accepted = catchCheck(o);
        break;
      default:
        break;
    }
    if (accepted) {
      return 1;
    }
  }
  return 0;
}

// ---- Ending

bool dEvt_control_c::talkEnd() {
  if (fopAc_ac_c* a = getPt1()) {
    a->event.setCommand(dEvt_info_c::CMD_NONE);
  }
  if (fopAc_ac_c* a = getPt2()) {
    a->event.setCommand(dEvt_info_c::CMD_NONE);
  }
  fopAc_ac_c* item = getPtI();
  d_event::manager().endProc(mEventIdx, 1);
  mEventIdx = -1;
  if (item != nullptr && item->proc_name == fpcNm_ITEM_e) {
    fopAcM_delete(item);
  }
  return true;
}

bool dEvt_control_c::demoEnd() {
  if (fopAc_ac_c* a = getPt1()) {
    a->event.setCommand(dEvt_info_c::CMD_NONE);
  }
  if (fopAc_ac_c* a = getPt2()) {
    a->event.setCommand(dEvt_info_c::CMD_NONE);
  }
  d_event::manager().endProc(mEventIdx, 1);
  mEventIdx = -1;
  return true;
}

bool dEvt_control_c::endProc() {
  if (mMode == MODE_DEMO) {
    demoEnd();
  } else if (mMode == MODE_TALK) {
    talkEnd();
  }
  mMode = MODE_NONE;
  mStageEventDt = nullptr;
  mMapToolId = 255;
  mNextMapToolId = 255;
  mTalkXyKind = 0;
  mOrderedEventIdx = 255;
  mPreItemNo = 255;
  d_event::manager().mException.mStartDemo = -2;
  return true;
}

void dEvt_control_c::reset() {
  if (mNextMapToolId != 255) {
    fopAc_ac_c* a1 = getPt1();
    const s16 index = static_cast<s16>(d_event::manager().getEventIdx(a1, mNextMapToolId));
    order(dEvt_order_c::TYPE_DEMO, 3, 0x201, mHindFlag, a1, getPt2(), index, mNextMapToolId);
    mChangeActor = a1;
  }
  mEventFlag |= FLAG_RESET;
}

void dEvt_control_c::reset(void* actor) {
  if (mNextMapToolId != 255) {
    const s16 index = static_cast<s16>(d_event::manager().getEventIdx(d_event::actorOf(actor), mNextMapToolId));
    order(dEvt_order_c::TYPE_DEMO, 3, 0x201, mHindFlag, actor, getPt2(), index, mNextMapToolId);
  }
  mChangeActor = d_event::actorOf(actor);
  mEventFlag |= FLAG_RESET;
}

bool dEvt_control_c::change() {
  if (mChangeActor == nullptr || mOrderCount == 0) {
    return false;
  }
  for (int i = 0; i < mOrderCount; ++i) {
    dEvt_order_c& o = mOrder[i];
    if ((o.mFlag & 0xE00) && o.mActor1 == mChangeActor) {
      mOrder[0] = o;
      mOrder[0].mNextOrder = -1;
      mFirstOrder = 0;
      mOrderCount = 1;
      fopAcIt_Judge(d_event::cancelAllStaff, nullptr);
      d_event::manager().mCameraPlay = 0;
      mEventFlag |= FLAG_END;
      mEventStatus = STATUS_IDLE;
      if (mSkipFlag & SKIP_JUMP) {
        mSkipFlag = static_cast<u16>((mSkipFlag & ~SKIP_JUMP) | SKIP_DONE);
      }
      return true;
    }
  }
  return false;
}

// ---- Skip

void dEvt_control_c::setSkipProc(void* owner, dEvt_SkipFunc proc, int param) {
  mSkipOwnerId = getPId(owner);
  mSkipProc = proc;
  mSkipParam = param;
}

void dEvt_control_c::setSkipZev(void* owner, const char* name) {
  setSkipProc(owner, dEv_defaultSkipZev, 1);
  std::snprintf(mSkipEventName, sizeof(mSkipEventName), "%s", name != nullptr ? name : "");
}

void dEvt_control_c::clearSkipSystem() {
  mSkipProc = nullptr;
  mSkipOwnerId = 0xFFFFFFFF;
  mSkipTimer = 0;
  mSkipParam = 0;
  std::memset(mSkipEventName, 0, sizeof(mSkipEventName));
}

void dEvt_control_c::skipper() {
  mSkipFlag &= static_cast<u16>(~SKIP_RAN);
  if (mEventStatus != STATUS_RUN) {
    return;
  }
  auto run = [this]() {
    d_event::closeMessage();
    void* owner = convPId(mSkipOwnerId);
    if (owner == nullptr) {
      owner = dComIfGp_getPlayer(0);
    }
    dEvt_SkipFunc proc = mSkipProc;
    mSkipFlag |= SKIP_RAN;
    const int result = proc(owner, mSkipParam);
    if (result != 0) {
      mSkipProc = nullptr;
      mSkipFlag |= result == 2 ? SKIP_JUMP : SKIP_DONE;
    }
  };
  if (mDoCPd_c::getTrig(0) & 0x1000) {
    if (mSkipTimer > 0) {
      mSkipTimer = -1;
      if (mSkipProc != nullptr && mSkipFade) {
        mDoGph_gInf_c::fadeOut(0.1f);
      }
    } else if (mSkipTimer == 0) {
      mSkipTimer = 1;
    }
  }
  if (mSkipTimer > 0) {
    if (++mSkipTimer > 46) {
      mSkipTimer = 0;
    }
  } else if (mSkipTimer < 0) {
    if (mSkipProc != nullptr && mSkipFade) {
      if (mSkipTimer < -20) {
        mSkipTimer = 0;
        run();
      } else {
        --mSkipTimer;
      }
    } else {
      mSkipTimer = 0;
      if (mSkipProc != nullptr) {
        run();
      }
    }
  }
}

int dEv_defaultSkipProc(void* actor, int) {
  dComIfGp_getEvent().reset(actor);
  return 1;
}

namespace d_event {
namespace {
// Jumps to the event named by the skip parameter; 2 when it was ordered.
int skipJump(void* actor, int param) {
  dEvt_control_c& ev = dComIfGp_getEvent();
  char name[32];
  if (param == 1) {
    std::snprintf(name, sizeof(name), "%s", ev.getSkipEventName());
  } else if (param == 0) {
    char recordName[8] = "";
    if (ev.getStageEventDt() != nullptr) {
      ev.getStageEventDt()->getName(recordName);
    }
    std::snprintf(name, 28, "%s$0", recordName);
  } else {
    ev.reset(actor);
    return 1;
  }
  const s16 index = static_cast<s16>(manager().getEventIdx(actorOf(actor), name, 255));
  ev.reset(actor);
  if (index == -1) {
    return 1;
  }
  fopAcM_orderOtherEventId(actorOf(actor), index, ev.mMapToolId, 0xFFFF, 3, 0x400);
  return 2;
}
}  // namespace
}  // namespace d_event

int dEv_defaultSkipZev(void* actor, int param) { return d_event::skipJump(actor, param); }

int dEv_defaultSkipStb(void* actor, int param) {
  const int result = d_event::skipJump(actor, param);
  const dStage_MapEvent_dt_c* record = dComIfGp_getEvent().getStageEventDt();
  if (result == 2 || record == nullptr || (record->getExit() == 255 && record->getSkipExit() == 255)) {
    dDemo_c::end();
  }
  return result;
}

int dEv_noFinishSkipProc(void*, int) {
  dComIfGp_getEvent().offSkipFade();
  return 0;
}

// ---- The step

int dEvt_control_c::Step() {
  skipper();
  if (mEventFlag & FLAG_RESET) {
    if (mEventStatus == STATUS_RUN) {
      mEventStatus = STATUS_FINISH;
      dMsgObject_c::endFlowGroup();
    }
    if (dEvDtEvent_c* event = d_event::manager().getEventData(mEventIdx)) {
      event->forceFinish();
    }
    mEventFlag &= static_cast<u16>(~FLAG_RESET);
  }
  if (mEventStatus != STATUS_IDLE) {
    d_event::manager().Sequencer();
    mEventFlag &= static_cast<u16>(~(FLAG_START | FLAG_END));
  }
  switch (mEventStatus) {
    case STATUS_IDLE:
      mEventFlag = 0;
      break;
    case STATUS_FINISH: {
      const bool skipped = (mSkipFlag & SKIP_DONE) || mSkipTimer < 0;
      if (!dComIfGp_isEnableNextStage()) {
        if (skipped) {
          if (mSkipFade) {
            mDoGph_gInf_c::fadeOut(-0.05f);
          }
          mSkipFlag &= static_cast<u16>(~SKIP_DONE);
          d_event::clearTmpFlagsForMessage();
        }
        endProc();
        if (!(mSkipFlag & (SKIP_JUMP | SKIP_DONE))) {
          mSkipFade = 0;
          d_event::manager().setObjectArchive(nullptr);
        }
        mEventStatus = STATUS_END;
      } else if (skipped) {
        d_event::clearTmpFlagsForMessage();
      }
      break;
    }
    case STATUS_END:
      fopAcIt_Judge(d_event::cancelAllStaff, nullptr);
      d_event::manager().mCameraPlay = 0;
      mEventFlag = FLAG_END;
      mEventStatus = STATUS_IDLE;
      break;
    default:
      break;
  }
  change();
  mCompulsory = 0;
  const s32 room = dStage_roomControl_c::getStayNo();
  if (room != mStayRoomNo) {
    mRoomVisitDone = 0;
    mStayRoomNo = room;
  }
  if (mEventStatus == STATUS_IDLE && entry()) {
    d_event::closeMessage();
    mEventFlag |= FLAG_START;
    dComIfGp_getPlay().mVibration.StopQuake(31);
    mEventStatus = STATUS_RUN;
    clearSkipSystem();
  }
  mOrderCount = 0;
  mChangeActor = nullptr;
  if (mEventStatus == STATUS_RUN) {
    d_event::manager().Experts();
    return 1;
  }
  if (!mRoomVisitDone) {
    char name[8] = {};
    std::strncpy(name, dComIfGp_getStartStageName(), 7);
    dComIfGp_setLastPlayStageName(name);
    mRoomVisitDone = 1;
  }
  return 0;
}

// ---- Move approval

int dEvt_control_c::moveApproval(const void* actorPtr) {
  const fopAc_ac_c* actor = static_cast<const fopAc_ac_c*>(actorPtr);
  if (fopAcM_CheckStatus(actor, 0x20000)) {
    return 2;
  }
  if (mEventStatus == STATUS_IDLE) {
    return 1;
  }
  const u32 id = actor->id;
  const bool partner = id == mPt1 || id == mPt2;
  if (mMode == MODE_COMPULSORY && id == mPt1) {
    return 2;
  }
  if (mMode == MODE_DEMO && (partner || actor->demo_actor_id != 0)) {
    return 2;
  }
  if (mMode == MODE_TALK && partner) {
    return 2;
  }
  if (fopAcM_CheckStatus(actor, 0x8000)) {
    return 2;
  }
  if (fopAcM_CheckStatus(actor, 0x800)) {
    return 1;
  }
  if (dComIfGp_checkPlayerStatus0(0, 0x20000000) || dComIfGp_checkPlayerStatus1(0, 0x4002000)) {
    return 0;
  }
  const bool demoRunning = dDemo_c::getMode() == dDemo_c::MODE_RUN;
  if (mMode == MODE_TALK) {
    if (fopAcM_CheckStatus(actor, 0x40) || demoRunning) {
      return 1;
    }
  } else if (demoRunning) {
    return 1;
  }
  if ((mMode == MODE_TALK || mMode == MODE_COMPULSORY) && fopAcM_CheckStatus(actor, 0x4000000)) {
    return 0;
  }
  return fopAcM_CheckStatus(actor, 0x4000 | 0x2000) ? 1 : 0;
}
