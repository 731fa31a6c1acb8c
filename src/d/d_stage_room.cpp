// Room control: which rooms of the stage are loaded, shown or hidden as the player moves, the object
// archive banks the rooms share, and the stay room with its zones.
#include <cstring>

#include "Morvex/SComponent/c_bg_s_gnd_chk.h"
#include "Morvex/SComponent/c_malloc.h"
#include "d/d_com_inf_game.h"
#include "d/d_stage.h"
#include "JKernel/JKRArchive.h"
#include "f_op/f_op_scene_mng.h"
#include "f_pc/f_pc_name.h"
#include "helpers/safe_string.h"
#include "narwick/os.h"

s8 dStage_roomControl_c::mOldStayNo = -1;
s8 dStage_roomControl_c::mNextStayNo = -1;
u8 dStage_roomControl_c::mNoChangeRoom = 0;
s8 dStage_roomControl_c::mRoomReadId = -1;
char dStage_roomControl_c::mArcBank[dStage_roomControl_c::BANK_MAX][10];
char dStage_roomControl_c::mDemoArcName[10];
u8 dStage_roomControl_c::mTimePass = 0;
const u8* dStage_roomControl_c::mArcBankName = nullptr;
u32 dStage_roomControl_c::mArcBankNameSize = 0;
const u8* dStage_roomControl_c::mArcBankData = nullptr;
u32 dStage_roomControl_c::mArcBankDataSize = 0;

namespace d_stage_room {
namespace {

constexpr int kBankRecordSize = 34;
constexpr u8 kBankEmpty = 255;

// A resource of the stage archive with its expanded size; null when the archive or the file is missing.
const void* stageArchiveFile(const char* file, u32& size) {
  size = 0;
  dRes_info_c* info = dComIfG_getStageResInfo("Stg_00");
  if (info == nullptr || !info->isLoaded()) {
    return nullptr;
  }
  void* res = dComIfG_getStageRes("Stg_00", file);
  if (res != nullptr) {
    size = info->getArchive()->getExpandedResSize(res);
  }
  return res;
}

// The entry of the room table for `index`, or null.
const u8* roomTableEntry(int index) {
  roomRead_class* table = dComIfGp_getStage().getRoom();
  if (table == nullptr || index < 0 || index >= table->num()) {
    return nullptr;
  }
  return reinterpret_cast<const OffsetPtr*>(table->entries() + index * 4)->get<u8>();
}

const u8* roomList(const u8* entry) { return reinterpret_cast<const OffsetPtr*>(entry + 4)->get<u8>(); }

}  // namespace
}  // namespace d_stage_room

void dStage_roomControl_c::init() {
  mStayNo = mOldStayNo = mNextStayNo = -1;
  mNoChangeRoom = 0;
  mRoomReadId = -1;
  const s16 point = g_dComIfG_gameInfo.play.mStartStage.getPoint();
  if (point >= 0 || point == -4) {
    initZone();
  }
  for (dStage_roomStatus_c& status : mStatus) {
    status.mRoomDt.init();
    status.mRoomDt.initFileList2();
    status.mFlag = 0;
    status.mStayed = 0;
    status.mBgW = nullptr;
    if (status.mZoneNo >= 0) {
      dComIfGs_clearRoomSwitch(status.mZoneNo);
      dComIfGs_clearRoomItem(status.mZoneNo);
    }
    status.mMemBlockID = -1;
  }
  u32 namesSize = 0;
  u32 banksSize = 0;
  const void* names = d_stage_room::stageArchiveFile("name.bin", namesSize);
  const void* banks = names != nullptr ? d_stage_room::stageArchiveFile("bank.bin", banksSize) : nullptr;
  setArcBankFiles(names, namesSize, banks, banksSize);
}

void dStage_roomControl_c::setStayNo(int room) {
  mOldStayNo = mStayNo;
  mStayNo = mNextStayNo = static_cast<s8>(room);
  if (room >= 0 && room < ROOM_MAX) {
    mStatus[room].mStayed = 1;
  }
}

void dStage_roomControl_c::setArcBank(int bank, const char* name) {
  if (bank >= 0 && bank < BANK_MAX) {
    SafeStringCopyTruncate(mArcBank[bank], name != nullptr ? name : "");
  }
}

