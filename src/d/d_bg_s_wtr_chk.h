#pragma once
// Water surface probe.
#include "d/d_bg_s_spl_grp_chk.h"

class dBgS_WtrChk : public dBgS_SplGrpChk {
 public:
  dBgS_WtrChk() { OnWaterGrp(); }
  ~dBgS_WtrChk() override {}
};
