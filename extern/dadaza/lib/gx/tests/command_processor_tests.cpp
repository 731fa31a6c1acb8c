#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gx_test_support.hpp"
#include "testing/sdk_log.hpp"

namespace {

namespace fifo = dadaza::gx::fifo;
using namespace dadaza::gx;
using gx_test::GxTest;
using gx_test::Stream;

class CommandProcessor : public GxTest {
 protected:
  static fifo::ProcessResult process(const Stream& stream, uint32_t from = 0) {
    return fifo::process(stream.data() + from, stream.size() - from);
  }
  static void reset_state() { gx_test::reset_gx(); }
  testing_support::SdkLogCapture log;
};

TEST_F(CommandProcessor, NopsAreConsumedAndChangeNothing) {
  auto result = process(Stream().raw({0x00, 0x00, 0x00}));
  EXPECT_EQ(result.consumed, 3u);
  EXPECT_FALSE(result.drawDone);
  EXPECT_EQ(fifo::process(nullptr, 0).consumed, 0u);
  EXPECT_FALSE(state().bpValid.any());
}

TEST_F(CommandProcessor, DrawDoneEndsTheStepAndTheNextCallGoesOn) {
  Stream stream = Stream().raw({0x61, 0x45, 0x00, 0x00, 0x02, 0x61, 0x20, 0x00, 0x00, 0x00});
  auto first = process(stream);
  EXPECT_EQ(first.consumed, 5u);
  EXPECT_TRUE(first.drawDone);
  EXPECT_EQ(state().bpRegs[0x45], 0x45000002u);
  EXPECT_FALSE(state().bpValid.test(0x20));
  auto second = process(stream, 5);
  EXPECT_EQ(second.consumed, 5u);
  EXPECT_FALSE(second.drawDone);
  EXPECT_TRUE(state().bpValid.test(0x20));
}

TEST_F(CommandProcessor, LowOpcodeBitsAreIgnoredOutsideDraws) {
  // 0x61 and 0x67 are both BP loads; 0x0F is a CP load.
  gx_test::run(Stream().raw({0x67, 0x51, 0x00, 0x00, 0x07}).raw({0x0F, 0xB0, 0, 0, 0, 12}));
  EXPECT_EQ(state().clearDepth, 7u);
  EXPECT_EQ(state().arrays[GX_VA_POS].stride, 12);
}

TEST_F(CommandProcessor, XfLoadCarriesCountPlusOneWords) {
  // Header 0x0005101A: six words for 0x101A-0x101F, a viewport; the command is 29 bytes.
  Stream stream = Stream().xf_floats(0x101A, {150.0f, -100.0f, 16777215.0f, 500.0f, 460.0f, 16777215.0f});
  ASSERT_EQ(stream.size(), 29u);
  EXPECT_EQ(process(stream).consumed, 29u);
  EXPECT_FLOAT_EQ(state().logicalViewport.left, 10.0f);
  EXPECT_FLOAT_EQ(state().logicalViewport.top, 20.0f);
  EXPECT_FLOAT_EQ(state().logicalViewport.width, 300.0f);
  EXPECT_FLOAT_EQ(state().logicalViewport.height, 200.0f);
}

TEST_F(CommandProcessor, NestedDisplayListCallIsSkippedWithAWarning) {
  auto result = process(Stream().u8(0x40).u32(0x80001000).u32(64).bp(0x51, 9));
  EXPECT_EQ(result.consumed, 14u);
  EXPECT_EQ(log.count("Ignoring nested GX_CMD_CALL_DL"), 1u);
  EXPECT_EQ(state().clearDepth, 9u);
  // With 5 payload bytes the command is cut short.
  log.clear();
  EXPECT_EQ(process(Stream().u8(0x40).raw({1, 2, 3, 4, 5})).consumed, 6u);
  EXPECT_EQ(log.messages(DADAZA_LOG_ERROR),
            std::vector<std::string>{
                "Reader overrun: need 8 bytes at offset 1, have 5; dropping the rest of the span: 6 bytes from pos 0"});
}

TEST_F(CommandProcessor, VertexCacheInvalidateForgetsEveryUploadedArray) {
  for (ArrayState& array : state().arrays) {
    array.cachedRange = {64, 32};
  }
  state().dirty = 0;
  gx_test::run(Stream().u8(0x48));
  for (const ArrayState& array : state().arrays) {
    EXPECT_EQ(array.cachedRange, (dadaza::gfx::Range{}));
  }
  EXPECT_EQ(state().dirty, kDirtyVertex);
}

TEST_F(CommandProcessor, IndexedXfLoadCopiesFromTheMatrixArray) {
  std::vector<uint8_t> matrices(192, 0);
  for (size_t i = 0; i < 12; ++i) {
    float value = static_cast<float>(i + 1);
    uint32_t bits = std::bit_cast<uint32_t>(value);
    for (int b = 0; b < 4; ++b) {
      matrices[144 + i * 4 + b] = static_cast<uint8_t>(bits >> (24 - 8 * b));  // big-endian array
    }
  }
  auto address = reinterpret_cast<uint64_t>(matrices.data());
  // Array 21 through the array command with id 0x001C, stride 48 through CP 0xBC.
  gx_test::run(Stream().host(0x001C).u64(address).u32(192).u8(0).cp(0xBC, 48));
  EXPECT_EQ(state().arrays[GX_POS_MTX_ARRAY].data, matrices.data());
  EXPECT_FALSE(state().arrays[GX_POS_MTX_ARRAY].littleEndian);
  // Index 3, 12 words to XF address 12 (position matrix 1): bytes 144-191.
  gx_test::run(Stream().u8(0x20).u16(3).u16((11 << 12) | 12));
  EXPECT_FLOAT_EQ(state().pnMtx[1].pos[0][0], 1.0f);
  EXPECT_FLOAT_EQ(state().pnMtx[1].pos[2][3], 12.0f);
  EXPECT_TRUE(log.messages(DADAZA_LOG_ERROR).empty());
}

TEST_F(CommandProcessor, HostViewportScissorAndProjectionReachTheState) {
  Stream stream;
  stream.host(GX_DADAZA_VIEWPORT_RENDER).f32(1).f32(2).f32(300).f32(200).f32(0).f32(1);
  stream.host(GX_DADAZA_SCISSOR_RENDER).u32(4).u32(5).u32(60).u32(70);
  stream.host(GX_DADAZA_PROJECTION_FULL);
  for (int i = 0; i < 16; ++i) {
    stream.f32(static_cast<float>(i));
  }
  state().xfValid.set(0x20);
  state().xfValid.set(0x26);
  state().dirty = 0;
  gx_test::run(stream);
  EXPECT_FLOAT_EQ(state().renderViewport.width, 300.0f);
  EXPECT_EQ(dadaza::gfx::detail::recorded_viewport().left, 1.0f);
  EXPECT_EQ(state().renderScissor, (dadaza::gfx::ClipRect{4, 5, 60, 70}));
  EXPECT_EQ(dadaza::gfx::detail::recorded_scissor(), (dadaza::gfx::ClipRect{4, 5, 60, 70}));
  EXPECT_FLOAT_EQ(state().proj[2][3], 11.0f);
  EXPECT_FALSE(state().xfValid.test(0x20));
  EXPECT_FALSE(state().xfValid.test(0x26));
  EXPECT_EQ(state().dirty, kDirtyUniform);
}

TEST_F(CommandProcessor, ArrayBaseChangesOnlyWhenItsFieldsChange) {
  auto array = [](uint32_t size, uint8_t order) {
    return Stream().host(GX_DADAZA_LOAD_ARRAYBASE).u64(0x1000).u32(size).u8(order);
  };
  state().dirty = 0;
  gx_test::run(array(64, 1));  // host order, as the start value: no pipeline change
  EXPECT_EQ(state().dirty, kDirtyVertex);
  state().arrays[GX_VA_POS].cachedRange = {0, 64};
  state().dirty = 0;
  gx_test::run(array(64, 1));
  EXPECT_EQ(state().dirty, 0);
  EXPECT_EQ(state().arrays[GX_VA_POS].cachedRange.size, 64u);
  gx_test::run(array(64, 7));  // any value but 1 is big-endian
  EXPECT_EQ(state().dirty, kDirtyVertex | kDirtyPipeline);
  EXPECT_FALSE(state().arrays[GX_VA_POS].littleEndian);
  EXPECT_EQ(state().arrays[GX_VA_POS].cachedRange.size, 0u);
}

TEST_F(CommandProcessor, TextureObjectMetadataIsStoredOnChange) {
  auto load = [](uint32_t gen, uint8_t mip) {
    return Stream().host(GX_DADAZA_TEXOBJ_METADATA).u8(2).u64(0x5000).u32(64).u32(32).u32(GX_TF_CMPR).u32(0).u8(mip).u32(
        7).u32(gen);
  };
  state().textures[2].flags = 0x82;
  state().dirty = 0;
  gx_test::run(load(1, 1));
  const TexMapState& map = state().textures[2];
  EXPECT_EQ(map.data, reinterpret_cast<const void*>(0x5000));
  EXPECT_EQ(map.width, 64u);
  EXPECT_EQ(map.format, static_cast<uint32_t>(GX_TF_CMPR));
  EXPECT_EQ(map.objId, 7u);
  EXPECT_EQ(map.flags, 0x03);  // bits 1-6 kept, mipmaps in bit 0, evicted cleared
  EXPECT_EQ(state().dirty, kDirtyTextures);
  state().dirty = 0;
  gx_test::run(load(1, 1));
  EXPECT_EQ(state().dirty, 0);
  gx_test::run(load(2, 1));
  EXPECT_EQ(state().dirty, kDirtyTextures);
}

TEST_F(CommandProcessor, PaletteMetadataInvalidatesBindingsWhenTheObjectChanges) {
  auto load = [](uint32_t id) {
    return Stream().host(GX_DADAZA_TLUTOBJ_METADATA).u8(19).u64(0x6000).u32(GX_TL_RGB5A3).u16(256).u32(id).u32(1);
  };
  uint64_t generation = texture::current_bind_generation();
  gx_test::run(load(3));
  EXPECT_EQ(state().tluts[19].count, 256);
  EXPECT_EQ(state().tluts[19].objId, 3u);
  EXPECT_EQ(texture::current_bind_generation(), generation + 1);
  state().dirty = 0;
  gx_test::run(load(3));
  EXPECT_EQ(state().dirty, 0);
  // An evicted palette is loaded again even when nothing else differs, without a new generation.
  state().tluts[19].flags = kObjEvicted;
  gx_test::run(load(3));
  EXPECT_EQ(state().tluts[19].flags, 0);
  EXPECT_EQ(state().dirty, kDirtyTextures);
  EXPECT_EQ(texture::current_bind_generation(), generation + 1);
}

TEST_F(CommandProcessor, DestroyCommandsEvictTheirObjects) {
  state().textures[1].objId = 5;
  state().tluts[4].objId = 6;
  const void* dest = reinterpret_cast<const void*>(0x9000);
  state().copyTextures[{dest, 8, 8, GX_TF_RGBA8}] = {};
  state().copyTextures[{reinterpret_cast<const void*>(0x9100), 8, 8, GX_TF_RGBA8}] = {};
  state().copyTextureRefs[dest] = {};
  uint64_t generation = texture::current_bind_generation();
  gx_test::run(Stream()
                   .host(GX_DADAZA_DESTROY_TEXOBJ)
                   .u32(5)
                   .host(GX_DADAZA_DESTROY_TLUTOBJ)
                   .u32(6)
                   .host(GX_DADAZA_DESTROY_COPY_TEX)
                   .u64(0x9000));
  EXPECT_EQ(state().textures[1].flags & kObjEvicted, kObjEvicted);
  EXPECT_EQ(state().tluts[4].flags & kObjEvicted, kObjEvicted);
  EXPECT_EQ(state().copyTextures.size(), 1u);
  EXPECT_TRUE(state().copyTextureRefs.empty());
  EXPECT_EQ(texture::current_bind_generation(), generation + 2);
}

TEST_F(CommandProcessor, CopySettingsPeekAndOffscreenPassesReachTheirHandlers) {
  gx_test::run(Stream()
                   .host(GX_DADAZA_TEX_COPY_SRC)
                   .u32(1)
                   .u32(2)
                   .u32(3)
                   .u32(4)
                   .host(GX_DADAZA_TEX_COPY_DST)
                   .u32(320)
                   .u32(240)
                   .u32(GX_TF_RGB565)
                   .u8(1)
                   .host(GX_DADAZA_COPY_TEX)
                   .u64(0xABCDEF)
                   .host(GX_DADAZA_PEEK_Z)
                   .host(GX_DADAZA_BEGIN_FRAMEBUFFER)
                   .u32(256)
                   .u32(128));
  EXPECT_EQ(state().texCopySrc.height, 4u);
  EXPECT_EQ(state().texCopyDst.width, 320u);
  EXPECT_EQ(state().texCopyDst.fmt, static_cast<uint32_t>(GX_TF_RGB565));
  EXPECT_TRUE(state().texCopyDst.set);
  EXPECT_EQ(state().texCopyDstAddr, 0xABCDEFu);
  EXPECT_TRUE(dadaza::gfx::depth_peek::testing::snapshot_requested());
  EXPECT_TRUE(dadaza::gfx::is_offscreen());
  EXPECT_EQ(dadaza::gfx::get_render_target_size(), (dadaza::Vec2<uint32_t>{256, 128}));
  gx_test::run(Stream().host(GX_DADAZA_END_FRAMEBUFFER).host(GX_DADAZA_PUSH_DEBUG_GROUP).str("").host(
      GX_DADAZA_DEBUG_MARKER).str("marker").host(GX_DADAZA_POP_DEBUG_GROUP));
  EXPECT_FALSE(dadaza::gfx::is_offscreen());
  EXPECT_TRUE(log.messages(DADAZA_LOG_ERROR).empty());
}

TEST_F(CommandProcessor, HostPipelineCommandsSetTheirFields) {
  state().dirty = 0;
  Stream offset = Stream().host(GX_DADAZA_POLYGON_OFFSET).f32(1).f32(2).f32(3).f32(4).f32(5);
  gx_test::run(offset);
  EXPECT_FLOAT_EQ(state().polygonOffset.back.slopeScale, 4.0f);
  EXPECT_EQ(state().dirty, kDirtyPipeline);
  state().dirty = 0;
  gx_test::run(offset);
  EXPECT_EQ(state().dirty, 0);

  gx_test::run(Stream().host(GX_DADAZA_STENCIL_MASK).raw({0x0F, 0xF0, 0x42, 9, 9, 9}));
  EXPECT_EQ(state().stencilReadMask, 0x0F);
  EXPECT_EQ(state().stencilWriteMask, 0xF0);
  EXPECT_EQ(state().stencilRef, 0x42);
  gx_test::run(Stream().host(GX_DADAZA_DEPTH_STENCIL_CONTROL).raw({0, 2, 6, 1, 9, 3, 4, 5, 6, 9, 9, 9, 9}));
  EXPECT_FALSE(state().depthTest);
  EXPECT_TRUE(state().depthUpdate);
  EXPECT_EQ(state().depthFunc, 6u);
  EXPECT_TRUE(state().stencilTest);
  EXPECT_EQ(state().stencilFunc, 3u);
  EXPECT_EQ(state().stencilPassOp, 4);
  EXPECT_EQ(state().stencilDepthFailOp, 5);
  EXPECT_EQ(state().stencilFailOp, 6);
}

// A format with position as direct f32 XYZ: 12 bytes a vertex.
void position_format(uint32_t fmt) {
  gx_test::run(Stream().cp(0x50, GX_DIRECT << 9).cp(0x70 + fmt, (GX_F32 << 1) | 1));
}

TEST_F(CommandProcessor, DrawsConsumeTheirVertexDataAndKeepTheStreamInStep) {
  position_format(3);
  Stream stream;
  stream.u8(0x90 | 3).u16(2);
  for (int i = 0; i < 6; ++i) {
    stream.f32(1.0f);
  }
  stream.u8(0x93).u16(0);  // no vertices: a complete 3-byte command
  stream.host(GX_DADAZA_DRAW_SIZED).u8(0x98 | 3).u32(36);
  for (int i = 0; i < 9; ++i) {
    stream.f32(2.0f);
  }
  stream.host(GX_DADAZA_DRAW_SIZED).u8(0x80 | 3).u32(0);
  stream.host(GX_DADAZA_DRAW_INDEXED).u8(0x90 | 3).u16(1).u32(3).raw({0, 0, 0, 0, 0, 0});
  stream.f32(0).f32(0).f32(0);
  stream.bp(0x51, 0x55);
  EXPECT_EQ(process(stream).consumed, stream.size());
  EXPECT_EQ(state().cachedVtxFmt, 3u);
  EXPECT_EQ(state().cachedVtxSize, 12u);
  EXPECT_EQ(state().clearDepth, 0x55u);
  EXPECT_TRUE(log.messages(DADAZA_LOG_ERROR).empty());
}

TEST_F(CommandProcessor, UnknownHostSubcommandDropsTheRestOfTheSpan) {
  Stream stream = Stream().bp(0x51, 1).raw({0x50, 0x12, 0x34}).bp(0x51, 2);
  auto result = process(stream);
  EXPECT_EQ(result.consumed, stream.size());
  EXPECT_FALSE(result.drawDone);
  EXPECT_EQ(state().clearDepth, 1u);
  auto errors = log.messages(DADAZA_LOG_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Unknown Dadaza subcommand: 1234; dropping the rest of the span: 8 bytes from pos 5");
}

// Malformed commands of every kind: the commands before stay executed, the rest of the span is dropped with
// one error line, and the process goes on.
TEST_F(CommandProcessor, MalformedCommandsDropTheRestOfTheSpanWithOneLine) {
  struct Case {
    const char* name;
    Stream command;
    std::string line;
  };
  Stream overrun = Stream().u8(0x10).u32((15 << 16) | 0x1000);
  for (int i = 0; i < 8; ++i) {
    overrun.u32(0);
  }
  Stream dump = Stream().raw({0, 0, 0x72, 0});
  const Case cases[] = {
      {"xf overrun", overrun, "Reader overrun: need 64 bytes at offset 10, have 37"},
      {"unknown opcode", dump, "command_processor: unknown opcode 0x72 at pos 7; hex dump (pos 0-13): 61 51"},
      {"unsupported primitive", Stream().u8(0x88).u16(4), "unsupported primitive type 136"},
      {"unmapped indexed load", Stream().u8(0x28).u16(0).u16(0x000), "indexed XF load from unmapped array 22"},
      {"texture map out of range",
       Stream().host(GX_DADAZA_TEXOBJ_METADATA).u8(8).u64(0).u32(0).u32(0).u32(0).u32(0).u8(0).u32(0).u32(0),
       "GX_DADAZA_TEXOBJ_METADATA: texture map 8 out of range"},
      {"sized draw", Stream().host(GX_DADAZA_DRAW_SIZED).u8(0x90).u32(100), "GX_DADAZA_DRAW_SIZED: 100 bytes"},
      {"indexed draw", Stream().host(GX_DADAZA_DRAW_INDEXED).u8(0x98).u16(0).u32(0),
       "GX_DADAZA_DRAW_INDEXED: primitive must be GX_TRIANGLES, got 152"},
      {"offscreen end without a begin", Stream().raw({0x50, 0x00, 0x3a}),
       "GX_DADAZA_END_FRAMEBUFFER without an offscreen pass"},
      {"offscreen of no size", Stream().raw({0x50, 0x00, 0x39, 0, 0, 0, 0, 0, 0, 0, 0x10}),
       "GX_DADAZA_BEGIN_FRAMEBUFFER: empty size 0x16"},
      {"host opcode with low bits", Stream().raw({0x53, 0x00, 0x21}), "unknown opcode 0x53"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_state();
    log.clear();
    Stream stream = Stream().bp(0x51, 1);
    stream.bytes.insert(stream.bytes.end(), c.command.bytes.begin(), c.command.bytes.end());
    stream.bp(0x51, 2);
    auto result = process(stream);
    EXPECT_EQ(result.consumed, stream.size());
    EXPECT_EQ(state().clearDepth, 1u);
    auto errors = log.messages(DADAZA_LOG_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("dropping the rest of the span"), std::string::npos);
  }
}

TEST_F(CommandProcessor, UnknownOpcodeIsReportedWithAHexDumpAroundIt) {
  Stream stream = Stream().raw({0x00, 0x00, 0x00, 0x72});
  for (int i = 4; i < 40; ++i) {
    stream.u8(i);
  }
  auto result = process(stream);
  EXPECT_EQ(result.consumed, 40u);
  auto errors = log.messages(DADAZA_LOG_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "command_processor: unknown opcode 0x72 at pos 3; hex dump (pos 0-19): 00 00 00[72] 04 05 06 07 08 09 0a 0b "
            "0c 0d 0e 0f 10 11 12 13; dropping the rest of the span: 37 bytes from pos 3");
}

TEST_F(CommandProcessor, IndexedXfLoadPastTheArrayIsDropped) {
  std::vector<uint8_t> matrices(192, 0);
  gx_test::run(Stream().host(0x001C).u64(reinterpret_cast<uint64_t>(matrices.data())).u32(192).u8(1).cp(0xBC, 48));
  auto result = process(Stream().u8(0x20).u16(4).u16((11 << 12) | 12).bp(0x51, 3));
  EXPECT_EQ(result.consumed, 10u);
  EXPECT_NE(state().clearDepth, 3u);
  auto errors = log.messages(DADAZA_LOG_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("indexed XF load outside array 21: offset=192, size=48, array size=192"),
            std::string::npos);
}

TEST_F(CommandProcessor, DrawWithTooFewVertexBytesIsDroppedWithADump) {
  position_format(0);
  auto result = process(Stream().u8(0x90).u16(3).f32(0).f32(0));
  EXPECT_EQ(result.consumed, 11u);
  auto errors = log.messages(DADAZA_LOG_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("draw vertex data overrun: need 36 bytes at pos 3, have 8; hex dump around draw cmd "
                           "(pos 0-10):[90] 00 03"),
            std::string::npos)
      << errors[0];
}

}  // namespace
