#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "J3DGraphBase/J3DStruct.h"
#include "J3DGraphBase/J3DTevs.h"
#include "J3DGraphBase/J3DTexture.h"
#include "J3DGraphBase/J3DTransform.h"
#include "J3DGraphBase/tests/j3d_test_support.hpp"

namespace j3d_texture_tests {
namespace {

using j3d_test::Bytes;
using j3d_test::gx_bytes;

f32 big_endian(f32 value) { return std::bit_cast<f32>(__builtin_bswap32(std::bit_cast<uint32_t>(value))); }

void expect_mtx(const Mtx actual, const Mtx expected) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(actual[r][c], expected[r][c], 1e-5f) << "row " << r << " column " << c;
    }
  }
}

TEST(J3DRecords, EffectMatrixKeepsItsLastRow) {
  J3DTexMtxInfo info = j3dDefaultTexMtxInfo;
  info.mEffectMtx[3][0] = 7.0f;
  const Mtx m = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  info.setEffectMtx(m);
  EXPECT_EQ(info.mEffectMtx[1][2], 7.0f);
  EXPECT_EQ(info.mEffectMtx[3][0], 0.0f);
  EXPECT_EQ(info.mEffectMtx[3][1], 0.0f);
  EXPECT_EQ(info.mEffectMtx[3][2], 0.0f);
  EXPECT_EQ(info.mEffectMtx[3][3], 1.0f);
}

TEST(J3DRecords, TexMtxInfoEqualityIgnoresPadButNotCentre) {
  J3DTexMtxInfo a = j3dDefaultTexMtxInfo;
  J3DTexMtxInfo b = j3dDefaultTexMtxInfo;
  b.mPad = 0x1234;
  b.mSRT.mPad = 0x55;
  EXPECT_TRUE(a == b);
  b.mCenter.y = 0.5f;
  EXPECT_FALSE(a == b);
  b = a;
  b.mEffectMtx[2][3] = 1.0f;
  EXPECT_FALSE(a == b);
}

TEST(J3DRecords, NbtScaleComparesBigEndianValues) {
  J3DNBTScaleInfo a{1, {0, 0, 0}, {big_endian(1.0f), big_endian(2.0f), big_endian(0.5f)}};
  J3DNBTScaleInfo b = a;
  b.mPad[1] = 9;
  EXPECT_TRUE(a == b);
  b.mbHasScale = 0;
  EXPECT_FALSE(a == b);
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  a.mScale.y = big_endian(nan);
  EXPECT_FALSE(a == a);
}

TEST(J3DRecords, LightAndFogCompareEveryField) {
  J3DLightInfo light = j3dDefaultLightInfo;
  J3DLightInfo other = light;
  EXPECT_TRUE(light == other);
  other.mColor.a = 0;
  EXPECT_FALSE(light == other);
  other = light;
  other.mK2 = 0.25f;
  EXPECT_FALSE(light == other);

  J3DFogInfo fog = j3dDefaultFogInfo;
  J3DFogInfo fog2 = fog;
  EXPECT_TRUE(fog == fog2);
  fog2.mAdjTable[9] = 1;
  EXPECT_FALSE(fog == fog2);

  J3DTextureSRTInfo srt{1.0f, 2.0f, 3, 0, 4.0f, 5.0f};
  J3DTextureSRTInfo srt2 = srt;
  srt2.mPad = 7;
  EXPECT_TRUE(srt == srt2);
  srt2.mRotation = 4;
  EXPECT_FALSE(srt == srt2);
}

// A texture matrix with a translated SRT part and an effect matrix that scales by two.
J3DTexMtx make_tex_mtx(u8 kind) {
  J3DTexMtxInfo info = j3dDefaultTexMtxInfo;
  info.mInfo = kind;
  info.mSRT.mTranslationX = 0.25f;
  const Mtx effect = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 1, 0}};
  info.setEffectMtx(effect);
  return J3DTexMtx(info);
}

