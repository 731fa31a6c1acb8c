#pragma once
// Tuning records of the environment (light, sky, bloom, wind, dungeon and effect lights). Nothing edits
// them on this platform; the environment debug displays read their switches, selectors and edit colours.
#include "JHostIO/JORReflexible.h"
#include "d/d_kankyo_data.h"
#include "narwick/types.h"

class dKankyo_lightHIO_c : public JORReflexible {
 public:
  dKankyo_lightHIO_c();
  virtual ~dKankyo_lightHIO_c() {}
  void dKankyo_lightHIOInfoUpDateF(void*);

  s8 mNo;
  u8 mDisplayDebug;     // colour sheet switch
  u8 mColorEdit;        // apply the edit colours
  u8 mPaletteOverride;  // 0: off, n: palette n - 1
  u8 mLightFlags;       // which lights the sheet lists
  u8 mActorAmbColor[4];
  u8 mBgAmbColor[4][4];
  u8 mFogColor[4];
  u8 mLightColor[6][4];
  f32 mFogStartZ;
  f32 mFogEndZ;
  f32 mChangeRatio;
};

class dKankyo_vrboxHIO_c : public JORReflexible {
 public:
  dKankyo_vrboxHIO_c();
  virtual ~dKankyo_vrboxHIO_c() {}
  void dKankyo_vrboxHIOInfoUpDateF(void*);

  s8 mNo;
  u8 mDisplayDebug;  // sky sheet switch
  u8 mColorEdit;
  u8 mVrboxOverride;  // 0: off, n: sky n - 1
  u8 mDebugColor0[3];
  u8 mDebugColor1[3];
  u8 mSkyColor[4];
  u8 mCloudColor[4];
  u8 mKasumiColor[4];
};

class dKankyo_bloomHIO_c : public JORReflexible {
 public:
  dKankyo_bloomHIO_c();
  virtual ~dKankyo_bloomHIO_c() {}

  s8 mNo;
  u8 mDisplayDebug;
  u8 mEdit;
  u8 mSelect;  // bloom record shown
  dKydata_BloomInfo_c mBloomInf[64];
};

class dKankyo_navyHIO_c : public JORReflexible {
 public:
  dKankyo_navyHIO_c();
  virtual ~dKankyo_navyHIO_c() {}

  s8 mNo;
  u8 mDisplayTime;
  u8 mDisplayStage;
  u8 mDisplayLightList;
  u8 mTimeStop;
  u8 mShadowColor[4];
  f32 mShadowDensity;
  f32 mCloudShadowDistance;
  f32 mGrassLightRatio;
  f32 mFogAdjustRatio;
  s16 mThunderTimer;
  s16 mRainTimer;
};

class dKankyo_efflightHIO_c : public JORReflexible {
 public:
  dKankyo_efflightHIO_c();
  virtual ~dKankyo_efflightHIO_c() {}

  s8 mNo;
  u8 mDisplayDebug;
  u8 mColor[4];
  f32 mPower;
  f32 mFluctuation;
};

class dKankyo_demolightHIO_c : public JORReflexible {
 public:
  dKankyo_demolightHIO_c();
  virtual ~dKankyo_demolightHIO_c() {}

  s8 mNo;
  u8 mDisplayDebug;
  u8 mColor[4];
  f32 mPower;
};

class dKankyo_windHIO_c : public JORReflexible {
 public:
  dKankyo_windHIO_c();
  virtual ~dKankyo_windHIO_c() {}

  s8 mNo;
  u8 mDisplayWind;
  u8 mEdit;
  u8 mHelp;
  s16 mAngleX;
  s16 mAngleY;
  f32 mPower;
};

class dKankyo_dungeonlightHIO_c : public JORReflexible {
 public:
  dKankyo_dungeonlightHIO_c();
  virtual ~dKankyo_dungeonlightHIO_c() {}

  s8 mNo;
  u8 mDisplayLight;
  u8 mSelect;
  u8 mEdit;
  u8 mColor[4];
  f32 mPower;
  f32 mFluctuation;
};

class dKankyo_ParticlelightHIO_c : public JORReflexible {
 public:
  dKankyo_ParticlelightHIO_c();
  virtual ~dKankyo_ParticlelightHIO_c() {}

  s8 mNo;
  u8 mDisplayDebug;
  u8 mColor[4];
  f32 mBlendRatio;
};

class dKankyo_HIO_c : public JORReflexible {
 public:
  dKankyo_HIO_c();
  virtual ~dKankyo_HIO_c() {}

  s8 mNo;
  dKankyo_lightHIO_c light;
  dKankyo_vrboxHIO_c vrbox;
  dKankyo_bloomHIO_c bloom;
  dKankyo_navyHIO_c navy;
  dKankyo_efflightHIO_c efflight;
  dKankyo_demolightHIO_c demolight;
  dKankyo_windHIO_c wind;
  dKankyo_dungeonlightHIO_c dungeonlight;
  dKankyo_ParticlelightHIO_c particlelight;
};

extern dKankyo_HIO_c g_kankyoHIO;
