// Stage actors: the actor name table, the create requests made from the actor records of stage and room
// files with their vetoes and mod edits, and the player made at the start point of a stage change.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Morvex/SComponent/c_malloc.h"
#include "Morvex/SComponent/c_xyz.h"
#include "d/d_com_inf_game.h"
#include "d/d_com_static.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor_mng.h"
#include "f_op/f_op_msg_mng.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_stdcreate_req.h"
#include "vesk/mods/svc/actor.hpp"
#include "vesk/mods/svc/stage.hpp"
#include "zuzuvavi/log.hpp"

namespace d_stage_actor {

const zuzuvavi::Log stageActorLog("dStage");

const dStage_objectNameInf kNameTable[] = {
#include "d/d_stage_actor_names.inc"
};
constexpr int kNameTableNum = static_cast<int>(sizeof(kNameTable) / sizeof(kNameTable[0]));

// An actor name as the files hold it: 8 bytes that may lack a terminator, cut to 7 characters.
struct ActorName {
  char text[8];
  explicit ActorName(const char* name) {
    std::memset(text, 0, sizeof(text));
    if (name != nullptr) {
      std::memcpy(text, name, strnlen(name, 7));
    }
  }
};

const char* stageName() { return dComIfGp_getStartStageName(); }
int startRoom() { return dComIfGp_getStartStageRoomNo(); }
int layer() { return dComIfG_play_c::getLayerNo(0); }

// The mod stage service reads where the game stands through these.
void tellLocation() {
  vesk::mods::svc::StageLocation location;
  location.stageName = stageName;
  location.startRoom = startRoom;
  location.layer = layer;
  vesk::mods::svc::stage_set_location(location);
}

bool applyEdits(u8* record, fopAcM_prm_class* params, int length, s8 room) {
  tellLocation();
  return vesk::mods::svc::stage_apply_actor_edits(record, params, static_cast<uint32_t>(length), room);
}

cXyz recordPos(const u8* record) {
  return cXyz(dStage_be::f32At(record + 12), dStage_be::f32At(record + 16), dStage_be::f32At(record + 20));
}

// Parameters, position, angles and set id (record bytes 8-31) go to the create parameters as they stand.
void fillParams(fopAcM_prm_class* params, const u8* record, s8 room, bool scaled) {
  std::memcpy(params, record + 8, 24);
  params->room_no = room;
  if (scaled) {
    std::memcpy(params->scale, record + 32, 3);
  }
}

// The added records of a room as the mod service reports them.
void newActorCallback(void* user, const void* data, uint32_t size) {
  const auto* dt = static_cast<const dStage_dt_c*>(user);
  if (data == nullptr || size < 32 || size > 36) {
    return;
  }
  u8 record[36] = {};
  std::memcpy(record, data, size);
  static const u8 kPlayerName[8] = {'V', 'o', 'r', 'u', 0, 0, 0, 0};
  if (std::memcmp(record, kPlayerName, 8) == 0) {
    return;  // the player comes from PLYR
  }
  fopAcM_prm_class* params = fopAcM_CreateAppend();
  if (params == nullptr) {
    return;
  }
  fillParams(params, record, dt->getRoomNo(), size > 32);
  dStage_actorCreate(record, params, static_cast<int>(size));
}

// The player records a mod added to the room: the last 32-byte "Voru" record whose angle z is the point.
struct PlayerSearch {
  int point;
  bool found = false;
  u8 record[32] = {};
};

void playerSearchCallback(void* user, const void* data, uint32_t size) {
  auto* search = static_cast<PlayerSearch*>(user);
  static const u8 kPlayerName[8] = {'V', 'o', 'r', 'u', 0, 0, 0, 0};
  if (data == nullptr || size != 32 || std::memcmp(data, kPlayerName, 8) != 0) {
    return;
  }
  const u8* record = static_cast<const u8*>(data);
  if (dStage_be::s16At(record + 28) == search->point) {
    std::memcpy(search->record, record, 32);
    search->found = true;
  }
}

[[noreturn]] void missingStartPoint(int point, const u8* records, int num) {
  std::vector<int> points;
  for (int i = 0; i < num; ++i) {
    points.push_back(dStage_be::s16At(records + i * 32 + 28));
  }
  std::sort(points.begin(), points.end());
  std::string list;
  for (size_t i = 0; i < points.size(); ++i) {
    list += (i != 0 ? ", " : "") + std::to_string(points[i]);
  }
  stageActorLog.fatal("Failed to find player start point for next stage! Requested point: {}, Valid points: [{}]",
                      point, list);
}

void setRestartAngle(fopAcM_prm_class* params, s16 angleY) {
  params->setAngle(csXyz(0, angleY, 0));
  params->angle_be[4] = 0xFF;
  params->angle_be[5] = 0x00;
}

}  // namespace d_stage_actor

