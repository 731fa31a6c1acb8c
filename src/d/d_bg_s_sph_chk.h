#pragma once
// Sphere probe: hands every triangle the sphere touches to a callback.
#include "Morvex/SComponent/c_bg_s_chk.h"
#include "Morvex/SComponent/c_bg_s_poly_info.h"
#include "Morvex/SComponent/c_bg_w_bgid.h"
#include "Morvex/SComponent/c_m3d_g_pla.h"
#include "Morvex/SComponent/c_m3d_g_sph.h"
#include "d/d_bg_s_chk.h"

class dBgS_SphChk;
typedef int (*dBgS_SphChk_Callback)(dBgS_SphChk* probe, cBgD_Vtx_t* vtx, int i0, int i1, int i2, cM3dGPla* plane,
                                    void* user);

class dBgS_SphChk : public cM3dGSph, public cBgS_PolyInfo, public cBgS_Chk, public dBgS_Chk {
 public:
  dBgS_SphChk() : mCallback(nullptr) { Bind(this); }
  ~dBgS_SphChk() override {}

  dBgS_SphChk_Callback mCallback;
};

class dBgS_CamSphChk : public dBgS_SphChk {
 public:
  dBgS_CamSphChk() {
    SetCam();
    dBgS_GrpPassChk::Set(GRP_NORMAL);
  }
  ~dBgS_CamSphChk() override {}
};
