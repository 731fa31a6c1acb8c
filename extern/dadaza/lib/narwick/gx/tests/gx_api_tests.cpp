#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gx/command_stream.hpp"
#include "gx/fifo.hpp"
#include "gx/pipeline.hpp"
#include "gx/shader.hpp"
#include "gx/tests/gx_test_support.hpp"
#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"
#include "testing/sdk_log.hpp"

namespace gx_api_tests {
namespace {

namespace fifo = dadaza::gx::fifo;
using Bytes = std::vector<uint8_t>;
using gx_test::Stream;

// A fresh shadow record (recordings save and restore it, as after GXInit) and an empty FIFO with its worker.
class GxApi : public gx_test::GxTest {
 protected:
  void SetUp() override {
    GxTest::SetUp();
    fifo::init();
    fifo::set_draw_done_callback(nullptr);
    sGXData = {};
    sGXData.saveStateInDL = 1;
    sSavedGXData = {};
  }
  void TearDown() override {
    fifo::set_draw_done_callback(nullptr);
    fifo::end_frame();
    fifo::shutdown();
    GxTest::TearDown();
  }

  static Bytes written() { return {fifo::get_buffer_data(), fifo::get_buffer_data() + fifo::get_buffer_size()}; }
  static Bytes bytes_of(const Stream& s) { return s.bytes; }
  static uint32_t f(float v) { return std::bit_cast<uint32_t>(v); }
};

using GxApiDeathTest = GxApi;

// Shadow state and the flush of derived registers.

TEST_F(GxApi, TexCoordScalesPrecedeTheDraw) {
  sGXData.genMode = (1u << 10) | (1u << 16);  // two TEV stages, one indirect stage
  sGXData.indTexOrder = 2 | (3 << 3);         // indirect stage 0: map 2, coordinate 3
  sGXData.tevStageTexMap[0] = 0;
  sGXData.tevStageTexMap[1] = 1;
  sGXData.tevOrder[0] = (1 << 3) | (1 << 15);  // both stages read coordinate 1
  sGXData.texImage0[0] = 63 | (31 << 10);
  sGXData.texImage0[1] = 127 | (15 << 10);
  sGXData.texImage0[2] = 7 | (7 << 10);
  sGXData.texMode0[0] = 1;        // wrap S repeat
  sGXData.texMode0[2] = 1 << 2;   // wrap T repeat
  for (uint32_t n = 0; n < 8; ++n) {
    sGXData.texCoordScaleS[n] = (0x30u + 2 * n) << 24;
    sGXData.texCoordScaleT[n] = (0x31u + 2 * n) << 24;
  }
  sGXData.dirtyFlags = kGXDirtySUTex;
  GXBegin(GX_TRIANGLES, 0, 3);
  Stream expected;
  expected.bp(0x36, 7).bp(0x37, 7 | 0x10000);          // indirect stage: coordinate 3 from map 2
  expected.bp(0x32, 63 | 0x10000).bp(0x33, 31);         // stage 0: coordinate 1 from map 0
  expected.bp(0x32, 127).bp(0x33, 15);                  // stage 1: the same coordinate again, from map 1
  expected.u8(0x90).u16(3);
  EXPECT_EQ(written(), bytes_of(expected));
  EXPECT_EQ(sGXData.dirtyFlags, 0u);
  EXPECT_EQ(sGXData.lastCmdWasBp, 0);

  fifo::clear_buffer();
  sGXData.texCoordScaleManual = 0xFF;
  sGXData.dirtyFlags = kGXDirtySUTex;
  GXFlush();
  EXPECT_TRUE(written().empty());
  sGXData.texCoordScaleManual = 1 << 1;  // coordinate 1 by hand: only the indirect pair
  sGXData.dirtyFlags = kGXDirtySUTex;
  GXFlush();
  EXPECT_EQ(written().size(), 10u);
  fifo::clear_buffer();
}

TEST_F(GxApi, IndirectMaskIsWrittenOnlyWhenItChanges) {
  sGXData.genMode = 3u << 16;
  sGXData.indTexOrder = 1 | (1 << 6) | (4 << 12);
  sGXData.indTexMask = 0x0F000000;
  sGXData.dirtyFlags = kGXDirtyBPMask;
  GXFlush();
  EXPECT_EQ(written(), bytes_of(Stream().bp(0x0F, 0x12)));
  EXPECT_EQ(sGXData.lastCmdWasBp, 1);
  sGXData.dirtyFlags = kGXDirtyBPMask;
  GXFlush();
  EXPECT_EQ(written().size(), 5u);
  fifo::clear_buffer();
}

TEST_F(GxApi, VertexDescriptorCountsAndFormats) {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_INDEX8);
  GXSetVtxDesc(GX_VA_TEX3, GX_INDEX16);
  sGXData.vatDirtyMask = 0x05;
  sGXData.vtxAttrFmtA[0] = 0xA0;
  sGXData.vtxAttrFmtC[2] = 0xC2;
  sGXData.dirtyFlags |= kGXDirtyVAT;
  GXFlush();
  Stream expected;
  expected.cp(0x50, 0x200 | (1 << 11) | (1 << 13)).cp(0x60, 2 | (3 << 6)).xf(0x1008, {0x25});
  expected.cp(0x70, 0xA0).cp(0x80, 0).cp(0x90, 0).cp(0x72, 0).cp(0x82, 0).cp(0x92, 0xC2);
  EXPECT_EQ(written(), bytes_of(expected));
  EXPECT_EQ(sGXData.vatDirtyMask, 0);
  fifo::clear_buffer();
}

TEST_F(GxApi, MatrixIndexRegistersFollowTheAttribute) {
  GXSetCurrentMtx(6);
  EXPECT_EQ(written(), bytes_of(Stream().cp(0x30, 6).xf(0x1018, {6})));
  fifo::clear_buffer();
  GXSetTexCoordGen2(5, 1, 4, 33, 0, 125);
  Stream expected;
  expected.xf(0x1045, {0x280}).xf(0x1055, {0x3D}).cp(0x40, 33 << 6).xf(0x1019, {33 << 6});
  EXPECT_EQ(written(), bytes_of(expected));
  fifo::clear_buffer();
}

// Immediate primitives.

TEST_F(GxApi, CountedAndAutoSizedPrimitives) {
  GXBegin(0x98, 3, 4);
  EXPECT_EQ(written(), (Bytes{0x9B, 0x00, 0x04}));
  fifo::clear_buffer();

  GXBegin(GX_TRIANGLES, 1, 0xFFFF);
  for (int i = 0; i < 3; ++i) {
    GXPosition3f32(1.0f, 2.0f, 3.0f);
  }
  GXEnd();
  Bytes out = written();
  ASSERT_EQ(out.size(), 8u + 36u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), (Bytes{0x50, 0x00, 0x40, 0x91, 0x00, 0x00, 0x00, 0x24}));
  EXPECT_EQ(Bytes(out.begin() + 8, out.begin() + 12), (Bytes{0x3F, 0x80, 0x00, 0x00}));
  fifo::clear_buffer();
}

