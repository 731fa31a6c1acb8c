// Camera types, modes and the map-tool camera data of the stage and its rooms.
#include <cstdint>
#include <cstring>

#include "d/actor/d_a_vodoz.h"
#include "d/d_cam_param.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor.h"
#include "f_op/f_op_actor_mng.h"
#include "Morvex/SComponent/c_bg_w_bgid.h"
#include "f_pc/f_pc_name.h"
#include "vesk/settings/settings.hpp"
#include "zuzuvavi/log.hpp"

namespace d_camera_type {
namespace {
const zuzuvavi::Log typeLog("dCamera");

const dStage_dt_c* roomData(s32 room) {
  if (room == -1) {
    return &dComIfGp_getStage();
  }
  return dStage_roomControl_c::getStatusRoomDt(room);
}

// A list header (u32 count, self-relative offset) read inside the data's file. An offset whose bit 30 is
// clear has its top bit masked; with bit 30 set it is a signed displacement.
dCamMapToolList readList(const dStage_dt_c* dt, const dStage_chunkInfo_c* info, u32 entrySize, const char* what,
                         s32 room) {
  dCamMapToolList list;
  if (dt == nullptr || info == nullptr) {
    return list;
  }
  const u8* file = dt->getFileData();
  const uintptr_t begin = reinterpret_cast<uintptr_t>(file);
  const uintptr_t end = begin + dt->getFileSize();
  const uintptr_t head = reinterpret_cast<uintptr_t>(info);
  if (file == nullptr || head < begin || head + 8 > end) {
    typeLog.warn("{} list of room {} lies outside its data file: no {}s", what, room, what);
    return list;
  }
  const u8* bytes = reinterpret_cast<const u8*>(info);
  const u32 count = d_cam_param::be32(bytes);
  const u32 raw = d_cam_param::be32(bytes + 4);
  const int64_t offset = (raw & 0x40000000u) != 0 ? int64_t(static_cast<s32>(raw)) : int64_t(raw & 0x7FFFFFFFu);
  const int64_t at = static_cast<int64_t>(head + 4 - begin) + offset;
  const int64_t size = static_cast<int64_t>(end - begin);
  if (count > 0x7FFFFFFFu || at < 0 || at > size || static_cast<int64_t>(count) * entrySize > size - at) {
    typeLog.warn("{} list of room {} ({} entries) does not lie inside its data file: no {}s", what, room, count,
                 what);
    return list;
  }
  list.mpEntries = file + at;
  list.mNum = static_cast<s32>(count);
  return list;
}

bool typeIs(s32 type, s32 index) { return type != 255 && type == d_camera::specialType[index]; }

void setCameraBlock() { dComIfGp_getAttention().mState |= 0x40; }

bool aimThirdPerson() { return vesk::getSettings().game.aimThirdPerson.getValue(); }

// The player as the camera asks it; null when the body's player is no player actor.
const daVodoz_c* vodoz(const fopAc_ac_c* player) {
  return player != nullptr && player->proc_name == fpcNm_VODOZ_e ? static_cast<const daVodoz_c*>(player) : nullptr;
}
}  // namespace
}  // namespace d_camera_type

namespace d_camera {
dCamMapToolList cameraList(s32 room) {
  const dStage_dt_c* dt = d_camera_type::roomData(room);
  return dt != nullptr ? d_camera_type::readList(dt, dt->getCamera(), dCamMapToolData::kEntrySize, "camera", room)
                       : dCamMapToolList{};
}

dCamMapToolList arrowList(s32 room) {
  const dStage_dt_c* dt = d_camera_type::roomData(room);
  return dt != nullptr ? d_camera_type::readList(dt, dt->getArrow(), dCamMapToolData::kArrowSize, "arrow", room)
                       : dCamMapToolList{};
}
}  // namespace d_camera

// ---- Map-tool data

void dCamMapToolData::Clr() {
  std::memset(mCameraData, 0, sizeof(mCameraData));
  std::memset(mArrowData, 0, sizeof(mArrowData));
  mArrowIndex = 255;
  mCameraIndex = 255;
  mpActor = nullptr;
  mPriority = 255;
  mFlags = 0;
  mValue = 255;
}

