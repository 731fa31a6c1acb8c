#include "d/d_s_room.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "JKernel/JKRArchive.h"
#include "JKernel/JKRExpHeap.h"
#include "d/d_com_inf_game.h"
#include "d/d_event_manager.h"
#include "d/d_resorce.h"
#include "d/d_s_play.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor.h"
#include "f_op/f_op_actor_mng.h"
#include "f_op/f_op_scene_mng.h"
#include "f_pc/f_pc_create_req.h"
#include "f_pc/f_pc_layer_iter.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"
#include "m_Do/m_Do_ext_heap.h"
#include "narwick/os.h"

namespace d_s_room {

using Room = dStage_roomControl_c;

// The room table entry of a room and its room list, or null.
const u8* tableEntry(int index) {
  roomRead_class* table = dComIfGp_getStage().getRoom();
  if (table == nullptr || index < 0 || index >= table->num()) {
    return nullptr;
  }
  return reinterpret_cast<const OffsetPtr*>(table->entries() + index * 4)->get<u8>();
}

// A room archive's room file with its expanded size; null when missing.
void* roomFile(const char* arc, u32& size) {
  size = 0;
  dRes_info_c* info = dComIfG_getStageResInfo(arc);
  if (info == nullptr || !info->isLoaded()) {
    return nullptr;
  }
  void* res = dComIfG_getStageRes(arc, "room.dzr");
  if (res != nullptr) {
    size = info->getArchive()->getExpandedResSize(res);
  }
  return res;
}

u32 layerIdOf(dScnRoom_c* scene) { return scene->layer.layer_id; }

void* creatingInLayer(void* request, void* data) {
  auto* req = static_cast<create_request*>(request);
  return req->layer != nullptr && req->layer->layer_id == *static_cast<u32*>(data) ? request : nullptr;
}

void* deleteJugge(void* process, void*) {
  fpcM_Delete(process);
  return nullptr;
}

void* objectDeleteJugge(void* process, void*) {
  auto* base = static_cast<base_process_class*>(process);
  if (base->proc_name == fpcNm_BG_e) {
    return nullptr;
  }
  if (!fopAc_IsActor(process) || (static_cast<fopAc_ac_c*>(process)->condition & 4) != 0) {
    fpcM_Delete(process);
  }
  return nullptr;
}

void clearZone(int room) {
  const int zone = Room::getZoneNo(room);
  if (zone >= 0) {
    dComIfGs_clearRoomSwitch(zone);
    dComIfGs_clearRoomItem(zone);
  }
}

s32 phase_0(void* object) {
  auto* scene = static_cast<dScnRoom_c*>(object);
  const int room = scene->getRoomNo();
  if (room >= 0 && room < Room::ROOM_MAX) {
    Room::mStatus[room].mProcID = scene->id;
  }
  return cPhs_RES_NEXT;
}

s32 phase_1(void* object) {
  auto* scene = static_cast<dScnRoom_c*>(object);
  const int room = scene->getRoomNo();
  scene->mLoading = 1;
  const char* arc = dComIfG_getRoomArcName(room);
  if (dComIfG_syncStageRes(arc) >= 0) {
    return cPhs_RES_NEXT;
  }
  JKRHeap* heap = Room::getMemoryBlock(room);
  if (heap == nullptr) {
    const stage_stag_info_class* stag = dComIfGp_getStageStagInfo();
    if (stag != nullptr && (stag->mData[10] & 0x10) != 0) {
      heap = mDoExt_getArchiveHeap();
    }
  } else if (static_cast<JKRExpHeap*>(heap)->getTotalUsedSize() != 0) {
    return cPhs_RES_WAIT;
  }
  if (dComIfG_setStageRes(arc, heap) == 0) {
    OSReport_Error("%s.arc: the room archive could not be requested\n", arc);
    return cPhs_RES_FAIL;
  }
  return cPhs_RES_NEXT;
}

s32 phase_2(void* object) {
  auto* scene = static_cast<dScnRoom_c*>(object);
  const int room = scene->getRoomNo();
  const char* arc = dComIfG_getRoomArcName(room);
  const int state = dComIfG_syncStageRes(arc);
  if (state < 0) {
    return cPhs_RES_FAIL;
  }
  if (state > 0) {
    return cPhs_RES_WAIT;
  }
  if (Room::getZoneNo(room) < 0) {
    dComIfGp_roomControl_setZoneNo(room, dComIfGs_createZone(room));
  }
  scene->mRoomDt = Room::getStatusRoomDt(room);
  scene->mRoomDt->setRoomNo(static_cast<s8>(room));
  u32 size = 0;
  char name[10];
  std::snprintf(name, sizeof(name), "%s", arc);
  scene->mRoomImage = roomFile(name, size);
  if (scene->mRoomImage != nullptr) {
    dStage_dt_c_roomLoader(scene->mRoomImage, size, scene->mRoomDt, room);
  }
  return cPhs_RES_NEXT;
}

s32 phase_3(void* object) {
  return dScnRoom_objectSetCheck(static_cast<dScnRoom_c*>(object)) ? cPhs_RES_NEXT : cPhs_RES_WAIT;
}

s32 phase_4(void* object) {
  if (dComIfGp_getPlayer(0) == nullptr) {
    return cPhs_RES_WAIT;
  }
  return dScnRoom_objectSetCheck(static_cast<dScnRoom_c*>(object)) ? cPhs_RES_DONE : cPhs_RES_WAIT;
}

cPhs__Handler sPhases[] = {phase_0, phase_1, phase_2, phase_3, phase_4};

s32 dScnRoom_Create(void* object) {
  auto* scene = static_cast<dScnRoom_c*>(object);
  return dComLbG_PhaseHandler(&scene->mPhase, sPhases, scene);
}

s32 dScnRoom_Execute(void* object) {
  auto* scene = static_cast<dScnRoom_c*>(object);
  const int room = scene->getRoomNo();
  if ((Room::getStatusFlag(room) & Room::FLAG_CREATING) != 0) {
    Room::offStatusFlag(room, Room::FLAG_CREATING);
    Room::onStatusFlag(room, Room::FLAG_EXIST);
    return 1;
  }
  if (!dScnRoom_objectSetCheck(scene)) {
    return 1;
  }
  if ((Room::getStatusFlag(room) & Room::FLAG_DELETE) != 0) {
    fopScnM_DeleteReq(scene);
  } else if (scene->mSetupState == -1 && scene->mWaitActors != 0 && dComIfGp_event_runCheck() == 0 &&
             room == Room::getStayNo()) {
    if (dScnRoom_isCreating(layerIdOf(scene))) {
      dScnPly_c::setPauseTimer(2);
    } else {
      scene->mWaitActors = 0;
    }
  }
  return 1;
}

s32 dScnRoom_Draw(void*) { return 1; }
s32 dScnRoom_IsDelete(void*) { return 1; }

s32 dScnRoom_Delete(void* object) {
  auto* scene = static_cast<dScnRoom_c*>(object);
  const int room = scene->getRoomNo();
  Room::offStatusFlag(room, 0xFF);
  if (dStage_roomDt_c* dt = Room::getStatusRoomDt(room)) {
    dt->init();
  }
  const dStage_nextStage_c* next = dComIfGp_getNextStartStage();
  const bool sameStage = dComIfGp_isEnableNextStage() &&
                         std::strcmp(next->getName(), dComIfGp_getStartStageName()) == 0;
  const bool keep = sameStage && (next->getRoomNo() == room || dScnRoom_isReadRoom(room));
  if (!keep) {
    dComIfG_deleteStageRes(dComIfG_getRoomArcName(room));
    if (JKRExpHeap* block = Room::getMemoryBlock(room)) {
      block->freeAll();
    }
  }
  if (dStage_roomDt_c* dt = Room::getStatusRoomDt(room)) {
    dt->init();
  }
  dComIfGp_getEventManager().roomFinish(room);
  return 1;
}

nodedraw_method_class sMethods = {{dScnRoom_Create, dScnRoom_Delete, dScnRoom_Execute, dScnRoom_IsDelete},
                                  dScnRoom_Draw};

}  // namespace d_s_room

