#pragma once
// The group filter of a probe: which groups (ordinary, water) it looks at.
#include "Morvex/SComponent/c_bg_s_chk.h"

class dBgS_GrpPassChk : public cBgS_GrpPassChk {
 public:
  enum {
    GRP_NORMAL = 1,
    GRP_WATER = 2,
    GRP_ALL = 3,
  };

  ~dBgS_GrpPassChk() override {}

  void Set(u32 grp) { mGrp = grp; }
  void OnNormalGrp() { mGrp |= GRP_NORMAL; }
  void OffNormalGrp() { mGrp &= ~static_cast<u32>(GRP_NORMAL); }
  void OnWaterGrp() { mGrp |= GRP_WATER; }
  void OnAll() { mGrp |= GRP_ALL; }
  u32 MaskNormalGrp() const { return mGrp & GRP_NORMAL; }
  u32 MaskWaterGrp() const { return mGrp & GRP_WATER; }

  u32 mGrp = GRP_NORMAL;
};
