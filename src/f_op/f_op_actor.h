#pragma once
// The base of every actor.
#include "Morvex/SComponent/c_node.h"
#include "Morvex/SComponent/c_xyz.h"
#include "narwick/types.h"

// Where an actor stands: position, angle and room.
struct actor_place {
  cXyz pos;
  csXyz angle;
  s8 roomNo;
};

// Lock-on data: a row of the attention distance table per attention type, and the point the cursor marks.
struct actor_attention_types {
  u8 distances[9];
  cXyz position;
  u32 flags;
};

class fopAc_ac_c {
 public:
  virtual ~fopAc_ac_c() {}

  // Process part read through the fopAcM accessors; the framework's process base takes these over.
  s16 mProcName;
  u32 mParameters;

  create_tag_class actor_tag;  // links the actor into g_fopAcTg_Queue
  u8 mStatus;
  u8 group;
  actor_place home;
  actor_place current;
  csXyz shape_angle;
  cXyz scale;
  actor_attention_types attention_info;
  cXyz eyePos;  // where the actor looks from; messages are placed at the speaker's eyes
};

enum fopAc_Group_e {
  fopAc_CHILD_e = 4,  // characters
};
