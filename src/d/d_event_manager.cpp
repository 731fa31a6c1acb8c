#include "d/d_event_manager.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "JKernel/JKRArchive.h"
#include "Q4AudioLib/Q4SeMgr.h"
#include "d/d_camera.h"
#include "d/actor/d_a_player.h"
#include "d/d_com_inf_game.h"
#include "d/d_event.h"
#include "d/d_resorce.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor_iter.h"
#include "f_op/f_op_actor_mng.h"
#include "f_pc/f_pc_name.h"
#include "vesk/mods/svc/items.hpp"

namespace d_event_manager {
namespace {

dEvt_control_c& control() { return dComIfGp_getEvent(); }

void seStart(u32 id) {
  if (Q4SeMgr* se = Q4SeMgr::getInstance()) {
    se->seStart(JAISoundID(id), nullptr, 0, 0, 1.0f, 1.0f, -1.0f, -1.0f, 0);
  }
}

// An archive's "event_list.dat" and its size; null when the archive or the file is missing.
void* findList(dRes_info_c* info, u32* size) {
  if (info == nullptr || info->getArchive() == nullptr) {
    return nullptr;
  }
  void* data = info->getArchive()->getResource("event_list.dat");
  if (data != nullptr && size != nullptr) {
    *size = info->getArchive()->getResSize(data);
  }
  return data;
}

void* objectList(const char* archive, u32* size) {
  return archive != nullptr ? findList(dComIfG_getObjectResInfo(archive), size) : nullptr;
}

void* stageList(const char* archive, u32* size) {
  void* data = findList(dComIfG_getStageResInfo(archive), size);
  return data != nullptr ? data : objectList(archive, size);
}

s32 actorRoom(fopAc_ac_c* actor) { return actor != nullptr ? fopAcM_GetRoomNo(actor) : dStage_roomControl_c::getStayNo(); }

// The event name a map event record stands for: the record's name, the map-tool name, or null.
const char* recordName(const dStage_MapEvent_dt_c* record, u8 id, char (&buffer)[17]) {
  switch (record->getType()) {
    case 1:
    case 2: {
      char name[8];
      record->getName(name);
      std::snprintf(buffer, sizeof(buffer), "%s", name);
      return buffer;
    }
    case 0:
      std::snprintf(buffer, sizeof(buffer), "MapToolCamera%d", id);
      return buffer;
    default:
      return nullptr;
  }
}

// The number after a staff name's colon (0 when it is not all digits), -1 without a colon; `base` gets the
// name before it, at most 19 characters.
int splitStaffName(const char* name, char (&base)[20]) {
  size_t n = strnlen(name, 19);
  std::memcpy(base, name, n);
  base[n] = '\0';
  const char* colon = static_cast<const char*>(std::memchr(base, ':', n));
  if (colon == nullptr) {
    return -1;
  }
  base[colon - base] = '\0';
  int number = 0;
  for (const char* p = colon + 1; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') {
      return 0;
    }
    number = number * 10 + (*p - '0');
    if (number > 0xFFFF) {
      return 0;
    }
  }
  return number;
}

bool staffReady() { return control().mMode != dEvt_control_c::MODE_NONE; }

u32 s_cutName = 0;

void* setActorStatus(void* actor, void* bits) {
  fopAcM_OnStatus(static_cast<fopAc_ac_c*>(actor), *static_cast<u32*>(bits));
  return nullptr;
}
void* clearActorStatus(void* actor, void* bits) {
  fopAcM_OffStatus(static_cast<fopAc_ac_c*>(actor), *static_cast<u32*>(bits));
  return nullptr;
}

struct NearSearch {
  s16 procname;
  cXyz pos;
};
void* judgeNearDoor(void* process, void* user) {
  fopAc_ac_c* actor = static_cast<fopAc_ac_c*>(process);
  const NearSearch* search = static_cast<const NearSearch*>(user);
  if (actor->proc_name != search->procname) {
    return nullptr;
  }
  const cXyz& p = actor->current.pos;
  return std::fabs(p.x - search->pos.x) < 10.0f && std::fabs(p.y - search->pos.y) < 10.0f &&
                 std::fabs(p.z - search->pos.z) < 10.0f
             ? actor
             : nullptr;
}

constexpr const char* kStartNames[] = {"NORMAL_COMEBACK",  "DEFAULT_START",     "SHUTTER_START",
                                       "SHUTTER_START_STOP", "BS_SHUTTER_START", "BS_SHUTTER_START_B",
                                       "KNOB_START",       "KNOB_START_B",      "FMASTER_START",
                                       "FALL_START",       "CRAWLOUT_START",    "BOSSWARP_START",
                                       "PORTALWARP_START", "PORTALWARP_START_B"};

}  // namespace
}  // namespace d_event_manager