TEST_F(GxApi, IndexedTriangles) {
  const uint16_t indices[] = {0, 1, 2};
  GXBeginIndexed(2, 3, indices, 3);
  EXPECT_EQ(written(), (Bytes{0x50, 0x00, 0x41, 0x92, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, 0, 0, 1, 0, 2, 0}));
  fifo::clear_buffer();
}

TEST_F(GxApiDeathTest, BeginRefusesWhatItCannotFrame) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  uint8_t list[64];
  EXPECT_DEATH(
      {
        GXBeginDisplayList(list, sizeof(list));
        GXBegin(GX_TRIANGLES, 0, 0xFFFF);
      },
      "GXBegin: GX_AUTO not supported in display lists");
  const uint16_t indices[] = {0, 1, 2, 0};
  EXPECT_DEATH(GXBeginIndexed(0, 3, indices, 4), "GXBeginIndexed: index count must describe whole triangles");
  EXPECT_DEATH(GXBeginIndexed(0, 0, nullptr, 3), "GXBeginIndexed: vertex count must be nonzero");
  EXPECT_DEATH(GXBeginIndexed(0, 3, nullptr, 3), "GXBeginIndexed: indices must not be null");
  EXPECT_DEATH(GXBeginIndexed(0, 3, indices, 0), "GXBeginIndexed: index count must be nonzero");
}

TEST_F(GxApi, EndWarnsOnPartialVerticesAndIgnoresAClosedPrimitive) {
  testing_support::SdkLogCapture log;
  GXBegin(GX_POINTS, 0, 3);
  for (int i = 0; i < 10; ++i) {
    GXCmd1u8(0);
  }
  GXEnd();
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"GXEnd: vertex data not evenly divisible: 10 bytes for 3 vertices"}));
  GXBegin(GX_POINTS, 0, 3);
  GXEnd();
  size_t size = written().size();
  GXEnd();
  EXPECT_EQ(written().size(), size);
  EXPECT_EQ(log.messages().size(), 1u);
  fifo::clear_buffer();
}

struct WriterCase {
  const char* name;
  void (*call)();
  Bytes bytes;
};

