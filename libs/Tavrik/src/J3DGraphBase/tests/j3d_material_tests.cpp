#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "J3DGraphBase/J3DGD.h"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DShape.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTevs.h"
#include "J3DGraphBase/J3DTexture.h"
#include "J3DGraphBase/tests/j3d_test_support.hpp"

namespace j3d_material_tests {
namespace {

using j3d_test::Bytes;
using j3d_test::Expect;
using j3d_test::gd_bytes;

// A material with the common small kinds, owning its blocks for the test's lifetime.
struct SmallMaterial {
  SmallMaterial() {
    material.mColorBlock = &color;
    material.mTexGenBlock = &texGen;
    material.mTevBlock = &tev;
    material.mIndBlock = &ind;
    material.mPEBlock = &pe;
  }
  J3DColorBlockLightOff color;
  J3DTexGenBlockBasic texGen;
  J3DTevBlock2 tev;
  J3DIndBlockNull ind;
  J3DPEBlockOpa pe;
  J3DMaterial material;
};

class J3DMaterialTest : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = j3dSys; }
  void TearDown() override {
    j3dSys = m_saved;
    __GDCurrentDL = nullptr;
  }

 private:
  J3DSys m_saved;
};

std::string tag(u32 type) {
  return {static_cast<char>(type >> 24), static_cast<char>(type >> 16), static_cast<char>(type >> 8),
          static_cast<char>(type)};
}

TEST(J3DMaterialBuilders, KindsBySizeAndFlags) {
  SmallMaterial small;
  EXPECT_EQ(small.material.countDLSize(), 928u);

  EXPECT_EQ(tag(J3DMaterial::createTevBlock(0)->getType()), "TVB1");
  EXPECT_EQ(tag(J3DMaterial::createTevBlock(2)->getType()), "TVB2");
  EXPECT_EQ(tag(J3DMaterial::createTevBlock(4)->getType()), "TVB4");
  EXPECT_EQ(tag(J3DMaterial::createTevBlock(16)->getType()), "TV16");
  EXPECT_EQ(J3DMaterial::createTevBlock(17), nullptr);
  EXPECT_EQ(J3DMaterial::calcSizeTevBlock(17), 0u);
  EXPECT_EQ(J3DMaterial::calcSizeTevBlock(3), sizeof(J3DTevBlock4));

  EXPECT_EQ(tag(J3DMaterial::createColorBlock(0)->getType()), "CLOF");
  EXPECT_EQ(tag(J3DMaterial::createColorBlock(0x40000000)->getType()), "CLON");
  EXPECT_EQ(tag(J3DMaterial::createColorBlock(0x80000000)->getType()), "CLAB");
  EXPECT_EQ(J3DMaterial::createColorBlock(1), nullptr);
  EXPECT_EQ(J3DMaterial::calcSizeColorBlock(1), 0u);
  EXPECT_EQ(tag(J3DMaterial::createTexGenBlock(0x08000000)->getType()), "TGB4");
  EXPECT_EQ(tag(J3DMaterial::createTexGenBlock(0)->getType()), "TGBC");
  EXPECT_EQ(tag(J3DMaterial::createIndBlock(0)->getType()), "IBLN");
  EXPECT_EQ(tag(J3DMaterial::createIndBlock(1)->getType()), "IBLF");
  EXPECT_EQ(tag(J3DMaterial::createPEBlock(0x20000000, 4)->getType()), "PEFG");
  EXPECT_EQ(tag(J3DMaterial::createPEBlock(0x10000000, 1)->getType()), "PEFL");
  EXPECT_EQ(tag(J3DMaterial::createPEBlock(0, 3)->getType()), "PEOP");
  EXPECT_EQ(tag(J3DMaterial::createPEBlock(0, 6)->getType()), "PEED");
  EXPECT_EQ(tag(J3DMaterial::createPEBlock(0, 4)->getType()), "PEXL");
  EXPECT_EQ(J3DMaterial::createPEBlock(0, 8), nullptr);
  EXPECT_EQ(J3DMaterial::calcSizePEBlock(0x10000000, 0), sizeof(J3DPEBlockFull));
}

TEST(J3DMaterialBuilders, ThreeStagesWriteOrdersForStagesZeroToThree) {
  J3DTevBlock* block = J3DMaterial::createTevBlock(3);
  u8 three = 3;
  block->setTevStageNum(three);
  const Bytes out = gd_bytes([&] { block->load(); }, 1024);
  int orders = 0;
  for (size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] == 0x61 && (out[i + 1] == 0x28 || out[i + 1] == 0x29)) {
      ++orders;
      EXPECT_EQ(out[i + 1], orders == 1 ? 0x28 : 0x29);
    }
  }
  EXPECT_EQ(orders, 2);
}