// ---- Start demo

int dEvent_exception_c::setStartDemo(int number) {
  const dStage_MapEvent_dt_c* record = dEvt_control_c::searchMapEventData(static_cast<u8>(number));
  if (number >= 0 && number < 255 && record != nullptr && record->getSwitch() != 255 &&
      dComIfGs_isSwitch(record->getSwitch(), dStage_roomControl_c::getStayNo())) {
    return 255;
  }
  mStartDemo = number;
  return number;
}

const char* dEvent_exception_c::getEventName() const {
  if (mStartDemo == -1) {
    return "(!NO REGIST!)";
  }
  if (mStartDemo >= 201 && mStartDemo <= 214) {
    int n = mStartDemo;
    if (n == 213 && dComIfGp_SelectWarpPt_get() == 3) {
      n = 214;
    }
    return d_event_manager::kStartNames[n - 201];
  }
  const dStage_dt_c* room = dStage_roomControl_c::getStatusRoomDt(dStage_roomControl_c::getStayNo());
  const dStage_MapEventInfo_c* info = room != nullptr ? room->getMapEventInfo() : nullptr;
  if (info == nullptr) {
    return "(!NO INFO!)";
  }
  if (mStartDemo < 0 || mStartDemo >= info->num()) {
    return "(!BAD NUMBER!)";
  }
  const auto* record = reinterpret_cast<const dStage_MapEvent_dt_c*>(info->entries()) + mStartDemo;
  switch (record->getType()) {
    case 1:
    case 2: {
      static char name[8];
      return record->getName(name);
    }
    case 0:
      return "(MAP TOOL CAMERA)";
    default:
      return "(!BAD DATA!)";
  }
}

// ---- The manager

dEvent_manager_c::dEvent_manager_c() : mGoal(0.0f, 0.0f, 0.0f) { mException.init(); }

void dEvent_manager_c::setData(int slot, void* file, u32 size, int room) {
  if (slot < 0 || slot >= SLOT_NUM) {
    return;
  }
  if (file == nullptr) {
    mBase[slot].init();
  } else {
    mBase[slot].init(file, size, room);
  }
}

void dEvent_manager_c::create() {
  mCameraPlay = 0;
  mException.init();
  mFlag.init();
  mEventIdx = -1;
  mRoomNo = -1;
  mCurrentSlot = 0;
  mCountdown = 0;
  mDemoInit = 0;
  for (int slot : {int(SLOT_OBJECT), 4, 5, 6, 7, 8, 9, int(SLOT_DEMO)}) {
    mBase[slot].init();
  }
  u32 size = 0;
  void* stage = d_event_manager::stageList("Stg_00", &size);
  setData(SLOT_STAGE, stage, size);
  size = 0;
  void* common = d_event_manager::objectList("Event", &size);
  setData(SLOT_COMMON, common, size);
}

void dEvent_manager_c::remove() {
  for (dEvDtBase_c& base : mBase) {
    base.init();
  }
  mCameraPlay = 0;
  mException.init();
  mFlag.init();
}

bool dEvent_manager_c::setObjectArchive(const char* archive) {
  if (archive == nullptr) {
    mBase[SLOT_OBJECT].init();
    return false;
  }
  u32 size = 0;
  void* data = d_event_manager::objectList(archive, &size);
  if (data == nullptr) {
    mBase[SLOT_OBJECT].init();
    return false;
  }
  if (std::strcmp(archive, "Prayer") == 0 && size >= 0x92C) {
    // The reward of the prayer: the item and its give tag, in the file's current byte order.
    // The item is the low byte of the integer at 0x924.
    u8* bytes = static_cast<u8*>(data);
    const u8 item = vesk::mods::item_check("prayer_reward", 0x21);
    const u32 tag = vesk::mods::item_give_tag("prayer_reward");
    if (bytes[0x38] == 0) {
      bytes[0x927] = item;
      dEvDt_be::put32(bytes + 0x928, tag);
    } else {
      u32 value;
      std::memcpy(&value, bytes + 0x924, sizeof(value));
      value = (value & ~0xFFu) | item;
      std::memcpy(bytes + 0x924, &value, sizeof(value));
      std::memcpy(bytes + 0x928, &tag, sizeof(tag));
    }
  }
  mBase[SLOT_OBJECT].init(data, size, -1);
  return true;
}