struct KindCase {
  u8 kind;
  bool post;
};

TEST(J3DTexMtxCalc, KindsFollowTheirFormula) {
  const Mtx arg = {{1, 0, 0, 3}, {0, 1, 0, -1}, {0, 0, 1, 2}};
  const Mtx projBias = {{0.5f, 0, 0.5f, 0}, {0, -0.5f, 0.5f, 0}, {0, 0, 1, 0}};
  const Mtx plainBias = {{0.5f, 0, 0, 0.5f}, {0, -0.5f, 0, 0.5f}, {0, 0, 1, 0}};
  for (u8 kind = 0; kind < 14; ++kind) {
    for (bool post : {false, true}) {
      J3DTexMtx mtx = make_tex_mtx(kind);
      const J3DTexMtxInfo& info = mtx.getTexMtxInfo();
      Mtx oldSrt;
      Mtx newSrt;
      J3DGetTextureMtxOld(info.mSRT, info.mCenter, oldSrt);
      J3DGetTextureMtx(info.mSRT, info.mCenter, newSrt);
      Mtx base;  // the part before the argument
      Mtx tmp;
      bool withArg = true;
      switch (kind) {
        case 1: C_MTXCopy(oldSrt, base); withArg = !post; break;
        case 2: case 5: J3DMtxProjConcat(oldSrt, info.mEffectMtx, base); break;
        case 3: J3DMtxProjConcat(oldSrt, info.mEffectMtx, base); withArg = !post; break;
        case 4: J3DMtxProjConcat(oldSrt, info.mEffectMtx, base); withArg = false; break;
        case 6: C_MTXConcat(oldSrt, plainBias, base); withArg = !post; break;
        case 7: C_MTXConcat(newSrt, projBias, base); withArg = !post; break;
        case 8: case 11:
          C_MTXConcat(newSrt, projBias, tmp);
          J3DMtxProjConcat(tmp, info.mEffectMtx, base);
          break;
        case 9:
          C_MTXConcat(newSrt, projBias, tmp);
          J3DMtxProjConcat(tmp, info.mEffectMtx, base);
          withArg = !post;
          break;
        case 10:
          C_MTXConcat(oldSrt, plainBias, tmp);
          J3DMtxProjConcat(tmp, info.mEffectMtx, base);
          break;
        default: C_MTXCopy(oldSrt, base); withArg = false; break;
      }
      Mtx expected;
      if (withArg) {
        C_MTXConcat(base, arg, expected);
      } else {
        C_MTXCopy(base, expected);
      }
      if (post) {
        mtx.calcPostTexMtx(arg);
      } else {
        mtx.calc(arg);
      }
      SCOPED_TRACE(testing::Message() << "kind " << int(kind) << (post ? " post" : ""));
      expect_mtx(mtx.mMtx, expected);
    }
  }
}

TEST(J3DTexMtxCalc, KindFourIgnoresTheArgument) {
  const Mtx a = {{1, 0, 0, 3}, {0, 1, 0, -1}, {0, 0, 1, 2}};
  const Mtx b = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 9}};
  J3DTexMtx first = make_tex_mtx(4);
  J3DTexMtx second = make_tex_mtx(4);
  first.calc(a);
  second.calc(b);
  expect_mtx(first.mMtx, second.mMtx);
  first.calcPostTexMtx(a);
  second.calcPostTexMtx(b);
  expect_mtx(first.mMtx, second.mMtx);
  // The Maya convention picks the other SRT form.
  J3DTexMtx maya = make_tex_mtx(0x81);
  maya.calcPostTexMtx(a);
  Mtx expected;
  J3DGetTextureMtxMayaOld(maya.getTexMtxInfo().mSRT, expected);
  expect_mtx(maya.mMtx, expected);
}