TEST_F(GxApi, VertexWritersAppendBigEndianValues) {
  const WriterCase cases[] = {
      {"GXColor4f32", [] { GXColor4f32(1.0f, 0.5f, 0.0f, 1.5f); }, {0xFF, 0x7F, 0x00, 0x7E}},
      {"GXColor1u32", [] { GXColor1u32(0x11223344); }, {0x11, 0x22, 0x33, 0x44}},
      {"GXPosition3u8", [] { GXPosition3u8(1, 2, 3); }, {1, 2, 3}},
      {"GXPosition3s16", [] { GXPosition3s16(-2, 1, 0x1234); }, {0xFF, 0xFE, 0, 1, 0x12, 0x34}},
      {"GXNormal3s8", [] { GXNormal3s8(-1, 0, 1); }, {0xFF, 0, 1}},
      {"GXTexCoord2f32", [] { GXTexCoord2f32(-2.0f, 0.5f); }, {0xC0, 0, 0, 0, 0x3F, 0, 0, 0}},
      {"GXTexCoord1x16", [] { GXTexCoord1x16(0xBEEF); }, {0xBE, 0xEF}},
      {"GXColor1x8", [] { GXColor1x8(7); }, {7}},
      {"GXParam1s32", [] { GXParam1s32(-2); }, {0xFF, 0xFF, 0xFF, 0xFE}},
      {"GXCmd1u64", [] { GXCmd1u64(0x0102030405060708ull); }, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"GXParam4f32", [] { GXParam4f32(0, 0, 0, 1.0f); }, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0x80, 0, 0}},
      {"GXColor1u16", [] { GXColor1u16(0xF800); }, {0xF8, 0x00}},
  };
  for (const WriterCase& entry : cases) {
    entry.call();
    EXPECT_EQ(written(), entry.bytes) << entry.name;
    fifo::clear_buffer();
  }
}

// A draw written by the API and executed by the worker: the decoded state matches what was set.
TEST_F(GxApi, ImmediateDrawRoundTrip) {
  testing_support::SdkLogCapture log;
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXBegin(GX_TRIANGLES, 0, 3);
  for (int i = 0; i < 3; ++i) {
    GXPosition3f32(0.0f, 1.0f, 2.0f);
    GXColor4u8(255, 0, 0, 255);
  }
  GXEnd();
  fifo::drain();
  EXPECT_EQ(state().vtxDesc[GX_VA_POS], GX_DIRECT);
  EXPECT_EQ(state().vtxDesc[GX_VA_CLR0], GX_DIRECT);
  EXPECT_EQ(state().vtxFmts[0][GX_VA_POS].type, GX_F32);
  EXPECT_EQ(dadaza::gx::fifo::calc_vtx_size(0), 16u);
  EXPECT_TRUE(log.messages(DADAZA_LOG_WARNING).empty());
}

// Vertex setup.

TEST_F(GxApi, DescriptorShadowBits) {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
  EXPECT_EQ(sGXData.vtxDescLo, 0xA00u);
  EXPECT_EQ(sGXData.hasNormals, 1);
  EXPECT_EQ(sGXData.dirtyFlags, kGXDirtyVCD);
  GXSetVtxDesc(GX_VA_NBT, GX_INDEX16);
  GXSetVtxDesc(GX_VA_NRM, GX_NONE);
  EXPECT_EQ((sGXData.vtxDescLo >> 11) & 3, 3u);
  const GXVtxDescList list[] = {{GX_VA_NBT, GX_NONE}, {GX_VA_TEX7, GX_INDEX8}, {GX_VA_PNMTXIDX, GX_DIRECT},
                                {GX_VA_NULL, GX_NONE}};
  GXSetVtxDescv(list);
  EXPECT_EQ((sGXData.vtxDescLo >> 11) & 3, 0u);
  EXPECT_EQ(sGXData.vtxDescLo & 1, 1u);
  EXPECT_EQ(sGXData.vtxDescHi, 2u << 14);
}

