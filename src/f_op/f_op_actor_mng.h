#pragma once
// Actor create parameters, spawning, finding actors and the accessors over actors.
#include "d/d_bg_s_gnd_chk.h"
#include "d/d_bg_s_lin_chk.h"
#include "d/d_bg_s_roof_chk.h"
#include "d/d_bg_s_wtr_chk.h"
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

// --- Event orders, carrying and small effects ---------------------------------------------------

// Every order but fopAcM_orderChangeEventId is refused (0) while the event mode is neither 0 nor 2,
// unless the flag has 0x400 and the actor is the running event's first actor. A priority of 0 takes the
// order's default.
s32 fopAcM_orderTalkEvent(fopAc_ac_c* actor, fopAc_ac_c* partner, u16 priority = 0, u16 flag = 0);
s32 fopAcM_orderTalkItemBtnEvent(u16 kind, fopAc_ac_c* actor, fopAc_ac_c* partner, u16 priority = 0, u16 flag = 0);
s32 fopAcM_orderSpeakEvent(fopAc_ac_c* actor, u16 priority = 0, u16 flag = 0);
s32 fopAcM_orderDoorEvent(fopAc_ac_c* actor, fopAc_ac_c* door, u16 priority = 0, u16 flag = 0);
s32 fopAcM_orderCatchEvent(fopAc_ac_c* actor, fopAc_ac_c* target, u16 priority = 0, u16 flag = 0);
s32 fopAcM_orderOtherEvent(fopAc_ac_c* actor, const char* eventName, u16 hind = 0xFFFF, u16 flag = 1,
                           u16 priority = 0);
s32 fopAcM_orderOtherEvent(fopAc_ac_c* actor, fopAc_ac_c* partner, const char* eventName, u16 hind = 0xFFFF,
                           u16 flag = 1, u16 priority = 0);
s32 fopAcM_orderChangeEventId(fopAc_ac_c* actor, s16 eventIdx, u16 flag, u16 hind);
s32 fopAcM_orderOtherEventId(fopAc_ac_c* actor, s16 eventIdx, u8 mapToolId = 255, u16 hind = 0xFFFF,
                             u16 priority = 0, u16 flag = 1);
s32 fopAcM_orderMapToolEvent(fopAc_ac_c* actor, u8 mapToolId, s16 eventIdx, u16 hind = 0xFFFF, u16 flag = 1,
                             u16 priority = 0);
s32 fopAcM_orderMapToolAutoNextEvent(fopAc_ac_c* actor, u8 mapToolId, s16 eventIdx, u16 hind = 0xFFFF,
                                     u16 flag = 1, u16 priority = 0);
s32 fopAcM_orderPotentialEvent(fopAc_ac_c* actor, u16 flag, u16 hind, u16 priority = 0);
s32 fopAcM_orderItemEvent(fopAc_ac_c* actor, u16 priority = 0, u16 flag = 0);
s32 fopAcM_orderTreasureEvent(fopAc_ac_c* actor, fopAc_ac_c* chest, u16 priority = 0, u16 flag = 0);

fopAc_ac_c* fopAcM_getTalkEventPartner(const fopAc_ac_c* actor);
fopAc_ac_c* fopAcM_getItemEventPartner(const fopAc_ac_c* actor);
// The running event's other actor.
fopAc_ac_c* fopAcM_getEventPartner(const fopAc_ac_c* actor);

// Picked up: status 0x2000; to the stage layer and marked taken when toStage is nonzero.
void fopAcM_setCarryNow(fopAc_ac_c* actor, int toStage);
// Put down: back to its room's layer, upright.
void fopAcM_cancelCarryNow(fopAc_ac_c* actor);
// Pulls a put-down actor back to the player when background lies between; 1 when it did.
s32 fopAcM_carryOffRevise(fopAc_ac_c* actor);

// A smoke puff on the ground under the point (nothing without ground within 100 above it).
void fopAcM_effSmokeSet1(u32* emitterId, u32* secondId, const cXyz* point, const csXyz* angle, f32 scale,
                         const dKy_tevstr_c* lighting, int foot);
// Keeps the two ripple particles alive at the point with the given emission rate.
void fopAcM_effHamonSet(u32* emitterA, u32* emitterB, const cXyz* point, f32 scale, f32 rate);