const char* dStage_roomControl_c::getArcBank(int bank) {
  return bank >= 0 && bank < BANK_MAX ? mArcBank[bank] : "";
}

void dStage_roomControl_c::setArcBankFiles(const void* names, u32 namesSize, const void* banks, u32 banksSize) {
  mArcBankName = static_cast<const u8*>(names);
  mArcBankNameSize = names != nullptr ? namesSize : 0;
  mArcBankData = names != nullptr ? static_cast<const u8*>(banks) : nullptr;
  mArcBankDataSize = mArcBankData != nullptr ? banksSize : 0;
}

const u8* dStage_roomControl_c::getBankRecord(int room, int layer) {
  if (mArcBankData == nullptr || mArcBankDataSize == 0) {
    return nullptr;
  }
  u32 count = mArcBankData[0];
  if (1 + u64(count) * d_stage_room::kBankRecordSize > mArcBankDataSize) {
    count = (mArcBankDataSize - 1) / d_stage_room::kBankRecordSize;
  }
  for (u32 i = 0; i < count; ++i) {
    const u8* record = mArcBankData + 1 + i * d_stage_room::kBankRecordSize;
    if (record[0] == room && record[1] == layer) {
      return record;
    }
  }
  return nullptr;
}

bool dStage_roomControl_c::getWantedArcBank(int room, int bank, char (&name)[10]) {
  name[0] = '\0';
  if (mArcBankName == nullptr || bank < 0 || bank >= BANK_MAX) {
    return false;
  }
  const u8* record = getBankRecord(room, dComIfG_play_c::getLayerNo(0));
  if (record == nullptr) {
    return false;
  }
  const u8 index = record[2 + bank];
  if (index == d_stage_room::kBankEmpty) {
    return true;
  }
  // A name index past the end of "name.bin" names nothing: the bank stays empty.
  const u64 at = 1 + u64(index) * 10;
  if (at + 10 > mArcBankNameSize) {
    OSReport_Error("bank.bin: name %d of bank %d lies outside name.bin (%u bytes)\n", index, bank, mArcBankNameSize);
    return true;
  }
  std::memcpy(name, mArcBankName + at, 9);
  name[9] = '\0';
  return true;
}

int dStage_roomControl_c::getFirstChangeBank(int room) {
  for (int bank = 0; bank < BANK_MAX; ++bank) {
    char wanted[10];
    if (!getWantedArcBank(room, bank, wanted)) {
      return 0;
    }
    if (std::strcmp(wanted, mArcBank[bank]) != 0) {
      return bank;
    }
  }
  return BANK_MAX;
}

bool dStage_roomControl_c::resetArchiveBank(int first) {
  for (int bank = first < 0 ? 0 : first; bank < BANK_MAX; ++bank) {
    char* name = mArcBank[bank];
    if (name[0] == '\0') {
      continue;
    }
    const int state = dComIfG_syncObjectRes(name);
    if (state > 0) {
      return false;
    }
    if (state < 0) {
      OSReport_Error("Bank[%d] : %s.arc Sync Read Error !!\n", bank, name);
      continue;
    }
    dComIfG_deleteObjectResMain(name);
    name[0] = '\0';
  }
  return true;
}

bool dStage_roomControl_c::createRoomScene(int room) {
  // The framework frees the record with the request, so it comes from the framework's heap.
  int* data = static_cast<int*>(cMl::memalignB(-4, sizeof(int)));
  if (data == nullptr) {
    return false;
  }
  *data = room;
  if (fopScnM_CreateReq(fpcNm_ROOM_SCENE_e, 0x7FFF, 0, data) == 0) {
    cMl::free(data);
    return false;
  }
  return true;
}

