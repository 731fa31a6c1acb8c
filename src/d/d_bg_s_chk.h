#pragma once
// The game part every probe holds: its own pass flags and group filter, bound into its base.
#include "d/d_bg_s_grp_pass_chk.h"
#include "d/d_bg_s_poly_pass_chk.h"

class dBgS_Chk : public dBgS_PolyPassChk, public dBgS_GrpPassChk {
 public:
  ~dBgS_Chk() override {}

  dBgS_PolyPassChk* GetPolyPassChkInfo() { return this; }
  dBgS_GrpPassChk* GetGrpPassChkInfo() { return this; }
  // Points the probe's base at this part's filters.
  void Bind(cBgS_Chk* chk) {
    chk->mPolyPassChk = GetPolyPassChkInfo();
    chk->mGrpPassChk = GetGrpPassChkInfo();
  }
};