namespace d_camera_type {
namespace {
// Copies entry `id` and its arrow into `data`: the kind bits go out to the slot, the stored word holds
// the override value sign-extended from bit 13.
void copyEntry(dCamMapToolData& data, const dCamMapToolList& cameras, const dCamMapToolList& arrows, s32 id) {
  std::memcpy(data.mCameraData, cameras.mpEntries + static_cast<u32>(id) * dCamMapToolData::kEntrySize,
              dCamMapToolData::kEntrySize);
  const u16 word = d_cam_param::be16(data.mCameraData + 0x14);
  data.mFlags = static_cast<u8>(word >> 14);
  const u16 value = (word & 0x2000) != 0 ? static_cast<u16>(word | 0xC000) : static_cast<u16>(word & 0x3FFF);
  data.mCameraData[0x14] = static_cast<u8>(value >> 8);
  data.mCameraData[0x15] = static_cast<u8>(value);
  data.mCameraIndex = id;
  const s32 arrow = data.ArrowIndex();
  if (arrow < arrows.mNum) {
    std::memcpy(data.mArrowData, arrows.mpEntries + static_cast<u32>(arrow) * dCamMapToolData::kArrowSize,
                dCamMapToolData::kArrowSize);
    data.mArrowIndex = arrow;
  } else {
    std::memset(data.mArrowData, 0, sizeof(data.mArrowData));
    data.mArrowIndex = 255;
  }
}
}  // namespace
}  // namespace d_camera_type

bool dCamMapToolData::Set(s32 id, s32 room, fopAc_ac_c* actor, u16 priority, u8 value) {
  if ((priority & 0xFF) > mPriority) {
    return false;
  }
  const dCamMapToolList cameras = d_camera::cameraList(room);
  if (cameras.mpEntries == nullptr || id < 0 || id >= cameras.mNum) {
    return false;
  }
  Clr();
  d_camera_type::copyEntry(*this, cameras, d_camera::arrowList(room), id);
  if ((priority & 0x8000) != 0) {
    mFlags |= 0x10;
  }
  mpActor = actor;
  mValue = value;
  mPriority = static_cast<u8>(priority);
  return true;
}

s32 dCamera_c::GetCameraTypeFromToolData(dCamMapToolData* data) {
  const u16 cached = data->TypeCache();
  if (cached != 0xFFFF && static_cast<s32>(cached) < mTypeTable.mNum) {
    return cached;
  }
  char name[17];
  std::memcpy(name, data->mCameraData, 16);
  name[16] = '\0';
  const s32 type = GetCameraTypeFromCameraName(name);
  data->SetTypeCache(static_cast<u16>(type));
  return type;
}

s32 dCamera_c::GetCameraTypeFromMapToolID(s32 id, s32 room) {
  const dCamMapToolList cameras = d_camera::cameraList(room);
  if (cameras.mpEntries == nullptr || id < 0 || id >= cameras.mNum) {
    return 255;
  }
  dCamMapToolData& slot = mMapToolData[0];
  d_camera_type::copyEntry(slot, cameras, d_camera::arrowList(room), id);
  return GetCameraTypeFromToolData(&slot);
}

void dCamera_c::setStageMapToolData() {
  dCamMapToolData& slot = mMapToolData[1];
  slot.Clr();
  const dCamMapToolList cameras = d_camera::cameraList(-1);
  const dStage_stageInfo_c* info = dComIfGp_getStage().getStagInfo();
  const s32 id = info != nullptr ? info->mData[8] : 255;
  if (cameras.mpEntries != nullptr && id < cameras.mNum) {
    d_camera_type::copyEntry(slot, cameras, d_camera::arrowList(-1), id);
  }
}

bool dCamera_c::onRoomChange(s32 room) {
  mStayRoomNo = room;
  mFlags |= 0x1000;
  dCamMapToolData& slot = mMapToolData[2];
  s32 id = 255;
  if (const dStage_roomDt_c* dt = dStage_roomControl_c::getStatusRoomDt(room)) {
    if (const dStage_FileList_dt_c* list = dt->getFileListInfo()) {
      id = list->mData[26];
    }
  }
  slot.Clr();
  if (id != 255) {
    slot.Set(id, room, nullptr, 255, 255);
  }
  return true;
}

