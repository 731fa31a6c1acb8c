#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "J3DGraphBase/J3DGD.h"
#include "J3DGraphBase/J3DMatBlock.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTevs.h"
#include "J3DGraphBase/J3DTexture.h"
#include "J3DGraphBase/tests/j3d_test_support.hpp"

namespace j3d_sys_tests {
namespace {

using j3d_test::Bytes;
using j3d_test::Expect;
using j3d_test::gd_bytes;
using j3d_test::gx_bytes;

// Restores the flags and texture of the global state after each test.
class J3DSysTest : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = j3dSys; }
  void TearDown() override { j3dSys = m_saved; }

 private:
  J3DSys m_saved;
};

TEST_F(J3DSysTest, ConstructorDefaults) {
  J3DSys sys;
  EXPECT_EQ(sys.mDrawMode, 1u);
  EXPECT_EQ(sys.mMaterialMode, 0u);
  EXPECT_EQ(sys.mFlags, 0u);
  EXPECT_EQ(sys.mModel, nullptr);
  EXPECT_EQ(sys.mTexture, nullptr);
  EXPECT_EQ(sys.mNBTScale, nullptr);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(sys.mViewMtx[r][c], r == c ? 1.0f : 0.0f);
    }
  }
  for (const J3DTexCoordScaleInfo& e : J3DSys::sTexCoordScaleTable) {
    EXPECT_EQ(e.mScaleS, 1);
    EXPECT_EQ(e.mScaleT, 1);
    EXPECT_EQ(e.mBiasS, 0);
    EXPECT_EQ(e.mBiasT, 0);
  }
  EXPECT_EQ(j3dDefaultViewNo, 0u);
}

TEST_F(J3DSysTest, SetViewMtxCopiesWithoutInterpolation) {
  const Mtx view = {{0, 1, 0, 5}, {-1, 0, 0, 6}, {0, 0, 1, 7}};
  j3dSys.setViewMtx(view);
  EXPECT_EQ(std::memcmp(j3dSys.getViewMtx(), view, sizeof(Mtx)), 0);
}

TEST_F(J3DSysTest, IndexedMatrixLoads) {
  EXPECT_EQ(gx_bytes([] { j3dSys.loadPosMtxIndx(2, 5); }), Expect().u8(0x20).u16(5).u16(0xB018).padded());
  EXPECT_EQ(gx_bytes([] { j3dSys.loadNrmMtxIndx(1, 5); }), Expect().u8(0x28).u16(5).u16(0x8409).padded());
}

TEST_F(J3DSysTest, TexCacheRegions) {
  EXPECT_TRUE(gx_bytes([] { j3dSys.setTexCacheRegion(3); }).empty());
  EXPECT_EQ(j3dSys.mTexCacheRegionNum, 0u);

  EXPECT_EQ(gx_bytes([] { j3dSys.setTexCacheRegion(2); }),
            Expect().bp(0x8C, 0 | 5 << 15 | 5 << 18).bp(0x90, 0x4000 | 5 << 15 | 5 << 18).padded());
  EXPECT_EQ(j3dSys.mTexCacheRegionNum, 1u);

  Bytes four = gx_bytes([] { j3dSys.setTexCacheRegion(1); });
  EXPECT_EQ(j3dSys.mTexCacheRegionNum, 4u);
  EXPECT_EQ(four.size(), 64u);  // four regions of 10 bytes, padded

  // Alternating halves: region 1 of the 32 KiB layout takes its odd address first.
  j3dSys.onFlag(J3DSysFlag_TexCacheSwap);
  Bytes eight = gx_bytes([] { j3dSys.setTexCacheRegion(0); });
  EXPECT_EQ(j3dSys.mTexCacheRegionNum, 8u);
  ASSERT_EQ(eight.size(), 96u);  // eight regions of 10 bytes, padded
  EXPECT_EQ(Bytes(eight.begin() + 10, eight.begin() + 20),
            Expect().bp(0x8D, (0x88000 >> 5) | 3 << 15 | 3 << 18).bp(0x91, (0x8000 >> 5) | 3 << 15 | 3 << 18).bytes);
  EXPECT_EQ(Bytes(eight.begin() + 20, eight.begin() + 30),
            Expect().bp(0x8E, (0x10000 >> 5) | 3 << 15 | 3 << 18).bp(0x92, (0x90000 >> 5) | 3 << 15 | 3 << 18)
                .bytes);
}

