#pragma once
// The staff roll. It has no layout yet: it takes the base's answers.
#include "d/d_msg_scrn_base.h"
#include "narwick/types.h"

class dMsgScrnStaff_c : public dMsgScrnBase_c {
 public:
  explicit dMsgScrnStaff_c(u8 alignment) : mAlignment(alignment) {}

  u8 mAlignment;
};