TEST_F(J3DMaterialTest, CurrentMatrixWords) {
  J3DMaterial material;
  J3DTexGenBlockBasic texGen;
  material.mTexGenBlock = &texGen;
  J3DShape shape;
  shape.mCurrentMtx.setWords(0, 0);
  material.setShape(&shape);
  j3dSys.offFlag(J3DSysFlag_PostTexMtx);
  material.calc(j3dDefaultMtx);
  const uint8_t a[4] = {0x3C, 0xF3, 0xCF, 0x00};
  const uint8_t b[4] = {0x00, 0xF3, 0xCF, 0x3C};
  EXPECT_EQ(std::memcmp(material.mCurrentMtx.mMtxIdxRegA, a, 4), 0);
  EXPECT_EQ(std::memcmp(material.mCurrentMtx.mMtxIdxRegB, b, 4), 0);
  EXPECT_EQ(std::memcmp(shape.mCurrentMtx.mMtxIdxRegA, a, 4), 0);
  EXPECT_EQ(std::memcmp(shape.mCurrentMtx.mMtxIdxRegB, b, 4), 0);

  // With post-transform matrices the calculated registers are used.
  J3DTexMtx mtx(j3dDefaultTexMtxInfo);
  mtx.getTexMtxInfo().mInfo = 1;
  texGen.setTexMtx(1, &mtx);
  j3dSys.onFlag(J3DSysFlag_PostTexMtx);
  material.calc(j3dDefaultMtx);
  EXPECT_EQ(material.mCurrentMtx.getMtxIdxRegA(), 60u << 6 | 30u << 12 | 60u << 18 | 60u << 24);
}

TEST_F(J3DMaterialTest, ChangeAndReset) {
  SmallMaterial orig;
  orig.material.mMaterialMode = 4;
  orig.material.mInvalid = 1;
  orig.color.setMatColor(0, J3DGXColor(GXColor{1, 2, 3, 4}));
  SmallMaterial copy;
  copy.material.mOrigMaterial = &orig.material;
  J3DMaterialAnm anm;

  copy.material.mSortKey = 0x40000005;
  copy.material.setMaterialAnm(&anm);
  copy.material.change();
  EXPECT_EQ(copy.material.mSortKey, 0x40000005u);
  EXPECT_EQ(copy.material.getMaterialAnm(), &anm);

  copy.material.mSortKey = 5;
  copy.material.reset();  // unchanged: nothing
  EXPECT_EQ(copy.material.mMaterialMode, 1u);
  copy.material.change();
  EXPECT_EQ(copy.material.mSortKey, 0x80000005u);
  EXPECT_EQ(copy.material.getMaterialAnm(), nullptr);
  copy.material.setMaterialAnm(&anm);
  copy.material.change();  // a second change changes nothing
  EXPECT_EQ(copy.material.getMaterialAnm(), &anm);

  copy.material.reset();
  EXPECT_EQ(copy.material.mSortKey, 5u);
  EXPECT_EQ(copy.material.mMaterialMode, 4u);
  EXPECT_EQ(copy.material.mInvalid, 1u);
  EXPECT_EQ(copy.material.getMaterialAnm(), nullptr);
  EXPECT_EQ(copy.color.getMatColor(0)->b, 3);
}

TEST_F(J3DMaterialTest, SharedListIsMadeOnce) {
  J3DMaterial material;
  ASSERT_EQ(material.newSharedDisplayList(64), 0);
  J3DDisplayListObj* first = material.getSharedDisplayListObj();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(material.newSharedDisplayList(128), 0);
  EXPECT_EQ(material.newSingleSharedDisplayList(128), 0);
  EXPECT_EQ(material.getSharedDisplayListObj(), first);
  EXPECT_EQ(first->mCapacity, 64u);
}

// What the small material's list holds: TEV, indirect and PE state, gen mode, texgen and colour state
// and the two count writes, padded to 32 bytes.
Bytes small_material_list(SmallMaterial& small) {
  Bytes out = gd_bytes([&] {
    small.tev.load();
    small.ind.load();
    small.pe.load();
    J3DGDSetGenMode(1, 1, 2, 0, 2);
    small.texGen.load();
    small.color.load();
    J3DGDWriteXFCmd(0x1009, 1);
    J3DGDWriteXFCmd(0x103F, 1);
  }, 1024);
  out.resize((out.size() + 31) / 32 * 32, 0);
  return out;
}

