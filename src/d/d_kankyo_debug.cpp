#include "d/d_kankyo_debug.h"

#include <cmath>
#include <cstring>

namespace {

void set_color(u8* color, u8 r, u8 g, u8 b, u8 a) {
  color[0] = r;
  color[1] = g;
  color[2] = b;
  color[3] = a;
}

}  // namespace

// Built at static initialisation; the environment code itself never reads it.
dKankyo_HIO_c g_kankyoHIO;

dKankyo_lightHIO_c::dKankyo_lightHIO_c() {
  mNo = -1;
  mDisplayDebug = 0;
  mColorEdit = 0;
  mPaletteOverride = 0;
  mLightFlags = 0;
  set_color(mActorAmbColor, 0, 0, 0, 255);
  for (auto& color : mBgAmbColor) {
    set_color(color, 0, 0, 0, 255);
  }
  set_color(mFogColor, 0, 0, 0, 255);
  for (auto& color : mLightColor) {
    set_color(color, 0, 0, 0, 255);
  }
  // These three are not written here; a stray bit pattern must not reach the sheets as a NaN.
  if (std::isnan(mFogStartZ)) {
    mFogStartZ = 0.0f;
  }
  if (std::isnan(mFogEndZ)) {
    mFogEndZ = 0.0f;
  }
  if (std::isnan(mChangeRatio)) {
    mChangeRatio = 0.0f;
  }
}

void dKankyo_lightHIO_c::dKankyo_lightHIOInfoUpDateF(void*) {}

dKankyo_vrboxHIO_c::dKankyo_vrboxHIO_c() {
  mNo = -1;
  mDisplayDebug = 0;
  mColorEdit = 0;
  mVrboxOverride = 0;
  std::memset(mDebugColor0, 255, sizeof(mDebugColor0));
  std::memset(mDebugColor1, 255, sizeof(mDebugColor1));
  set_color(mSkyColor, 0, 0, 0, 255);
  set_color(mCloudColor, 0, 0, 0, 255);
  set_color(mKasumiColor, 0, 0, 0, 255);
}

void dKankyo_vrboxHIO_c::dKankyo_vrboxHIOInfoUpDateF(void*) {}

dKankyo_bloomHIO_c::dKankyo_bloomHIO_c() {
  mNo = -1;
  mDisplayDebug = 0;
  mEdit = 0;
  mSelect = 0;
  for (int i = 0; i < 64; i++) {
    mBloomInf[i] = *dKyd_BloomInf_tbl_getp(i);
  }
}

dKankyo_navyHIO_c::dKankyo_navyHIO_c() {
  mNo = -1;
  mDisplayTime = 0;
  mDisplayStage = 0;
  mDisplayLightList = 0;
  mTimeStop = 0;
  set_color(mShadowColor, 0, 0, 0, 255);
  mShadowDensity = 1.0f;
  mCloudShadowDistance = 1000.0f;
  mGrassLightRatio = 1.0f;
  mFogAdjustRatio = 1.0f;
  mThunderTimer = 0;
  mRainTimer = 0;
}

dKankyo_efflightHIO_c::dKankyo_efflightHIO_c() {
  mNo = -1;
  mDisplayDebug = 0;
  set_color(mColor, 255, 255, 255, 255);
  mPower = 1.0f;
  mFluctuation = 0.0f;
}

dKankyo_demolightHIO_c::dKankyo_demolightHIO_c() {
  mNo = -1;
  mDisplayDebug = 0;
  set_color(mColor, 255, 255, 255, 255);
  mPower = 1.0f;
}

dKankyo_windHIO_c::dKankyo_windHIO_c() {
  mNo = -1;
  mDisplayWind = 0;
  mEdit = 0;
  mHelp = 0;
  mAngleX = 0;
  mAngleY = 0;
  mPower = 0.0f;
}

dKankyo_dungeonlightHIO_c::dKankyo_dungeonlightHIO_c() {
  mNo = -1;
  mDisplayLight = 0;
  mSelect = 0;
  mEdit = 0;
  set_color(mColor, 255, 255, 255, 255);
  mPower = 1.0f;
  mFluctuation = 0.0f;
}

dKankyo_ParticlelightHIO_c::dKankyo_ParticlelightHIO_c() {
  mNo = -1;
  mDisplayDebug = 0;
  set_color(mColor, 255, 255, 255, 255);
  mBlendRatio = 0.0f;
}

dKankyo_HIO_c::dKankyo_HIO_c() {
  mNo = -1;
  light.mDisplayDebug = 0;
  vrbox.mDisplayDebug = 0;
}
