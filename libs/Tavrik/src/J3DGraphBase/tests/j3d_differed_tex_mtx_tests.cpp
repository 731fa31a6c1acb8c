#include <gtest/gtest.h>

#include <cstdint>

#include "J3DGraphBase/J3DMatBlock.h"
#include "J3DGraphBase/J3DShapeMtx.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTevs.h"
#include "J3DGraphBase/J3DTexture.h"
#include "J3DGraphBase/J3DTransform.h"
#include "J3DGraphBase/tests/j3d_test_support.hpp"

namespace j3d_differed_tex_mtx_tests {
namespace {

using j3d_test::Bytes;
using j3d_test::gx_bytes;

// A texgen block with three texture matrices and a texture-matrix object holding one own matrix and
// one effect matrix per generator; the view is 10 units back.
class DifferedTexMtxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = j3dSys;
    C_MTXTrans(m_view, 0.0f, 0.0f, -10.0f);
    j3dSys.setViewMtx(m_view);
    j3dSys.offFlag(J3DSysFlag_PostTexMtx);
    for (int i = 0; i < 3; ++i) {
      C_MTXScale(m_own[i], 1.0f + i, 2.0f, 1.0f);
      m_own[i][0][3] = 0.25f * i;
      for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
          m_effect[i][r][c] = r == c ? 2.0f : 0.0f;
        }
      }
      m_texMtx[i] = J3DTexMtx(j3dDefaultTexMtxInfo);
      m_texMtx[i].getTexMtxInfo().mSRT.mTranslationX = 0.5f;
      m_texMtx[i].getTexMtxInfo().mProjection = 0;  // three rows
      m_block.setTexMtx(static_cast<u32>(i), &m_texMtx[i]);
    }
    m_obj.mpTexMtx = m_own;
    m_obj.mpEffectMtx = m_effect;
    m_obj.mTexMtxNum = 3;
    J3DDifferedTexMtx::sTexGenBlock = &m_block;
    J3DDifferedTexMtx::sTexMtxObj = &m_obj;
    C_MTXTrans(m_modelView, 1.0f, 2.0f, 3.0f);
  }
  void TearDown() override {
    j3dSys = m_saved;
    J3DDifferedTexMtx::sTexGenBlock = nullptr;
    J3DDifferedTexMtx::sTexMtxObj = nullptr;
  }

  void set_kind(int i, u8 kind) { m_texMtx[i].getTexMtxInfo().mInfo = kind; }

  Mtx m_view;
  Mtx m_modelView;
  Mtx m_own[3];
  Mtx44 m_effect[3];
  J3DTexMtx m_texMtx[3];
  J3DTexGenBlockBasic m_block;
  J3DTexMtxObj m_obj;

 private:
  J3DSys m_saved;
};

TEST_F(DifferedTexMtxTest, ModelViewKindsGoToTextureMatrices) {
  set_kind(0, 3);
  set_kind(1, 1);
  m_texMtx[1].getTexMtxInfo().mProjection = 1;
  set_kind(2, 4);  // not recomputed: its own matrix as it is
  const Bytes got = gx_bytes([&] { J3DDifferedTexMtx::loadExecute(m_modelView); });

  const Bytes want = gx_bytes([&] {
    Mtx result;
    C_MTXConcat(m_own[0], m_modelView, result);
    GXLoadTexMtxImm(result, 30, 0);
    Mtx rotation;
    C_MTXCopy(m_modelView, rotation);
    rotation[0][3] = rotation[1][3] = rotation[2][3] = 0.0f;
    C_MTXConcat(m_own[1], rotation, result);
    GXLoadTexMtxImm(result, 33, 1);
    GXLoadTexMtxImm(m_own[2], 36, 0);
  });
  EXPECT_EQ(got, want);
}

TEST_F(DifferedTexMtxTest, EffectKindsGoThroughTheInverseView) {
  set_kind(0, 5);
  set_kind(1, 0x80 | 10);
  set_kind(2, 11);
  const Bytes got = gx_bytes([&] { J3DDifferedTexMtx::loadExecute(m_modelView); });

  const Mtx projBias = {{0.5f, 0, 0.5f, 0}, {0, -0.5f, 0.5f, 0}, {0, 0, 1, 0}};
  const Mtx plainBias = {{0.5f, 0, 0, 0.5f}, {0, -0.5f, 0, 0.5f}, {0, 0, 1, 0}};
  Mtx inverseView;
  C_MTXInverse(m_view, inverseView);
  const Bytes want = gx_bytes([&] {
    for (int i = 0; i < 3; ++i) {
      const J3DTexMtxInfo& info = m_texMtx[i].getTexMtxInfo();
      Mtx srt;
      Mtx plain;
      if (i == 0) {
        J3DGetTextureMtxOld(info.mSRT, info.mCenter, srt);
      } else if (i == 1) {
        J3DGetTextureMtxMaya(info.mSRT, plain);
        C_MTXConcat(plain, plainBias, srt);
      } else {
        J3DGetTextureMtx(info.mSRT, info.mCenter, plain);
        C_MTXConcat(plain, projBias, srt);
      }
      Mtx effect;
      J3DMtxProjConcat(srt, m_effect[i], effect);
      Mtx toModel;
      C_MTXConcat(effect, inverseView, toModel);
      Mtx result;
      C_MTXConcat(toModel, m_modelView, result);
      result[0][3] = result[1][3] = result[2][3] = 0.0f;
      GXLoadTexMtxImm(result, 30 + 3 * i, 0);
    }
  });
  EXPECT_EQ(got, want);
}

TEST_F(DifferedTexMtxTest, PostMatricesAndSkippedGenerators) {
  j3dSys.onFlag(J3DSysFlag_PostTexMtx);
  set_kind(0, 2);
  set_kind(1, 1);
  set_kind(2, 8);
  // Generator 2 is not a matrix generator: nothing for it.
  J3DTexCoord coord;
  coord.mTexGenType = 2;
  m_block.setTexCoord(2, &coord);
  const Bytes got = gx_bytes([&] { J3DDifferedTexMtx::loadExecute(m_modelView); });
  Mtx inverseView;
  C_MTXInverse(m_view, inverseView);
  const Bytes want = gx_bytes([&] {
    Mtx result;
    C_MTXConcat(m_own[0], inverseView, result);
    GXLoadTexMtxImm(result, 64, 0);
    GXLoadTexMtxImm(m_own[1], 67, 0);
  });
  EXPECT_EQ(got, want);

  // Without a texture-matrix object nothing is loaded.
  J3DDifferedTexMtx::sTexMtxObj = nullptr;
  EXPECT_TRUE(gx_bytes([&] { J3DDifferedTexMtx::loadExecute(m_modelView); }).empty());
}

}  // namespace
}  // namespace j3d_differed_tex_mtx_tests
