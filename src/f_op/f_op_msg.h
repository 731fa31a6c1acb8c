#pragma once
// The message kind: the message object, menu windows, the timer, the HUD meter, the game-over
// screen.
#include "Morvex/SComponent/c_node.h"
#include "Morvex/SComponent/c_xyz.h"
#include "f_pc/f_pc_leaf.h"

class fopAc_ac_c;

struct msg_class : leafdraw_class {
  s32 msg_type;                        // fopMsg_MSG_TYPE
  create_tag_class draw_tag;           // in the draw-priority queue once created
  leafdraw_method_class* msg_methods;  // the profile's own table
  fopAc_ac_c* talk_actor;
  cXyz pos;
  u32 msg_no;
  u32 msg_param;
  s32 msg_extra;
};

// The create data of message processes.
struct fopMsg_prm_class {
  fopAc_ac_c* talk_actor;
  cXyz pos;
  u32 msg_no;
  u32 msg_param;
  s32 msg_extra;  // -1
};

// The timer's create data.
struct fopMsg_prm_timer : fopMsg_prm_class {
  u32 mode;
  u32 limit_time;
  u8 timer_type;
  u8 icon_type;
  f32 screen[4];
};

extern s32 fopMsg_MSG_TYPE;
extern leafdraw_method_class g_fopMsg_Method;

s32 fopMsg_Create(void* msg);
s32 fopMsg_Delete(void* msg);
s32 fopMsg_Execute(void* msg);
s32 fopMsg_IsDelete(void* msg);
s32 fopMsg_Draw(void* msg);
