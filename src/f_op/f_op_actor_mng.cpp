#include "f_op/f_op_actor_mng.h"

#include <cstring>

#include "JKernel/JKRSolidHeap.h"
#include "JMath/JMATrigonometric.h"
#include "Morvex/SComponent/c_malloc.h"
#include "d/d_com_inf_game.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor_iter.h"
#include "f_pc/f_pc_create_req.h"
#include "f_pc/f_pc_deletor.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_fstcreate_req.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_node.h"
#include "f_pc/f_pc_priority.h"
#include "f_pc/f_pc_searcher.h"

namespace f_op_actor_mng_detail {

void putBE32(u8* at, u32 v) {
  at[0] = static_cast<u8>(v >> 24);
  at[1] = static_cast<u8>(v >> 16);
  at[2] = static_cast<u8>(v >> 8);
  at[3] = static_cast<u8>(v);
}

u32 getBE32(const u8* at) { return (u32(at[0]) << 24) | (u32(at[1]) << 16) | (u32(at[2]) << 8) | u32(at[3]); }

void putF32(u8* at, f32 v) {
  u32 bits;
  std::memcpy(&bits, &v, 4);
  putBE32(at, bits);
}

f32 getF32(const u8* at) {
  const u32 bits = getBE32(at);
  f32 v;
  std::memcpy(&v, &bits, 4);
  return v;
}

void putBE16(u8* at, u16 v) {
  at[0] = static_cast<u8>(v >> 8);
  at[1] = static_cast<u8>(v);
}

u16 getBE16(const u8* at) { return static_cast<u16>((at[0] << 8) | at[1]); }

// Scale x 10, truncated into a byte.
u8 scaleByte(f32 v) { return static_cast<u8>(static_cast<s32>(v * 10.0f)); }

fopAcM_prm_class* makeRecord(u16 setId, u32 params, const cXyz* pos, int room, const csXyz* angle, const cXyz* scale,
                             u32 parentId, s8 subtype, u32 itemCheckTag, u8 vanillaItemNo) {
  fopAcM_prm_class* prm = fopAcM_CreateAppend();
  if (prm == nullptr) {
    return nullptr;
  }
  prm->setSetId(setId);
  prm->setParameters(params);
  prm->setPos(pos != nullptr ? *pos : cXyz(0.0f, 0.0f, 0.0f));
  prm->setAngle(angle != nullptr ? *angle : csXyz(0, 0, 0));
  if (scale != nullptr) {
    prm->scale[0] = scaleByte(scale->x);
    prm->scale[1] = scaleByte(scale->y);
    prm->scale[2] = scaleByte(scale->z);
  }
  prm->parent_id = parentId;
  prm->subtype = subtype;
  prm->room_no = static_cast<s8>(room);
  prm->item_check_tag = itemCheckTag;
  prm->vanilla_item_no = vanillaItemNo;
  return prm;
}

u32 request(s16 name, fopAcM_prm_class* prm, createFunc callback) {
  if (prm == nullptr) {
    return 0xFFFFFFFF;
  }
  return fpcSCtRq_Request(fpcLy_CurrentLayer(), name, callback, nullptr, prm);
}

void* judgeActorByID(void* actor, void* id) { return fpcSch_JudgeByID(actor, id); }
void* judgeActorByName(void* actor, void* name) { return fpcSch_JudgeForPName(actor, name); }

// The layer of a scene process, or -1 when the id names no node process.
u32 layerOfScene(u32 sceneId) {
  base_process_class* scene = fpcEx_SearchByID(sceneId);
  if (scene == nullptr || !fpcNd_IsNode(scene)) {
    return 0xFFFFFFFF;
  }
  return reinterpret_cast<process_node_class*>(scene)->layer.layer_id;
}

}  // namespace f_op_actor_mng_detail


u32 fopAcM_prm_class::getParameters() const { return f_op_actor_mng_detail::getBE32(parameters_be); }
void fopAcM_prm_class::setParameters(u32 value) { f_op_actor_mng_detail::putBE32(parameters_be, value); }
void fopAcM_prm_class::getPos(cXyz* out) const {
  out->set(f_op_actor_mng_detail::getF32(pos_be), f_op_actor_mng_detail::getF32(pos_be + 4), f_op_actor_mng_detail::getF32(pos_be + 8));
}
void fopAcM_prm_class::setPos(const cXyz& pos) {
  f_op_actor_mng_detail::putF32(pos_be, pos.x);
  f_op_actor_mng_detail::putF32(pos_be + 4, pos.y);
  f_op_actor_mng_detail::putF32(pos_be + 8, pos.z);
}
void fopAcM_prm_class::getAngle(csXyz* out) const {
  out->set(static_cast<s16>(f_op_actor_mng_detail::getBE16(angle_be)), static_cast<s16>(f_op_actor_mng_detail::getBE16(angle_be + 2)),
           static_cast<s16>(f_op_actor_mng_detail::getBE16(angle_be + 4)));
}
void fopAcM_prm_class::setAngle(const csXyz& angle) {
  f_op_actor_mng_detail::putBE16(angle_be, static_cast<u16>(angle.x));
  f_op_actor_mng_detail::putBE16(angle_be + 2, static_cast<u16>(angle.y));
  f_op_actor_mng_detail::putBE16(angle_be + 4, static_cast<u16>(angle.z));
}
u16 fopAcM_prm_class::getSetId() const { return f_op_actor_mng_detail::getBE16(set_id_be); }
void fopAcM_prm_class::setSetId(u16 id) { f_op_actor_mng_detail::putBE16(set_id_be, id); }

