#pragma once
// Ground probes and their named variants.
#include "Morvex/SComponent/c_bg_s_gnd_chk.h"
#include "d/d_bg_s_chk.h"

class dBgS_GndChk : public cBgS_GndChk, public dBgS_Chk {
 public:
  dBgS_GndChk() { Bind(this); }
  ~dBgS_GndChk() override {}
};

class dBgS_ObjGndChk : public dBgS_GndChk {
 public:
  dBgS_ObjGndChk() {
    SetObj();
    Set(GRP_NORMAL);
  }
  ~dBgS_ObjGndChk() override {}
};

// Water-group polygons only: water surfaces seen from above.
class dBgS_ObjGndChk_Wtr : public dBgS_ObjGndChk {
 public:
  dBgS_ObjGndChk_Wtr() { Set(GRP_WATER); }
  ~dBgS_ObjGndChk_Wtr() override {}
};

class dBgS_ObjGndChk_Spl : public dBgS_ObjGndChk {
 public:
  dBgS_ObjGndChk_Spl() { Set(GRP_WATER); }
  ~dBgS_ObjGndChk_Spl() override {}
};

class dBgS_ObjGndChk_All : public dBgS_ObjGndChk {
 public:
  dBgS_ObjGndChk_All() { Set(GRP_ALL); }
  ~dBgS_ObjGndChk_All() override {}
};

class dBgS_CamGndChk : public dBgS_GndChk {
 public:
  dBgS_CamGndChk() {
    SetCam();
    Set(GRP_NORMAL);
  }
  ~dBgS_CamGndChk() override {}
};

class dBgS_CamGndChk_Wtr : public dBgS_CamGndChk {
 public:
  dBgS_CamGndChk_Wtr() { Set(GRP_WATER); }
  ~dBgS_CamGndChk_Wtr() override {}
};

class dBgS_VoruGndChk : public dBgS_GndChk {
 public:
  dBgS_VoruGndChk() {
    SetVoru();
    Set(GRP_NORMAL);
  }
  ~dBgS_VoruGndChk() override {}
};