TEST_F(GxApi, AttributeFormatShadowBits) {
  GXSetVtxAttrFmt(3, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  EXPECT_EQ(sGXData.vtxAttrFmtA[3], 0x9u);
  EXPECT_EQ(sGXData.vatDirtyMask, 1 << 3);
  EXPECT_EQ(sGXData.dirtyFlags, kGXDirtyVAT);
  GXSetVtxAttrFmt(3, GX_VA_NRM, GX_NRM_NBT3, GX_S16, 0);
  EXPECT_EQ(sGXData.vtxAttrFmtA[3] & ((1u << 9) | (1u << 31)), (1u << 9) | (1u << 31));
  GXSetVtxAttrFmt(3, GX_VA_NRM, GX_NRM_XYZ, GX_S16, 0);
  EXPECT_EQ(sGXData.vtxAttrFmtA[3] & ((1u << 9) | (1u << 31)), 0u);
  const GXVtxAttrFmtList list[] = {{GX_VA_TEX4, GX_TEX_ST, GX_S16, 7}, {GX_VA_TEX7, GX_TEX_S, GX_U8, 31},
                                   {GX_VA_NULL, GX_TEX_S, GX_U8, 0}};
  GXSetVtxAttrFmtv(1, list);
  EXPECT_EQ(sGXData.vtxAttrFmtB[1], (1u << 27) | (3u << 28));
  EXPECT_EQ(sGXData.vtxAttrFmtC[1], 7u | (31u << 27));
}

TEST_F(GxApi, ArraysTexGensAndSizes) {
  const void* p = reinterpret_cast<const void*>(uintptr_t{0x1122334455667788});
  GXSetArray(GX_VA_TEX0, p, 64, 8, 0);
  EXPECT_EQ(written(), bytes_of(Stream().host(0x14).u64(0x1122334455667788).u32(64).u8(0).cp(0xB4, 8)));
  fifo::clear_buffer();
  GXSetArray(GX_VA_NBT, p, 4, 6, 1);
  EXPECT_EQ(written(), bytes_of(Stream().host(0x11).u64(0x1122334455667788).u32(4).u8(1).cp(0xB1, 6)));
  fifo::clear_buffer();

  GXSetTexCoordGen2(0, 1, 4, 60, 0, 125);
  EXPECT_EQ(written(), bytes_of(Stream().xf(0x1040, {0x280}).xf(0x1050, {0x3D}).cp(0x30, 60 << 6).xf(0x1018, {60 << 6})));
  EXPECT_EQ((sGXData.mtxIndexA >> 6) & 0x3F, 60u);
  fifo::clear_buffer();
  const std::pair<uint32_t, uint32_t> texgens[] = {{19, 0x120}, {20, 0x130}};
  for (const auto& [src, value] : texgens) {
    GXSetTexCoordGen2(1, 10, src, 60, 1, 67);
    Bytes out = written();
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 18), bytes_of(Stream().xf(0x1041, {value}).xf(0x1051, {0x103})));
    fifo::clear_buffer();
  }
  // Emboss from coordinate 2 with light 3.
  GXSetTexCoordGen2(3, 5, 14, 60, 0, 125);
  Bytes out = written();
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 9), bytes_of(Stream().xf(0x1043, {(5u << 7) | (2u << 12) | (3u << 15) | 0x10})));
  fifo::clear_buffer();

  GXSetNumTexGens(3);
  EXPECT_EQ(written(), bytes_of(Stream().xf(0x103F, {3})));
  EXPECT_EQ(sGXData.genMode & 0xF, 3u);
  EXPECT_NE(sGXData.dirtyFlags & kGXDirtyGenMode, 0u);
  fifo::clear_buffer();
  sGXData.linePtSize = 0x22000000;
  GXSetLineWidth(12, 3);
  GXSetPointSize(6, 5);
  sGXData.texCoordScaleS[2] = 0x34000000;
  GXEnableTexOffsets(2, 1, 1);
  GXInvalidateVtxCache();
  EXPECT_EQ(written(), bytes_of(Stream().bp(0x22, 12 | (3 << 16)).bp(0x22, 12 | (6 << 8) | (3 << 16) | (5 << 19))
                                    .bp(0x34, (1 << 18) | (1 << 19)).u8(0x48)));
  fifo::clear_buffer();
}

// Display lists.

TEST_F(GxApi, RecordedListIsPaddedAndTheShadowRestored) {
  alignas(32) uint8_t list[64];
  std::memset(list, 0xEE, sizeof(list));
  GXBeginDisplayList(list, sizeof(list));
  EXPECT_EQ(sGXData.recordingDL, 1);
  GXSetLineWidth(12, 0);  // 5 bytes, and a shadow change that must not survive
  for (int i = 0; i < 35; ++i) {
    GXCmd1u8(0x11);
  }
  EXPECT_EQ(GXEndDisplayList(), 64u);
  for (int i = 40; i < 64; ++i) {
    EXPECT_EQ(list[i], 0) << i;
  }
  EXPECT_EQ(list[39], 0x11);
  EXPECT_EQ(sGXData.linePtSize, 0u);
  EXPECT_EQ(sGXData.recordingDL, 0);
  EXPECT_TRUE(written().empty());
}

TEST_F(GxApi, OverflowingRecordingReturnsZero) {
  testing_support::SdkLogCapture log;
  uint8_t list[32];
  GXBeginDisplayList(list, sizeof(list));
  for (int i = 0; i < 10; ++i) {
    GXCmd1u32(0xAABBCCDD);
  }
  EXPECT_EQ(GXEndDisplayList(), 0u);
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"GXEndDisplayList: the list overflowed its 32-byte buffer"}));
  // The next recording starts clean.
  GXBeginDisplayList(list, sizeof(list));
  GXCmd1u32(1);
  EXPECT_EQ(GXEndDisplayList(), 32u);
}

TEST_F(GxApi, OwnListIsCopiedAsItIsAndOutsideListsAreMarked) {
  Bytes list(64);
  for (size_t i = 0; i < list.size(); ++i) {
    list[i] = static_cast<uint8_t>(i);
  }
  dadaza::gx::call_own_display_list(list.data(), 64);
  EXPECT_EQ(written(), list);
  fifo::clear_buffer();
  GXCallDisplayList(list.data(), 64);
  Bytes expected = bytes_of(Stream().host(dadaza::gx::GX_DADAZA_OUTSIDE_LIST).u32(64));
  expected.insert(expected.end(), list.begin(), list.end());
  EXPECT_EQ(written(), expected);
  fifo::clear_buffer();
}