void dCamera_c::SetTagData(fopAc_ac_c* actor, s32 id, u16 priority, u8 value) {
  const s32 room = actor != nullptr ? actor->current.room_no : mStayRoomNo;
  mMapToolData[3].Set(id, room, actor, priority, value);
}

fopAc_ac_c* dCamera_c::getParamTargetActor(s32 type) {
  if (mTypeTable.mpRecords == nullptr || type < 0 || type >= mTypeTable.mNum) {
    return nullptr;
  }
  const u8* target = mTypeTable.mpRecords + static_cast<u32>(type) * d_cam_param::kTypeRecordSize + 16;
  dAttention_c& attention = dComIfGp_getAttention();
  switch (d_cam_param::be32(target)) {
    case 0x40414354:  // "@ACT"
      return attention.ActionTarget(0);
    case 0x4043484B:  // "@CHK"
      return attention.CheckObjectTarget(0);
    case 0x40435059:  // "@CPY"
      if (const daVodoz_c* player = d_camera_type::vodoz(mpPlayer)) {
        return player->getCopyRodCameraActor();
      }
      return nullptr;
    case 0x404C4F43:  // "@LOC"
      return attention.LockonTarget(0);
    default:
      // Actors found by name come with the event actor search.
      return nullptr;
  }
}

void dCamera_c::setMapToolData() {
  const u32 ground = mBg.mRoomCamId[1];
  const s32 water = mMapToolData[5].hasEntry() ? mMapToolData[5].mCameraIndex : 255;
  dCamMapToolData& slot = mMapToolData[0];
  if (ground == 511 && slot.mpActor == nullptr) {
    return;
  }
  if (ground != 255) {
    slot.Clr();
    slot.Set(static_cast<s32>(ground), mStayRoomNo, nullptr, 255, 255);
  } else if (water != 255) {
    slot.Clr();
    slot.Set(water, mStayRoomNo, nullptr, 255, 255);
  } else if (mMapToolData[2].hasEntry()) {
    slot = mMapToolData[2];
  } else if (mMapToolData[1].hasEntry()) {
    slot = mMapToolData[1];
  } else {
    slot.Clr();
    slot.Set(255, mStayRoomNo, nullptr, 255, 255);
  }
}

// ---- Type and mode

