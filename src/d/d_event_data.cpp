#include "d/d_event_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Q4AudioLib/Q4SeMgr.h"
#include "d/d_com_inf_game.h"
#include "d/d_demo.h"
#include "d/d_drawlist.h"
#include "d/d_event.h"
#include "d/d_event_manager.h"
#include "d/d_msg_object.h"
#include "d/d_save.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor_mng.h"
#include "f_op/f_op_msg_mng.h"
#include "m_Do/m_Do_graphic.h"

namespace d_event_data {
namespace {

constexpr u32 tag(const char (&s)[5]) {
  return u32(u8(s[0])) << 24 | u32(u8(s[1])) << 16 | u32(u8(s[2])) << 8 | u32(u8(s[3]));
}

// Table bounds: true when count records of that size at offset lie inside the file.
bool tableFits(u32 offset, s32 count, u32 recordSize, u32 size) {
  if (count <= 0) {
    return true;
  }
  const u64 end = u64(offset) + u64(u32(count)) * recordSize;
  return end <= size;
}

dEvent_manager_c& manager() { return dComIfGp_getEventManager(); }
dEvt_control_c& control() { return dComIfGp_getEvent(); }

void seStart(u32 id) {
  if (Q4SeMgr* se = Q4SeMgr::getInstance()) {
    se->seStart(JAISoundID(id), nullptr, 0, 0, 1.0f, 1.0f, -1.0f, -1.0f, 0);
  }
}

void onSaveLabel(s32 label, bool on) {
  if (label < 0 || label >= dSv_event_flag_c::LABEL_NUM) {
    return;
  }
  const u16 bit = dSv_event_flag_c::saveBitLabels[static_cast<size_t>(label)];
  if (on) {
    dComIfGs_onEventBit(bit);
  } else {
    dComIfGs_offEventBit(bit);
  }
}

bool isSaveLabel(s32 label) {
  return label >= 0 && label < dSv_event_flag_c::LABEL_NUM &&
         dComIfGs_isEventBit(dSv_event_flag_c::saveBitLabels[static_cast<size_t>(label)]);
}

void onTmpLabel(s32 label, bool on) {
  if (label < 0 || label >= dSv_event_tmp_flag_c::LABEL_NUM || dSv_event_tmp_flag_c::tempBitLabels == nullptr) {
    return;
  }
  const u16 bit = dSv_event_tmp_flag_c::tempBitLabels[label];
  if (on) {
    dComIfGs_onTmpBit(bit);
  } else {
    dComIfGs_offTmpBit(bit);
  }
}

s32 intOr(int staff, const char* name, s32 fallback) {
  s32 value = fallback;
  manager().getMyInt(staff, name, &value);
  return value;
}

f32 floatOr(int staff, const char* name, f32 fallback) {
  f32 value = fallback;
  manager().getMyFloat(staff, name, &value);
  return value;
}

u32 cutTag(int staff) {
  const u32* name = manager().getMyNowCutName(staff);
  return name != nullptr ? *name : 0;
}

// Message processes are read and written through their state word.
dMsgObject_c* msgProcess(s32 id) {
  if (id == -1) {
    return nullptr;
  }
  return static_cast<dMsgObject_c*>(static_cast<void*>(fopMsgM_SearchByID(u32(id))));
}

// ---- Built-in staff

void packageProc() {
  dMsgObject_c::demoMessageGroup();
  const int staff = manager().getMyStaffId("PACKAGE");
  if (staff == -1) {
    return;
  }
  const u32 t = cutTag(staff);
  if (t == tag("PLAY")) {
    if (manager().getIsAddvance(staff)) {
      if (const char* file = manager().getMyString(staff, "FileName")) {
        u32 size = 0;
        if (void* data = dEvt_control_c::getStbDemoData(file, &size)) {
          cXyz offset;
          const bool hasOffset = manager().getMyVec(staff, "OffsetPos", &offset);
          dDemo_c::start(static_cast<const u8*>(data), size, hasOffset ? &offset : nullptr,
                         floatOr(staff, "OffsetAngY", 0.0f));
        }
      }
      control().mCullRate = 10.0f;
      s32 label;
      if (manager().getMyInt(staff, "EventFlag", &label)) {
        onSaveLabel(label, true);
      }
    }
    switch (dDemo_c::getMode()) {
      case 1:
        break;
      case 2: {
        const dStage_MapEvent_dt_c* record = control().getStageEventDt();
        if (record != nullptr && record->getExit() != 255 && !(control().mSkipFlag & dEvt_control_c::SKIP_JUMP)) {
          dDemo_c::m_control.setSuspend(dDemo_c::m_control.getSuspend() + 100);
        } else {
          dDemo_c::end();
        }
        manager().cutEnd(staff);
        break;
      }
      default:
        manager().cutEnd(staff);
        break;
    }
  } else if (t == tag("WAIT")) {
    dEvDtStaff_c* s = manager().runningStaff(staff);
    if (manager().getIsAddvance(staff)) {
      s->specialProc_WaitStart(staff);
    }
    s->specialProc_WaitProc(staff);
  } else {
    manager().cutEnd(staff);
  }
}

void directorProc() {
  const int staff = manager().getMyStaffId("DIRECTOR");
  if (staff == -1) {
    return;
  }
  dEvDtStaff_c* s = manager().runningStaff(staff);
  const u32 t = cutTag(staff);
  const bool start = manager().getIsAddvance(staff);
  if (start) {
    s32 value;
    if (manager().getMyInt(staff, "EventFlag", &value)) {
      onSaveLabel(value, true);
    }
    if (manager().getMyInt(staff, "EventFlagOff", &value)) {
      onSaveLabel(value, false);
    }
    const stage_stag_info_class* info = dComIfGp_getStage().getStagInfo();
    const s32 table = intOr(staff, "SwitchTable", info != nullptr ? dStage_stagInfo_GetSaveTbl(info) : 0);
    if (manager().getMyInt(staff, "SwitchBit", &value)) {
      dComIfGs_onStageSwitch(table, value);
    }
    if (manager().getMyInt(staff, "SwitchOff", &value)) {
      dComIfGs_offStageSwitch(table, value);
    }
    if (manager().getMyInt(staff, "TmpBit", &value)) {
      onTmpLabel(value, true);
    }
    if (manager().getMyInt(staff, "TmpBitOff", &value)) {
      onTmpLabel(value, false);
    }
  }

  if (t == tag("CAST")) {
    struct Role {
      const char* item;
      void (dEvt_control_c::*set)(void*);
    } roles[] = {{"Pt2", &dEvt_control_c::setPt2},
                 {"PtT", &dEvt_control_c::setPtT},
                 {"PtI", &dEvt_control_c::setPtI},
                 {"PtD", &dEvt_control_c::setPtD}};
    for (const Role& role : roles) {
      if (const char* name = manager().getMyString(staff, role.item)) {
        if (fopAc_ac_c* actor = fopAcM_searchFromName4Event(name, -1)) {
          (control().*role.set)(actor);
        }
      }
    }
    manager().cutEnd(staff);
  } else if (t == tag("FADE")) {
    const f32 rate = floatOr(staff, "Rate", 0.0f);
    if (start) {
      if (rate > 0.0f) {
        mDoGph_gInf_c::setFadeRate(0.0f);
      }
      dEvDtData_c* color = manager().getMyDataP(staff, "Color", 0);
      const u8* values = color != nullptr ? static_cast<const u8*>(manager().getMySubstanceP(staff, "Color", 3)) : nullptr;
      if (values != nullptr && manager().getMySubstanceNum(staff, "Color") >= 4) {
        s32 c[4];
        std::memcpy(c, values, sizeof(c));
        const GXColor fade = {u8(c[0]), u8(c[1]), u8(c[2]), u8(c[3])};
        mDoGph_gInf_c::fadeOut(rate, fade);
      } else {
        mDoGph_gInf_c::fadeOut(rate);
      }
    }
    if (!mDoGph_gInf_c::isFade() || (mDoGph_gInf_c::getFadeRate() >= 1.0f && rate > 0.0f)) {
      manager().cutEnd(staff);
    }
  } else if (t == tag("MAPT")) {
    if (start) {
      const s32 id = intOr(staff, "ID", 0);
      s->setWork0(static_cast<s16>(id));
      const dStage_MapEvent_dt_c* record = dEvt_control_c::searchMapEventData(static_cast<u8>(id));
      s16 steps = 0;
      if (record != nullptr) {
        steps = record->getType() == 0 ? static_cast<s16>(record->getMapToolSteps()) : -1;
      }
      s->setWork1(steps);
    }
    s->setWork1(static_cast<s16>(s->getWork1() - 1));
    if (s->getWork1() <= 0) {
      manager().cutEnd(staff);
    }
  } else if (t == tag("NEXT")) {
    if (start) {
      dEvDt_Next_Stage(staff);
    }
  } else if (t == tag("PLAY")) {
    if (start) {
      const char* name = manager().getMyNowCutNameStr(staff);
      if (fopAc_ac_c* player = dComIfGp_getPlayer(0)) {
        if (name != nullptr && std::strcmp(name, "PLAYER_NODRAW") == 0) {
          fopAcM_OnStatus(player, fopAcStts_NODRAW_e);
        } else if (name != nullptr && std::strcmp(name, "PLAYER_DRAW") == 0) {
          fopAcM_OffStatus(player, fopAcStts_NODRAW_e);
        }
      }
    }
    manager().cutEnd(staff);
  } else if (t == tag("SKIP")) {
    fopAc_ac_c* owner = control().getPt1();
    if (owner == nullptr) {
      owner = control().getPt2();
    }
    if (const char* zev = manager().getMyString(staff, "Zev")) {
      control().setSkipZev(owner, zev);
    } else {
      control().setSkipProc(owner, dEv_defaultSkipProc, 0);
    }
    manager().cutEnd(staff);
  } else if (t == tag("SPEC")) {
    if (intOr(staff, "Type", 0) == 8) {
      if (isSaveLabel(506)) {
        onSaveLabel(566, true);
      }
      if (isSaveLabel(507)) {
        onSaveLabel(567, true);
      }
    }
    manager().cutEnd(staff);
  } else if (t == tag("VIBR")) {
    if (start) {
      s->specialProc_WaitStart(staff);
      // Nothing in the cut sets the quake's length: the cut ends in its second step.
      s->setWork1(0);
      s32 pattern = 0;
      if (manager().getMyInt(staff, "Pattern", &pattern)) {
        u8 bytes[8] = {};
        dEvDt_be::put32(bytes, u32(pattern));
        dComIfGp_getPlay().mVibration.StartQuake(bytes, 0, intOr(staff, "Type", 0), cXyz(0.0f, 1.0f, 0.0f));
      }
      return;
    }
    if (s->getWork1() <= 0) {
      manager().cutEnd(staff);
      return;
    }
    s->setWork1(static_cast<s16>(s->getWork1() - 1));
    if (s->getWork1() == 0) {
      dComIfGp_getPlay().mVibration.StopQuake(31);
    }
  } else if (t == tag("WAIT")) {
    if (start) {
      s->specialProc_WaitStart(staff);
    }
    s->specialProc_WaitProc(staff);
  } else if (t == tag("WIPE")) {
    const f32 rate = floatOr(staff, "Rate", 0.0f);
    if (start) {
      dDlst_list_c::wipeIn(-rate);
      s->setWork0(rate > 0.0f ? 0 : 1);
      s32 sound;
      if (manager().getMyInt(staff, "SOUND", &sound) && sound == 0) {
        seStart(0);
      }
    }
    if (s->getWork0() == 0 ? dDlst_list_c::mWipeRate >= 1.0f : dDlst_list_c::mWipeRate == 0.0f) {
      manager().cutEnd(staff);
    }
  } else {
    manager().cutEnd(staff);
  }
}

void timekeeperProc() {
  const int staff = manager().getMyStaffId("TIMEKEEPER");
  if (staff == -1) {
    return;
  }
  dEvDtStaff_c* s = manager().runningStaff(staff);
  if (cutTag(staff) != tag("COUN")) {
    manager().cutEnd(staff);
    return;
  }
  if (manager().getIsAddvance(staff)) {
    s->setTimer(intOr(staff, "Timer", 0));
  }
  if (s->getTimer() > 0) {
    s->setTimer(s->getTimer() - 1);
  } else {
    manager().cutEnd(staff);
  }
}

void effectProc() {
  const int staff = manager().getMyStaffId("EFFECT");
  if (staff == -1) {
    return;
  }
  dEvDtStaff_c* s = manager().runningStaff(staff);
  const u32 t = cutTag(staff);
  dVibration_c& vibration = dComIfGp_getPlay().mVibration;
  const cXyz up(0.0f, 1.0f, 0.0f);
  if (manager().getIsAddvance(staff)) {
    s->setEffectCounter(0);
    if (t == tag("BLUR")) {
      s->setEffectCounter(intOr(staff, "Timer", 30));
    } else if (t == tag("QUAK")) {
      s->setEffectCounter(intOr(staff, "Timer", 30));
      const s32 type = intOr(staff, "Type", 15);
      if (const char* pattern = manager().getMyString(staff, "Pattern")) {
        u8 bits[8] = {};
        for (int i = 0; i < 6 && pattern[i] != '\0'; ++i) {
          bits[i] = static_cast<u8>(pattern[i]);
        }
        vibration.StartQuake(bits, intOr(staff, "Random", 0), type, up);
      } else {
        vibration.StartQuake(intOr(staff, "Power", 5), type, up);
      }
    } else if (t == tag("SHOC")) {
      vibration.StartShock(intOr(staff, "Power", 5), intOr(staff, "Type", 15), up);
    } else if (t == tag("WAIT")) {
      s->setEffectCounter(intOr(staff, "Timer", 0));
    }
  }
  if (t == tag("BLUR") || t == tag("WAIT") || t == tag("QUAK")) {
    if (s->getEffectCounter() != 0) {
      s->setEffectCounter(s->getEffectCounter() - 1);
    }
    if (s->getEffectCounter() == 0) {
      if (t == tag("QUAK")) {
        vibration.StopQuake(31);
      }
      manager().cutEnd(staff);
    }
  } else {
    manager().cutEnd(staff);
  }
}

void createrProc() {
  const int staff = manager().getMyStaffId("CREATER");
  if (staff == -1) {
    return;
  }
  if (cutTag(staff) == tag("CREA") && manager().getIsAddvance(staff)) {
    if (const char* name = manager().getMyString(staff, "MAKECAST")) {
      cXyz pos;
      if (!manager().getMyVec(staff, "POS", &pos)) {
        fopAc_ac_c* player = dComIfGp_getPlayer(0);
        pos = player != nullptr ? player->current.pos : cXyz(0.0f, 0.0f, 0.0f);
      }
      csXyz angle(0, 0, 0);
      if (const u8* values = static_cast<const u8*>(manager().getMySubstanceP(staff, "ANGLE", 3))) {
        if (manager().getMySubstanceNum(staff, "ANGLE") >= 3) {
          s32 a[3];
          std::memcpy(a, values, sizeof(a));
          angle.set(static_cast<s16>(a[0]), static_cast<s16>(a[1]), static_cast<s16>(a[2]));
        }
      }
      cXyz scale(1.0f, 1.0f, 1.0f);
      manager().getMyVec(staff, "SCALE", &scale);
      fopAcM_createFromName(name, u32(intOr(staff, "ARG", -1)), &pos, dStage_roomControl_c::getStayNo(), &angle,
                            &scale);
    }
  }
  manager().cutEnd(staff);
}

void soundProc() {
  const int staff = manager().getMyStaffId("SOUND");
  if (staff == -1) {
    return;
  }
  dEvDtStaff_c* s = manager().runningStaff(staff);
  const u32 t = cutTag(staff);
  if (manager().getIsAddvance(staff)) {
    if (t == tag("NOMS") || t == tag("WAIT")) {
      s->specialProc_WaitStart(staff);
      if (t == tag("NOMS")) {
        // Nothing sets the frame to wait for: the cut ends once the cut-scene's message frame is not below 0.
        s->setWork1(0);
      }
    } else if (t == tag("RIDD")) {
      seStart(intOr(staff, "Type", 0) == 1 ? 12 : 13);
    }
  }
  if (t == tag("WAIT")) {
    s->specialProc_WaitProc(staff);
  } else if (t == tag("NOMS")) {
    if (dDemo_c::m_frameNoMsg >= u32(u16(s->getWork1()))) {
      manager().cutEnd(staff);
    }
  } else {
    manager().cutEnd(staff);
  }
}

void lightProc() {
  const int staff = manager().getMyStaffId("LIGHT");
  if (staff == -1) {
    return;
  }
  const u32 t = cutTag(staff);
  if (manager().getIsAddvance(staff)) {
    f32 hour;
    if (t == tag("ADD_") && manager().getMyFloat(staff, "Hour", &hour)) {
      dComIfGs_setTime(std::fmod(dComIfGs_getTime() + hour * 15.0f, 360.0f));
    } else if (t == tag("CHAN") && manager().getMyFloat(staff, "Hour", &hour)) {
      dComIfGs_setTime(hour * 15.0f);
    }
  }
  manager().cutEnd(staff);
}

void messageProc(dEvDtBase_c& base) {
  const int staff = manager().getMyStaffId("MESSAGE");
  if (staff == -1) {
    return;
  }
  dEvDtStaff_c* s = manager().runningStaff(staff);
  dEvDtStaff_c::StaffWorkPtrHolder* work = base.getMsgWork(staff, true);
  const u32 t = cutTag(staff);
  auto state = [&]() -> int {
    dMsgObject_c* msg = msgProcess(work->mMsgId);
    return msg != nullptr ? msg->mStatus : -1;
  };
  auto setState = [&](u16 value) {
    if (dMsgObject_c* msg = msgProcess(work->mMsgId)) {
      msg->mStatus = value;
    }
  };
  auto release = [&]() {
    setState(19);
    work->mMsgId = -1;
    work->mMsgProcess = nullptr;
  };
  if (manager().getIsAddvance(staff)) {
    if (t == tag("CONT")) {
      setState(15);
      s32 no = -1;
      if (!manager().getMyInt(staff, "msgNo", &no)) {
        manager().getMyInt(staff, "No", &no);
      }
      work->mMsgId = s32(fopMsgM_messageSet(u32(no), 1000));
    } else if (t == tag("CREA") || t == tag("SHOW")) {
      const char* item = manager().getMySubstanceNum(staff, "msgNo") >= 1 ? "msgNo" : "No";
      work->mMsgList = static_cast<const u8*>(manager().getMySubstanceP(staff, item, 3));
      work->mMsgLeft = work->mMsgList != nullptr ? manager().getMySubstanceNum(staff, item) : 0;
      work->mMsgNo = -1;
      if (work->mMsgLeft > 0) {
        std::memcpy(&work->mMsgNo, work->mMsgList, sizeof(s32));
      }
      s->setWork0(0);
    } else if (t == tag("END\0") || t == tag("FINI")) {
      setState(16);
    } else if (t == tag("TELO")) {
      int no;
      if (intOr(staff, "ForStart", 0) != 0) {
        no = getStartTelopNo();
      } else if (!manager().getMyInt(staff, "No", &no)) {
        no = getTelopNo(manager().getMyString(staff, "Stage"));
      }
      if (no != 0xFFFF) {
        fopMsgM_messageSetDemo(u32(no));
      }
    } else if (t == tag("WAIT")) {
      s->specialProc_WaitStart(staff);
    }
  }

  if (t == tag("CREA")) {
    if (s->getWork0() == 0) {
      work->mMsgId = s32(fopMsgM_messageSet(u32(work->mMsgNo), 1000));
      if (work->mMsgId == -1) {
        return;
      }
    } else if (s->getWork0() == 1) {
      work->mMsgProcess = msgProcess(work->mMsgId);
      if (work->mMsgProcess == nullptr) {
        return;
      }
    }
    s->setWork0(static_cast<s16>(s->getWork0() + 1));
    if (s->getWork0() >= 2) {
      manager().cutEnd(staff);
    }
  } else if (t == tag("SHOW")) {
    if (s->getWork0() == 0) {
      work->mMsgId = s32(fopMsgM_messageSet(u32(work->mMsgNo), 1000));
      s->setWork0(1);
    } else if (s->getWork0() == 1) {
      const int st = state();
      if (st == 18) {
        release();
        if (--work->mMsgLeft > 0) {
          work->mMsgList += sizeof(s32);
          std::memcpy(&work->mMsgNo, work->mMsgList, sizeof(s32));
          s->setWork0(0);
        } else {
          s->setWork0(99);
          manager().cutEnd(staff);
        }
      } else if (st == 14) {
        setState(16);
      }
    } else {
      manager().cutEnd(staff);
    }
  } else if (t == tag("DELE") || t == tag("FINI")) {
    if (state() == 18) {
      release();
      manager().cutEnd(staff);
    }
  } else if (t == tag("END\0")) {
    const int st = state();
    if (st == 17 || st == 18) {
      manager().cutEnd(staff);
    }
  } else if (t == tag("PUSH")) {
    if (state() == 14) {
      manager().cutEnd(staff);
    }
  } else if (t == tag("WAIT")) {
    s->specialProc_WaitProc(staff);
  } else {
    manager().cutEnd(staff);
  }
}

// ---- Title cards

struct TelopRow {
  const char* key;
  u16 message;
  u16 condition;
  u8 kind;
};

constexpr u16 kNone = 0xFFFF;
constexpr TelopRow kTelop[] = {
    {"D05", 1101, 0x1069, 3}, {"D05A", 1101, kNone, 0}, {"D05B", 1101, kNone, 0}, {"D04", 1102, kNone, 1},
    {"D04A", 1102, kNone, 0}, {"D04B", 1102, kNone, 0}, {"D01", 1103, 0x1278, 3}, {"D01A", 1103, kNone, 0},
    {"D01B", 1103, kNone, 0}, {"D10", 1104, 0x132C, 3}, {"D10A", 1104, kNone, 0}, {"D10B", 1104, kNone, 0},
    {"D11", 1105, 0x1478, 3}, {"D11A", 1105, kNone, 0}, {"D11B", 1105, kNone, 0}, {"D06", 1106, 0x1559, 3},
    {"D06A", 1106, kNone, 0}, {"D06B", 1106, kNone, 0}, {"D07", 1107, 0x1639, 3}, {"D07A", 1107, kNone, 0},
    {"D07B", 1107, kNone, 0}, {"D08", 1108, kNone, 1}, {"D08A", 1108, kNone, 0}, {"D08B", 1108, kNone, 0},
    {"D08C", 1108, kNone, 0}, {"D08D", 1108, kNone, 0}, {"D09", 1109, kNone, 1}, {"D09A", 1109, kNone, 0},
    {"D09B", 1109, kNone, 0}, {"D09C", 1109, kNone, 0}, {"F00", 1110, kNone, 1}, {"F103", 1111, 0x000A, 3},
    {"R01", 1111, kNone, 0}, {"F109", 1112, kNone, 1}, {"R109", 1112, kNone, 0}, {"R209", 1112, kNone, 0},
    {"F112", 1113, 0x0409, 3}, {"F113", 1114, 0x0400, 3}, {"F108", 1115, kNone, 1}, {"R108", 1115, kNone, 0},
    {"F115", 1116, 0x041E, 3}, {"F111", 1118, kNone, 1}, {"F124", 1119, kNone, 1}, {"F114", 1120, 0x0800, 3},
    {"F125", 1121, 0x0A0C, 3}, {"F121", 1122, 0x062D, 3}, {"F122", 1122, 0x062D, 3}, {"F123", 1122, 0x062D, 3},
    {"F117", 1123, kNone, 1}, {"F128", 1134, 0x032E, 3}, {"R128", 1134, kNone, 0}, {"F127", 1140, kNone, 1},
    {"R127", 1140, kNone, 0}, {"F126", 1141, kNone, 1},
};

// The row of a stage name, or null; names whose fourth character is "B" have none.
const TelopRow* telopRow(const char* stage) {
  if (stage == nullptr || std::strlen(stage) < 4) {
    return nullptr;
  }
  char key[5] = {};
  key[0] = stage[3] == 'B' ? 'd' : stage[0];
  size_t n = 1;
  for (size_t i = 4; i < 7 && stage[i] != '\0'; ++i) {
    key[n++] = stage[i];
  }
  for (const TelopRow& row : kTelop) {
    if (std::strcmp(row.key, key) == 0) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace
}  // namespace d_event_data

// ---- Flags

bool dEvDtFlag_c::flagCheck(int id) const {
  if (flagMaxCheck(id)) {
    return false;
  }
  return (mFlags[id >> 5] & (1u << (id & 31))) != 0;
}

int dEvDtFlag_c::flagSet(int id) {
  if (flagMaxCheck(id)) {
    return 0;
  }
  mFlags[id >> 5] |= 1u << (id & 31);
  return 1;
}

void dEvDtFlag_c::init() { std::memset(mFlags, 0, sizeof(mFlags)); }

// ---- Records

s32 dEvDtEvent_c::getNStaff() const {
  const s32 n = s32(dEvDt_be::get32(mData + 0x7C));
  return n < 0 ? 0 : (n > STAFF_MAX ? STAFF_MAX : n);
}

bool dEvDtEvent_c::finishCheck() const {
  const dEvDtFlag_c& flags = d_event_data::manager().mFlag;
  for (int i = 0; i < 3; ++i) {
    const s32 id = getFlagId(i);
    if (id == -1) {
      break;
    }
    if (!flags.flagCheck(id)) {
      return false;
    }
  }
  return true;
}

void dEvDtEvent_c::forceFinish() {
  dEvDtFlag_c& flags = d_event_data::manager().mFlag;
  for (int i = 0; i < 3; ++i) {
    const s32 id = getFlagId(i);
    if (id == -1) {
      break;
    }
    flags.flagSet(id);
  }
}

void dEvDtEvent_c::specialStaffProc(dEvDtBase_c& base) {
  for (int i = 0; i < getNStaff(); ++i) {
    if (dEvDtStaff_c* staff = base.getStaffP(getStaff(i))) {
      staff->specialProc(base, getStaff(i));
    }
  }
}

int dEvDtCut_c::startCheck() const {
  if (getStartFlag(0) == -1) {
    return -1;
  }
  const dEvDtFlag_c& flags = d_event_data::manager().mFlag;
  for (int i = 0; i < 3; ++i) {
    const s32 id = getStartFlag(i);
    if (id == -1) {
      break;
    }
    if (!flags.flagCheck(id)) {
      return 0;
    }
  }
  return 1;
}

void dEvDtStaff_c::init() {
  setCurrentCut(getStartCut());
  setAdvance(1);
  setActIdxKnown(0);
  setActIdx(-1);
  if (getType() == TYPE_CAMERA) {
    d_event_data::manager().mCameraPlay = 1;
  }
}

void dEvDtStaff_c::advanceCut(int cut) {
  setCurrentCut(cut);
  setAdvance(1);
  setActIdxKnown(0);
  setActIdx(-1);
}

void dEvDtStaff_c::specialProc_WaitStart(int staffId) {
  s32 timer = 0;
  d_event_data::manager().getMyInt(staffId, "Timer", &timer);
  setWait(static_cast<s16>(timer));
}

void dEvDtStaff_c::specialProc_WaitProc(int staffId) {
  if (getWait() > 0) {
    setWait(static_cast<s16>(getWait() - 1));
  } else {
    d_event_data::manager().cutEnd(staffId);
  }
}

void dEvDtStaff_c::specialProc(dEvDtBase_c& base, int staffId) {
  using namespace d_event_data;
  switch (getType()) {
    case TYPE_ISSUE:
      if (dEvDtCut_c* cut = base.getCutP(getCurrentCut())) {
        manager().mFlag.flagSet(cut->getFlagId());
      }
      break;
    case TYPE_EFFECT:
      effectProc();
      break;
    case TYPE_TIMEKEEPER:
      timekeeperProc();
      break;
    case TYPE_DIRECTOR:
      directorProc();
      break;
    case TYPE_MESSAGE:
      messageProc(base);
      break;
    case TYPE_SOUND:
      soundProc();
      break;
    case TYPE_LIGHT:
      lightProc();
      break;
    case TYPE_PACKAGE:
      packageProc();
      break;
    case TYPE_CREATER:
      createrProc();
      break;
    default:
      break;
  }
  (void)staffId;
}

// ---- The file

void dEvDtBase_c::init() {
  mHeader = nullptr;
  mSize = 0;
  mEventTable = mStaffTable = mCutTable = mDataTable = mFloatTable = mIntTable = nullptr;
  mStringTable = nullptr;
  mEventNum = mStaffNum = mCutNum = mDataNum = mFloatNum = mIntNum = mStringSize = 0;
  mRoomNo = -1;
  mMsgWork.clear();
}

int dEvDtBase_c::init(void* file, u32 size, int room) {
  init();
  if (file == nullptr || size < HEADER_SIZE) {
    return 0;
  }
  u8* head = static_cast<u8*>(file);
  static constexpr u32 kRecord[7] = {dEvDtEvent_c::SIZE, dEvDtStaff_c::SIZE, dEvDtCut_c::SIZE, dEvDtData_c::SIZE,
                                     4, 4, 1};
  u32 offset[7];
  s32 count[7];
  for (int i = 0; i < 7; ++i) {
    offset[i] = dEvDt_be::get32(head + 8 * i);
    count[i] = s32(dEvDt_be::get32(head + 8 * i + 4));
    if (!d_event_data::tableFits(offset[i], count[i], kRecord[i], size)) {
      return 0;
    }
  }
  auto table = [&](int i) -> u8* { return count[i] > 0 ? head + offset[i] : nullptr; };
  mHeader = head;
  mSize = size;
  mEventTable = table(0);
  mStaffTable = table(1);
  mCutTable = table(2);
  mDataTable = table(3);
  mFloatTable = table(4);
  mIntTable = table(5);
  mStringTable = reinterpret_cast<char*>(table(6));
  mEventNum = count[0] > 0 ? count[0] : 0;
  mStaffNum = count[1] > 0 ? count[1] : 0;
  mCutNum = count[2] > 0 ? count[2] : 0;
  mDataNum = count[3] > 0 ? count[3] : 0;
  mFloatNum = count[4] > 0 ? count[4] : 0;
  mIntNum = count[5] > 0 ? count[5] : 0;
  mStringSize = count[6] > 0 ? count[6] : 0;
  mRoomNo = room;
  if (head[0x38] == 0) {
    auto swap = [](u8* values, s32 n) {
      for (s32 i = 0; i < n; ++i) {
        const u32 v = dEvDt_be::get32(values + 4 * i);
        std::memcpy(values + 4 * i, &v, 4);
      }
    };
    swap(mFloatTable, mFloatNum);
    swap(mIntTable, mIntNum);
    head[0x38] = 1;
  }
  return mEventNum;
}

dEvDtEvent_c* dEvDtBase_c::getEventP(int i) const {
  return i >= 0 && i < mEventNum ? reinterpret_cast<dEvDtEvent_c*>(mEventTable + size_t(i) * dEvDtEvent_c::SIZE) : nullptr;
}
dEvDtStaff_c* dEvDtBase_c::getStaffP(int i) const {
  return i >= 0 && i < mStaffNum ? reinterpret_cast<dEvDtStaff_c*>(mStaffTable + size_t(i) * dEvDtStaff_c::SIZE) : nullptr;
}
dEvDtCut_c* dEvDtBase_c::getCutP(int i) const {
  return i >= 0 && i < mCutNum ? reinterpret_cast<dEvDtCut_c*>(mCutTable + size_t(i) * dEvDtCut_c::SIZE) : nullptr;
}
dEvDtData_c* dEvDtBase_c::getDataP(int i) const {
  return i >= 0 && i < mDataNum ? reinterpret_cast<dEvDtData_c*>(mDataTable + size_t(i) * dEvDtData_c::SIZE) : nullptr;
}

int dEvDtBase_c::staffIndexOf(const dEvDtStaff_c* staff) const {
  if (staff == nullptr || mStaffTable == nullptr) {
    return -1;
  }
  const u8* p = staff->mData;
  if (p < mStaffTable || p >= mStaffTable + size_t(mStaffNum) * dEvDtStaff_c::SIZE) {
    return -1;
  }
  return int((p - mStaffTable) / dEvDtStaff_c::SIZE);
}

const u8* dEvDtBase_c::getSubstance(const dEvDtData_c* item, u32* available) const {
  if (item == nullptr) {
    return nullptr;
  }
  const s32 index = item->getIndex();
  if (index < 0 || item->getNumber() <= 0) {
    return nullptr;
  }
  const u8* area;
  u32 areaSize;
  u32 byteOffset;
  switch (item->getType()) {
    case dEvDtData_c::TYPE_FLOAT:
    case dEvDtData_c::TYPE_VEC:
    case dEvDtData_c::TYPE_FLOAT2:
      area = mFloatTable;
      areaSize = u32(mFloatNum) * 4;
      byteOffset = u32(index) * 4;
      if (index >= mFloatNum) {
        return nullptr;
      }
      break;
    case dEvDtData_c::TYPE_INT:
      area = mIntTable;
      areaSize = u32(mIntNum) * 4;
      byteOffset = u32(index) * 4;
      if (index >= mIntNum) {
        return nullptr;
      }
      break;
    case dEvDtData_c::TYPE_STRING:
      area = reinterpret_cast<const u8*>(mStringTable);
      areaSize = u32(mStringSize);
      byteOffset = u32(index);
      if (index >= mStringSize) {
        return nullptr;
      }
      // A text must end inside the string area.
      if (std::memchr(area + byteOffset, 0, areaSize - byteOffset) == nullptr) {
        return nullptr;
      }
      break;
    default:
      return nullptr;
  }
  if (area == nullptr) {
    return nullptr;
  }
  if (available != nullptr) {
    *available = areaSize - byteOffset;
  }
  return area + byteOffset;
}

dEvDtData_c* dEvDtBase_c::searchData(int first, const char* name) const {
  int index = first;
  for (s32 guard = 0; guard < mDataNum; ++guard) {
    dEvDtData_c* item = getDataP(index);
    if (item == nullptr) {
      return nullptr;
    }
    if (strncmp(item->getName(), name, 32) == 0) {
      return item;
    }
    index = item->getNext();
  }
  return nullptr;
}

void dEvDtBase_c::advanceCut(dEvDtEvent_c* event) {
  if (event == nullptr) {
    return;
  }
  for (int i = 0; i < event->getNStaff(); ++i) {
    advanceCutLocal(getStaffP(event->getStaff(i)));
  }
}

void dEvDtBase_c::advanceCutLocal(dEvDtStaff_c* staff) {
  if (staff == nullptr) {
    return;
  }
  const dEvDtCut_c* cut = getCutP(staff->getCurrentCut());
  if (cut == nullptr || !d_event_data::manager().mFlag.flagCheck(cut->getFlagId())) {
    staff->setAdvance(0);
    return;
  }
  const int nextIndex = cut->getNext();
  const dEvDtCut_c* next = getCutP(nextIndex);
  if (next != nullptr && next->startCheck() != 0) {
    staff->advanceCut(nextIndex);
  } else {
    staff->setAdvance(0);
  }
}

dEvDtStaff_c::StaffWorkPtrHolder* dEvDtBase_c::getMsgWork(int staffId, bool make) {
  if (staffId < 0 || staffId >= mStaffNum) {
    return nullptr;
  }
  if (mMsgWork.size() <= size_t(staffId)) {
    if (!make) {
      return nullptr;
    }
    mMsgWork.resize(size_t(staffId) + 1);
  }
  if (mMsgWork[size_t(staffId)] == nullptr && make) {
    mMsgWork[size_t(staffId)] = std::make_unique<dEvDtStaff_c::StaffWorkPtrHolder>();
  }
  return mMsgWork[size_t(staffId)].get();
}

// ---- Title cards

int getTelopNo(const char* stage) {
  const d_event_data::TelopRow* row = d_event_data::telopRow(stage != nullptr ? stage : dComIfGp_getStartStageName());
  return row != nullptr ? row->message : -1;
}

int getStartTelopNo() {
  const char* start = dComIfGp_getStartStageName();
  const char* last = dComIfGp_getLastPlayStageName();
  if (std::strncmp(start, last, 8) == 0) {
    return 0xFFFF;
  }
  const d_event_data::TelopRow* row = d_event_data::telopRow(start);
  if (row == nullptr || row->kind == 0) {
    return 0xFFFF;
  }
  if (row->condition != d_event_data::kNone) {
    if (row->kind == 2 && !dComIfGs_isEventBit(row->condition)) {
      return 0xFFFF;
    }
    if (row->kind == 3 && !dComIfGs_isStageSwitch(row->condition >> 8, row->condition & 0xFF)) {
      return 0xFFFF;
    }
  }
  const d_event_data::TelopRow* lastRow = d_event_data::telopRow(last);
  if (lastRow != nullptr && lastRow->message == row->message) {
    return 0xFFFF;
  }
  return row->message;
}

// ---- Stage change

void dEvDt_Next_Stage(int staffId) {
  dEvent_manager_c& mgr = d_event_data::manager();
  char stage[8] = {};
  s32 point = -1;
  s32 room = -1;
  s32 layer = -1;
  s32 wipe = 13;
  s32 wipeTime = 0;
  f32 hour = -1.0f;
  s32 id;
  if (mgr.getMyInt(staffId, "ID", &id)) {
    if (const u8* exit = dStage_getSclsRecord(id, dStage_roomControl_c::getStayNo())) {
      std::memcpy(stage, exit, 7);
      point = exit[8];
      room = s8(exit[9]);
      layer = exit[11] & 0x0F;
      wipe = exit[12] == 15 ? 0 : exit[12];
      wipeTime = exit[11] >> 5;
      const int h = (exit[11] & 0x10) | (exit[10] >> 4);
      if (h < 24) {
        hour = f32(h);
      }
    } else {
      point = id;
    }
  }
  if (const char* name = mgr.getMyString(staffId, "Stage")) {
    std::memset(stage, 0, sizeof(stage));
    std::strncpy(stage, name, 7);
  }
  s32 value;
  if (mgr.getMyInt(staffId, "StartCode", &value)) {
    point = s16(value);
  }
  if (mgr.getMyInt(staffId, "RoomNo", &value)) {
    room = s8(value);
  }
  if (mgr.getMyInt(staffId, "Layer", &value)) {
    layer = s8(value);
  }
  if (mgr.getMyInt(staffId, "Wipe", &value)) {
    wipe = s8(value);
  }
  const s32 mode = d_event_data::intOr(staffId, "Mode", 0);
  const f32 speed = d_event_data::floatOr(staffId, "Speed", 0.0f);
  mgr.getMyFloat(staffId, "Hour", &hour);
  const bool visit = mgr.getMyDataP(staffId, "NoVisit", 0) == nullptr;
  if (stage[0] == '\0' || point == -1) {
    return;
  }
  if (hour >= 0.0f) {
    dKy_set_nexttime(hour * 15.0f);
  }
  dComIfGp_setNextStage(stage, static_cast<s16>(point), static_cast<s8>(room), static_cast<s8>(layer), speed, u32(mode),
                        1, static_cast<s8>(wipe), 0, visit ? 1 : 0, wipeTime);
}