void dEvent_manager_c::demoInit() {
  if (mDemoInit) {
    return;
  }
  mDemoInit = 1;
  const char* name = dStage_roomControl_c::getDemoArcName();
  if (name == nullptr || name[0] == '\0') {
    return;
  }
  u32 size = 0;
  void* data = d_event_manager::objectList(name, &size);
  setData(SLOT_DEMO, data, size);
}

void dEvent_manager_c::roomInit(int room) {
  if (room == -1) {
    room = dStage_roomControl_c::getStayNo();
  }
  int slot = -1;
  for (int i = SLOT_ROOM_FIRST; i <= SLOT_ROOM_LAST; ++i) {
    if (mBase[i].isValid() && mBase[i].getRoomNo() == room) {
      slot = i;
    }
  }
  if (slot == -1) {
    for (int i = SLOT_ROOM_FIRST; i <= SLOT_ROOM_LAST; ++i) {
      if (!mBase[i].isValid()) {
        slot = i;
      }
    }
  }
  mRoomNo = room;
  if (slot == -1) {
    return;
  }
  u32 size = 0;
  void* data = d_event_manager::stageList(dComIfG_getRoomArcName(room), &size);
  setData(slot, data, size, room);
}

void dEvent_manager_c::roomFinish(int room) {
  for (int i = SLOT_ROOM_FIRST; i <= SLOT_ROOM_LAST; ++i) {
    if (mBase[i].isValid() && mBase[i].getRoomNo() == room) {
      mBase[i].init();
    }
  }
}

dEvDtBase_c* dEvent_manager_c::getBase(int slot) { return slot >= 0 && slot < SLOT_NUM ? &mBase[slot] : nullptr; }

dEvDtEvent_c* dEvent_manager_c::getEventData(s16 index) const {
  if (index == -1) {
    return nullptr;
  }
  const int slot = (index >> 8) & 0xFF;
  const int number = index & 0xFF;
  if (slot < 1 || slot > SLOT_LAST) {
    return nullptr;
  }
  return mBase[slot].getEventP(number);
}

int dEvent_manager_c::getEventIdx(const char* name, u8 mapToolId, s32 room) {
  char buffer[17];
  if (mapToolId != 255) {
    if (const dStage_MapEvent_dt_c* record = dEvt_control_c::searchMapEventData(mapToolId, room)) {
      if (const char* recorded = d_event_manager::recordName(record, mapToolId, buffer)) {
        name = recorded;
      }
    }
  }
  if (name == nullptr) {
    return -1;
  }
  for (int slot = SLOT_LAST; slot >= 1; --slot) {
    const dEvDtBase_c& base = mBase[slot];
    if (slot >= SLOT_ROOM_FIRST && slot <= SLOT_ROOM_LAST && base.getRoomNo() != room) {
      continue;
    }
    for (int i = 0; i < base.getEventNum() && i < 256; ++i) {
      if (std::strncmp(base.getEventP(i)->getName(), name, 32) == 0) {
        return slot << 8 | i;
      }
    }
  }
  return -1;
}

int dEvent_manager_c::getEventIdx(fopAc_ac_c* actor, const char* name, u8 mapToolId) {
  const char* archive = actor != nullptr ? actor->event.getArchiveName() : nullptr;
  if (archive == nullptr) {
    return getEventIdx(name, mapToolId, d_event_manager::actorRoom(actor));
  }
  // The actor's own archive stands in slot 2 for the search.
  dEvDtBase_c saved = std::move(mBase[SLOT_OBJECT]);
  mBase[SLOT_OBJECT].init();
  u32 size = 0;
  if (void* data = d_event_manager::objectList(archive, &size)) {
    mBase[SLOT_OBJECT].init(data, size, -1);
  }
  const int index = getEventIdx(name, mapToolId, d_event_manager::actorRoom(actor));
  mBase[SLOT_OBJECT] = std::move(saved);
  return index;
}

