#pragma once
// The howling window. It has no layout yet: it takes the base's answers.
#include "d/d_msg_scrn_base.h"
#include "narwick/types.h"

class dMsgScrnHowl_c : public dMsgScrnBase_c {
 public:
  dMsgScrnHowl_c() = default;
  // Whether the player's melody input is taken.
  bool isKeyCheck() const { return false; }
};