s32 dCamera_c::nextType(s32 type) {
  using d_camera::specialType;
  s32 next = type;
  dAttention_c& attention = dComIfGp_getAttention();
  if (mTypeRequest != 1) {
    const daPy_py_c* player = static_cast<const daPy_py_c*>(mpPlayer);
    const daVodoz_c* vodoz = d_camera_type::vodoz(mpPlayer);
    dCamMapToolData& tag = mMapToolData[3];
    const s32 tagType = tag.hasEntry() ? GetCameraTypeFromToolData(&tag) : 255;
    const bool locked = attention.LockonTruth();
    const bool bit29 = (attention.mFlags & 0x20000000) != 0;
    bool chosen = false;
    if (dComIfGp_checkPlayerStatus0(0, 0x200000) && ChangeModeOK(4) && !locked &&
        (d_camera_type::aimThirdPerson() || !bit29)) {
      next = specialType[3];
      chosen = true;
    }
    if (!chosen && tagType != 255 && (tag.mFlags & 0x10) == 0) {
      mMapToolData[0] = tag;
      next = tagType;
      chosen = true;
    }
    if (!chosen) {
      const cXyz* bootsTop = player != nullptr ? player->getMagneBootsTopVec() : nullptr;
      const bool swimming = dComIfGp_checkPlayerStatus0(0, 0x100000) != 0;
      if (vodoz != nullptr && vodoz->checkDuvuzLockJumpPoint()) {
        next = specialType[35];
      } else if (vodoz != nullptr && vodoz->mSpecialMode == 42) {
        next = specialType[30];
      } else if ((mFlags & 0x00010000) != 0) {
        next = specialType[29];
      } else if (player != nullptr && player->checkHorseRide()) {
        next = specialType[5];
      } else if (vodoz != nullptr && vodoz->mMagneBoots != 0 && bootsTop != nullptr &&
                 cBgW_CheckBWall(bootsTop->y)) {
        next = specialType[11];
      } else if (vodoz != nullptr && vodoz->mMagneBoots != 0 && bootsTop != nullptr &&
                 cBgW_CheckBRoof(bootsTop->y)) {
        next = specialType[12];
      } else if (vodoz != nullptr && vodoz->getCopyRodCameraActor() != nullptr) {
        next = specialType[34];
      } else if (player != nullptr && player->checkBoarRide()) {
        next = specialType[31];
      } else if (player != nullptr && player->checkCanoeRide()) {
        next = specialType[4];
      } else if (player != nullptr && player->checkBoardRide()) {
        next = specialType[6];
      } else if (player != nullptr && player->checkSpinnerRide()) {
        next = specialType[28];
      } else if (dComIfGp_checkPlayerStatus1(0, 0x2000000)) {
        next = specialType[25];
      } else if (dComIfGp_checkPlayerStatus1(0, 0x10000)) {
        next = vodoz != nullptr && vodoz->mpHookTargetActor != nullptr ? specialType[27] : specialType[26];
      } else if (dComIfGp_checkPlayerStatus1(0, 0x100000)) {
        next = specialType[33];
      } else if (vodoz != nullptr && vodoz->mProcID == 21 && vodoz->mProcVar0 != 0) {
        next = specialType[32];
      } else if (swimming) {
        if (dComIfGp_checkCameraAttentionStatus(mCameraId, 0x800)) {
          next = specialType[13];
        } else if (mBg.mRoomCamId[0] == 255) {
          next = specialType[2];
        } else {
          dCamMapToolData& slot = mMapToolData[0];
          slot.Clr();
          const s32 waterType = slot.Set(static_cast<s32>(mBg.mRoomCamId[0]), mStayRoomNo, nullptr, 255, 255)
                                    ? GetCameraTypeFromToolData(&slot)
                                    : 255;
          next = waterType != 255 ? waterType : specialType[2];
        }
      } else if (tagType == 255) {
        dCamMapToolData& slot = mMapToolData[0];
        if (slot.hasEntry()) {
          const s32 slotType = GetCameraTypeFromToolData(&slot);
          next = slotType != 255 ? slotType : type;
        } else {
          next = mMapType;
        }
      } else {
        mMapToolData[0] = tag;
        next = tagType;
      }
    }
  }

  // Tail.
  mTypeRequest = 255;
  if (typeStyle(next, mForm, 0) < 0) {
    next = mMapType;
    dCamMapToolData& slot = mMapToolData[0];
    if (slot.hasEntry()) {
      const s32 slotType = GetCameraTypeFromToolData(&slot);
      if (slotType != 255) {
        next = slotType;
      }
    }
  }
  if (!ChangeModeOK(2)) {
    d_camera_type::setCameraBlock();
  }
  if (dComIfGp_evmng_cameraPlay() != 0 || (mFlags & 0x20000000) != 0) {
    if (!d_camera_type::typeIs(type, 1)) {
      mEvPrevType = next;
    }
    next = specialType[1];
    d_camera_type::setCameraBlock();
  } else {
    mFlags &= ~0x60000000u;
    if (dComIfGp_event_runCheck() != 0) {
      dComIfGp_onCameraAttentionStatus(mCameraId, 0x4);
      d_camera_type::setCameraBlock();
    }
  }
  return next;
}

