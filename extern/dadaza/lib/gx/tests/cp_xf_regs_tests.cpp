#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "gx/regs.hpp"
#include "gx_test_support.hpp"
#include "testing/sdk_log.hpp"

namespace {

using namespace dadaza::gx;
using dadaza::gx::fifo::copy_xf_data;
using dadaza::gx::fifo::handle_cp;
using gx_test::GxTest;
using gx_test::Stream;

uint32_t fbits(float value) { return std::bit_cast<uint32_t>(value); }

class CpXfDecode : public GxTest {};

TEST_F(CpXfDecode, VertexDescriptorAndFormatsReachTheState) {
  state().cachedVtxFmt = 2;
  handle_cp(0x50, 1 | (1 << 3) | (GX_DIRECT << 9) | (GX_INDEX8 << 11) | (GX_INDEX16 << 13) | (GX_DIRECT << 15));
  EXPECT_EQ(state().vtxDesc[GX_VA_PNMTXIDX], 1u);
  EXPECT_EQ(state().vtxDesc[GX_VA_TEX2MTXIDX], 1u);
  EXPECT_EQ(state().vtxDesc[GX_VA_TEX0MTXIDX], 0u);
  EXPECT_EQ(state().vtxDesc[GX_VA_POS], static_cast<uint32_t>(GX_DIRECT));
  EXPECT_EQ(state().vtxDesc[GX_VA_NRM], static_cast<uint32_t>(GX_INDEX8));
  EXPECT_EQ(state().vtxDesc[GX_VA_CLR0], static_cast<uint32_t>(GX_INDEX16));
  EXPECT_EQ(state().vtxDesc[GX_VA_CLR1], static_cast<uint32_t>(GX_DIRECT));
  EXPECT_EQ(state().cachedVtxFmt, 8u);
  handle_cp(0x60, (GX_DIRECT << 0) | (GX_INDEX16 << 14));
  EXPECT_EQ(state().vtxDesc[GX_VA_TEX0], static_cast<uint32_t>(GX_DIRECT));
  EXPECT_EQ(state().vtxDesc[GX_VA_TEX7], static_cast<uint32_t>(GX_INDEX16));

  // Format 5: position XYZ s16 frac 8; normal NBT3 (bit 31) s8; colours RGBA8 and RGB565; tex0 ST u16 frac 7.
  handle_cp(0x75, 1 | (GX_S16 << 1) | (8 << 4) | (1 << 9) | (GX_S8 << 10) | (1 << 13) | (GX_RGBA8 << 14) |
                      (0 << 17) | (GX_RGB565 << 18) | (1 << 21) | (GX_U16 << 22) | (7u << 25) | (1u << 31));
  const auto& fmt = state().vtxFmts[5];
  EXPECT_EQ(fmt[GX_VA_POS].cnt, 1u);
  EXPECT_EQ(fmt[GX_VA_POS].type, static_cast<uint32_t>(GX_S16));
  EXPECT_EQ(fmt[GX_VA_POS].frac, 8);
  EXPECT_EQ(fmt[GX_VA_NRM].cnt, 2u);
  EXPECT_EQ(fmt[GX_VA_NRM].frac, 6);
  EXPECT_EQ(fmt[GX_VA_CLR0].type, static_cast<uint32_t>(GX_RGBA8));
  EXPECT_EQ(fmt[GX_VA_CLR1].cnt, 0u);
  EXPECT_EQ(fmt[GX_VA_TEX0].type, static_cast<uint32_t>(GX_U16));
  EXPECT_EQ(fmt[GX_VA_TEX0].frac, 7);
  handle_cp(0x75, (GX_S16 << 10));
  EXPECT_EQ(fmt[GX_VA_NRM].frac, 14);
  EXPECT_EQ(fmt[GX_VA_NRM].cnt, 0u);
  handle_cp(0x75, (GX_F32 << 10));
  EXPECT_EQ(fmt[GX_VA_NRM].frac, 0);

  handle_cp(0x85, 1 | (GX_F32 << 1) | (3 << 4) | (1 << 9) | (2 << 13) | (1 << 18) | (GX_S8 << 19) | (9 << 22) |
                      (1u << 27) | (GX_U8 << 28));
  handle_cp(0x95, 4 | (1 << 5) | (GX_S16 << 6) | (10 << 9) | (1 << 23) | (GX_F32 << 24) | (31u << 27));
  EXPECT_EQ(fmt[GX_VA_TEX1].type, static_cast<uint32_t>(GX_F32));
  EXPECT_EQ(fmt[GX_VA_TEX1].frac, 3);
  EXPECT_EQ(fmt[GX_VA_TEX2].frac, 2);
  EXPECT_EQ(fmt[GX_VA_TEX3].type, static_cast<uint32_t>(GX_S8));
  EXPECT_EQ(fmt[GX_VA_TEX3].frac, 9);
  EXPECT_EQ(fmt[GX_VA_TEX4].cnt, 1u);
  EXPECT_EQ(fmt[GX_VA_TEX4].frac, 4);
  EXPECT_EQ(fmt[GX_VA_TEX5].type, static_cast<uint32_t>(GX_S16));
  EXPECT_EQ(fmt[GX_VA_TEX5].frac, 10);
  EXPECT_EQ(fmt[GX_VA_TEX7].type, static_cast<uint32_t>(GX_F32));
  EXPECT_EQ(fmt[GX_VA_TEX7].frac, 31);
}

TEST_F(CpXfDecode, CpWritesAreShadowedAndEqualOnesDropped) {
  state().dirty = 0;
  handle_cp(0xB6, 24);
  EXPECT_EQ(state().arrays[GX_VA_TEX2].stride, 24);
  EXPECT_EQ(state().dirty, kDirtyPipeline);
  state().dirty = 0;
  handle_cp(0xB6, 24);
  EXPECT_EQ(state().dirty, 0);
  handle_cp(0x33, 5);  // no entry: shadowed only
  EXPECT_EQ(state().cpRegs[0x33], 5u);
  EXPECT_EQ(state().dirty, 0);

  testing_support::SdkLogCapture log;
  handle_cp(0xA0, 0x1000);
  handle_cp(0xA0, 0x1000);  // always dispatched
  EXPECT_EQ(log.count("CP_REG_ARRAYBASE_ID is not supported. Use GX_DADAZA_LOAD_ARRAYBASE instead."), 2u);
}

TEST_F(CpXfDecode, MatrixIndexRegistersInvalidateEachOther) {
  handle_cp(0x30, 9);
  EXPECT_EQ(state().currentPnMtx, 3u);
  state().dirty = 0;
  // The same index through XF is still applied, and its texgen matrices update.
  gx_test::run(Stream().xf(0x1018, {9u | (30u << 6) | (33u << 12)}));
  EXPECT_EQ(state().tcgs[0].mtx, 30u);
  EXPECT_EQ(state().tcgs[1].mtx, 33u);
  EXPECT_EQ(state().tcgs[2].mtx, 0u);
  EXPECT_EQ(state().dirty, kDirtyVertex | kDirtyPipeline);
  EXPECT_FALSE(state().cpValid.test(0x30));
  state().dirty = 0;
  handle_cp(0x30, 9);
  EXPECT_EQ(state().dirty, kDirtyVertex);
  EXPECT_FALSE(state().xfValid.test(0x18));
  gx_test::run(Stream().xf(0x1019, {36u | (39u << 6) | (42u << 12) | (45u << 18)}));
  EXPECT_EQ(state().tcgs[4].mtx, 36u);
  EXPECT_EQ(state().tcgs[7].mtx, 45u);
}

TEST_F(CpXfDecode, MatrixLoadsStoreByElementAndOnlyChangesDirtyTheUniform) {
  Stream load = Stream().xf_floats(13, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  state().dirty = 0;
  gx_test::run(load);
  EXPECT_EQ(state().pnMtx[1].pos[0][0], 1.0f);
  EXPECT_EQ(state().pnMtx[1].pos[2][3], 12.0f);
  EXPECT_EQ(state().pnMtx[0].pos[2][3], 0.0f);
  EXPECT_EQ(state().dirty, kDirtyUniform);
  state().dirty = 0;
  gx_test::run(load);
  EXPECT_EQ(state().dirty, 0);

  state().pnMtx[1].nrm[1][3] = 42.0f;
  gx_test::run(Stream().xf_floats(0x409, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(state().pnMtx[1].nrm[0][2], 3.0f);
  EXPECT_EQ(state().pnMtx[1].nrm[2][2], 9.0f);
  EXPECT_EQ(state().pnMtx[1].nrm[1][3], 42.0f);

  gx_test::run(Stream().xf_floats(0x78 + 24, {1, 2, 3, 4, 5, 6, 7, 8}));  // a 2x4 texture matrix
  EXPECT_EQ(state().texMtxs[2][1][3], 8.0f);
  EXPECT_EQ(state().texMtxs[2][2][0], 0.0f);
  gx_test::run(Stream().xf_floats(0x5EF, {7}));
  EXPECT_EQ(state().postMtxs[19][0][0], 7.0f);
  // Words past a slot are dropped, never stored beyond it.
  gx_test::run(Stream().xf_floats(0x74, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(state().pnMtx[9].pos[2][3], 12.0f);
  EXPECT_EQ(state().texMtxs[0][0][0], 0.0f);
}

TEST_F(CpXfDecode, LightLoadsFollowTheRegisterLayout) {
  gx_test::run(Stream().xf(0x603, {0xFF804020, fbits(1), fbits(2), fbits(3), fbits(4), fbits(5), fbits(6), fbits(7),
                                   fbits(8), fbits(9), fbits(10), fbits(11), fbits(12)}));
  const Light& light = state().lights[0];
  EXPECT_EQ(light.color, (Vec4f{1.0f, 128 / 255.0f, 64 / 255.0f, 32 / 255.0f}));
  EXPECT_EQ(light.cosAtt, (Vec3f{1, 2, 3}));
  EXPECT_EQ(light.distAtt, (Vec3f{4, 5, 6}));
  EXPECT_EQ(light.pos, (Vec3f{7, 8, 9}));
  EXPECT_EQ(light.dir, (Vec3f{10, 11, 12}));
  gx_test::run(Stream().xf(0x61E, {fbits(20), fbits(21), fbits(22), fbits(23)}));
  EXPECT_EQ(state().lights[1].dir, (Vec3f{0, 20, 21}));
  EXPECT_EQ(state().lights[2].color, (Vec4f{}));
  EXPECT_EQ(state().lights[2].cosAtt, (Vec3f{}));
}

TEST_F(CpXfDecode, CopyOutsideXfMemoryIsRefused) {
  uint32_t words[2] = {1, 2};
  state().dirty = 0;
  EXPECT_FALSE(copy_xf_data(0x700, words, 2, std::endian::little));
  EXPECT_FALSE(copy_xf_data(0x0F0, words, 2, std::endian::little));
  EXPECT_EQ(state().dirty, 0);
  EXPECT_TRUE(copy_xf_data(0x600, words, 0, std::endian::little));
  // Host-order words are taken as they are.
  float value = 2.5f;
  EXPECT_TRUE(copy_xf_data(0x500, &value, 1, std::endian::little));
  EXPECT_EQ(state().postMtxs[0][0][0], 2.5f);
}

TEST_F(CpXfDecode, ViewportRunsAreAlwaysAppliedAndPartialRunsIgnored) {
  Stream viewport = Stream().xf_floats(0x101A, {150, -100, 16777215, 500, 460, 16777215});
  gx_test::run(viewport);
  EXPECT_EQ(state().renderViewport.width, 300.0f);
  // The same words again still reach the mapping: a larger target now doubles them.
  dadaza::webgpu::g_frameBuffer.size = {1280, 960, 1};
  end_frame();
  begin_frame();
  gx_test::run(viewport);
  EXPECT_EQ(state().renderViewport.width, 600.0f);
  EXPECT_FLOAT_EQ(state().logicalViewport.znear, 0.0f);
  EXPECT_FLOAT_EQ(state().logicalViewport.zfar, 1.0f);

  gx_test::run(Stream().xf_floats(0x101A, {1, 2, 3, 4, 5}));
  EXPECT_EQ(state().logicalViewport.width, 300.0f);
  EXPECT_FALSE(state().xfValid.test(0x1A));
}

TEST_F(CpXfDecode, ProjectionNeedsAllSevenWordsAndChangedOnes) {
  state().dirty = 0;
  gx_test::run(Stream().xf(0x1020, {fbits(1), fbits(2), fbits(3), fbits(4), fbits(5), fbits(6)}));
  EXPECT_EQ(state().proj, (Mat4x4f{}));
  EXPECT_EQ(state().dirty, 0);

  Stream perspective = Stream().xf(0x1020, {fbits(1), fbits(2), fbits(3), fbits(4), fbits(5), fbits(6), 0});
  gx_test::run(perspective);
  EXPECT_EQ(state().proj[0], (Vec4f{1, 0, 2, 0}));
  EXPECT_EQ(state().proj[1], (Vec4f{0, 3, 4, 0}));
  EXPECT_EQ(state().proj[2], (Vec4f{0, 0, 5, 6}));
  EXPECT_EQ(state().proj[3], (Vec4f{0, 0, -1, 0}));
  EXPECT_EQ(state().projType, 0u);
  EXPECT_EQ(state().dirty, kDirtyUniform);
  state().dirty = 0;
  gx_test::run(perspective);
  EXPECT_EQ(state().dirty, 0);

  gx_test::run(Stream().xf(0x1020, {fbits(1), fbits(2), fbits(3), fbits(4), fbits(5), fbits(6), 1}));
  EXPECT_EQ(state().proj[0], (Vec4f{1, 0, 0, 2}));
  EXPECT_EQ(state().proj[1], (Vec4f{0, 3, 0, 4}));
  EXPECT_EQ(state().proj[3], (Vec4f{0, 0, 0, 1}));
  EXPECT_EQ(state().projType, 1u);
}

TEST_F(CpXfDecode, ChannelRegistersDecodeColoursAndControls) {
  gx_test::run(Stream().xf(0x100B, {0x11223344, 0xFF000080}));
  EXPECT_EQ(state().colorChannelState[1].ambColor, (Vec4f{0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 0x44 / 255.0f}));
  EXPECT_EQ(state().colorChannelState[3].ambColor, state().colorChannelState[1].ambColor);
  EXPECT_EQ(state().colorChannelState[0].matColor, (Vec4f{1, 0, 0, 128 / 255.0f}));
  EXPECT_EQ(state().colorChannelState[2].matColor, state().colorChannelState[0].matColor);

  struct Case {
    uint32_t value;
    ColorChannelConfig config;
    uint32_t lightMask;
  };
  const Case cases[] = {
      {1 | 2 | (1 << 2) | (2 << 7) | (1 << 11), {1, 0, 2, 0, true}, 0x11},  // bits 9, 10 clear: specular
      {(1 << 6) | (1 << 10) | (0xF << 2), {0, 1, 0, 2, false}, 0x0F},        // bit 10 only: none
      {(1 << 9) | (1 << 10) | (0xF << 11), {0, 0, 0, 1, false}, 0xF0},       // both: spot
  };
  for (const Case& c : cases) {
    state().dirty = 0;
    gx_test::run(Stream().xf(0x1010, {c.value}));
    EXPECT_EQ(state().colorChannelConfig[2], c.config) << std::hex << c.value;
    EXPECT_EQ(state().colorChannelState[2].lightMask, c.lightMask);
    EXPECT_EQ(state().dirty, kDirtyPipeline | kDirtyUniform);
  }
}

TEST_F(CpXfDecode, CountsInvalidateTheGenModeRegister) {
  Stream genMode = Stream().bp(0x00, 2 | (1 << 4));
  gx_test::run(genMode);
  gx_test::run(Stream().xf(0x1009, {2}).xf(0x103F, {5}));
  EXPECT_EQ(state().numChans, 2);
  EXPECT_EQ(state().numTexGens, 5);
  EXPECT_FALSE(state().bpValid.test(0x00));
  gx_test::run(genMode);  // the same gen mode is applied again
  EXPECT_EQ(state().numChans, 1);
  EXPECT_EQ(state().numTexGens, 2);
}

TEST_F(CpXfDecode, TexgenRegistersDecodeKindsRowsAndPostMatrices) {
  struct Case {
    uint32_t value;
    uint32_t type;
    uint32_t src;
    uint8_t emboss;
  };
  const Case cases[] = {
      {(1 << 1) | (0 << 4) | (5 << 7), 0, 4, 0},           // projective matrix from texcoord 0
      {(0 << 4) | (1 << 7), 1, 1, 0},                     // 2x4 matrix from the normal
      {(1 << 4) | (6 << 7) | (3 << 12) | (4 << 15), 6, 5, 3},  // emboss with light 4 from texcoord 1
      {(2 << 4) | (12 << 7), 10, 19, 0},                  // colour 0
      {(3 << 4), 10, 20, 0},                              // colour 1
      {(0 << 4) | (14 << 7), 1, 20, 0},                   // row 14 keeps the source
  };
  for (const Case& c : cases) {
    gx_test::run(Stream().xf(0x1043, {c.value}));
    EXPECT_EQ(state().tcgs[3].type, c.type) << std::hex << c.value;
    EXPECT_EQ(state().tcgs[3].src, c.src) << std::hex << c.value;
    EXPECT_EQ(state().tcgs[3].embossSrc, c.emboss) << std::hex << c.value;
  }
  gx_test::run(Stream().xf(0x1048, {0x7F}));  // texgen registers past 7 decode nothing
  gx_test::run(Stream().xf(0x1056, {(1 << 8) | 61}));
  EXPECT_EQ(state().tcgs[6].postMtx, 125u);
  EXPECT_TRUE(state().tcgs[6].normalize);
  gx_test::run(Stream().xf(0x1050, {3}));
  EXPECT_EQ(state().tcgs[0].postMtx, 67u);
}

}  // namespace