TEST_F(GxApi, OutsideListCalledWhileRecordingStaysMarked) {
  Bytes inner = bytes_of(Stream().bp(0x51, 5));
  alignas(32) uint8_t outer[64];
  GXBeginDisplayList(outer, sizeof(outer));
  GXCallDisplayList(inner.data(), static_cast<uint32_t>(inner.size()));
  EXPECT_EQ(GXEndDisplayList(), 32u);
  Bytes expected = bytes_of(Stream().host(dadaza::gx::GX_DADAZA_OUTSIDE_LIST).u32(5).bp(0x51, 5));
  EXPECT_EQ(Bytes(outer, outer + expected.size()), expected);
  // A call that does not fit leaves neither the mark nor the bytes, and the recording reports it.
  testing_support::SdkLogCapture log;
  uint8_t small[16];
  GXBeginDisplayList(small, sizeof(small));
  GXCmd1u32(0x01020304);
  Bytes big(10, 0);
  GXCallDisplayList(big.data(), 10);
  GXCmd1u32(0x05060708);
  EXPECT_EQ(GXEndDisplayList(), 0u);
  EXPECT_EQ(Bytes(small, small + 8), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(log.messages().size(), 1u);
}

// The worker checks a marked list: a refused command drops the rest of that list only.
struct TrustCase {
  const char* name;
  Stream list;
  const char* refusal;  // fragment of the one error line, or empty
};

TEST_F(GxApi, OutsideListsAreCheckedByTheWorker) {
  const void* p = reinterpret_cast<const void*>(uintptr_t{0x1000});
  TrustCase cases[] = {
      {"array base", Stream().bp(0x51, 2).host(0x10).u64(0x1000).u32(12).u8(0).bp(0x51, 3),
       "Dadaza subcommand 0010 refused in an outside display list"},
      {"overrun", Stream().bp(0x51, 2).u8(0x10).u32(0x00050000), "overrun"},
      {"unknown opcode", Stream().bp(0x51, 2).u8(0x18).bp(0x51, 3), "unknown opcode 0x18"},
      {"nested mark", Stream().bp(0x51, 2).host(0x42).u32(0).bp(0x51, 3), "refused in an outside display list"},
  };
  for (TrustCase& entry : cases) {
    testing_support::SdkLogCapture log;
    gx_test::reset_gx();
    GXCallDisplayList(entry.list.data(), entry.list.size());
    fifo::write_data(Stream().bp(0x4F, 0x00AABB).data(), 5);  // after the list: still runs
    fifo::drain();
    std::vector<std::string> errors = log.messages(DADAZA_LOG_ERROR);
    ASSERT_EQ(errors.size(), 1u) << entry.name;
    EXPECT_NE(errors[0].find(entry.refusal), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("dropping the rest of the outside display list"), std::string::npos) << errors[0];
    EXPECT_EQ(state().clearDepth, 2u) << entry.name;  // the command before the refusal ran, the one after did not
    EXPECT_EQ(state().arrays[GX_VA_POS].data, nullptr) << entry.name;
    EXPECT_EQ(state().bpRegs[0x4F] & 0xFFFFFF, 0x00AABBu) << entry.name;
  }
  // The same array-base bytes as the program's own list take effect.
  Stream own = Stream().host(0x10).u64(0x1000).u32(12).u8(0);
  dadaza::gx::call_own_display_list(own.data(), own.size());
  fifo::drain();
  EXPECT_EQ(state().arrays[GX_VA_POS].data, p);
  EXPECT_EQ(state().arrays[GX_VA_POS].size, 12u);
}

TEST_F(GxApi, OutsideIndexedDrawsRunWhenTheirIndicesFit) {
  GXClearVtxDesc();
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_U8, 0);
  GXFlush();
  fifo::drain();
  auto indexed = [](uint16_t last) {
    Stream s;
    s.host(0x41).u8(0x90).u16(3).u32(3).u8(0).u8(0).u8(1).u8(0).u8(static_cast<uint8_t>(last)).u8(0);
    for (int i = 0; i < 9; ++i) {
      s.u8(0);
    }
    s.bp(0x51, 9);
    return s;
  };
  {
    testing_support::SdkLogCapture log;
    Stream list = indexed(2);
    GXCallDisplayList(list.data(), list.size());
    fifo::drain();
    EXPECT_TRUE(log.messages(DADAZA_LOG_ERROR).empty());
    EXPECT_EQ(state().clearDepth, 9u);
  }
  {
    testing_support::SdkLogCapture log;
    state().clearDepth = 0;
    Stream list = indexed(3);
    GXCallDisplayList(list.data(), list.size());
    fifo::drain();
    std::vector<std::string> errors = log.messages(DADAZA_LOG_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("index 3 at or above the vertex count 3"), std::string::npos);
    EXPECT_EQ(state().clearDepth, 0u);
  }
}

// Synchronisation.

TEST_F(GxApi, DrawDoneWaitsForTheWorkerAndItsCallback) {
  static std::atomic<int> calls{0};
  calls = 0;
  EXPECT_EQ(GXSetDrawDoneCallback([] { calls.fetch_add(1); }), nullptr);
  GXDrawDone();
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(state().bpRegs[0x45] & 0xFFFFFF, 2u);
  EXPECT_EQ(fifo::detail::processed_position(), fifo::detail::published_position());

  // Outside a frame a set draw-done waits for the next drain.
  GXSetDrawDone();
  EXPECT_EQ(calls.load(), 1);
  fifo::drain();
  EXPECT_EQ(calls.load(), 2);
  GXDrawDoneCallback previous = GXSetDrawDoneCallback(nullptr);
  EXPECT_NE(previous, nullptr);
}