// A vector in double precision.
struct DOUBLE_POS {
  f64 x, y, z;
};
// The unit vector of a double vector (computed in doubles, stored as floats); zero for a zero vector.
void vectle_calc(const DOUBLE_POS* in, cXyz* out);
// The unit vector from one point toward another.
void get_vectle_calc(const cXyz* from, const cXyz* to, cXyz* out);

void fopAcM_setStageLayer(void* actor);
void fopAcM_setRoomLayer(void* actor, int room);

// The actor kind's stage-file name, or "UNKOWN".
const char* fopAcM_getProcNameString(const fopAc_ac_c* actor);

// --- Heaps and culling ---------------------------------------------------------------------------

namespace fopAcM {
// Nonzero: a heap that worked is made again at exactly its used size. Set only for one
// fopAcM_entrySolidHeap call by its flags.
extern u8 HeapAdjustEntry;
}  // namespace fopAcM

typedef int (*heapCallbackFunc)(fopAc_ac_c* actor);

enum : u32 {
  fopAcM_HEAP_SIZE_MASK = 0xFFFFFF,  // the estimate in units of 8 bytes
  fopAcM_HEAP_ADJUST_ON = 0x10000000,
  fopAcM_HEAP_ADJUST_OFF = 0x20000000,  // wins over ADJUST_ON
};

// Finds a solid heap from the game heap in which the callback succeeds (the estimate, then the largest
// free block), trims it and keeps it as the actor's heap. False when even the largest block fails.
bool fopAcM_entrySolidHeap(fopAc_ac_c* actor, heapCallbackFunc callback, u32 flags);
bool fopAcM_entrySolidHeap_(fopAc_ac_c* actor, heapCallbackFunc callback, u32 size);
// Runs the callback with the heap current.
int fopAcM_callCallback(fopAc_ac_c* actor, heapCallbackFunc callback, JKRHeap* heap);
int fopAcM_createHeap(fopAc_ac_c* actor, u32 size, u32 alignment);
// Frees the actor's own heap.
void fopAcM_DeleteHeap(fopAc_ac_c* actor);

// Cull volume tables: box types 0-13, sphere types 15-22; 14 and 23 are the actor's own box and sphere.
enum {
  fopAc_CULLBOX_CUSTOM_e = 14,
  fopAc_CULLSPHERE_0_e = 15,
  fopAc_CULLSPHERE_CUSTOM_e = 23,
};
extern const fopAc_cull_box l_cullSizeBox[14];
extern const fopAc_cull_sphere l_cullSizeSphere[8];

void fopAcM_SetMin(fopAc_ac_c* actor, f32 x, f32 y, f32 z);
void fopAcM_SetMax(fopAc_ac_c* actor, f32 x, f32 y, f32 z);
void fopAcM_setCullSizeBox(fopAc_ac_c* actor, f32 minX, f32 minY, f32 minZ, f32 maxX, f32 maxY, f32 maxZ);
void fopAcM_setCullSizeSphere(fopAc_ac_c* actor, f32 x, f32 y, f32 z, f32 radius);
class J3DModelData;
// The own box from the bounds of the model's first joint, scaled by the actor's scale.
void fopAcM_setCullSizeBox2(fopAc_ac_c* actor, J3DModelData* modelData);
// Nonzero when the actor's cull volume lies outside the view. A type above 23 is never culled.
s32 fopAcM_cullingCheck(const fopAc_ac_c* actor);
// True when the box, placed by the matrix, lies outside the view.
bool fopAcM_checkCullingBox(const Mtx mtx, f32 minX, f32 minY, f32 minZ, f32 maxX, f32 maxY, f32 maxZ);
struct dDbVw_Color;
void fopAcM_DrawCullingBox(fopAc_ac_c* actor, const dDbVw_Color& color);
void fopAcM_GetRealMin(const fopAc_ac_c* actor);
void fopAcM_GetRealMax(const fopAc_ac_c* actor);

// --- Movement, spatial queries and background probes -------------------------------------------

