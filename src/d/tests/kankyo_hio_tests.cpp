#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "d/d_attention.h"
#include "d/d_kankyo_data.h"
#include "d/d_kankyo_debug.h"

TEST(KankyoHIO, SwitchesAndSelectorsStartOff) {
  const dKankyo_HIO_c& hio = g_kankyoHIO;
  EXPECT_EQ(hio.light.mDisplayDebug, 0);
  EXPECT_EQ(hio.light.mColorEdit, 0);
  EXPECT_EQ(hio.light.mPaletteOverride, 0);
  EXPECT_EQ(hio.light.mLightFlags, 0);
  EXPECT_EQ(hio.vrbox.mDisplayDebug, 0);
  EXPECT_EQ(hio.vrbox.mColorEdit, 0);
  EXPECT_EQ(hio.vrbox.mVrboxOverride, 0);
  EXPECT_EQ(hio.bloom.mDisplayDebug, 0);
  EXPECT_EQ(hio.bloom.mSelect, 0);
  EXPECT_EQ(hio.navy.mDisplayTime, 0);
  EXPECT_EQ(hio.navy.mDisplayStage, 0);
  EXPECT_EQ(hio.navy.mDisplayLightList, 0);
  EXPECT_EQ(hio.wind.mDisplayWind, 0);
  EXPECT_EQ(hio.wind.mEdit, 0);
  EXPECT_EQ(hio.dungeonlight.mDisplayLight, 0);
  EXPECT_EQ(hio.dungeonlight.mSelect, 0);
}

TEST(KankyoHIO, SkyDebugColoursStartWhite) {
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(g_kankyoHIO.vrbox.mDebugColor0[i], 255);
    EXPECT_EQ(g_kankyoHIO.vrbox.mDebugColor1[i], 255);
  }
}

TEST(KankyoHIO, BloomTuningCopiesTheBloomTable) {
  for (int i = 0; i < 64; i++) {
    EXPECT_EQ(std::memcmp(&g_kankyoHIO.bloom.mBloomInf[i], dKyd_BloomInf_tbl_getp(i), 12), 0) << i;
  }
  const dKydata_BloomInfo_c& first = g_kankyoHIO.bloom.mBloomInf[1];
  EXPECT_EQ(first.mMode, 0);
  EXPECT_EQ(first.mPoint, 40);
  EXPECT_EQ(first.mBlureSize, 70);
  EXPECT_EQ(first.mBlureRatio, 135);
  EXPECT_EQ(first.mBlendColor[0], 207);
  EXPECT_EQ(first.mMonoColor[3], 96);
  const u8 zero[12] = {};
  EXPECT_EQ(std::memcmp(dKyd_BloomInf_tbl_getp(62), zero, 12), 0);
  EXPECT_EQ(std::memcmp(dKyd_BloomInf_tbl_getp(63), zero, 12), 0);
  for (int i = 55; i <= 61; i++) {
    EXPECT_EQ(std::memcmp(dKyd_BloomInf_tbl_getp(i), dKyd_BloomInf_tbl_getp(54), 12), 0) << i;
  }
}

TEST(KankyoHIO, LightTuningClearsNotANumber) {
  alignas(dKankyo_lightHIO_c) unsigned char storage[sizeof(dKankyo_lightHIO_c)];
  // Fill with NaN bit patterns, then build in place.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (size_t i = 0; i + sizeof(float) <= sizeof(storage); i += sizeof(float)) {
    std::memcpy(storage + i, &nan, sizeof(float));
  }
  auto* light = new (storage) dKankyo_lightHIO_c();
  EXPECT_EQ(light->mFogStartZ, 0.0f);
  EXPECT_EQ(light->mFogEndZ, 0.0f);
  EXPECT_EQ(light->mChangeRatio, 0.0f);
  EXPECT_EQ(light->mDisplayDebug, 0);
  light->~dKankyo_lightHIO_c();
}

TEST(KankyoHIO, UpdateHooksDoNothing) {
  dKankyo_HIO_c copy;
  const u8 before = copy.light.mDisplayDebug;
  copy.light.dKankyo_lightHIOInfoUpDateF(nullptr);
  copy.vrbox.dKankyo_vrboxHIOInfoUpDateF(nullptr);
  EXPECT_EQ(copy.light.mDisplayDebug, before);
  // Deleting through the base frees the whole record.
  JORReflexible* heap = new dKankyo_HIO_c();
  delete heap;
}

TEST(AttentionDistTable, RowsOfTheTable) {
  const dist_entry* table = dAttention_c::dist_table;
  EXPECT_EQ(table[0].mDistMax, 0.0f);
  EXPECT_EQ(table[0].mWeightDivisor, 0.01f);
  EXPECT_EQ(table[2].mDistMax, 187.5f);
  EXPECT_EQ(table[30].mDistMax, -1.0f);
  EXPECT_EQ(table[30].mDistMaxRelease, -1.0f);
  EXPECT_EQ(table[37].mDistMax, 0.0f);
  EXPECT_EQ(table[56].mLowerY, 100.0f);
  EXPECT_EQ(table[57].mLowerY, 100.0f);
  EXPECT_EQ(table[93].mFrontFlags, 0x4u);
  // Seven series of twenty rows for the characters, lock distance 50 per step.
  const u32 fronts[7] = {0xc, 0x14, 0x24, 0x44, 0x84, 0x104, 0x4};
  for (int s = 0; s < 7; s++) {
    for (int k = 0; k < 20; k++) {
      const dist_entry& row = table[94 + 20 * s + k];
      EXPECT_EQ(row.mDistMax, 50.0f * (k + 1));
      EXPECT_EQ(row.mUpperY, 300.0f);
      EXPECT_EQ(row.mLowerY, -300.0f);
      EXPECT_EQ(row.mFrontFlags, fronts[s]);
    }
  }
  EXPECT_EQ(table[94].mDistMaxRelease, 70.0f);
  EXPECT_EQ(table[233].mDistMaxRelease, 1200.0f);
  EXPECT_EQ(table[94 + 20 * 6 + 14].mDistMaxRelease, 900.0f);
}