TEST_F(GxApi, FlushSyncsAndFifoObjects) {
  GXFlush();
  EXPECT_TRUE(written().empty());
  sGXData.peControl = 0x43000041;
  GXPixModeSync();
  GXTexModeSync();
  EXPECT_EQ(written(), bytes_of(Stream().bp(0x43, 0x41).bp(0x63, 0)));
  EXPECT_EQ(sGXData.lastCmdWasBp, 1);
  fifo::clear_buffer();

  u8 status[5] = {9, 9, 9, 9, 9};
  GXGetGPStatus(&status[0], &status[1], &status[2], &status[3], &status[4]);
  EXPECT_EQ(Bytes(status, status + 5), (Bytes{0, 0, 1, 0, 0}));
  GXFifoObj fifoObj;
  void* readPtr = &fifoObj;
  void* writePtr = &fifoObj;
  GXGetFifoPtrs(&fifoObj, &readPtr, &writePtr);
  EXPECT_EQ(readPtr, nullptr);
  EXPECT_EQ(writePtr, nullptr);
  GXSetCPUFifo(&fifoObj);
  GXSetGPFifo(nullptr);
  EXPECT_EQ(GXGetCPUFifo(), &fifoObj);
  EXPECT_EQ(GXGetGPFifo(), nullptr);
  GXSetCPUFifo(nullptr);
}

// Transform.

TEST_F(GxApi, ViewportWordsAndShadow) {
  GXSetViewport(0, 0, 640, 480, 0, 1);
  EXPECT_EQ(written(), bytes_of(Stream().xf(0x101A, {0x43A00000, 0xC3700000, 0x4B7FFFFF, 0x44250000, 0x44110000,
                                                     0x4B7FFFFF})));
  EXPECT_EQ(sGXData.viewport[1], 0.0f);
  fifo::clear_buffer();
  GXSetViewportJitter(0, 0, 640, 480, 0, 1, 0);
  EXPECT_EQ(sGXData.viewport[1], -0.5f);
  Bytes out = written();
  uint32_t oy = (out[21] << 24) | (out[22] << 16) | (out[23] << 8) | out[24];
  EXPECT_EQ(std::bit_cast<float>(oy), 579.5f);
  fifo::drain();
  EXPECT_FLOAT_EQ(state().logicalViewport.top, -0.5f);
  EXPECT_FLOAT_EQ(state().logicalViewport.width, 640.0f);
  EXPECT_FLOAT_EQ(state().logicalViewport.height, 480.0f);
}