int dStage_roomControl_c::loadRoom(int count, const u8* list, bool initial) {
  if (mRoomReadId == -1 && mNoChangeRoom != 0) {
    return 0;
  }
  for (const dStage_roomStatus_c& status : mStatus) {
    if ((status.mFlag & (FLAG_CREATING | FLAG_DELETE)) != 0) {
      return 0;
    }
  }
  bool removing = false;
  for (int room = 0; room < ROOM_MAX; ++room) {
    dStage_roomStatus_c& status = mStatus[room];
    if ((status.mFlag & FLAG_EXIST) == 0) {
      continue;
    }
    bool named = false;
    for (int i = 0; i < count && list != nullptr; ++i) {
      named = named || (list[i] & 0x3F) == room;
    }
    if (!named) {
      status.mFlag |= FLAG_DELETE | FLAG_HIDE;
      removing = true;
    }
  }
  if (removing) {
    return 0;
  }
  if (count <= 0 || list == nullptr) {
    return 1;
  }
  for (int i = 0; i < count; ++i) {
    const int room = list[i] & 0x3F;
    const bool show = (list[i] & 0x80) != 0;
    dStage_roomStatus_c& status = mStatus[room];
    status.mZoneCount = 2;
    if ((status.mFlag & FLAG_EXIST) != 0) {
      if (!show) {
        // A room being left through a door stays visible until the door has closed.
        if ((status.mFlag & (FLAG_DOOR_LEAVE | FLAG_NO_SHOW)) == 0) {
          status.mFlag |= FLAG_HIDE;
        }
        status.mFlag |= FLAG_NO_SHOW;
      } else if ((status.mFlag & FLAG_NO_SHOW) != 0) {
        status.mFlag &= static_cast<u8>(~(FLAG_NO_SHOW | FLAG_HIDE));
      }
    } else if (!initial) {
      if (createRoomScene(room)) {
        status.mFlag |= FLAG_CREATING;
        if (!show) {
          status.mFlag |= FLAG_HIDE | FLAG_NO_SHOW;
        }
      }
      return 1;
    } else if (show && createRoomScene(room)) {
      status.mFlag |= FLAG_CREATING;
    }
  }
  return 1;
}

void dStage_roomControl_c::zoneCountCheck(int room) {
  const stage_stag_info_class* stag = dComIfGp_getStage().getStagInfo();
  const bool counts = stag != nullptr && dStage_stagInfo_GetStType(stag) != 0;
  for (dStage_roomStatus_c& status : mStatus) {
    if (status.mZoneNo < 0 || status.mZoneCount <= 0) {
      continue;
    }
    dComIfGs_clearRoomSwitch(status.mZoneNo);
    dComIfGs_clearRoomItem(status.mZoneNo);
    if (counts && room != mOldStayNo) {
      if (--status.mZoneCount == 0) {
        dComIfGs_removeZone(status.mZoneNo);
        status.mZoneNo = -1;
      }
    }
  }
  setStayNo(room);
}

void dStage_roomControl_c::setDemoArcName(const char* name) {
  SafeStringCopyTruncate(mDemoArcName, name != nullptr ? name : "");
}

void dStage_roomInit(int room) {
  dStage_roomControl_c::setStayNo(room);
  const u8* entry = d_stage_room::roomTableEntry(room);
  if (entry == nullptr) {
    return;
  }
  dStage_roomControl_c::setTimePass(entry[2] & 3);
  dStage_roomControl_c::loadRoom(entry[0], d_stage_room::roomList(entry), true);
}

int dStage_RoomCheck(int roomId) {
  if (roomId < 0) {
    return 0;
  }
  if (roomId != dStage_roomControl_c::getStayNo()) {
    dStage_roomControl_c::zoneCountCheck(roomId);
  }
  const int readId = dStage_roomControl_c::getRoomReadId();
  const int index = readId != -1 ? readId : dStage_roomControl_c::getStayNo();
  const u8* entry = d_stage_room::roomTableEntry(index);
  if (entry == nullptr) {
    return 1;
  }
  const u8* stay = d_stage_room::roomTableEntry(dStage_roomControl_c::getStayNo());
  if (stay != nullptr) {
    dStage_roomControl_c::setTimePass(stay[2] & 3);
  }
  return dStage_roomControl_c::loadRoom(entry[0], d_stage_room::roomList(entry), false);
}

int dStage_RoomCheck(cBgS_GndChk* gndChk) {
  const int roomId = gndChk != nullptr ? dComIfG_Bgsp().GetRoomId(*gndChk) : dStage_roomControl_c::getRoomReadId();
  return dStage_RoomCheck(roomId);
}