TEST(J3DTevs, LookupTables) {
  auto alpha = [](int k) { return std::vector<int>(j3dAlphaCmpTable + 3 * k, j3dAlphaCmpTable + 3 * k + 3); };
  auto zmode = [](int k) { return std::vector<int>(j3dZModeTable + 3 * k, j3dZModeTable + 3 * k + 3); };
  auto swap = [](int k) {
    return std::vector<int>(j3dTevSwapTableTable + 4 * k, j3dTevSwapTableTable + 4 * k + 4);
  };
  EXPECT_EQ(alpha(j3dDefaultAlphaCmpID), (std::vector<int>{7, 0, 7}));
  EXPECT_EQ(alpha(0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(alpha(0x79), (std::vector<int>{3, 3, 1}));
  EXPECT_EQ(zmode(j3dDefaultZModeID), (std::vector<int>{1, 3, 1}));
  EXPECT_EQ(zmode(31), (std::vector<int>{1, 7, 1}));
  EXPECT_EQ(swap(j3dDefaultTevSwapTableID), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(swap(0xE4), (std::vector<int>{3, 2, 1, 0}));
}

TEST(J3DTevs, DefaultRecords) {
  EXPECT_EQ(j3dDefaultTexCoordInfo[7].mTexGenSrc, 11);
  EXPECT_EQ(j3dDefaultTexCoordInfo[7].mTexGenMtx, 60);
  EXPECT_EQ(j3dDefaultFogInfo.mCenter, 320);
  EXPECT_FLOAT_EQ(j3dDefaultFogInfo.mFarZ, 10000.0f);
  EXPECT_EQ(j3dDefaultBlendInfo.mOp, 5);
  uint8_t scale[4];
  std::memcpy(scale, &j3dDefaultNBTScaleInfo.mScale.y, 4);
  EXPECT_EQ(Bytes(scale, scale + 4), (Bytes{0x3F, 0x80, 0x00, 0x00}));
  EXPECT_EQ(j3dDefaultNBTScaleInfo.mbHasScale, 0);
}

TEST(J3DTevs, TexNoRegisters) {
  const uint8_t low[] = {0x61, 0x80, 0x12, 0x34, 0x56};
  const uint8_t high[] = {0x61, 0xBB, 0, 0, 0};
  const uint8_t below[] = {0x61, 0x7F, 0, 0, 0};
  const uint8_t above[] = {0x61, 0xBC, 0, 0, 0};
  EXPECT_TRUE(isTexNoReg(low));
  EXPECT_TRUE(isTexNoReg(high));
  EXPECT_FALSE(isTexNoReg(below));
  EXPECT_FALSE(isTexNoReg(above));
  EXPECT_EQ(getTexNoReg(low), 0x3456);
  EXPECT_EQ(gd_bytes([] { patchTexNo_PtrToIdx(2, 7); }), Expect().bp(0x96, 7).bytes);
}

TEST_F(J3DSysTest, TexCoordGensWithoutPostMatrices) {
  J3DTexCoord gens[2];
  gens[1].mTexGenType = 0;
  gens[1].mTexGenMtx = 30;
  Bytes out = gd_bytes([&] { loadTexCoordGens(2, gens); });
  EXPECT_EQ(out, Expect().u8(0x10).u16(1).u16(0x1040).u32(0x5280).u32(0x5282).u8(0x10).u16(1).u16(0x1050)
                     .u32(0x3D).u32(0x3D).bytes);
  EXPECT_EQ(out.size(), 26u);
}

TEST_F(J3DSysTest, TexCoordGensWithPostMatrices) {
  J3DTexCoord gens[2];
  gens[1].mTexGenMtx = 30;
  j3dSys.onFlag(J3DSysFlag_PostTexMtx);
  Bytes out = gd_bytes([&] { loadTexCoordGens(2, gens); });
  ASSERT_EQ(out.size(), 26u);
  EXPECT_EQ(Bytes(out.begin() + 18, out.end()), Expect().u32(61).u32(3).bytes);
}

TEST_F(J3DSysTest, NBTScalePointer) {
  J3DNBTScale scale;
  scale.mbHasScale = 1;
  loadNBTScale(scale);
  EXPECT_EQ(j3dSys.getNBTScale(), &scale.mScale);
  scale.mbHasScale = 0;
  loadNBTScale(scale);
  EXPECT_EQ(j3dSys.getNBTScale(), nullptr);
}

// A texture header in the model file's byte order.
ResTIMG make_header(uint16_t width, uint16_t height, uint8_t palette, uint16_t colors) {
  ResTIMG res{};
  res.format = 0x19;  // only the low four bits reach the list
  res.widthBE[0] = static_cast<uint8_t>(width >> 8);
  res.widthBE[1] = static_cast<uint8_t>(width);
  res.heightBE[0] = static_cast<uint8_t>(height >> 8);
  res.heightBE[1] = static_cast<uint8_t>(height);
  res.wrapS = 1;
  res.wrapT = 2;
  res.indexTexture = palette;
  res.colorFormat = 1;
  res.numColorsBE[0] = static_cast<uint8_t>(colors >> 8);
  res.numColorsBE[1] = static_cast<uint8_t>(colors);
  res.doEdgeLOD = 1;
  res.biasClamp = 0;
  res.maxAnisotropy = 0;
  res.minFilter = 1;
  res.magFilter = 1;
  res.minLOD = -8;
  res.maxLOD = 16;
  res.LODBiasBE[0] = 0xFF;  // -50 hundredths
  res.LODBiasBE[1] = 0xCE;
  return res;
}

TEST_F(J3DSysTest, TexNoDescribesTheTexture) {
  ResTIMG headers[2] = {make_header(64, 32, 0, 0), make_header(16, 8, 1, 16)};
  J3DTexture table(2, headers);
  j3dSys.setTexture(&table);

  const u16 first = 0;
  Bytes out = gd_bytes([&] { loadTexNo(1, first); });
  EXPECT_EQ(out, Expect().bp(0x89, 63 | 31 << 10 | 9 << 20)
                     .bp(0x81, 1 | 2 << 2 | 1 << 4 | 4 << 5 | 0 << 8 | 0xF0 << 9)
                     .bp(0x85, (static_cast<uint32_t>(-16) & 0xFF) | 32 << 8)
                     .bytes);
  EXPECT_EQ(J3DSys::sTexCoordScaleTable[1].mScaleS, 64);
  EXPECT_EQ(J3DSys::sTexCoordScaleTable[1].mScaleT, 32);

  const u16 second = 1;
  out = gd_bytes([&] { loadTexNo(3, second); });
  ASSERT_EQ(out.size(), 30u);
  EXPECT_EQ(Bytes(out.begin() + 15, out.end()),
            Expect().bp(0xFE, 0xFFFF00).bp(0x0F, 0).bp(0x9B, ((0xF6000 - 0x80000) >> 9) | 1 << 10).bytes);
  EXPECT_EQ(J3DTexNoTlutSize(16), 1u);
  EXPECT_EQ(J3DTexNoTlutSize(17), 16u);
  EXPECT_EQ(J3DTexNoTlutSize(256), 16u);
}

TEST_F(J3DSysTest, LightAndTexMtxLoaders) {
  J3DLightObj light;
  light.mInfo = j3dDefaultLightInfo;
  Bytes out = gd_bytes([&] { light.load(2); });
  EXPECT_EQ(out, Expect().xf(0x062A, 3).f32(0).f32(0).f32(0).xf(0x0624, 6).f32(1).f32(0).f32(0).f32(1).f32(0)
                     .f32(0).xf(0x0623, 1).u32(0xFFFFFFFF).xf(0x062D, 3).f32(0).f32(-1).f32(0).bytes);
  EXPECT_EQ(out.size(), 72u);

  J3DTexMtx mtx(j3dDefaultTexMtxInfo);
  C_MTXIdentity(mtx.mMtx);
  out = gd_bytes([&] { mtx.load(1); });
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 5), Expect().xf(33 * 4, 8).bytes);
  EXPECT_EQ(out.size(), 37u);

  mtx.mTexMtxInfo.mProjection = 0;
  j3dSys.onFlag(J3DSysFlag_PostTexMtx);
  out = gd_bytes([&] { mtx.load(1); });
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 5), Expect().xf(0x0400 + 67 * 4, 12).bytes);
  EXPECT_EQ(out.size(), 53u);
}

}  // namespace
}  // namespace j3d_sys_tests