bool dScnRoom_isCreating(u32 layerId) {
  return fpcCtIt_Judge(d_s_room::creatingInLayer, &layerId) != nullptr;
}

bool dScnRoom_isReadRoom(int room) {
  const u8* entry = d_s_room::tableEntry(dComIfGp_getNextStartStage()->getRoomNo());
  if (entry == nullptr) {
    return false;
  }
  const u8* list = reinterpret_cast<const OffsetPtr*>(entry + 4)->get<u8>();
  for (int i = 0; i < entry[0] && list != nullptr; ++i) {
    if ((list[i] & 0x3F) == room && (list[i] & 0x80) != 0) {
      return true;
    }
  }
  return false;
}

bool dScnRoom_resetArchiveBank(int room) {
  return dStage_roomControl_c::resetArchiveBank(dStage_roomControl_c::getFirstChangeBank(room));
}

bool dScnRoom_setArchiveBank(int room) {
  using Room = dStage_roomControl_c;
  const int first = Room::getFirstChangeBank(room);
  if (first >= Room::BANK_MAX) {
    return true;
  }
  char probe[10];
  if (!Room::getWantedArcBank(room, first, probe)) {
    return true;
  }
  for (int bank = first; bank < Room::BANK_MAX; ++bank) {
    char name[10];
    Room::getWantedArcBank(room, bank, name);
    if (name[0] != '\0' && std::strcmp(name, Room::getArcBank(bank)) != 0) {
      if (strncasecmp(name, "pack", 4) == 0) {
        const int state = dComIfG_syncObjectRes(name);
        if (state < 0) {
          if (dComIfG_setObjectRes(name, 0, mDoExt_getArchiveHeap()) != 0) {
            return false;
          }
          OSReport_Error("Bank[%d] : %s.arc Read Error !!\n", bank, name);
        } else if (state > 0) {
          return false;
        }
      } else if (dComIfG_setObjectRes(name, 0, mDoExt_getArchiveHeap()) == 0) {
        OSReport_Error("Bank[%d] : %s.arc Read Error !!\n", bank, name);
      }
    }
    Room::setArcBank(bank, name);
  }
  return true;
}

