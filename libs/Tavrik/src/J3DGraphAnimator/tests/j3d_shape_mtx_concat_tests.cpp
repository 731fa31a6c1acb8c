#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "J3DGraphAnimator/J3DModel.h"
#include "J3DGraphAnimator/J3DModelData.h"
#include "J3DGraphAnimator/J3DMtxBuffer.h"
#include "J3DGraphAnimator/J3DShapeMtxConcatView.h"
#include "J3DGraphBase/J3DMatBlock.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DShapeMtx.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTevs.h"
#include "J3DGraphBase/J3DTexture.h"
#include "J3DGraphBase/tests/j3d_test_support.hpp"

namespace j3d_shape_mtx_concat_tests {
namespace {

using j3d_test::Bytes;
using j3d_test::Expect;
using j3d_test::gx_bytes;

size_t occurrences(const Bytes& haystack, const Bytes& needle) {
  size_t count = 0;
  for (auto it = haystack.begin(); (it = std::search(it, haystack.end(), needle.begin(), needle.end())) != haystack.end();
       ++it) {
    ++count;
  }
  return count;
}

uint16_t be16(uint16_t v) { return static_cast<uint16_t>(v >> 8 | v << 8); }

Bytes pos_load(const Mtx m, uint32_t id) {
  Expect e;
  e.xf(id * 4, 12);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      e.f32(m[r][c]);
    }
  }
  return e.bytes;
}

Bytes nrm_load(const Mtx m, uint32_t id) {
  Expect e;
  e.xf(0x400 + id * 3, 9);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      e.f32(m[r][c]);
    }
  }
  return e.bytes;
}

// Two joints and one envelope (draw-matrix entries: joint 0, joint 1, envelope 0 whose most
// important joint is 1), drawn from a view 10 units back.
class ConcatViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = j3dSys;
    J3DJointTree& tree = m_data.getJointTree();
    tree.mDrawMtxData.mEntryNum = 3;
    tree.mDrawMtxData.mDrawMtxFlag = m_flags;
    tree.mDrawMtxData.mDrawMtxIndex = m_index;
    tree.mInvJointMtx = m_invBind;
    tree.mWEvlpImportantMtxIdx = m_important;
    C_MTXIdentity(m_joints[0]);
    C_MTXTrans(m_joints[1], 1.0f, 2.0f, 3.0f);
    C_MTXTrans(m_envelopes[0], 5.0f, 0.0f, 0.0f);
    // Inverse bind of joint 1, stored big-endian: a translation by -1 in x.
    Mtx inv;
    C_MTXTrans(inv, -1.0f, 0.0f, 0.0f);
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) {
        uint32_t bits;
        std::memcpy(&bits, &inv[r][c], 4);
        bits = __builtin_bswap32(bits);
        std::memcpy(&m_invBind[1][r][c], &bits, 4);
      }
    }
    m_buffer.mUserAnmMtx = m_joints;
    m_buffer.mWeightEvlpMtx = m_envelopes;
    m_model.mModelData = &m_data;
    C_MTXTrans(m_view, 0.0f, 0.0f, -10.0f);
    m_packet.setBaseMtxPtr(m_view);
    m_packet.setModel(&m_model);
    m_packet.setMtxBuffer(&m_buffer);
    j3dSys.mShapePacket = &m_packet;
    j3dSys.setViewMtx(m_view);
    J3DShapeMtx::sCurrentScaleFlag = m_scale;
    J3DShapeMtx::sCurrentPipeline = 0;
    J3DShapeMtx::sNBTFlag = false;
    J3DShapeMtx::sLODFlag = false;
    J3DShapeMtx::sTexMtxLoadType = 0;
    J3DShapeMtx::resetMtxLoadCache();
  }
  void TearDown() override {
    j3dSys = m_saved;
    J3DShapeMtx::sCurrentPipeline = 0;
    J3DShapeMtx::sLODFlag = false;
  }

  uint8_t m_flags[3] = {0, 0, 1};
  uint16_t m_index[3] = {be16(0), be16(1), be16(0)};
  uint16_t m_important[3] = {0, 1, 1};
  uint8_t m_scale[3] = {1, 1, 1};
  Mtx m_invBind[2] = {};
  Mtx m_joints[2];
  Mtx m_envelopes[1];
  Mtx m_view;
  J3DModelData m_data;
  J3DMtxBuffer m_buffer;
  J3DModel m_model;
  J3DShapePacket m_packet;

 private:
  J3DSys m_saved;
};

TEST_F(ConcatViewTest, SingleKindLoadsViewTimesJointAndItsRotation) {
  J3DShapeMtxConcatView mtx(1);
  EXPECT_EQ(mtx.getType(), 0x534D4356u);
  const Bytes got = gx_bytes([&] { mtx.load(); });
  Mtx want;
  C_MTXTrans(want, 1.0f, 2.0f, -7.0f);
  EXPECT_EQ(occurrences(got, pos_load(want, 0)), 1u);
  EXPECT_EQ(occurrences(got, nrm_load(want, 0)), 1u);
  EXPECT_EQ(j3dSys.mModelDrawMtx, m_joints);
  // An envelope entry binds the envelope array.
  J3DShapeMtxConcatView envelope(2);
  const Bytes env = gx_bytes([&] { envelope.load(); });
  C_MTXTrans(want, 5.0f, 0.0f, -10.0f);
  EXPECT_EQ(occurrences(env, pos_load(want, 0)), 1u);
  EXPECT_EQ(j3dSys.mModelDrawMtx, m_envelopes);
}