// ---- the name table --------------------------------------------------------------------------------------

const dStage_objectNameInf* dStage_objectNameTable() { return d_stage_actor::kNameTable; }
int dStage_objectNameTableNum() { return d_stage_actor::kNameTableNum; }

const dStage_objectNameInf* dStage_searchName(const char* name) {
  if (name == nullptr) {
    return nullptr;
  }
  const d_stage_actor::ActorName key(name);
  if (const dStage_objectNameInf* modEntry = vesk::mods::svc::actor_impl::get_stageinfo_from_full_name(key.text)) {
    return modEntry;
  }
  for (const dStage_objectNameInf& row : d_stage_actor::kNameTable) {
    if (std::strncmp(row.name, key.text, sizeof(row.name)) == 0) {
      return &row;
    }
  }
  return nullptr;
}

const dStage_objectNameInf* dStage_searchNameCI(const char* name) {
  if (name == nullptr) {
    return nullptr;
  }
  const d_stage_actor::ActorName key(name);
  for (const dStage_objectNameInf& row : d_stage_actor::kNameTable) {
    size_t i = 0;
    while (i < sizeof(row.name) && row.name[i] != '\0' &&
           std::tolower(static_cast<unsigned char>(row.name[i])) == std::tolower(static_cast<unsigned char>(key.text[i]))) {
      ++i;
    }
    if (i == sizeof(row.name) || (row.name[i] == '\0' && key.text[i] == '\0')) {
      return &row;
    }
  }
  return nullptr;
}

const char* dStage_getName(s16 procName, s8 subtype) {
  static char sName[8];
  const char* modName = vesk::mods::svc::actor_impl::get_full_name_from_proc_name(procName);
  if (modName != nullptr && modName[0] != '\0') {
    std::memset(sName, 0, sizeof(sName));
    std::memcpy(sName, modName, strnlen(modName, 7));
    return sName;
  }
  const dStage_objectNameInf* sameProcess = nullptr;
  for (const dStage_objectNameInf& row : d_stage_actor::kNameTable) {
    if (row.procname != procName) {
      continue;
    }
    if (row.argument == subtype) {
      return row.name;
    }
    if (sameProcess == nullptr) {
      sameProcess = &row;
    }
  }
  if (sameProcess != nullptr) {
    return sameProcess->name;
  }
  // Cut to the 7 characters the name field holds.
  char text[16];
  std::snprintf(text, sizeof(text), "%d%+0d", procName, subtype);
  std::memset(sName, 0, sizeof(sName));
  std::memcpy(sName, text, strnlen(text, 7));
  return sName;
}

const char* dStage_getName2(s16 procName, s8 subtype) { return dStage_getName(procName, subtype); }

// ---- creating actors -------------------------------------------------------------------------------------

void dStage_actorCreate(u8* record, fopAcM_prm_class* params, int length) {
  if (record == nullptr || params == nullptr) {
    cMl::free(params);
    return;
  }
  if (!d_stage_actor::applyEdits(record, params, length, params->room_no)) {
    cMl::free(params);
    return;
  }
  const d_stage_actor::ActorName name(reinterpret_cast<const char*>(record));
  const dStage_objectNameInf* info = dStage_searchName(name.text);
  if (info == nullptr) {
    cMl::free(params);
    return;
  }
  params->subtype = info->argument;
  if (info->procname == fpcNm_SUSPEND_e) {
    // A suspend actor does its work while it is made.
    if (fopAc_ac_c* actor = fopAcM_FastCreate(fpcNm_SUSPEND_e, nullptr, nullptr, params)) {
      fopAcM_delete(actor);
    }
    return;
  }
  fpcSCtRq_Request(fpcLy_CurrentLayer(), info->procname, nullptr, nullptr, params);
}

void dStage_createRecordActors(dStage_dt_c* dt, u8* records, int num, int stride, u8 vetoes) {
  if (records == nullptr) {
    return;
  }
  const s8 room = dt->getRoomNo();
  const bool scaled = stride >= 36;
  for (int i = 0; i < num; ++i) {
    u8* record = records + static_cast<size_t>(i) * stride;
    if ((vetoes & dStage_VETO_SAVE) != 0 && dComIfGs_isActor(dStage_be::u16At(record + 30), room)) {
      continue;
    }
    if ((vetoes & dStage_VETO_SUSPEND) != 0 && daSus_c::check(room, d_stage_actor::recordPos(record))) {
      continue;
    }
    fopAcM_prm_class* params = fopAcM_CreateAppend();
    if (params == nullptr) {
      continue;
    }
    d_stage_actor::fillParams(params, record, room, scaled);
    dStage_actorCreate(record, params, scaled ? 35 : 32);
  }
}