ResTIMG make_header(uint16_t width, uint16_t height, uint8_t palette, uint32_t imageOffset, uint32_t paletteOffset) {
  ResTIMG res{};
  res.format = palette == 1 ? 9 : 1;
  res.widthBE[0] = static_cast<uint8_t>(width >> 8);
  res.widthBE[1] = static_cast<uint8_t>(width);
  res.heightBE[0] = static_cast<uint8_t>(height >> 8);
  res.heightBE[1] = static_cast<uint8_t>(height);
  res.indexTexture = palette;
  res.colorFormat = 1;
  res.numColorsBE[1] = 16;
  for (int i = 0; i < 4; ++i) {
    res.imageOffsetBE[i] = static_cast<uint8_t>(imageOffset >> (24 - 8 * i));
    res.paletteOffsetBE[i] = static_cast<uint8_t>(paletteOffset >> (24 - 8 * i));
  }
  res.minFilter = 1;
  res.magFilter = 1;
  return res;
}

TEST(J3DTextureTable, AddressesCountFromEachHeader) {
  ResTIMG headers[2] = {make_header(8, 8, 0, 0x40, 0), make_header(4, 4, 1, 0x60, 0x20)};
  J3DTexture table(2, headers);
  ASSERT_EQ(table.getNum(), 2);
  EXPECT_EQ(table.getImageAddress(0), reinterpret_cast<uint8_t*>(&headers[0]) + 0x40);
  EXPECT_EQ(table.getImageAddress(1), reinterpret_cast<uint8_t*>(&headers[1]) + 0x60);
  EXPECT_EQ(table.getPaletteAddress(1), reinterpret_cast<uint8_t*>(&headers[1]) + 0x20);
  EXPECT_EQ(table.getTlutObj(1)->count, 16);
}

TEST(J3DTextureTable, LoadGxBindsOnlyRealTextures) {
  ResTIMG headers[3] = {make_header(8, 8, 0, 0x40, 0), make_header(0, 8, 0, 0x40, 0),
                        make_header(4, 4, 1, 0x60, 0x20)};
  J3DTexture table(3, headers);
  EXPECT_TRUE(gx_bytes([&] { table.loadGX(1, GX_TEXMAP0); }).empty());
  EXPECT_TRUE(gx_bytes([&] { table.loadGX(3, GX_TEXMAP0); }).empty());
  const Bytes plain = gx_bytes([&] { table.loadGX(0, GX_TEXMAP1); });
  EXPECT_FALSE(plain.empty());
  // A palette texture loads its palette under the map's number first.
  const Bytes palette = gx_bytes([&] { table.loadGX(2, GX_TEXMAP1); });
  EXPECT_GT(palette.size(), plain.size());
  EXPECT_EQ(table.getTexObj(2)->tlut, static_cast<uint32_t>(GX_TEXMAP1));
}

TEST(J3DTextureTable, AddResTimgAppendsAfterTheOldEntries) {
  ResTIMG base[2] = {make_header(8, 8, 0, 0x40, 0), make_header(16, 8, 0, 0x80, 0)};
  J3DTexture table(1, base);
  table.addResTIMG(0, nullptr);
  EXPECT_EQ(table.getNum(), 1);
  EXPECT_EQ(table.getResTIMG(0), &base[0]);

  ResTIMG added[1] = {make_header(32, 4, 0, 0x100, 0)};
  table.addResTIMG(1, added - 1);
  ASSERT_EQ(table.getNum(), 2);
  EXPECT_EQ(table.getResTIMG(0)->width(), 8);
  EXPECT_EQ(table.getResTIMG(1)->width(), 32);
  EXPECT_EQ(table.getImageAddress(0), reinterpret_cast<uint8_t*>(&base[0]) + 0x40);
  EXPECT_EQ(table.getImageAddress(1), reinterpret_cast<uint8_t*>(&added[0]) + 0x100);
  // The copied header keeps the offsets of its source.
  EXPECT_EQ(table.getResTIMG(1)->imageOffset(), 0x100u);
}

}  // namespace
}  // namespace j3d_texture_tests