fopAcM_prm_class* fopAcM_CreateAppend() {
  fopAcM_prm_class* prm = static_cast<fopAcM_prm_class*>(cMl::memalignB(-4, sizeof(fopAcM_prm_class)));
  if (prm == nullptr) {
    return nullptr;
  }
  std::memset(prm, 0, sizeof(*prm));
  prm->setSetId(0xFFFF);
  prm->scale[0] = prm->scale[1] = prm->scale[2] = 10;
  prm->parent_id = 0xFFFFFFFF;
  prm->subtype = -1;
  prm->room_no = -1;
  prm->vanilla_item_no = 255;
  return prm;
}

u32 fopAcM_create(s16 name, u16 setId, u32 params, const cXyz* pos, int room, const csXyz* angle, const cXyz* scale,
                  s8 subtype, createFunc callback, u32 itemCheckTag, u8 vanillaItemNo) {
  fopAcM_prm_class* prm =
      f_op_actor_mng_detail::makeRecord(setId, params, pos, room, angle, scale, 0xFFFFFFFF, subtype, itemCheckTag, vanillaItemNo);
  return f_op_actor_mng_detail::request(name, prm, callback);
}

u32 fopAcM_create(s16 name, u32 params, const cXyz* pos, int room, const csXyz* angle, const cXyz* scale,
                  s8 subtype, u32 itemCheckTag, u8 vanillaItemNo) {
  return fopAcM_create(name, 0xFFFF, params, pos, room, angle, scale, subtype, nullptr, itemCheckTag, vanillaItemNo);
}

fopAc_ac_c* fopAcM_FastCreate(s16 name, stdCreateFunc callback, void* callbackData, fopAcM_prm_class* prm) {
  return static_cast<fopAc_ac_c*>(fpcFCtRq_Request(fpcLy_CurrentLayer(), name, callback, callbackData, prm));
}

fopAc_ac_c* fopAcM_fastCreate(s16 name, u32 params, const cXyz* pos, int room, const csXyz* angle, const cXyz* scale,
                              s8 subtype, createFunc callback, void* callbackData, u32 itemCheckTag,
                              u8 vanillaItemNo) {
  fopAcM_prm_class* prm =
      f_op_actor_mng_detail::makeRecord(0xFFFF, params, pos, room, angle, scale, 0xFFFFFFFF, subtype, itemCheckTag, vanillaItemNo);
  if (prm == nullptr) {
    return nullptr;
  }
  return fopAcM_FastCreate(name, callback, callbackData, prm);
}

u32 fopAcM_createChild(s16 name, u32 parentId, u32 params, const cXyz* pos, int room, const csXyz* angle,
                       const cXyz* scale, s8 subtype, createFunc callback) {
  fopAcM_prm_class* prm = f_op_actor_mng_detail::makeRecord(0xFFFF, params, pos, room, angle, scale, parentId, subtype, 0, 255);
  return f_op_actor_mng_detail::request(name, prm, callback);
}

u32 fopAcM_createChildFromOffset(s16 name, u32 parentId, u32 params, const cXyz* offsetPos, int room,
                                 const csXyz* offsetAngle, const cXyz* scale, s8 subtype, createFunc callback) {
  fopAc_ac_c* parent = static_cast<fopAc_ac_c*>(fopAcIt_Judge(f_op_actor_mng_detail::judgeActorByID, &parentId));
  if (parent == nullptr) {
    // Callers pass their own id; with no such actor there is nothing to place the child against.
    return 0xFFFFFFFF;
  }
  const s16 yaw = parent->current.angle.y;
  const f32 s = JMath::sincosTable_.sinShort(yaw);
  const f32 c = JMath::sincosTable_.cosShort(yaw);
  const cXyz offset = offsetPos != nullptr ? *offsetPos : cXyz(0.0f, 0.0f, 0.0f);
  const cXyz pos(parent->current.pos.x + (offset.z * s + offset.x * c), parent->current.pos.y + offset.y,
                 parent->current.pos.z + (offset.z * c - offset.x * s));
  csXyz angle = offsetAngle != nullptr ? *offsetAngle : csXyz(0, 0, 0);
  angle.y = static_cast<s16>(angle.y + yaw);
  return fopAcM_createChild(name, parentId, params, &pos, room, &angle, scale, subtype, callback);
}

