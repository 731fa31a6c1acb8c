#pragma once
// The boss-name title. It has no layout yet: it takes the base's answers.
#include "d/d_msg_scrn_base.h"
#include "narwick/types.h"

class dMsgScrnBoss_c : public dMsgScrnBase_c {
 public:
  dMsgScrnBoss_c() = default;
};
