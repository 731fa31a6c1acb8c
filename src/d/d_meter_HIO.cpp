#include "d/d_meter_HIO.h"

#include "JKernel/JKRArchive.h"
#include "JKernel/JKRHeap.h"
#include "d/d_meter2_draw.h"
#include "m_Do/m_Do_graphic.h"
#include "vesk/content/hd_content.hpp"

// Built in this order before any screen exists; the field map's record releases its archive at exit.
dMeter_menuHIO_c g_menuHIO;
dMeter_drawHIO_c g_drawHIO;
dMeter_ringHIO_c g_ringHIO;
dMeter_fmapHIO_c g_fmapHIO;
dMeter_cursorHIO_c g_cursorHIO;

dMeter_fmapHIO_c::~dMeter_fmapHIO_c() {
  if (mpArchive != nullptr) {
    mpArchive->unmount();
    mpArchive = nullptr;
  }
  for (void*& buffer : mpBuffer) {
    if (buffer != nullptr) {
      JKRHeap::free(buffer, nullptr);
      buffer = nullptr;
    }
  }
}

void dMeter_drawHIO_c::updateOnWide() {
  // Start again from the defaults so that repeated switches don't add the edges up.
  const dMeter_drawHIO_c defaults;
  *this = defaults;

  const f32 right = mDoGph_gInf_c::m_safeMaxXF - 608.0f;
  const f32 left = mDoGph_gInf_c::m_safeMinXF;
  for (f32& x : mButtonGroupPosX) x += right;
  for (f32& x : mLightDrop.mPosX) x += right;
  mGemPosX += right;
  for (f32& x : mMiniGame.mWidePair0) x += right;
  for (f32& x : mMiniGame.mWidePair1) x += right;

  mOxygenPosX += left;
  mCrossPosX += left;
  mCrossPos2X += left;
  mLifeGaugePosX += left;
  mKanteraPosX += left;

  if (vesk::avhd_active()) dMeter2Draw_applySollixHio();
}

void dMeter_drawHIO_c::updateOffWide() {}