TEST_F(GxApi, ProjectionCoefficients) {
  const f32 m[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
  GXSetProjection(m, 1);
  EXPECT_EQ(written(), bytes_of(Stream().xf(0x1020, {f(1), f(4), f(6), f(8), f(11), f(12), 1})));
  fifo::drain();
  EXPECT_EQ(state().projType, 1u);
  EXPECT_EQ(state().proj[0][3], 4.0f);
  GXSetProjection(m, 7);
  EXPECT_EQ(sGXData.projParams[1], 3.0f);
  EXPECT_EQ(sGXData.projType, 7u);
  const f32 v[7] = {0.5f, 1, 2, 3, 4, 5, 6};
  GXSetProjectionv(v);
  EXPECT_EQ(sGXData.projType, 1u);
  const f32 negZero[7] = {-0.0f, 1, 2, 3, 4, 5, 6};
  GXSetProjectionv(negZero);
  EXPECT_EQ(sGXData.projType, 0u);
  EXPECT_EQ(sGXData.projParams[5], 6.0f);
  fifo::drain();
}

TEST_F(GxApi, MatrixLoads) {
  f32 m[3][4];
  for (int i = 0; i < 12; ++i) {
    m[i / 4][i % 4] = static_cast<float>(i + 1);
  }
  GXLoadPosMtxImm(m, 3);
  GXLoadNrmMtxImm(m, 3);
  GXLoadTexMtxImm(m, 64, 0);
  GXLoadTexMtxImm(m, 30, 1);
  GXLoadPosMtxIndx(0x1234, 6);
  Stream expected;
  expected.xf_floats(0x00C, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  expected.xf_floats(0x409, {1, 2, 3, 5, 6, 7, 9, 10, 11});
  expected.xf_floats(0x500, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  expected.xf_floats(0x078, {1, 2, 3, 4, 5, 6, 7, 8});
  expected.u8(0x20).u16(0x1234).u16(0xB018);
  EXPECT_EQ(written(), bytes_of(expected));
  fifo::clear_buffer();
  GXLoadPosMtxImm(m, 3);
  GXLoadNrmMtxImm(m, 3);
  fifo::drain();
  EXPECT_EQ(state().pnMtx[1].pos[2][3], 12.0f);
  EXPECT_EQ(state().pnMtx[1].nrm[1][0], 5.0f);
}

TEST_F(GxApi, ProjectMapsPointsLikeTheTransform) {
  const f32 identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  const f32 viewport[6] = {0, 0, 640, 480, 0, 1};
  const f32 ortho[7] = {1, 1, 0, 1, 0, -1, 0};
  f32 sx = 0;
  f32 sy = 0;
  f32 sz = 0;
  GXProject(0.5f, 0.5f, -3.0f, identity, ortho, viewport, &sx, &sy, &sz);
  EXPECT_FLOAT_EQ(sx, 480.0f);
  EXPECT_FLOAT_EQ(sy, 120.0f);
  EXPECT_FLOAT_EQ(sz, 4.0f);
  const f32 persp[7] = {0, 1, 0, 1, 0, -1, -2};
  GXProject(1.0f, 1.0f, -2.0f, identity, persp, viewport, &sx, &sy, &sz);
  EXPECT_FLOAT_EQ(sx, 480.0f);
  EXPECT_FLOAT_EQ(sy, 120.0f);
  EXPECT_FLOAT_EQ(sz, 1.0f);
  GXProject(1.0f, 1.0f, 0.0f, identity, persp, viewport, &sx, &sy, &sz);
  EXPECT_FALSE(std::isfinite(sx));
}

// Lighting.

struct Light13 {
  uint8_t color[4];
  float a[3];
  float k[3];
  float pos[3];
  float dir[3];
};

Light13 fields(const GXLightObj& light) {
  Light13 out;
  std::memcpy(&out, &light, sizeof(out));
  return out;
}

TEST_F(GxApi, SpotFunctions) {
  GXLightObj light{};
  for (float cutoff : {0.0f, 91.0f}) {
    for (u32 fn = 0; fn <= 6; ++fn) {
      GXInitLightSpot(&light, cutoff, fn);
      Light13 l = fields(light);
      EXPECT_EQ(l.a[0], 1.0f);
      EXPECT_EQ(l.a[1], 0.0f);
      EXPECT_EQ(l.a[2], 0.0f);
    }
  }
  GXInitLightSpot(&light, 30.0f, 4);
  Light13 l = fields(light);
  auto curve = [&](float c) { return l.a[0] + l.a[1] * c + l.a[2] * c * c; };
  EXPECT_NEAR(curve(1.0f), 1.0f, 1e-3);
  EXPECT_NEAR(curve(std::cos(30.0f * 3.1415927f / 180.0f)), 0.0f, 1e-3);
  GXInitLightSpot(&light, 90.0f, 1);
  l = fields(light);
  EXPECT_FLOAT_EQ(l.a[0], -1000.0f * std::cos(1.5707964f));
  EXPECT_GT(l.a[0], 0.0f);
  EXPECT_EQ(l.a[1], 1000.0f);
}

TEST_F(GxApi, DistanceAttenuationAndDirections) {
  GXLightObj light{};
  GXInitLightDistAttn(&light, 100.0f, 0.5f, 1);
  Light13 l = fields(light);
  EXPECT_EQ(l.k[0], 1.0f);
  EXPECT_FLOAT_EQ(l.k[1], 0.01f);
  EXPECT_EQ(l.k[2], 0.0f);
  for (float br : {1.0f, -0.1f}) {
    GXInitLightDistAttn(&light, 100.0f, br, 2);
    l = fields(light);
    EXPECT_EQ(l.k[1], 0.0f);
    EXPECT_EQ(l.k[2], 0.0f);
  }
  GXInitLightDistAttn(&light, 10.0f, 0.5f, 2);
  l = fields(light);
  EXPECT_FLOAT_EQ(l.k[1], 0.05f);
  EXPECT_FLOAT_EQ(l.k[2], 0.005f);

  GXInitSpecularDir(&light, 0, 0, 1);
  l = fields(light);
  EXPECT_TRUE(std::signbit(l.pos[0]) && l.pos[0] == 0.0f);
  EXPECT_EQ(l.pos[2], -1048576.0f);
  EXPECT_TRUE(std::signbit(l.dir[0]) && std::signbit(l.dir[1]));
  EXPECT_EQ(l.dir[2], 0.0f);
  GXInitLightDir(&light, 0, 0, 1);
  l = fields(light);
  EXPECT_TRUE(std::signbit(l.dir[0]) && std::signbit(l.dir[1]));
  EXPECT_EQ(l.dir[2], -1.0f);
  GXInitSpecularDirHA(&light, 1, 0, 0, 0.5f, 0.25f, 0.125f);
  l = fields(light);
  EXPECT_EQ(l.pos[0], -1048576.0f);
  EXPECT_EQ(l.dir[1], 0.25f);
}

TEST_F(GxApi, LightLoadRoundTrip) {
  GXLightObj light{};
  GXInitLightColor(&light, GXColor{255, 0, 51, 255});
  GXInitLightAttn(&light, 1, 2, 3, 4, 5, 6);
  GXInitLightPos(&light, 7, 8, 9);
  GXInitLightDir(&light, 1, 0, 0);
  GXLoadLightObjImm(&light, 0x10);
  Bytes out = written();
  ASSERT_EQ(out.size(), 5u + 64u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 5), (Bytes{0x10, 0x00, 0x0F, 0x06, 0x40}));
  EXPECT_EQ(Bytes(out.begin() + 5, out.begin() + 21), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0x33, 0xFF}));
  fifo::drain();
  const dadaza::gx::Light& decoded = state().lights[4];
  EXPECT_FLOAT_EQ(decoded.color.x, 1.0f);
  EXPECT_FLOAT_EQ(decoded.color.z, 0.2f);
  EXPECT_EQ(decoded.cosAtt.z, 3.0f);
  EXPECT_EQ(decoded.distAtt.x, 4.0f);
  EXPECT_EQ(decoded.pos.y, 8.0f);
  EXPECT_EQ(decoded.dir.x, -1.0f);
  // Id 0 loads slot 0; several bits load the highest one's slot.
  fifo::clear_buffer();
  GXLoadLightObjImm(&light, 0);
  GXLoadLightObjImm(&light, 0x06);
  out = written();
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 5), (Bytes{0x10, 0x00, 0x0F, 0x06, 0x00}));
  EXPECT_EQ(Bytes(out.begin() + 69, out.begin() + 74), (Bytes{0x10, 0x00, 0x0F, 0x06, 0x20}));
  fifo::clear_buffer();
}

