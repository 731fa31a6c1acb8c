#pragma once
// Capture probe: hands every triangle inside a box to a callback.
#include "Morvex/SComponent/c_bg_s_chk.h"
#include "Morvex/SComponent/c_bg_w_bgid.h"
#include "Morvex/SComponent/c_m3d_g_aab.h"
#include "Morvex/SComponent/c_m3d_g_pla.h"
#include "d/d_bg_s_chk.h"

class dBgS_CaptPoly;
typedef int (*dBgS_CaptPoly_Callback)(dBgS_CaptPoly* probe, cBgD_Vtx_t* vtx, int i0, int i1, int i2, cM3dGPla* plane);

class dBgS_CaptPoly : public cBgS_Chk, public dBgS_Chk {
 public:
  dBgS_CaptPoly() : mCallback(nullptr) { Bind(this); }
  ~dBgS_CaptPoly() override {}

  void Set(const cXyz& min, const cXyz& max) { mAab.Set(&min, &max); }
  const cM3dGAab& GetBndP() const { return mAab; }

  cM3dGAab mAab;
  dBgS_CaptPoly_Callback mCallback;
};