int dEvent_manager_c::getEventIdx(fopAc_ac_c* actor, u8 mapToolId) {
  const dStage_MapEvent_dt_c* record = dEvt_control_c::searchMapEventData(mapToolId, d_event_manager::actorRoom(actor));
  if (record == nullptr) {
    return -1;
  }
  char buffer[17];
  const char* name = d_event_manager::recordName(record, mapToolId, buffer);
  if (name == nullptr) {
    return -1;
  }
  return getEventIdx(actor, name, 255);
}

bool dEvent_manager_c::isMapToolCamera(u8 id, s32 room) {
  const dStage_MapEvent_dt_c* record = dEvt_control_c::searchMapEventData(id, room);
  return record != nullptr && record->getType() == 0;
}

s32 dEvent_manager_c::getEventPrio(fopAc_ac_c* actor, s16 index) {
  if (((index >> 8) & 0xFF) == SLOT_OBJECT && actor != nullptr && actor->event.getArchiveName() != nullptr) {
    u32 size = 0;
    void* data = d_event_manager::objectList(actor->event.getArchiveName(), &size);
    dEvDtBase_c base;
    base.init(data, size, -1);
    const dEvDtEvent_c* first = base.getEventP(0);
    return first != nullptr ? first->getPriority() : 0;
  }
  const dEvDtEvent_c* event = getEventData(index);
  return event != nullptr ? event->getPriority() : 0;
}

const char* dEvent_manager_c::getRunEventName() {
  const dEvDtEvent_c* event = getEventData(mEventIdx);
  if (event == nullptr) {
    return "NO DATA";
  }
  if (event->getEventState() != 1) {
    return "NOT RUNNING";
  }
  return event->getName();
}

int dEvent_manager_c::order(s16 index) {
  dEvDtEvent_c* event = getEventData(index);
  if (event == nullptr) {
    return 0;
  }
  mCurrentSlot = (index >> 8) & 0xFF;
  mEventIdx = index;
  startProc(event);
  return 1;
}

void dEvent_manager_c::startProc(dEvDtEvent_c* event) {
  dEvDtBase_c& base = mBase[mCurrentSlot];
  for (int i = 0; i < event->getNStaff(); ++i) {
    dEvDtStaff_c* staff = base.getStaffP(event->getStaff(i));
    if (staff == nullptr) {
      continue;
    }
    char name[33] = {};
    std::memcpy(name, staff->getName(), 32);
    if (staff->getType() == dEvDtStaff_c::TYPE_DEFAULT) {
      fopAc_ac_c* actor = specialCast(name, 1);
      if (actor == nullptr) {
        actor = fopAcM_searchFromName4Event(name, -1);
      }
      if (actor != nullptr) {
        fopAcM_OnStatus(actor, 0x8000);
      }
    } else if (staff->getType() == dEvDtStaff_c::TYPE_ISSUE) {
      issueStaff(name);
    }
    staff->init();
  }
  event->setEventState(1);
  mFlag.init();
}

void dEvent_manager_c::closeProc(dEvDtEvent_c* event) {
  if (event != nullptr) {
    event->setEventState(2);
  }
}

void dEvent_manager_c::endProc(s16 index, int close) {
  dEvDtEvent_c* event = getEventData(index);
  if (event == nullptr) {
    return;
  }
  if (close) {
    event->setEventState(2);
  }
  if (event->getEventState() == 2) {
    u32 bits = 0x8000 | 0x1000;
    fopAcIt_Judge(d_event_manager::clearActorStatus, &bits);
    mCameraPlay = 2;
    event->setEventState(0);
    mCurrentSlot = 0;
    mEventIdx = -1;
    d_event_manager::control().setPtD(nullptr);
    d_event_manager::control().setPtI(nullptr);
  }
}

bool dEvent_manager_c::startCheck(s16 index) {
  const dEvDtEvent_c* event = getEventData(index);
  return event != nullptr && event->getEventState() == 1;
}

