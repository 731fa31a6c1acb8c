#pragma once
// Checkpoint tag.
#include "f_op/f_op_actor.h"

class daTag_ChgRestart_c : public fopAc_ac_c {
 public:
  cXyz mVertices[4];  // the area's corners, in the tag's own space
};