void vesk_stage_svc_new_actor_create(dStage_dt_c* dt) {
  d_stage_actor::tellLocation();
  vesk::mods::svc::stage_create_new_actors(dt->getRoomNo(), d_stage_actor::newActorCallback, dt);
}

// ---- the player ------------------------------------------------------------------------------------------

int dStage_playerInit(dStage_dt_c* dt, void* entry, int num, void*, u32) {
  auto* info = reinterpret_cast<stage_actor_class*>(static_cast<u8*>(entry) + 4);
  dt->setPlayer(info);
  dt->setPlayerNum(static_cast<u16>(num));
  if (dComIfGp_getPlayer(0) != nullptr || dComIfGp_getStartStageRoomNo() != dt->getRoomNo()) {
    return 1;
  }
  u8* records = num > 0 ? info->entries() : nullptr;
  fopAcM_prm_class* params = fopAcM_CreateAppend();
  if (params == nullptr) {
    return 1;
  }
  const s16 point = dComIfGp_getStartStagePoint();
  const u32 restartParam = dComIfGs_getRestartRoomParam();
  const int startRoom = dComIfGp_getStartStageRoomNo();
  u8* chosen = records;
  u8 modRecord[32];
  u32 parameters;
  if (point == -2 || point == -3) {
    parameters = dComIfGs_getTurnRestartParam();
    params->setPos(dComIfGs_getTurnRestartPos());
    d_stage_actor::setRestartAngle(params, dComIfGs_getTurnRestartAngleY());
  } else if (point == -1) {
    parameters = restartParam;
    params->setPos(dComIfGs_getRestartRoomPos());
    d_stage_actor::setRestartAngle(params, dComIfGs_getRestartRoomAngleY());
  } else {
    const int wanted = point == -4 ? dComIfGs_getTurnRestartAngleY() : point;
    chosen = nullptr;
    for (int i = 0; i < num && chosen == nullptr; ++i) {
      u8* record = records + i * 32;
      if (d_stage_actor::applyEdits(record, nullptr, 32, dt->getRoomNo()) && record[29] == static_cast<u8>(wanted)) {
        chosen = record;
      }
    }
    if (chosen == nullptr) {
      d_stage_actor::PlayerSearch search;
      search.point = wanted;
      d_stage_actor::tellLocation();
      vesk::mods::svc::stage_create_new_actors(dt->getRoomNo(), d_stage_actor::playerSearchCallback, &search);
      if (search.found) {
        std::memcpy(modRecord, search.record, sizeof(modRecord));
        chosen = modRecord;
      }
    }
    if (chosen == nullptr) {
      cMl::free(params);
      d_stage_actor::missingStartPoint(wanted, records, num);
    }
    std::memcpy(params, chosen + 8, 24);
    if (point == -4) {
      parameters = dComIfGs_getTurnRestartParam();
    } else if (restartParam != 0) {
      parameters = (restartParam & ~0x3Fu) | (static_cast<u32>(startRoom) & 0x3F);
    } else {
      parameters = (dStage_be::u32At(chosen + 8) & ~0x3Fu) | (static_cast<u32>(startRoom) & 0x3F);
    }
  }
  if (chosen == nullptr) {
    // A restart with no PLYR record to name the player: nothing to make.
    cMl::free(params);
    d_stage_actor::stageActorLog.error("room {}: no player record for restart point {}", dt->getRoomNo(), point);
    return 1;
  }
  params->setParameters(parameters);
  dComIfGs_setRestartRoomParam(0);
  params->setSetId(0xFFFF);
  params->room_no = -1;
  dStage_startStage_c& start = g_dComIfG_gameInfo.play.mStartStage;
  start.set(start.getName(), static_cast<s8>(parameters & 0x3F), start.getPoint(), start.getLayer());
  dStage_actorCreate(chosen, params, 32);

  base_process_class* scene = fpcEx_SearchByID(dStage_roomControl_c::mProcID);
  if (scene != nullptr && scene->proc_name == fpcNm_PLAY_SCENE_e && std::strncmp(start.getName(), "S_MV000", 8) != 0) {
    fopMsgM_Create(fpcNm_METER2_e, nullptr, nullptr);
  }
  return 1;
}