bool dEvent_manager_c::endCheck(s16 index) {
  const dEvDtEvent_c* event = getEventData(d_event_manager::control().runningEventID(index));
  return event != nullptr && event->getEventState() == 2;
}

bool dEvent_manager_c::startCheckOld(const char* name) { return startCheck(static_cast<s16>(getEventIdx(name, 255, -1))); }
bool dEvent_manager_c::endCheckOld(const char* name) { return endCheck(static_cast<s16>(getEventIdx(name, 255, -1))); }

void dEvent_manager_c::issueStaff(const char* name) {
  u32 bits = 0x800;
  if (std::strcmp(name, "ALL") == 0) {
    fopAcIt_Judge(d_event_manager::setActorStatus, &bits);
  } else if (fopAc_ac_c* actor = fopAcM_searchFromName4Event(name, -1)) {
    fopAcM_OnStatus(actor, bits);
  }
}

void dEvent_manager_c::cancelStaff(const char* name) {
  u32 bits = 0x800;
  if (std::strcmp(name, "ALL") == 0) {
    fopAcIt_Judge(d_event_manager::clearActorStatus, &bits);
  } else if (fopAc_ac_c* actor = fopAcM_searchFromName4Event(name, -1)) {
    fopAcM_OffStatus(actor, bits);
  }
}

void dEvent_manager_c::Sequencer() {
  dEvt_control_c& ev = d_event_manager::control();
  dEvDtEvent_c* event = getEventData(mEventIdx);
  const bool started = (ev.mEventFlag & dEvt_control_c::FLAG_START) != 0;
  if (event == nullptr) {
    return;
  }
  const dStage_MapEvent_dt_c* record = ev.getStageEventDt();
  if (started) {
    if (record != nullptr) {
      if ((record->getSkipFlags() & 1) && !(ev.mSkipFlag & dEvt_control_c::SKIP_DONE)) {
        if ((record->getSkipFlags() & 6) == 4) {
          ev.onSkipFade();
        }
        void* owner = ev.getPt1();
        if (owner == nullptr) {
          owner = ev.getPt2();
        }
        if (owner == nullptr) {
          owner = dComIfGp_getPlayer(0);
        }
        static const dEvt_SkipFunc kProcs[] = {dEv_defaultSkipProc, dEv_defaultSkipZev, dEv_defaultSkipStb};
        if (record->getType() <= 2) {
          ev.setSkipProc(owner, kProcs[record->getType()], 0);
        }
      }
    }
  }
  if (event->finishCheck()) {
    if (record != nullptr) {
      const bool skipped = (ev.mSkipFlag & dEvt_control_c::SKIP_DONE) != 0;
      const int skipMode = (record->getSkipFlags() >> 1) & 3;
      if (skipped && skipMode != 1) {
        // The camera comes back at once; no exit is taken.
        bool restore = record->getCameraRestore() == 3;
        if (!restore && (skipMode == 0 || record->getCameraRestore() == 1 || record->getCameraRestore() == 2)) {
          fopAc_ac_c* player = dComIfGp_getPlayer(0);
          dCamera_c* body = dCam_getBody();
          if (player != nullptr && body != nullptr) {
            restore = (player->current.pos - body->Center()).abs() > 180.0f;
          }
        }
        if (restore) {
          if (dCamera_c* body = dCam_getBody()) {
            body->EventRecoverNotime();
          }
        }
      } else if (!(ev.mSkipFlag & dEvt_control_c::SKIP_JUMP)) {
        int exitId = 255;
        if (record->getType() == 1 || record->getType() == 2) {
          exitId = skipped && record->getSkipExit() != 255 ? record->getSkipExit() : record->getExit();
        } else if (record->getType() == 0) {
          if (record->getEndSound() == 1) {
            d_event_manager::seStart(12);
          } else if (record->getEndSound() == 2) {
            d_event_manager::seStart(13);
          }
          exitId = skipped && record->getSkipExit() != 255 ? record->getSkipExit() : record->getMapToolExit();
        }
        if (exitId != 255) {
          ev.sceneChange(exitId);
          return;
        }
      }
    }
    mBase[mCurrentSlot].advanceCut(event);
    closeProc(event);
    ev.reset();
  } else if (event->getEventState() == 1) {
    mBase[mCurrentSlot].advanceCut(event);
  }
  if (mCountdown > 0) {
    --mCountdown;
  }
}

