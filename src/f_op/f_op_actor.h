#pragma once
// The base of every actor: a leaf process with a place in the world, and the five process methods
// that wrap each actor kind's own methods.
#include "Morvex/SComponent/c_node.h"
#include "Morvex/SComponent/c_xyz.h"
#include "d/d_event.h"
#include "d/d_kankyo.h"
#include "f_pc/f_pc_leaf.h"
#include "f_pc/f_pc_method.h"
#include "narwick/types.h"

class J3DAnmTevRegKey;
class J3DAnmTextureSRTKey;
class J3DModel;
class JKRSolidHeap;
class dJntCol_c;

// The method table every actor kind names: the leaf table with two unused entries.
struct actor_method_class : leafdraw_method_class {
  process_method_func mpUnused0;
  process_method_func mpUnused1;
};

// Where an actor stands. Places are copied whole.
struct fopAc_place_class {
  cXyz pos;
  csXyz angle;
  s8 room_no;
};

// What the lock-on and talk system and the camera use.
struct fopAc_attention_class {
  u8 distance_index[9];  // rows of the attention distance table, one per attention kind
  s16 camera_radius;
  cXyz position;
  u32 flags;
};

struct fopAc_cull_box {
  cXyz min;
  cXyz max;
};

struct fopAc_cull_sphere {
  cXyz center;
  f32 radius;
};

union fopAc_cull {
  fopAc_cull_box box;
  fopAc_cull_sphere sphere;
};

enum fopAc_Group_e {
  fopAc_ENEMY_e = 2,
  fopAc_CHILD_e = 4,  // characters
};

enum fopAc_Status_e : u32 {
  fopAcStts_FALL_DELETE_e = 0x20,
  fopAcStts_NOEXEC_e = 0x80,  // not executed while it was not drawn in the last step
  fopAcStts_CULL_e = 0x100,
  fopAcStts_CARRY_NOW_e = 0x2000,
  fopAcStts_NODRAW_e = 0x01000000,  // cleared after every draw step
  fopAcStts_STOP_e = 0x20000000,
  fopAcStts_ONE_STEP_e = 0x40000000,  // cleared at the start of every execute step
};

enum fopAc_Condition_e : u32 {
  fopAcCnd_NOEXEC_e = 0x2,
  fopAcCnd_NODRAW_e = 0x4,
  fopAcCnd_INIT_FAILED_e = 0x10,
};

class fopAc_ac_c : public leafdraw_class {
 public:
  ~fopAc_ac_c() override {}

  s32 ac_type;
  create_tag_class ac_tag;
  create_tag_class draw_queue_tag;
  const actor_method_class* ac_methods;
  JKRSolidHeap* solid_heap;
  dEvt_info_c event;
  dKy_tevstr_c lighting;
  u16 set_id;
  u8 group;
  u8 cull_type;
  u8 demo_actor_id;
  s8 subtype;
  u8 grab_flags;
  u32 status;
  u32 condition;
  u32 parent_id;
  fopAc_place_class home;
  fopAc_place_class old;
  fopAc_place_class current;
  csXyz shape_angle;
  cXyz scale;
  cXyz speed;
  Mtx* cull_mtx;
  fopAc_cull cull;
  f32 cull_far;
  J3DModel* model;
  dJntCol_c* jnt_col;
  f32 speed_f;
  f32 gravity;
  f32 max_fall_speed;
  cXyz eye_pos;
  fopAc_attention_class attention;
  s16 max_health;
  s16 health;
  u8 spare[4];
  u32 item_check_tag;
  u8 vanilla_item_no;

  // Actors with a status bit in this mask are neither executed nor drawn unless an event forces them.
  static u32 stopStatus;
};

// The base of enemy actors.
class fopEn_enemy_c : public fopAc_ac_c {
 public:
  ~fopEn_enemy_c() override {}

  bool checkBallModelDraw() const { return (enemy_flags & 0x33) == 1; }

  cXyz ball_pos;
  cXyz enemy_vec;
  J3DModel* ball_model;
  J3DAnmTextureSRTKey* ball_btk;
  J3DAnmTevRegKey* ball_brk;
  s16 enemy_field;
  u16 enemy_flags;
  f32 ball_frame;
  u32 ball_emitter[2];
  u32 bind_emitter[3];
  u8 bind_effect_on;
};

extern s32 g_fopAc_type;
extern actor_method_class g_fopAc_Method;

s32 fopAc_IsActor(void* process);
s32 fopAc_Create(void* actor);
s32 fopAc_Delete(void* actor);
s32 fopAc_Execute(void* actor);
s32 fopAc_IsDelete(void* actor);
s32 fopAc_Draw(void* actor);