s32 dCamera_c::nextMode(s32 mode) {
  s32 candidate = mode;
  dAttention_c& attention = dComIfGp_getAttention();
  if (dComIfGp_evmng_cameraPlay() == 0) {
    const daPy_py_c* player = static_cast<const daPy_py_c*>(mpPlayer);
    const daVodoz_c* vodoz = d_camera_type::vodoz(mpPlayer);
    const bool third = d_camera_type::aimThirdPerson();
    const bool locked = attention.LockonTruth();
    const bool bit29 = (attention.mFlags & 0x20000000) != 0;
    const bool aimOk = third || (!locked && !bit29);
    auto status0 = [](u32 mask) { return dComIfGp_checkPlayerStatus0(0, mask) != 0; };
    auto status1 = [](u32 mask) { return dComIfGp_checkPlayerStatus1(0, mask) != 0; };
    const bool fastShot = player != nullptr && player->checkFastShotTime();
    if (!fastShot) {
      mAimHold = 0;
    }
    if (mFixMode != 11 && typeStyle(mType, mForm, mFixMode) >= 0) {
      candidate = mFixMode;
    } else if (status0(0x200000)) {
      if (third && locked) {
        candidate = 2;
      } else if (aimOk) {
        candidate = status0(0x25040) ? 7 : 0;
      } else {
        candidate = 0;
      }
    } else if (vodoz != nullptr && (vodoz->mSpecialMode == 43 || (vodoz->mSpecialMode >= 1 && vodoz->mSpecialMode <= 37))) {
      d_camera_type::setCameraBlock();
      candidate = 1;
    } else if (fastShot) {
      mAimHold = 1;
      candidate = mode;
    } else if (status1(0x10)) {
      candidate = 9;
    } else if (((status1(0x400000) || status1(0x200000)) && mpLockTarget != nullptr) ||
               (vodoz != nullptr && vodoz->mProcID == 45)) {
      candidate = 6;
    } else if (status0(0x6) && mpLockTarget != nullptr) {
      candidate = 5;
    } else if (locked && mpLockTarget != nullptr && !status0(0x4000000) && !status0(0x8000000)) {
      candidate = 2;
    } else if (status0(0x12000)) {
      candidate = 4;
    } else if (status0(0x25040) && aimOk) {
      candidate = 7;
    } else if (status0(0x80480) && aimOk) {
      candidate = 8;
    } else if (player != nullptr && player->checkHawkWait()) {
      candidate = 8;
    } else if (status0(0x4000000) || (player != nullptr && player->checkChainBlockPushPull())) {
      candidate = 10;
    } else if (locked || bit29) {
      candidate = 1;
    } else if ((status0(0x400000) || (vodoz != nullptr && vodoz->checkIronBallThrowMode())) &&
               !status0(0x36A02311) && mAimHold == 0 && !status1(0x11)) {
      mpLockTarget = vodoz != nullptr ? vodoz->getThrowBoomerangActor() : nullptr;
      candidate = third ? 8 : 2;
      mForceLockId = -1;
      mAimHold = 1;
    } else if (vodoz != nullptr && vodoz->mProcID == 165 && vodoz->mProcVar0 == 0) {
      candidate = 1;
    } else {
      candidate = 0;
      if (mForceLockId != -1) {
        fopAc_ac_c* target = nullptr;
        if (fopAcM_SearchByID(static_cast<u32>(mForceLockId), &target) != 0 && target != nullptr) {
          mpLockTarget = target;
          candidate = 2;
        } else {
          mForceLockId = -1;
        }
      }
    }
  }

  s32 result;
  if (typeStyle(mType, mForm, candidate) < 0) {
    result = mode;
  } else {
    result = candidate;
    if (candidate != 2) {
      mForceLockId = -1;
      if (candidate == 10 || candidate == 1) {
        mFlags |= 0x00100000;
      }
    }
  }
  if (result == 4) {
    d_camera_type::setCameraBlock();
  }
  return result;
}

bool dCamera_c::onTypeChange(s32 from, s32 to) {
  const s32 event = d_camera::specialType[1];
  const bool leaving = d_camera_type::typeIs(from, 1);
  const bool entering = d_camera_type::typeIs(to, 1);
  d_camera_type::typeLog.debug("frameInterp: onTypeChange {} -> {} (event_type_id={}, leaving_event={}, entering_event={})",
                               from, to, event, leaving, entering);
  if (leaving) {
    if ((mSetup.mSwitchBits[1] & 0x40) != 0) {
      mPad.mLookArm = 0;
    }
    if (mEvRecoverSteps != 0 && mpPlayer != nullptr) {
      const cXyz moved = mpPlayer->current.pos - mEvRecoveryPlayerPos;
      popInfo(&mInfo[0]);
      mCenter = mCenter + moved;
      mEye = mEye + moved;
    }
    mEvRecoverSteps = 0;
    mEvRecoveryStep = 0;
    for (dCamInfo_c& info : mInfo) {
      info.mTag = 0;
    }
    if ((mFlags & 0x00400000) != 0) {
      mStyle = typeStyle(mEvPrevType, mForm, 0);
      mParam.Change(mStyle);
      mFlags &= ~0x00400000u;
      mFlags |= 0x200;
    }
    mEvOwnerId = mEvForcedKind = mEvStaffIdx = mEvPrevType = -1;
    mFlags |= 0x20;
    if ((mFlags & 0x40000000) != 0 && mpPlayer != nullptr) {
      const cXyz d = mEye - mCenter;
      const f32 len2 = d.x * d.x + d.y * d.y + d.z * d.z;
      if (len2 > 0.0f) {
        const cXyz a = mpPlayer->attention.position - mCenter;
        f32 t = (a.x * d.x + a.y * d.y + a.z * d.z) / len2;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        mCenter = mCenter + d * t;
        mGlobe.Val(mEye - mCenter);
      }
      mFlags &= ~0x40000000u;
    }
  }
  if (entering) {
    mFlags &= ~0x00200000u;
    pushInfo(&mInfo[0], 1);
    mBg.mReturnSteps = 0;
    mEvRecoverSteps = 0;
  }
  mStyleSteps = 0;
  return true;
}