TEST_F(ConcatViewTest, BothSkinnedOnTheCpuLoadsTheViewIntoEveryUsedSlot) {
  const uint16_t table[3] = {be16(0), 0xFFFF, be16(1)};
  J3DShapeMtxMultiConcatView mtx(0, 3, table);
  J3DShapeMtx::sCurrentPipeline = 3;
  const Bytes got = gx_bytes([&] { mtx.load(); });
  EXPECT_EQ(occurrences(got, pos_load(m_view, 0)), 1u);
  EXPECT_EQ(occurrences(got, nrm_load(m_view, 0)), 1u);
  EXPECT_EQ(occurrences(got, pos_load(m_view, 3)), 0u);  // slot 1 is not used
  EXPECT_EQ(occurrences(got, pos_load(m_view, 6)), 1u);
  EXPECT_EQ(occurrences(got, nrm_load(m_view, 6)), 1u);
}

TEST_F(ConcatViewTest, MultiKindWithNbtLoadsEachNormalIntoItsOwnSlot) {
  static Vec scale;
  const float two = 2.0f;
  uint32_t bits;
  std::memcpy(&bits, &two, 4);
  bits = __builtin_bswap32(bits);
  std::memcpy(&scale.x, &bits, 4);
  std::memcpy(&scale.y, &bits, 4);
  std::memcpy(&scale.z, &bits, 4);
  j3dSys.setNBTScale(&scale);
  J3DShapeMtx::sNBTFlag = true;
  const uint16_t table[2] = {be16(0), be16(1)};
  J3DShapeMtxMultiConcatView mtx(0, 2, table);
  const Bytes got = gx_bytes([&] { mtx.load(); });
  Mtx scaled;
  C_MTXScale(scaled, 2.0f, 2.0f, 2.0f);
  EXPECT_EQ(occurrences(got, nrm_load(scaled, 0)), 1u);
  EXPECT_EQ(occurrences(got, nrm_load(scaled, 3)), 1u);
}

TEST_F(ConcatViewTest, LodLoadsTheImportantJointOnceAcrossGroups) {
  J3DShapeMtx::sLODFlag = true;
  const uint16_t table[1] = {be16(2)};  // the envelope
  J3DShapeMtxMultiConcatView mtx(0, 1, table);
  const Bytes first = gx_bytes([&] { mtx.load(); });
  // view x joint 1 x inverse bind of joint 1.
  Mtx want;
  C_MTXTrans(want, 0.0f, 2.0f, -7.0f);
  EXPECT_EQ(occurrences(first, pos_load(want, 0)), 1u);
  const Bytes second = gx_bytes([&] { mtx.load(); });
  EXPECT_EQ(occurrences(second, pos_load(want, 0)), 0u);
  J3DShapeMtx::resetMtxLoadCache();
  EXPECT_EQ(occurrences(gx_bytes([&] { mtx.load(); }), pos_load(want, 0)), 1u);
}

TEST_F(ConcatViewTest, DifferedTextureMatricesFollowTheModelView) {
  J3DTexGenBlockBasic block;
  J3DTexMtx texMtx(j3dDefaultTexMtxInfo);
  texMtx.getTexMtxInfo().mInfo = 3;
  texMtx.getTexMtxInfo().mProjection = 0;
  block.setTexMtx(0, &texMtx);
  Mtx own[1];
  C_MTXIdentity(own[0]);
  Mtx44 effect[1] = {};
  J3DTexMtxObj obj;
  obj.mpTexMtx = own;
  obj.mpEffectMtx = effect;
  obj.mTexMtxNum = 1;
  J3DDifferedTexMtx::sTexGenBlock = &block;
  J3DDifferedTexMtx::sTexMtxObj = &obj;

  J3DShapeMtxConcatView mtx(1);
  Mtx want;
  C_MTXTrans(want, 1.0f, 2.0f, -7.0f);
  const Bytes tex = gx_bytes([&] { GXLoadTexMtxImm(want, 30, 0); });
  for (uint32_t pipeline : {0u, 3u}) {
    J3DShapeMtx::sCurrentPipeline = pipeline;
    const Bytes got = gx_bytes([&] { mtx.load(); });
    const Bytes texCmd(tex.begin(), tex.begin() + 5 + 48);
    const auto at = std::search(got.begin(), got.end(), texCmd.begin(), texCmd.end());
    ASSERT_NE(at, got.end()) << pipeline;
    EXPECT_EQ(occurrences(got, texCmd), 1u);
    if (pipeline == 0) {
      const Bytes pos = pos_load(want, 0);
      EXPECT_LT(at, std::search(got.begin(), got.end(), pos.begin(), pos.end()));
    }
  }
  // Without the block nothing of it is loaded.
  J3DDifferedTexMtx::sTexGenBlock = nullptr;
  J3DShapeMtx::sCurrentPipeline = 0;
  const Bytes plain = gx_bytes([&] { mtx.load(); });
  EXPECT_EQ(occurrences(plain, Bytes(tex.begin(), tex.begin() + 5 + 48)), 0u);
  J3DDifferedTexMtx::sTexMtxObj = nullptr;
}

}  // namespace
}  // namespace j3d_shape_mtx_concat_tests