void dEvent_manager_c::Experts() {
  dEvDtEvent_c* event = getEventData(mEventIdx);
  if (event != nullptr && event->getEventState() == 1) {
    event->specialStaffProc(mBase[mCurrentSlot]);
  }
}

// ---- Staff questions

dEvDtBase_c* dEvent_manager_c::runningBase() {
  if (mEventIdx == -1 || mCurrentSlot < 1 || mCurrentSlot >= SLOT_NUM) {
    return nullptr;
  }
  return &mBase[mCurrentSlot];
}

dEvDtStaff_c* dEvent_manager_c::runningStaff(int staffId) {
  if (!d_event_manager::staffReady() || staffId == -1) {
    return nullptr;
  }
  dEvDtBase_c* base = runningBase();
  return base != nullptr ? base->getStaffP(staffId) : nullptr;
}

int dEvent_manager_c::getMyStaffId(const char* name, fopAc_ac_c* actor, int tag) {
  if (!d_event_manager::staffReady() || name == nullptr) {
    return -1;
  }
  dEvDtBase_c* base = runningBase();
  const dEvDtEvent_c* event = getEventData(mEventIdx);
  if (base == nullptr || event == nullptr || (event->getEventState() != 1 && event->getEventState() != 2)) {
    return -1;
  }
  const bool askedNumber = std::strchr(name, ':') != nullptr;
  const int actorNumber = actor != nullptr ? actor->event.getIdxNo() : -1;
  for (int i = 0; i < event->getNStaff(); ++i) {
    const int id = event->getStaff(i);
    const dEvDtStaff_c* staff = base->getStaffP(id);
    if (staff == nullptr || staff->getType() == dEvDtStaff_c::TYPE_ISSUE) {
      continue;
    }
    char staffName[20];
    int number = -1;
    if (askedNumber) {
      const size_t n = strnlen(staff->getName(), 19);
      std::memcpy(staffName, staff->getName(), n);
      staffName[n] = '\0';
    } else {
      number = d_event_manager::splitStaffName(staff->getName(), staffName);
    }
    const bool tagMatch = tag < 0 || tag == staff->getTagId();
    bool nameMatch = std::strncmp(staffName, name, 19) == 0;
    if (!nameMatch && std::strcmp(staffName, "Voru") == 0 && std::strcmp(name, "Vodoz") == 0 &&
        tag == staff->getTagId()) {
      nameMatch = true;
    }
    if (nameMatch && tagMatch && (number == -1 || actorNumber < 0 || actorNumber == number)) {
      return id;
    }
  }
  return -1;
}

bool dEvent_manager_c::getIsAddvance(int staffId) {
  const dEvDtStaff_c* staff = runningStaff(staffId);
  return staff != nullptr && staff->getAdvance() != 0;
}

const char* dEvent_manager_c::getMyNowCutNameStr(int staffId) {
  const dEvDtStaff_c* staff = runningStaff(staffId);
  const dEvDtCut_c* cut = staff != nullptr ? runningBase()->getCutP(staff->getCurrentCut()) : nullptr;
  return cut != nullptr ? cut->getName() : nullptr;
}

u32* dEvent_manager_c::getMyNowCutName(int staffId) {
  const dEvDtStaff_c* staff = runningStaff(staffId);
  const dEvDtCut_c* cut = staff != nullptr ? runningBase()->getCutP(staff->getCurrentCut()) : nullptr;
  if (cut == nullptr) {
    return nullptr;
  }
  d_event_manager::s_cutName = cut->getTag();
  return &d_event_manager::s_cutName;
}