bool dCamera_c::onModeChange(s32 from, s32 to) {
  mEngineSteps = 0;
  mModeBlend = 1;
  mBg.mReturnSteps = 0;
  mFlags &= ~0x2306u;
  if (from == 3) {
    dComIfGp_offCameraAttentionStatus(mCameraId, 0x4);
  }
  const bool lookSwitch = (mSetup.mSwitchBits[1] & 0x40) != 0;
  auto compareStyles = [&]() {
    if (typeStyle(mType, mForm, from) == typeStyle(mType, mForm, to)) {
      mModeBlend = 0;
    }
  };
  switch (to) {
    case 0:
      if (from == 4 || from == 7 || from == 8) {
        mFlags |= 0x00040000;
      }
      compareStyles();
      if (lookSwitch) {
        mPad.mLookArm = 0;
      }
      break;
    case 1:
      mFlags |= 0x00100000;
      compareStyles();
      if (lookSwitch) {
        mPad.mLookArm = 0;
      }
      break;
    case 2:
      if (lookSwitch) {
        mPad.mLookArm = 0;
      }
      break;
    case 7:
      mPad.mLookArm = 0;
      break;
    default:
      break;
  }
  return true;
}

bool dCamera_c::onStyleChange(s32 from, s32 to) {
  mModeSteps = 0;
  mSettled = 0;
  const dCamParam_c* params = &mParam;
  auto engineOf = [params](s32 style) -> s32 {
    if (params->mpStyleData == nullptr || style < 0 || style >= params->mStyleNum) {
      return -1;
    }
    return d_cam_param::be16(params->mpStyleData + static_cast<u32>(style) * d_cam_param::kStyleRecordSize + 4);
  };
  const s32 oldEngine = engineOf(from);
  const s32 newEngine = engineOf(to);
  const bool heldBefore = mUsoHeld != 0;
  bool madeByOld = false;
  if (oldEngine == 5 || oldEngine == 6) {
    madeByOld = true;
    if (!heldBefore) {
      setUSOAngle();
    }
  } else if (oldEngine == 4) {
    dComIfGp_offCameraAttentionStatus(mCameraId, 0x8);
    dComIfGp_getCameraInfo(mCameraId).mCameraZoomScale = 1.0f;
  }
  if (newEngine == 5 || newEngine == 6) {
    if (!(heldBefore && !madeByOld)) {
      setUSOAngle();
    }
  } else if (newEngine == 8 && oldEngine == 8 && mMode == 0) {
    mFlags |= 0x00008000;
  }
  return true;
}

bool dCamera_c::limited_range_addition(f32* value, f32 step, f32 start, f32 end) {
  if (end < start) {
    step = -step;
  }
  *value += step;
  const f32 lo = start < end ? start : end;
  const f32 hi = start < end ? end : start;
  if (*value < lo || *value > hi) {
    const f32 toStart = *value - start < 0.0f ? start - *value : *value - start;
    const f32 toEnd = *value - end < 0.0f ? end - *value : *value - end;
    *value = toStart < toEnd ? start : end;
    return false;
  }
  return true;
}
