#pragma once
// Line probes and their named variants.
#include "Morvex/SComponent/c_bg_s_lin_chk.h"
#include "d/d_bg_s_chk.h"

class fopAc_ac_c;

class dBgS_LinChk : public cBgS_LinChk, public dBgS_Chk {
 public:
  dBgS_LinChk() { Bind(this); }
  ~dBgS_LinChk() override {}

  // The probe belongs to the actor (none for null).
  void Set(const cXyz* start, const cXyz* end, const fopAc_ac_c* actor);
};

#define D_BG_S_LIN_CHK_VARIANT(name, flag, grp) \
  class name : public dBgS_LinChk {             \
   public:                                      \
    name() {                                    \
      flag();                                   \
      dBgS_GrpPassChk::Set(grp);                \
    }                                           \
    ~name() override {}                         \
  };

D_BG_S_LIN_CHK_VARIANT(dBgS_CamLinChk, SetCam, GRP_NORMAL)
D_BG_S_LIN_CHK_VARIANT(dBgS_ObjLinChk, SetObj, GRP_NORMAL)
D_BG_S_LIN_CHK_VARIANT(dBgS_VoruLinChk, SetVoru, GRP_NORMAL)
D_BG_S_LIN_CHK_VARIANT(dBgS_BombLinChk, SetBomb, GRP_NORMAL)
D_BG_S_LIN_CHK_VARIANT(dBgS_BoomerangLinChk, SetBoomerang, GRP_NORMAL)
D_BG_S_LIN_CHK_VARIANT(dBgS_RopeLinChk, SetRope, GRP_NORMAL)
D_BG_S_LIN_CHK_VARIANT(dBgS_HorseLinChk, SetHorse, GRP_NORMAL)
#undef D_BG_S_LIN_CHK_VARIANT

class dBgS_CamLinChk_NorWtr : public dBgS_CamLinChk {
 public:
  dBgS_CamLinChk_NorWtr() { dBgS_GrpPassChk::Set(GRP_ALL); }
  ~dBgS_CamLinChk_NorWtr() override {}
};

class dBgS_ArrowLinChk : public dBgS_LinChk {
 public:
  dBgS_ArrowLinChk() {
    SetArrow();
    OnNormalGrp();
  }
  ~dBgS_ArrowLinChk() override {}
};