int dEvent_manager_c::getMyActIdx(int staffId, const char* const* list, int count, int force, int prefix) {
  if (!d_event_manager::staffReady()) {
    return 0;
  }
  dEvDtStaff_c* staff = runningStaff(staffId);
  if (staff == nullptr || mBase[mCurrentSlot].getStaffNum() == 0) {
    return -1;
  }
  if (staff->getActIdxKnown() && !force) {
    return staff->getActIdx();
  }
  const char* cutName = getMyNowCutNameStr(staffId);
  if (cutName == nullptr) {
    return -1;
  }
  const size_t cutLength = strnlen(cutName, 32);
  for (int i = 0; i < count; ++i) {
    if (list[i] == nullptr) {
      continue;
    }
    bool match;
    if (prefix) {
      const size_t n = strnlen(list[i], 100);
      match = n <= cutLength && std::strncmp(cutName, list[i], n) == 0;
    } else {
      match = std::strncmp(cutName, list[i], 32) == 0 && std::strlen(list[i]) == cutLength;
    }
    if (match) {
      staff->setActIdx(i);
      staff->setActIdxKnown(1);
      return i;
    }
  }
  staff->setActIdx(-1);
  staff->setActIdxKnown(1);
  return 0;
}

dEvDtData_c* dEvent_manager_c::getMyDataP(int staffId, const char* name, int start) {
  const dEvDtStaff_c* staff = runningStaff(staffId);
  if (staff == nullptr || name == nullptr) {
    return nullptr;
  }
  dEvDtBase_c* base = runningBase();
  const dEvDtCut_c* cut = base->getCutP(start ? staff->getStartCut() : staff->getCurrentCut());
  return cut != nullptr ? base->searchData(cut->getDataTop(), name) : nullptr;
}

void* dEvent_manager_c::getMySubstanceP(int staffId, const char* name, int type) {
  (void)type;
  dEvDtData_c* item = getMyDataP(staffId, name, 0);
  return item != nullptr ? const_cast<u8*>(runningBase()->getSubstance(item)) : nullptr;
}

int dEvent_manager_c::getMySubstanceNum(int staffId, const char* name) {
  dEvDtData_c* item = getMyDataP(staffId, name, 0);
  if (item == nullptr) {
    return 0;
  }
  u32 available = 0;
  if (runningBase()->getSubstance(item, &available) == nullptr) {
    return 0;
  }
  // Never more values than the table holds from there.
  const s32 number = item->getNumber();
  const u32 width = item->getType() == dEvDtData_c::TYPE_STRING ? 1 : 4;
  return u32(number) * width <= available ? number : s32(available / width);
}

bool dEvent_manager_c::getMyInt(int staffId, const char* name, s32* out) {
  dEvDtData_c* item = getMyDataP(staffId, name, 0);
  if (item == nullptr || item->getType() != dEvDtData_c::TYPE_INT) {
    return false;
  }
  const u8* value = runningBase()->getSubstance(item);
  if (value == nullptr) {
    return false;
  }
  std::memcpy(out, value, sizeof(s32));
  return true;
}

bool dEvent_manager_c::getMyFloat(int staffId, const char* name, f32* out) {
  dEvDtData_c* item = getMyDataP(staffId, name, 0);
  if (item == nullptr || item->getType() > dEvDtData_c::TYPE_FLOAT2) {
    return false;
  }
  const u8* value = runningBase()->getSubstance(item);
  if (value == nullptr) {
    return false;
  }
  std::memcpy(out, value, sizeof(f32));
  return true;
}

bool dEvent_manager_c::getMyVec(int staffId, const char* name, cXyz* out) {
  dEvDtData_c* item = getMyDataP(staffId, name, 0);
  if (item == nullptr || item->getType() > dEvDtData_c::TYPE_FLOAT2) {
    return false;
  }
  u32 available = 0;
  const u8* value = runningBase()->getSubstance(item, &available);
  if (value == nullptr || available < 12) {
    return false;
  }
  f32 v[3];
  std::memcpy(v, value, sizeof(v));
  out->set(v[0], v[1], v[2]);
  return true;
}

const char* dEvent_manager_c::getMyString(int staffId, const char* name) {
  dEvDtData_c* item = getMyDataP(staffId, name, 0);
  if (item == nullptr || item->getType() != dEvDtData_c::TYPE_STRING) {
    return nullptr;
  }
  return reinterpret_cast<const char*>(runningBase()->getSubstance(item));
}

void dEvent_manager_c::cutEnd(int staffId) {
  const dEvDtStaff_c* staff = runningStaff(staffId);
  if (staff == nullptr) {
    return;
  }
  if (const dEvDtCut_c* cut = runningBase()->getCutP(staff->getCurrentCut())) {
    mFlag.flagSet(cut->getFlagId());
  }
}

