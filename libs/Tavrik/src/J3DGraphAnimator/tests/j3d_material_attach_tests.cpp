// Binding whole material animations to the materials of a table.
#include <gtest/gtest.h>

#include <cstring>

#include "J3DGraphAnimator/J3DAnimation.h"
#include "J3DGraphAnimator/J3DMaterialAttach.h"
#include "J3DGraphBase/J3DMatBlock.h"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DTexture.h"
#include "testing/heap_arena.hpp"

namespace j3d_material_attach_tests {
namespace {

u16 be16(u16 v) { return __builtin_bswap16(v); }

f32 bef32(f32 v) {
  u32 bits;
  std::memcpy(&bits, &v, 4);
  bits = __builtin_bswap32(bits);
  std::memcpy(&v, &bits, 4);
  return v;
}

TEST(J3DMaterialAttach, TexMtxAnimatorMakesMatricesThenBinds) {
  testing_support::reset_heaps();
  J3DTexGenBlockBasic texGen;
  texGen.setTexGenNum(2);
  J3DMaterial material;
  material.mTexGenBlock = &texGen;
  J3DMaterialAnm holder;
  material.setMaterialAnm(&holder);
  J3DMaterial bare;  // no holder
  J3DMaterial* materials[] = {&material, &bare};
  J3DMaterialTable table;
  table.mMaterialNum = 2;
  table.mMaterialNodePointer = materials;

  J3DAnmTextureSRTKey srt(10);
  srt.mTrackNum = 6;  // two entries
  u16 ids[2] = {be16(0), be16(0)};
  u8 slots[2] = {1, 0xFF};
  Vec centres[2] = {{bef32(1), bef32(2), bef32(3)}, {0, 0, 0}};
  srt.mUpdateMaterialID = ids;
  srt.mUpdateTexMtxID = slots;
  srt.mSRTCenter = centres;
  srt.mTexMtxCalcType = 1;

  // The first call only makes the missing matrix.
  EXPECT_EQ(table.entryTexMtxAnimator(&srt), J3DAnimatorResult_MadeTexMtx);
  ASSERT_NE(texGen.getTexMtx(1), nullptr);
  EXPECT_EQ(texGen.getTexMtx(0), nullptr);  // slot 0xFF makes nothing
  EXPECT_FALSE(holder.getTexMtxAnm(1).getAnmFlag());

  EXPECT_EQ(table.entryTexMtxAnimator(&srt), J3DAnimatorResult_Done);
  EXPECT_TRUE(holder.getTexMtxAnm(1).getAnmFlag());
  EXPECT_EQ(holder.getTexMtxAnm(1).getAnm(), &srt);
  EXPECT_EQ(texGen.getTexCoord(1)->mTexGenMtx, 33);
  const J3DTexMtxInfo& info = texGen.getTexMtx(1)->getTexMtxInfo();
  EXPECT_EQ(info.mInfo & 0xC0, 0x80);
  EXPECT_FLOAT_EQ(info.mCenter.y, 2.0f);
  EXPECT_TRUE(holder.hasMaterialAnimation());

  EXPECT_EQ(table.removeTexMtxAnimator(&srt), J3DAnimatorResult_Done);
  EXPECT_FALSE(holder.hasMaterialAnimation());

  // An entry naming the holder-less material reports it.
  ids[1] = be16(1);
  slots[1] = 2;
  EXPECT_EQ(table.createTexMtxForAnimator(&srt), J3DAnimatorResult_NoHolder);

  table.mDLFlag = 1;
  EXPECT_EQ(table.entryTexMtxAnimator(&srt), J3DAnimatorResult_LockedDL);
}

TEST(J3DMaterialAttach, TevRegistersGoToTheirSlots) {
  J3DMaterial material;
  J3DMaterialAnm holder;
  material.setMaterialAnm(&holder);
  J3DMaterial* materials[] = {&material};
  J3DMaterialTable table;
  table.mMaterialNum = 1;
  table.mMaterialNodePointer = materials;

  J3DAnmTevRegKey reg(10);
  u16 colorIds[1] = {be16(0)};
  u16 konstIds[1] = {be16(0)};
  J3DAnmCRegKeyTable colorTable[1] = {};
  J3DAnmCRegKeyTable konstTable[1] = {};
  colorTable[0].mColorId = 3;
  konstTable[0].mColorId = 1;
  reg.mCRegUpdateMaterialNum = 1;
  reg.mKRegUpdateMaterialNum = 1;
  reg.mCRegUpdateMaterialID = colorIds;
  reg.mKRegUpdateMaterialID = konstIds;
  reg.mAnmCRegKeyTable = colorTable;
  reg.mAnmKRegKeyTable = konstTable;
  EXPECT_EQ(table.entryTevRegAnimator(&reg), J3DAnimatorResult_Done);
  EXPECT_TRUE(holder.getTevColorAnm(3).getAnmFlag());
  EXPECT_TRUE(holder.getTevKColorAnm(1).getAnmFlag());
  EXPECT_FALSE(holder.getTevKColorAnm(3).getAnmFlag());
  EXPECT_EQ(table.removeTevRegAnimator(&reg), J3DAnimatorResult_Done);
  EXPECT_FALSE(holder.hasMaterialAnimation());
  // A holder keeps the animation and entry of a slot switched off.
  EXPECT_EQ(holder.getTevColorAnm(3).getAnm(), &reg);
}

}  // namespace
}  // namespace j3d_material_attach_tests