void dScnRoom_loadDemoArchive(int room) {
  using Room = dStage_roomControl_c;
  if (Room::getDemoArcName()[0] != '\0') {
    return;
  }
  dStage_roomDt_c* dt = Room::getStatusRoomDt(room);
  dStage_Lbnk_c* lbnk = dt != nullptr ? dt->getLbnk() : nullptr;
  if (lbnk == nullptr) {
    return;
  }
  const int layer = dComIfG_play_c::getLayerNo(0);
  if (layer < 0 || layer >= lbnk->num()) {
    return;
  }
  const u8* record = lbnk->entries() + layer * 3;
  if (record[0] == 255) {
    return;
  }
  char name[10];
  std::snprintf(name, sizeof(name), "Demo%02d_%02d", record[0] % 100, record[1] % 100);
  Room::setDemoArcName(name);
  if (dComIfG_setObjectRes(name, 0, nullptr) == 0) {
    Room::setDemoArcName("");
  }
}

bool dScnRoom_objectSetCheck(dScnRoom_c* scene) {
  using Room = dStage_roomControl_c;
  const int room = scene->getRoomNo();
  const u8 flags = Room::getStatusFlag(room);
  const bool hidden = (flags & Room::FLAG_HIDE) != 0;
  const bool leaving = (flags & Room::FLAG_DOOR_LEAVE) != 0;
  if (scene->mSetupState == 0) {
    if (hidden) {
      return true;
    }
    if (!dScnRoom_resetArchiveBank(room)) {
      return false;
    }
    scene->mSetupState = 1;
  } else if (scene->mSetupState < 0 || hidden) {
    if (hidden) {
      const u32 layerId = d_s_room::layerIdOf(scene);
      if (dScnRoom_isCreating(layerId)) {
        return false;
      }
      fpcLyIt_Judge(&scene->layer, d_s_room::deleteJugge, nullptr);
      d_s_room::clearZone(room);
      Room::offStatusFlag(room, Room::FLAG_DOOR_LEAVE);
      scene->mSetupState = 0;
      return true;
    }
    if (leaving) {
      fpcLyIt_Judge(&scene->layer, d_s_room::objectDeleteJugge, nullptr);
    }
    return true;
  }
  if (!dScnRoom_setArchiveBank(room)) {
    return false;
  }
  if (scene->mRoomImage != nullptr) {
    dScnRoom_loadDemoArchive(room);
  }
  const char* demo = Room::getDemoArcName();
  if (demo[0] != '\0' && dComIfG_syncObjectRes(demo) > 0) {
    return false;
  }
  fopAcM_create(fpcNm_BG_e, static_cast<u32>(room), nullptr, -1, nullptr, nullptr, -1);
  dComIfGp_getEventManager().demoInit();
  dComIfGp_getEventManager().roomInit(room);
  if (scene->mRoomImage != nullptr) {
    u32 size = 0;
    char name[10];
    std::snprintf(name, sizeof(name), "%s", dComIfG_getRoomArcName(room));
    void* image = d_s_room::roomFile(name, size);
    if (image != nullptr) {
      dStage_dt_c_roomReLoader(image, size, scene->mRoomDt, room);
    }
  }
  dComIfGp_ret_wp_set(static_cast<s8>(room));
  scene->mSetupState = -1;
  scene->mWaitActors = 1;
  return true;
}

scene_process_profile_definition g_profile_ROOM_SCENE = {
    {static_cast<s32>(fpcLy_CURRENT_e), 2, 0xFFFD, fpcNm_ROOM_SCENE_e, &g_fpcNd_Method, sizeof(dScnRoom_c), 0, 0,
     &g_fopScn_Method},
    &d_s_room::sMethods};