// ---- Start demo

int dEvent_manager_c::orderStartDemo() {
  const s32 number = mException.mStartDemo;
  if (number == -2) {
    return -2;
  }
  fopAc_ac_c* player = dComIfGp_getPlayer(0);
  bool ordered = false;
  int index = -1;
  auto orderName = [&](const char* name) {
    index = getEventIdx(name, 255, -1);
    fopAcM_orderOtherEventId(player, static_cast<s16>(index), 255, 0xFFFF, 5, 1);
    ordered = true;
  };
  if (number >= 201 && number <= 214) {
    int n = number;
    if (n == 213 && dComIfGp_SelectWarpPt_get() == 3) {
      n = 214;
    }
    orderName(d_event_manager::kStartNames[n - 201]);
  } else if (number == -1 || number == 255) {
    const s16 point = dComIfGp_getPlay().mStartStage.getPoint();
    if (point == -2 || point == -3) {
      const daPy_py_c* py = static_cast<const daPy_py_c*>(player);
      orderName(py != nullptr && py->checkWolf() ? "WOLF_WORLD_CHANGE_OUT" : "WORLD_CHANGE_OUT");
    }
  } else {
    index = getEventIdx(player, static_cast<u8>(number));
    fopAcM_orderMapToolAutoNextEvent(player, static_cast<u8>(number), static_cast<s16>(index), 0xFFFF, 1, 5);
    ordered = true;
  }
  if (!ordered) {
    orderName("DEFAULT_START");
  }
  return index;
}

bool dEvent_manager_c::checkStartDemo() {
  return mException.mStartDemo != -1 && mException.mStartDemo != -2 && d_event_manager::control().runCheck();
}

// ---- Shutter doors

fopAc_ac_c* dEvent_manager_c::specialCast(const char* name, int withGoal) {
  if (name == nullptr || std::strcmp(name, "SHUTTER_DOOR") != 0) {
    return nullptr;
  }
  for (s16 door : {s16(fpcNm_KNOB20_e), s16(fpcNm_BOSS_DOOR_e), s16(fpcNm_L1BOSS_DOOR_e), s16(fpcNm_L1MBOSS_DOOR_e),
                   s16(fpcNm_L5BOSS_DOOR_e)}) {
    if (fopAc_ac_c* actor = specialCast_Shutter(door, withGoal)) {
      d_event_manager::control().onEventFlag(dEvt_control_c::FLAG_SHUTTER);
      return actor;
    }
  }
  return nullptr;
}

fopAc_ac_c* dEvent_manager_c::specialCast_Shutter(s16 procName, int withGoal) {
  fopAc_ac_c* player = dComIfGp_getPlayer(0);
  if (player == nullptr) {
    return nullptr;
  }
  d_event_manager::NearSearch search = {procName, player->current.pos};
  fopAc_ac_c* door = static_cast<fopAc_ac_c*>(fopAcIt_Judge(d_event_manager::judgeNearDoor, &search));
  if (door == nullptr) {
    return nullptr;
  }
  if (withGoal) {
    fopAcM_OnStatus(door, 0x1000);
    const f32 angle = f32(s16(player->shape_angle.y + 0x8000)) * (3.14159265f / 32768.0f);
    mGoal.set(door->current.pos.x + 100.0f * std::sin(angle), door->current.pos.y,
              door->current.pos.z + 100.0f * std::cos(angle));
    d_event_manager::control().setPt2(door);
    d_event_manager::control().setPtD(door);
  } else {
    fopAcM_OffStatus(door, 0x1000);
  }
  return door;
}

// ---- The talk man

int dEv_talkman_get_action(int mode) {
  (void)mode;
  dEvent_manager_c& mgr = dComIfGp_getEventManager();
  const int staff = mgr.getMyStaffId("TALKMAN");
  if (staff == -1) {
    return -1;
  }
  static const char* const kActions[] = {"WAIT", "TALK0", "TALK1"};
  const int action = mgr.getMyActIdx(staff, kActions, 3, 0, 0);
  if (action == 0) {
    mgr.cutEnd(staff);
  }
  return action;
}

bool ChkPresentEnd() { return dEv_talkman_get_action(0) > 0; }