s32 fopAcM_delete(fopAc_ac_c* actor) { return fpcDt_Delete(actor); }

s32 fopAcM_delete(u32 id) {
  fopAc_ac_c* actor = static_cast<fopAc_ac_c*>(fopAcIt_Judge(f_op_actor_mng_detail::judgeActorByID, &id));
  if (actor == nullptr) {
    return 1;
  }
  return fpcDt_Delete(actor);
}

s32 fopAcM_SearchByID(u32 id, fopAc_ac_c** actor) {
  if (fpcCt_IsCreatingByID(id)) {
    *actor = nullptr;
    return 1;
  }
  *actor = static_cast<fopAc_ac_c*>(fopAcIt_Judge(f_op_actor_mng_detail::judgeActorByID, &id));
  return *actor != nullptr ? 1 : 0;
}

s32 fopAcM_SearchByName(s16 name, fopAc_ac_c** actor) {
  *actor = static_cast<fopAc_ac_c*>(fopAcIt_Judge(f_op_actor_mng_detail::judgeActorByName, &name));
  if (*actor == nullptr) {
    return 0;
  }
  if (fpcCt_IsCreatingByID((*actor)->id)) {
    *actor = nullptr;
  }
  return 1;
}

void fopAcM_setStageLayer(void* actor) {
  base_process_class* process = static_cast<base_process_class*>(actor);
  fpcPi_Change(&process->priority, f_op_actor_mng_detail::layerOfScene(dStage_roomControl_c::mProcID), 0xFFFD, 0xFFFD);
}

void fopAcM_setRoomLayer(void* actor, int room) {
  if (room < 0 || room >= dStage_roomControl_c::ROOM_MAX) {
    return;
  }
  base_process_class* process = static_cast<base_process_class*>(actor);
  fpcPi_Change(&process->priority, f_op_actor_mng_detail::layerOfScene(dStage_roomControl_c::mStatus[room].mProcID), 0xFFFD, 0xFFFD);
}

const char* fopAcM_getProcNameString(const fopAc_ac_c* actor) {
  const char* name = dStage_getName2(actor->proc_name, actor->subtype);
  return name != nullptr ? name : "UNKOWN";
}

void fopAcM_Log(const fopAc_ac_c*, const char*) {}

void fopAcM_initManager() {}

namespace f_op_actor_mng_detail {
struct NameSearch {
  s16 procname;
  s8 subtype;
  u32 mask;
  u32 value;
  s16 number;
};

void* judgeActorByNameInf(void* process, void* user) {
  const NameSearch* search = static_cast<const NameSearch*>(user);
  fopAc_ac_c* actor = static_cast<fopAc_ac_c*>(process);
  if (actor->proc_name != search->procname || actor->subtype != search->subtype ||
      (actor->parameters & search->mask) != search->value) {
    return nullptr;
  }
  if (search->number >= 0 && actor->event.getIdxNo() != search->number) {
    return nullptr;
  }
  return actor;
}
}  // namespace f_op_actor_mng_detail

fopAc_ac_c* fopAcM_searchFromName(const char* name, u32 mask, u32 value) {
  const dStage_objectNameInf* row = name != nullptr ? dStage_searchName(name) : nullptr;
  if (row == nullptr) {
    return nullptr;
  }
  f_op_actor_mng_detail::NameSearch search = {row->procname, row->argument, mask, value, -1};
  return static_cast<fopAc_ac_c*>(fopAcIt_Judge(f_op_actor_mng_detail::judgeActorByNameInf, &search));
}

fopAc_ac_c* fopAcM_searchFromName4Event(const char* name, s16 number) {
  if (name == nullptr) {
    return nullptr;
  }
  // "name:number" names one of several actors of that name by its staff number.
  char base[20] = {};
  size_t n = 0;
  while (name[n] != '\0' && name[n] != ':' && n < sizeof(base) - 1) {
    base[n] = name[n];
    ++n;
  }
  if (name[n] == ':') {
    number = 0;
    for (const char* p = name + n + 1; *p >= '0' && *p <= '9' && number < 1000; ++p) {
      number = static_cast<s16>(number * 10 + (*p - '0'));
    }
  }
  const dStage_objectNameInf* row = dStage_searchName(base);
  if (row == nullptr) {
    return nullptr;
  }
  f_op_actor_mng_detail::NameSearch search = {row->procname, row->argument, 0, 0, number};
  return static_cast<fopAc_ac_c*>(fopAcIt_Judge(f_op_actor_mng_detail::judgeActorByNameInf, &search));
}

u32 fopAcM_createFromName(const char* name, u32 params, const cXyz* pos, int room, const csXyz* angle,
                          const cXyz* scale) {
  const dStage_objectNameInf* row = name != nullptr ? dStage_searchName(name) : nullptr;
  if (row == nullptr) {
    return 0xFFFFFFFF;
  }
  return fopAcM_create(row->procname, params, pos, room, angle, scale, row->argument);
}