TEST_F(GxApi, ChannelControlWords) {
  GXSetChanCtrl(GX_COLOR0A0, 1, 1, 1, 0x81, 2, 1);
  EXPECT_EQ(written(), bytes_of(Stream().xf(0x100E, {0x4747}).xf(0x1010, {0x4747})));
  fifo::clear_buffer();
  GXSetChanCtrl(GX_COLOR0A0, 1, 0, 1, 0x81, 2, 1);
  EXPECT_EQ(written(), bytes_of(Stream().xf(0x100E, {0x4707}).xf(0x1010, {0x4707})));
  fifo::clear_buffer();
  GXSetChanCtrl(GX_COLOR1, 1, 0, 0, 0, 2, 0);
  EXPECT_EQ(written(), bytes_of(Stream().xf(0x100F, {(1u << 1) | (1u << 9)})));
  fifo::clear_buffer();
  GXSetChanAmbColor(GX_ALPHA1, GXColor{1, 2, 3, 4});
  GXSetChanMatColor(GX_COLOR0A0, GXColor{5, 6, 7, 8});
  EXPECT_EQ(written(), bytes_of(Stream().xf(0x100B, {0x01020304}).xf(0x100C, {0x05060708}).xf(0x100C, {0x05060708})));
  EXPECT_EQ(sGXData.chanAmbColor[1], 0x01020304u);
  EXPECT_EQ(sGXData.lastCmdWasBp, 0);
  fifo::clear_buffer();
  GXSetNumChans(2);
  EXPECT_EQ(written(), bytes_of(Stream().xf(0x1009, {2})));
  EXPECT_EQ((sGXData.genMode >> 4) & 7, 2u);
  fifo::clear_buffer();
}

// Lighting set through the API reaches the decoded state and the generated shader.
TEST_F(GxApi, LitChannelReachesTheShader) {
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, 1, 0, 0, 0x05, 2, 1);
  GXSetChanAmbColor(GX_COLOR0A0, GXColor{10, 20, 30, 255});
  GXFlush();
  fifo::drain();
  const dadaza::gx::ColorChannelConfig& config = state().colorChannelConfig[0];
  EXPECT_TRUE(config.lightingEnabled);
  EXPECT_EQ(config.attnFn, 1u);
  EXPECT_EQ(config.diffFn, 2u);
  EXPECT_EQ(state().colorChannelState[0].lightMask, 0x05u);
  dadaza::gx::ShaderConfig shader;
  shader.vtxAttrs[GX_VA_POS] = {GX_DIRECT, 3, GX_F32, 0, 0, 0, 0, 0};
  shader.vertexSize = 12;
  shader.colorChannels[0] = config;
  shader.colorChannels[2] = state().colorChannelConfig[2];
  shader.numTevStages = 1;
  shader.tevStages[0].colorD = 10;
  shader.tevStages[0].channel = GX_COLOR0A0;
  std::string text = dadaza::gx::build_shader_source(shader, dadaza::gx::DstAlphaMode::None, dadaza::gx::kNoNormalOutput);
  EXPECT_NE(text.find("if ((ubuf.lightState0 & (1u << i)) == 0u) { continue; }"), std::string::npos);
  EXPECT_NE(text.find("var cosine = max(0.0, dot(ldir, light.dir));"), std::string::npos);
  EXPECT_NE(text.find("var diff = max(0.0, dot(ldir, mv_nrm));"), std::string::npos);
}

}  // namespace
}  // namespace gx_api_tests