// Turns the Y angle toward the target by at most step the short way; true on arrival.
bool fopAcM_addAngleY(fopAc_ac_c* actor, s16 target, s16 step);
// speed from speed_f along the Y angle; vertical speed gains gravity down to max_fall_speed.
void fopAcM_calcSpeed(fopAc_ac_c* actor);
void fopAcM_posMove(fopAc_ac_c* actor, const cXyz* extra);
void fopAcM_posMoveF(fopAc_ac_c* actor, const cXyz* extra);

s16 fopAcM_searchActorAngleY(const fopAc_ac_c* from, const fopAc_ac_c* to);
s16 fopAcM_searchActorAngleX(const fopAc_ac_c* from, const fopAc_ac_c* to);
// |angle to the target - own shape angle|, 0 to 32768.
s32 fopAcM_seenActorAngleY(const fopAc_ac_c* from, const fopAc_ac_c* to);
f32 fopAcM_searchActorDistance(const fopAc_ac_c* from, const fopAc_ac_c* to);
f32 fopAcM_searchActorDistance2(const fopAc_ac_c* from, const fopAc_ac_c* to);
f32 fopAcM_searchActorDistanceXZ(const fopAc_ac_c* from, const fopAc_ac_c* to);
f32 fopAcM_searchActorDistanceXZ2(const fopAc_ac_c* from, const fopAc_ac_c* to);
// True when the actor's and the player's shape angles differ by more than range.
bool fopAcM_plAngleCheck(const fopAc_ac_c* actor, s16 range);
// The point in the actor's own frame (x sideways, z forward).
void fpoAcM_relativePos(const fopAc_ac_c* actor, const cXyz* point, cXyz* out);
// 1 when the player rolled or dashed into the actor (the player is told).
s32 fopAcM_rollPlayerCrash(const fopAc_ac_c* actor, f32 distance, u32 flags, f32 maxHeight, f32 minHeight,
                           int value, f32 cosineLimit);
// The enemy the player holds, else the first enemy in the room's layer; null when none.
fopAc_ac_c* fopAcM_myRoomSearchEnemy(s8 room);
void* enemySearchJugge(void* process, void* data);
void dummyStatusCheck(int room, u8 flag);
// The strength of the step's loudest sound when another actor made it closer than range; else 0.
u32 fopAcM_otoCheck(const fopAc_ac_c* actor, f32 range);

class cM3dGPla;
class cBgS_PolyInfo;

class fopAcM_lc_c {
 public:
  static bool lineCheck(const cXyz* start, const cXyz* end, const fopAc_ac_c* actor);
  // The plane of the polygon the last line check hit.
  static bool dummyCheck(cM3dGPla* plane);
  static dBgS_ObjLinChk mLineCheck;
};

class fopAcM_gc_c {
 public:
  static bool gndCheck(const cXyz* point);
  static f32 getGroundY() { return mGroundY; }
  static dBgS_ObjGndChk mGndCheck;
  static f32 mGroundY;
};

class fopAcM_rc_c {
 public:
  static bool roofCheck(const cXyz* point);
  static f32 getRoofY() { return mRoofY; }
  static dBgS_ObjRoofChk mRoofCheck;
  static f32 mRoofY;
};

class fopAcM_wt_c {
 public:
  static bool waterCheck(const cXyz* point);
  static f32 getWaterY() { return mWaterY; }
  static dBgS_WtrChk mWaterCheck;
  static f32 mWaterY;
};

// 1 and the surface height when water lies within 500 of the point (not attribute 6); else 0, -1e9.
s32 fopAcM_getWaterY(const cXyz* point, f32* y);
// True when background lies between A's eyes and a point 100 above B.
bool fopAcM_otherBgCheck(const fopAc_ac_c* a, const fopAc_ac_c* b);
// True when background lies on the way ahead of the actor.
bool fopAcM_wayBgCheck(const fopAc_ac_c* actor, f32 distance, f32 height);
// The slope of a plane along a direction.
s16 fopAcM_getPolygonAngle(const cM3dGPla* plane, s16 direction);
s16 fopAcM_getPolygonAngle(const cBgS_PolyInfo& poly, s16 direction);
// The flow at a point: the first active stream tag that holds it (with tagsOnly, one that acts on the
// canoe too), else the room path under the polygon, normalised. 1 when there is a flow.
s32 fopAcM_getWaterStream(const cXyz* point, const cBgS_PolyInfo& poly, cXyz* direction, int* power, int tagsOnly);
s32 fopAcM_riverStream(cXyz* point, s16* angle, f32* power, f32 value);