TEST_F(J3DMaterialTest, MakeDisplayListBuildsIntoTheCurrentPacket) {
  j3dSys.offFlag(J3DSysFlag_PostTexMtx);
  SmallMaterial small;
  u8 one = 1;
  u8 two = 2;
  small.color.setColorChanNum(one);
  small.color.setCullMode(two);
  small.texGen.setTexGenNum(static_cast<u32>(1));
  small.tev.setTevStageNum(two);
  small.material.mSortKey = 7;
  J3DMatPacket packet;
  ASSERT_EQ(packet.newDisplayList(small.material.countDLSize()), 0);
  j3dSys.mMatPacket = &packet;
  packet.lock();
  small.material.makeDisplayList();
  EXPECT_EQ(packet.mSortKey, -1);
  EXPECT_EQ(packet.getDisplayListObj()->getDisplayListSize(), 0u);

  packet.unlock();
  small.material.makeDisplayList();
  EXPECT_EQ(packet.mSortKey, 7);
  J3DDisplayListObj* dl = packet.getDisplayListObj();
  const Bytes expected = small_material_list(small);
  ASSERT_EQ(dl->getDisplayListSize(), expected.size());
  EXPECT_EQ(Bytes(dl->getDisplayList(0), dl->getDisplayList(0) + dl->getDisplayListSize()), expected);
  EXPECT_EQ(__GDCurrentDL, nullptr);

  // Patching rewrites the colours in place, in the list that was swapped in.
  small.color.setMatColor(0, J3DGXColor(GXColor{9, 8, 7, 6}));
  small.material.makeDisplayList();  // both buffers hold the same layout
  small.color.setMatColor(0, J3DGXColor(GXColor{1, 1, 1, 1}));
  small.material.patch();
  const u32 at = small.color.getMatColorOffset() + 5;
  EXPECT_EQ(dl->getDisplayList(0)[at], 1);
  EXPECT_EQ(dl->getDisplayListSize(), expected.size());
}

TEST_F(J3DMaterialTest, DiffWritesGenModeCountsWhenAsked) {
  SmallMaterial small;
  u8 two = 2;
  small.tev.setTevStageNum(two);
  J3DMatPacket packet;
  J3DShapePacket shapePacket;
  packet.setInitShapePacket(&shapePacket);
  packet.addShapePacket(&shapePacket);
  j3dSys.mMatPacket = &packet;
  small.material.diff(0x02000000);  // no display list: nothing happens
  ASSERT_EQ(shapePacket.newDisplayList(64), 0);
  small.material.diff(0x02000000);
  J3DDisplayListObj* dl = shapePacket.getDisplayListObj();
  Expect e;
  e.bytes = gd_bytes([] {
    J3DGDSetGenMode_3Param(0, 2, 0);
    J3DGDWriteXFCmd(0x103F, 0);
  });
  EXPECT_EQ(Bytes(dl->getDisplayList(0), dl->getDisplayList(0) + dl->getDisplayListSize()), e.padded());
}

TEST_F(J3DMaterialTest, LoadBindsTexturesAndTheNbtScale) {
  SmallMaterial small;
  J3DNBTScale scale;
  scale.mbHasScale = 1;
  small.texGen.setNBTScale(scale);
  small.material.mMaterialMode = 4;
  j3dSys.offFlag(J3DSysFlag_MaterialLoad);
  j3dSys.setNBTScale(nullptr);
  small.material.load();
  EXPECT_EQ(j3dSys.mMaterialMode, 4u);
  EXPECT_EQ(j3dSys.getNBTScale(), &small.texGen.getNBTScale()->mScale);

  j3dSys.setNBTScale(nullptr);
  j3dSys.onFlag(J3DSysFlag_MaterialLoad);
  small.material.load();
  EXPECT_EQ(j3dSys.getNBTScale(), nullptr);

  j3dSys.offFlag(J3DSysFlag_MaterialLoad);
  J3DPatchedMaterial patched;
  patched.mTexGenBlock = &small.texGen;
  patched.mMaterialMode = 2;
  patched.load();
  EXPECT_EQ(j3dSys.mMaterialMode, 2u);
  EXPECT_EQ(j3dSys.getNBTScale(), nullptr);
}

TEST_F(J3DMaterialTest, LockedMaterialsNeverChange) {
  J3DLockedMaterial locked;
  J3DTexGenBlockBasic texGen;
  locked.mTexGenBlock = &texGen;
  J3DTexMtx mtx(j3dDefaultTexMtxInfo);
  mtx.mMtx[0][0] = 5.0f;
  texGen.setTexMtx(0, &mtx);
  locked.calc(j3dDefaultMtx);
  EXPECT_EQ(mtx.mMtx[0][0], 5.0f);
  locked.mSortKey = 0;
  locked.change();
  EXPECT_EQ(locked.mSortKey, 0u);
}

TEST(J3DMaterialInterp, TextureMatrixKindsNeedTheCallback) {
  J3DMaterial material;
  EXPECT_FALSE(material.needsInterpCallBack());
  J3DTexGenBlockBasic texGen;
  material.mTexGenBlock = &texGen;
  J3DTexMtx mtx(j3dDefaultTexMtxInfo);
  texGen.setTexMtx(1, &mtx);
  texGen.setTexGenNum(static_cast<u32>(2));
  for (u8 kind = 0; kind < 12; ++kind) {
    mtx.getTexMtxInfo().mInfo = static_cast<u8>(0x80 | kind);
    const bool expected = kind == 1 || kind == 2 || kind == 3 || kind == 6 || kind == 7 || kind == 8 || kind == 9;
    EXPECT_EQ(material.needsInterpCallBack(), expected) << int(kind);
  }
  // Only the first getTexGenNum matrices count.
  mtx.getTexMtxInfo().mInfo = 1;
  texGen.setTexGenNum(static_cast<u32>(1));
  EXPECT_FALSE(material.needsInterpCallBack());
}

}  // namespace
}  // namespace j3d_material_tests
