#pragma once
// Process profiles: the constant records every process is made from, found by process name.
// Their layout is shared with mods.
#include "f_pc/f_pc_method.h"
#include "narwick/types.h"

struct actor_method_class;

struct process_profile_definition {
  s32 layer;          // 0 the root layer, -3 the layer current at creation
  u16 list;           // list in the layer and execute line (0-15)
  u16 list_priority;  // position in the list; 0xFFFD appends
  s16 proc_name;      // the name every process made from this profile carries
  process_method_class* methods;  // g_fpcLf_Method or g_fpcNd_Method
  u32 size;
  u32 extra_size;  // allocated behind the instance
  u32 parameters;
  process_method_class* sub_methods;  // the kind's own table
};

// The head shared by every drawn kind: the draw priority follows the common head.
struct leaf_process_profile_definition {
  process_profile_definition base;
  s16 draw_priority;
};

struct actor_process_profile_definition {
  process_profile_definition base;
  s16 draw_priority;
  actor_method_class* actor_methods;
  u32 status;
  u8 group;
  u8 cull_type;
};
typedef actor_process_profile_definition actor_process_profile_definition2;

struct overlap_process_profile_definition {
  process_profile_definition base;
  s16 draw_priority;
  leafdraw_method_class* own_methods;
};

struct kankyo_process_profile_definition {
  process_profile_definition base;
  s16 draw_priority;
  leafdraw_method_class* own_methods;
};

struct msg_process_profile_definition {
  process_profile_definition base;
  s16 draw_priority;
  leafdraw_method_class* own_methods;
};

struct scene_process_profile_definition {
  process_profile_definition base;
  nodedraw_method_class* own_methods;
};

struct camera_process_profile_definition {
  process_profile_definition base;
  s16 draw_priority;
  leafdraw_method_class* view_methods;
  u8 view_param;
  leafdraw_method_class* own_methods;
};

constexpr int kFpcProfileCount = 792;

// Slot n holds the profile of process name n, null while its module is not part of the program;
// slot 792 is null.
extern process_profile_definition* g_fpcPfLst_ProfileList[kFpcProfileCount + 1];

// A mod's profile for the name wins; then the built-in list; null past it.
process_profile_definition* fpcPf_Get(s16 name);