// --- Item spawning and other small spawns -------------------------------------------------------

// The enemy drop table ("enemy_table.bin"): a big-endian entry count at byte 4, then 10-byte entries
// from byte 8 (enemy id, table number, stage name of 8 characters; '#' matches every stage).
class dEnemyItem_c {
 public:
  // The data and the size its read reported; entries past the size are not read.
  static void setItemData(const u8* data, u32 size) {
    mData = data;
    mDataSize = size;
  }
  static const u8* mData;
  static u32 mDataSize;
};

// Item numbers with their own rules.
enum : u8 {
  fopAcM_ITEM_FAIRY = 30,
  fopAcM_ITEM_TRIPLE = 31,  // three pickups
  fopAcM_ITEM_HEART_CONTAINER_A = 33,
  fopAcM_ITEM_HEART_CONTAINER_B = 34,
  fopAcM_ITEM_NONE = 255,
};

// An item picked from an entry of the item table, with the heart-drop boost; 255 for table 255 or an
// entry past the table's end.
u8 fopAcM_getItemNoFromTableNo(u8 tableNo);
// The table number that the enemy drop table gives the enemy on the current stage; 255 for none.
u8 fopAcM_getEnemyTableNo(u8 enemyId);
u32 fopAcM_createItemFromTable(const cXyz* pos, int tableNo, int itemBit, int room, const csXyz* angle, int type,
                               const cXyz* scale, f32* speedF, f32* speedY, bool direct);
u32 fopAcM_createItemFromEnemyID(u8 enemyId, const cXyz* pos, int itemBit, int room, const csXyz* angle,
                                 const cXyz* scale, f32* speedF, f32* speedY);
fopAc_ac_c* fopAcM_createItemForDirectGet(const cXyz* pos, int item, int room, const csXyz* angle,
                                          const cXyz* scale, f32 speedF, f32 speedY);
fopAc_ac_c* fopAcM_createItemForSimpleDemo(const cXyz* pos, int item, int room, const csXyz* angle,
                                           const cXyz* scale, f32 speedF, f32 speedY);
// Creates at once; a heart's forward speed is doubled in place. The main item actor or null.
fopAc_ac_c* fopAcM_fastCreateItem(const cXyz* pos, int item, int room, const csXyz* angle, const cXyz* scale,
                                  f32* speedF, f32* speedY, int itemBit, int type, createFunc callback);
fopAc_ac_c* fopAcM_fastCreateItem2(const cXyz* pos, int item, int itemBit, int room, int type, const csXyz* angle,
                                   const cXyz* scale);
u32 fopAcM_createItem(const cXyz* pos, int item, int itemBit, int room, const csXyz* angle, const cXyz* scale,
                      int type);
u32 fopAcM_createItemForMidBoss(const cXyz* pos, int item, int room, const csXyz* angle, const cXyz* scale,
                                int unused, int itemBit);
u32 fopAcM_createItemForBoss(const cXyz* pos, int item, int room, const csXyz* angle, const cXyz* scale, f32 speedF,
                             f32 speedY, int itemBit, const char* checkName);
u32 fopAcM_createDemoItem(const cXyz* pos, int item, int itemBit, const csXyz* angle, int room, const cXyz* scale,
                          u8 extra, u32 itemCheckTag);
u32 fopAcM_createItemForPresentDemo(const cXyz* pos, int item, u8 extra, int itemBit, int room, const csXyz* angle,
                                    const cXyz* scale, u32 itemCheckTag);
u32 fopAcM_createItemForTrBoxDemo(const cXyz* pos, int item, int itemBit, int room, const csXyz* angle,
                                  const cXyz* scale, u32 itemCheckTag);
u32 fopAcM_createDisappear(const fopAc_ac_c* actor, const cXyz* pos, u8 a, u8 b, u8 c);
u32 fopAcM_createWarpHole(const cXyz* pos, const csXyz* angle, int room, u8 a, u8 b, u8 c);
u32 fopAcM_createBokkuri(u16 setId, const cXyz* pos, int a, int b, int room, const cXyz* direction, int c, int d);
void dummySetAll();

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
