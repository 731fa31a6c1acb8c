#pragma once
// Actor create parameters, spawning, finding actors and the accessors over actors.
#include "f_op/f_op_actor.h"
#include "f_pc/f_pc_stdcreate_req.h"
#include "narwick/types.h"

// The create-parameter record. Bytes 0-23 have the layout of an actor entry's body in the stage and
// room files and stay big-endian (stage loading copies them whole); the rest is in host order.
// Mods see this layout.
struct fopAcM_prm_class {
  u8 parameters_be[4];
  u8 pos_be[12];
  u8 angle_be[6];
  u8 set_id_be[2];
  u8 scale[3];  // scale x 10 per axis
  u8 pad0;
  u32 parent_id;
  s8 subtype;
  s8 room_no;
  u8 pad1[2];
  u32 item_check_tag;
  u8 vanilla_item_no;
  u8 pad2[3];

  u32 getParameters() const;
  void setParameters(u32 value);
  void getPos(cXyz* out) const;
  void setPos(const cXyz& pos);
  void getAngle(csXyz* out) const;
  void setAngle(const csXyz& angle);
  u16 getSetId() const;
  void setSetId(u16 id);
};
static_assert(sizeof(fopAcM_prm_class) == 44, "the create-parameter record is 44 bytes");

// The post-create method of the create request: (actor, callback data).
typedef stdCreateFunc createFunc;

fopAcM_prm_class* fopAcM_CreateAppend();
inline fopAcM_prm_class* fopAcM_GetAppend(void* actor) {
  return static_cast<fopAcM_prm_class*>(static_cast<fopAc_ac_c*>(actor)->append);
}

u32 fopAcM_create(s16 name, u16 setId, u32 params, const cXyz* pos, int room, const csXyz* angle, const cXyz* scale,
                  s8 subtype, createFunc callback, u32 itemCheckTag = 0, u8 vanillaItemNo = 255);
u32 fopAcM_create(s16 name, u32 params, const cXyz* pos, int room, const csXyz* angle, const cXyz* scale,
                  s8 subtype, u32 itemCheckTag = 0, u8 vanillaItemNo = 255);
fopAc_ac_c* fopAcM_fastCreate(s16 name, u32 params, const cXyz* pos, int room, const csXyz* angle, const cXyz* scale,
                              s8 subtype, createFunc callback, void* callbackData, u32 itemCheckTag = 0,
                              u8 vanillaItemNo = 255);
fopAc_ac_c* fopAcM_FastCreate(s16 name, stdCreateFunc callback, void* callbackData, fopAcM_prm_class* prm);
u32 fopAcM_createChild(s16 name, u32 parentId, u32 params, const cXyz* pos, int room, const csXyz* angle,
                       const cXyz* scale, s8 subtype, createFunc callback);
u32 fopAcM_createChildFromOffset(s16 name, u32 parentId, u32 params, const cXyz* offsetPos, int room,
                                 const csXyz* offsetAngle, const cXyz* scale, s8 subtype, createFunc callback);

s32 fopAcM_delete(fopAc_ac_c* actor);
// 1 also when no actor has the id.
s32 fopAcM_delete(u32 id);

// Result 1 with a null actor while that id is still being created.
s32 fopAcM_SearchByID(u32 id, fopAc_ac_c** actor);
s32 fopAcM_SearchByName(s16 name, fopAc_ac_c** actor);

// The first actor with the process and subtype that the actor name table gives for the name, whose
// parameters masked with `mask` equal `value`; null when none.
fopAc_ac_c* fopAcM_searchFromName(const char* name, u32 mask, u32 value);
// The actor that plays a staff name ("name" or "name:number"); null when none.
fopAc_ac_c* fopAcM_searchFromName4Event(const char* name, s16 number);
// Queues the creation of the actor of that name in the actor name table: its process id, or -1.
u32 fopAcM_createFromName(const char* name, u32 params, const cXyz* pos, int room, const csXyz* angle,
                          const cXyz* scale);

// Event orders (refused while an event runs unless flag 0x400 comes from the hand-over actor): 1 queued.
s32 fopAcM_orderOtherEventId(fopAc_ac_c* actor, s16 eventIdx, u8 mapToolId = 255, u16 hind = 0xFFFF,
                             u16 priority = 0, u16 flag = 1);
s32 fopAcM_orderMapToolEvent(fopAc_ac_c* actor, u8 mapToolId, s16 eventIdx, u16 hind = 0xFFFF, u16 flag = 1,
                             u16 priority = 0);
s32 fopAcM_orderMapToolAutoNextEvent(fopAc_ac_c* actor, u8 mapToolId, s16 eventIdx, u16 hind = 0xFFFF,
                                     u16 flag = 1, u16 priority = 0);

void fopAcM_setStageLayer(void* actor);
void fopAcM_setRoomLayer(void* actor, int room);

// Frees the actor's own heap.
void fopAcM_DeleteHeap(fopAc_ac_c* actor);
// Whether the actor's cull volume lies in the view: nonzero when it does.
s32 fopAcM_cullingCheck(const fopAc_ac_c* actor);

void fopAcM_Log(const fopAc_ac_c* actor, const char* text);
void fopAcM_initManager();

inline s16 fopAcM_GetName(const void* actor) { return static_cast<const fopAc_ac_c*>(actor)->proc_name; }
inline u32 fopAcM_GetID(const void* actor) { return static_cast<const fopAc_ac_c*>(actor)->id; }
inline u32 fopAcM_GetParam(const void* actor) { return static_cast<const fopAc_ac_c*>(actor)->parameters; }
inline cXyz& fopAcM_GetPosition(fopAc_ac_c* actor) { return actor->current.pos; }
inline s8 fopAcM_GetRoomNo(const fopAc_ac_c* actor) { return actor->current.room_no; }
inline s8 fopAcM_GetHomeRoomNo(const fopAc_ac_c* actor) { return actor->home.room_no; }
inline u8 fopAcM_GetGroup(const fopAc_ac_c* actor) { return actor->group; }
inline u16 fopAcM_GetSetId(const fopAc_ac_c* actor) { return actor->set_id; }
inline u32 fopAcM_GetLinkId(const fopAc_ac_c* actor) { return actor->parent_id; }
inline void fopAcM_OnStatus(fopAc_ac_c* actor, u32 flag) { actor->status |= flag; }
inline void fopAcM_OffStatus(fopAc_ac_c* actor, u32 flag) { actor->status &= ~flag; }
inline u32 fopAcM_CheckStatus(const fopAc_ac_c* actor, u32 flag) { return actor->status & flag; }
inline u32 fopAcM_CheckCondition(const fopAc_ac_c* actor, u32 flag) { return actor->condition & flag; }
