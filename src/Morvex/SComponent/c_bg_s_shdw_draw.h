#pragma once
// Shadow probe: hands every triangle inside a box to a callback.
#include "Morvex/SComponent/c_bg_s_chk.h"
#include "Morvex/SComponent/c_bg_w_bgid.h"
#include "Morvex/SComponent/c_m3d_g_aab.h"
#include "Morvex/SComponent/c_m3d_g_pla.h"

class cBgS_ShdwDraw;
typedef int (*cBgS_ShdwDraw_Callback)(cBgS_ShdwDraw* probe, cBgD_Vtx_t* vtx, int i0, int i1, int i2,
                                      cM3dGPla* plane);

class cBgS_ShdwDraw : public cBgS_Chk {
 public:
  cBgS_ShdwDraw() : mCallback(nullptr) {}
  ~cBgS_ShdwDraw() override {}

  void Set(const cXyz& min, const cXyz& max) { mAab.Set(&min, &max); }
  void SetCallback(cBgS_ShdwDraw_Callback callback) { mCallback = callback; }
  const cM3dGAab& GetBndP() const { return mAab; }

  cM3dGAab mAab;
  cBgS_ShdwDraw_Callback mCallback;
};
