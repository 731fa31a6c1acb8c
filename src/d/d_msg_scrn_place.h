#pragma once
// The place-name title. It has no layout yet: it takes the base's answers.
#include "d/d_msg_scrn_base.h"
#include "narwick/types.h"

class dMsgScrnPlace_c : public dMsgScrnBase_c {
 public:
  dMsgScrnPlace_c() = default;
};
