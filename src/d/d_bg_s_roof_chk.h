#pragma once
// Roof probes: the lowest accepted roof strictly above a point.
#include "Morvex/SComponent/c_bg_s_chk.h"
#include "Morvex/SComponent/c_bg_s_poly_info.h"
#include "Morvex/SComponent/c_xyz.h"
#include "d/d_bg_s_chk.h"

class dBgS_RoofChk : public cBgS_PolyInfo, public cBgS_Chk, public dBgS_Chk {
 public:
  dBgS_RoofChk() : mPos(0.0f, 0.0f, 0.0f), mNowY(0.0f) { Bind(this); }
  ~dBgS_RoofChk() override {}

  void Init() {
    mNowY = 1e9f;
    ClearPi();
  }
  void SetPos(const cXyz& pos) { mPos = pos; }
  const cXyz& GetPosP() const { return mPos; }
  f32 GetNowY() const { return mNowY; }
  void SetNowY(f32 y) { mNowY = y; }

  cXyz mPos;
  f32 mNowY;
};

class dBgS_VoruRoofChk : public dBgS_RoofChk {
 public:
  dBgS_VoruRoofChk() {
    SetVoru();
    dBgS_GrpPassChk::Set(GRP_NORMAL);
  }
  ~dBgS_VoruRoofChk() override {}
};

class dBgS_ObjRoofChk : public dBgS_RoofChk {
 public:
  dBgS_ObjRoofChk() {
    SetObj();
    dBgS_GrpPassChk::Set(GRP_NORMAL);
  }
  ~dBgS_ObjRoofChk() override {}
};
