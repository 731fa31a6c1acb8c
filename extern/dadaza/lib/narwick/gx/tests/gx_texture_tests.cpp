#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gx/command_stream.hpp"
#include "gx/data_check.hpp"
#include "gx/fifo.hpp"
#include "gx/tests/gx_test_support.hpp"
#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"
#include "testing/sdk_log.hpp"

namespace gx_texture_tests {
namespace {

namespace fifo = dadaza::gx::fifo;
using Bytes = std::vector<uint8_t>;
using gx_test::Stream;

class GxTexture : public gx_test::GxTest {
 protected:
  void SetUp() override {
    GxTest::SetUp();
    fifo::init();
    sGXData = {};
    sGXData.saveStateInDL = 1;
    sGXData.indTexMask = 0x0F0000FF;
    for (uint32_t n = 0; n < 8; ++n) {
      sGXData.texCoordScaleS[n] = (0x30u + 2 * n) << 24;
      sGXData.texCoordScaleT[n] = (0x31u + 2 * n) << 24;
    }
  }
  void TearDown() override {
    fifo::end_frame();
    fifo::shutdown();
    GxTest::TearDown();
  }

  static Bytes written() { return {fifo::get_buffer_data(), fifo::get_buffer_data() + fifo::get_buffer_size()}; }
};

uint32_t bits(uint32_t word, uint32_t shift, uint32_t width) { return (word >> shift) & ((1u << width) - 1); }

TEST_F(GxTexture, InitFillsTheRecordWithFreshIds) {
  static uint8_t texels[32];
  GXTexObj obj;
  GXInitTexObj(&obj, texels, 640, 480, GX_TF_RGB565, GX_REPEAT, GX_MIRROR, 1);
  EXPECT_EQ(bits(obj.mode0, 0, 2), 1u);
  EXPECT_EQ(bits(obj.mode0, 2, 2), 2u);
  EXPECT_EQ(bits(obj.mode0, 4, 1), 1u);
  EXPECT_EQ(bits(obj.mode0, 5, 3), 6u);
  EXPECT_EQ(obj.mode1, 144u << 8);  // log2(640) = 9, in sixteenths
  EXPECT_EQ(obj.image0, 0xFF000000u | 639u | (479u << 10) | (4u << 20));
  EXPECT_EQ(obj.flags, 3);
  EXPECT_EQ(obj.data, texels);
  EXPECT_EQ(obj.objGen, 1u);
  const uint32_t first = obj.objId;
  EXPECT_NE(first, 0u);

  GXInitTexObj(&obj, texels, 640, 480, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, 0);
  EXPECT_EQ(obj.objId, first + 1);
  EXPECT_EQ(bits(obj.mode0, 5, 3), 4u);
  EXPECT_EQ(obj.mode1, 0u);
  EXPECT_EQ(obj.flags, 2);

  GXInitTexObjData(&obj, texels + 16);
  EXPECT_EQ(obj.objId, first + 1);
  EXPECT_EQ(obj.objGen, 2u);

  GXInitTexObjCI(&obj, texels, 8, 8, GX_TF_C8, GX_CLAMP, GX_CLAMP, 0, 5);
  EXPECT_EQ(obj.tlut, 5u);
  EXPECT_EQ(obj.flags, 0);
  GXInitTexObjUserData(&obj, &obj);
  EXPECT_EQ(GXGetTexObjUserData(&obj), &obj);
}

TEST_F(GxTexture, LodFieldsAreConvertedAndBounded) {
  struct Case {
    float bias;
    uint32_t biasField;
    float minLod;
    uint32_t minField;
    float maxLod;
    uint32_t maxField;
  };
  const Case cases[] = {
      {-10.0f, 0x80, -1.0f, 0, 12.0f, 160},
      {5.0f, 127, 0.5f, 8, 10.0f, 160},
      {1.0f, 32, 2.0f, 32, 3.5f, 56},
      {-0.5f, 0xF0, 0.0f, 0, 0.0f, 0},
  };
  for (const Case& c : cases) {
    GXTexObj obj;
    GXInitTexObj(&obj, nullptr, 64, 64, GX_TF_I8, GX_REPEAT, GX_REPEAT, 1);
    obj.mode0 |= 0xFFC00000u;
    obj.mode1 |= 0xABCD0000u;
    GXInitTexObjLOD(&obj, GX_LIN_MIP_NEAR, GX_NEAR, c.minLod, c.maxLod, c.bias, 1, 1, GX_ANISO_4);
    EXPECT_EQ(bits(obj.mode0, 9, 8), c.biasField) << c.bias;
    EXPECT_EQ(bits(obj.mode1, 0, 8), c.minField) << c.minLod;
    EXPECT_EQ(bits(obj.mode1, 8, 8), c.maxField) << c.maxLod;
    EXPECT_EQ(obj.mode1 >> 16, 0xABCDu);
    EXPECT_EQ(obj.mode0 >> 22, 0x3FFu);
    EXPECT_EQ(bits(obj.mode0, 0, 4), 5u);  // wraps untouched
    EXPECT_EQ(bits(obj.mode0, 4, 1), 0u);  // nearest magnification
    EXPECT_EQ(bits(obj.mode0, 5, 3), 5u);  // hardware code of linear, nearest mip
    EXPECT_EQ(bits(obj.mode0, 8, 1), 0u);  // edge LOD on
    EXPECT_EQ(bits(obj.mode0, 19, 2), 2u);
    EXPECT_EQ(bits(obj.mode0, 21, 1), 1u);
  }

  GXTexObj obj;
  GXInitTexObj(&obj, nullptr, 64, 64, GX_TF_I8, GX_CLAMP, GX_CLAMP, 0);
  GXInitTexObjLODBias(&obj, -10.0f);
  EXPECT_EQ(bits(obj.mode0, 9, 8), 0x80u);
  GXInitTexObjMinLOD(&obj, 1.0f);
  GXInitTexObjMaxLOD(&obj, 20.0f);
  EXPECT_EQ(obj.mode1, 16u | (160u << 8));
  GXInitTexObjEdgeLOD(&obj, 0);
  EXPECT_EQ(bits(obj.mode0, 8, 1), 1u);
  GXInitTexObjBiasClamp(&obj, 1);
  EXPECT_EQ(bits(obj.mode0, 21, 1), 1u);
  GXInitTexObjFilter(&obj, GX_NEAR_MIP_LIN, GX_LINEAR);
  EXPECT_EQ(bits(obj.mode0, 4, 4), 1u | (2u << 1));
  GXInitTexObjWrapMode(&obj, GX_MIRROR, GX_REPEAT);
  EXPECT_EQ(GXGetTexObjWrapS(&obj), 2u);
  EXPECT_EQ(GXGetTexObjWrapT(&obj), 1u);
  GXInitTexObjTlut(&obj, 3);
  EXPECT_EQ(obj.tlut, 3u);
  EXPECT_EQ(obj.flags, 2);
}

TEST_F(GxTexture, OutOfTableSamplerValuesAreClampedWithOneLine) {
  testing_support::SdkLogCapture log;
  GXTexObj obj;
  GXInitTexObj(&obj, nullptr, 8, 8, GX_TF_I8, static_cast<GXTexWrapMode>(3), static_cast<GXTexWrapMode>(7), 0);
  EXPECT_EQ(bits(obj.mode0, 0, 4), 2u | (2u << 2));
  EXPECT_EQ(log.messages(DADAZA_LOG_WARNING).size(), 1u);

  log.clear();
  GXInitTexObjLOD(&obj, static_cast<GXTexFilter>(9), static_cast<GXTexFilter>(6), 0, 0, 0, 0, 0,
                  static_cast<GXAnisotropy>(4));
  EXPECT_EQ(bits(obj.mode0, 5, 3), 6u);   // linear mip linear
  EXPECT_EQ(bits(obj.mode0, 19, 2), 3u);
  EXPECT_EQ(bits(obj.mode0, 21, 1), 0u);  // the bias clamp bit stays the caller's
  ASSERT_EQ(log.messages(DADAZA_LOG_WARNING).size(), 1u);
  EXPECT_NE(log.messages(DADAZA_LOG_WARNING)[0].find("GXInitTexObjLOD"), std::string::npos);

  log.clear();
  GXInitTexObjMaxAniso(&obj, static_cast<GXAnisotropy>(7));
  EXPECT_EQ(bits(obj.mode0, 19, 3), 3u);
  GXInitTexObjFilter(&obj, static_cast<GXTexFilter>(8), GX_LINEAR);
  EXPECT_EQ(bits(obj.mode0, 5, 3), 6u);
  GXInitTexObjWrapMode(&obj, GX_CLAMP, static_cast<GXTexWrapMode>(3));
  EXPECT_EQ(bits(obj.mode0, 0, 4), 2u << 2);
  EXPECT_EQ(log.messages(DADAZA_LOG_WARNING).size(), 3u);

  log.clear();
  GXInitTexObjLOD(&obj, GX_LIN_MIP_LIN, GX_LINEAR, 0, 0, 0, 0, 0, GX_MAX_ANISOTROPY);
  GXInitTexObj(&obj, nullptr, 8, 8, GX_TF_I8, GX_MIRROR, GX_MIRROR, 0);
  EXPECT_TRUE(log.messages(DADAZA_LOG_WARNING).empty());
}

TEST_F(GxTexture, LoadWritesRegistersAndMetadataAndDecodes) {
  static uint8_t texels[64 * 32];
  GXTexObj obj;
  GXInitTexObj(&obj, texels, 64, 32, GX_TF_I8, GX_REPEAT, GX_CLAMP, 0);
  GXLoadTexObj(&obj, GX_TEXMAP5);
  Stream expected;
  expected.bp(0xA1, obj.mode0).bp(0xA5, obj.mode1).bp(0xA9, 63 | (31 << 10) | (1 << 20));
  expected.bp(0xAD, 0).bp(0xB1, 0).bp(0xB5, 0);
  expected.host(dadaza::gx::GX_DADAZA_TEXOBJ_METADATA).u8(5).u64(reinterpret_cast<uintptr_t>(texels));
  expected.u32(64).u32(32).u32(GX_TF_I8).u32(0).u8(0).u32(obj.objId).u32(1);
  EXPECT_EQ(written(), expected.bytes);
  EXPECT_EQ(obj.mode0 >> 24, 0xA1u);
  EXPECT_EQ(sGXData.texImage0[5], obj.image0);
  EXPECT_EQ(sGXData.texMode0[5], obj.mode0);
  EXPECT_EQ(sGXData.dirtyFlags & kGXDirtySUTex, kGXDirtySUTex);
  EXPECT_EQ(sGXData.lastCmdWasBp, 1);

  fifo::drain();
  const dadaza::gx::TexMapState& map = state().textures[5];
  EXPECT_EQ(map.data, texels);
  EXPECT_EQ(map.width, 64u);
  EXPECT_EQ(map.height, 32u);
  EXPECT_EQ(map.objId, obj.objId);
  EXPECT_EQ(map.objGen, 1u);

  // A colour-indexed object adds the palette register with its slot.
  fifo::clear_buffer();
  GXInitTexObjCI(&obj, texels, 8, 8, GX_TF_C4, GX_CLAMP, GX_CLAMP, 1, 0x12345);
  GXLoadTexObj(&obj, GX_TEXMAP1);
  Bytes bytes = written();
  ASSERT_GE(bytes.size(), 7u * 5);
  EXPECT_EQ(Bytes(bytes.begin() + 30, bytes.begin() + 35), (Stream().bp(0x99, 0x012345).bytes));
  EXPECT_EQ(bytes[35], 0x50);
}

TEST_F(GxTexture, LoadTakesSizesFromTheImageRegisterWhenTheRecordHasNone) {
  struct Case {
    uint32_t image0;
    uint32_t format;
    uint32_t width;
    uint32_t height;
    uint32_t sentFormat;
  };
  const Case cases[] = {
      {0x00007CFF, 0xFFFFFFFF, 256, 32, 0},
      {0xFFFFFFFF, 0xFFFFFFFF, 1024, 1024, 15},
      {0x00007CFF, GX_TF_RGBA8, 256, 32, GX_TF_RGBA8},
  };
  for (const Case& c : cases) {
    fifo::clear_buffer();
    GXTexObj obj{};
    obj.image0 = c.image0;
    obj.format = c.format;
    obj.flags = 2;
    GXLoadTexObj(&obj, GX_TEXMAP0);
    Stream metadata;
    metadata.host(dadaza::gx::GX_DADAZA_TEXOBJ_METADATA).u8(0).u64(0).u32(c.width).u32(c.height).u32(c.sentFormat);
    metadata.u32(0).u8(0).u32(0).u32(0);
    Bytes bytes = written();
    ASSERT_EQ(bytes.size(), 6u * 5 + metadata.size());
    EXPECT_EQ(Bytes(bytes.begin() + 30, bytes.end()), metadata.bytes) << std::hex << c.image0;
  }
}

TEST_F(GxTexture, PaletteObjectsLoadBetweenTextureStateFlushes) {
  static uint16_t entries[16];
  GXTlutObj tlut;
  GXInitTlutObj(&tlut, entries, GX_TL_RGB5A3, 16);
  EXPECT_EQ(tlut.tlutReg, 2u * 1024);
  EXPECT_EQ(tlut.loadReg, 0x64000000u);
  EXPECT_EQ(tlut.objGen, 1u);
  GXLoadTlut(&tlut, 3);
  Stream expected;
  expected.bp(0x0F, 0xFF).bp(0x64, 0).bp(0x65, (15 << 10) | 3).bp(0x0F, 0xFF);
  expected.host(dadaza::gx::GX_DADAZA_TLUTOBJ_METADATA).u8(3).u64(reinterpret_cast<uintptr_t>(entries));
  expected.u32(GX_TL_RGB5A3).u16(16).u32(tlut.objId).u32(1);
  EXPECT_EQ(written(), expected.bytes);
  fifo::drain();
  EXPECT_EQ(state().tluts[3].data, entries);
  EXPECT_EQ(state().tluts[3].count, 16);
  EXPECT_EQ(state().tluts[3].objId, tlut.objId);

  const uint32_t id = tlut.objId;
  GXInitTlutObjData(&tlut, entries + 8);
  EXPECT_EQ(tlut.objId, id);
  EXPECT_EQ(tlut.objGen, 2u);
  GXInitTlutObj(&tlut, entries, GX_TL_IA8, 4);
  EXPECT_EQ(tlut.objId, id + 1);
}

TEST_F(GxTexture, DestroyAnnouncesAnIdOnce) {
  GXTexObj obj;
  GXInitTexObj(&obj, nullptr, 8, 8, GX_TF_I8, GX_CLAMP, GX_CLAMP, 0);
  GXTlutObj tlut;
  GXInitTlutObj(&tlut, nullptr, GX_TL_IA8, 4);
  Stream expected;
  expected.host(dadaza::gx::GX_DADAZA_DESTROY_TEXOBJ).u32(obj.objId);
  expected.host(dadaza::gx::GX_DADAZA_DESTROY_TLUTOBJ).u32(tlut.objId);
  GXDestroyTexObj(&obj);
  GXDestroyTexObj(&obj);
  GXDestroyTlutObj(&tlut);
  GXDestroyTlutObj(&tlut);
  EXPECT_EQ(written(), expected.bytes);
  EXPECT_EQ(obj.objId, 0u);
  EXPECT_EQ(tlut.objId, 0u);
}

TEST_F(GxTexture, BufferSizesFollowTheTiles) {
  struct Case {
    uint16_t width;
    uint16_t height;
    uint32_t format;
    uint8_t mipmap;
    uint8_t maxLod;
    uint32_t size;
  };
  const Case cases[] = {
      {64, 64, 6, 0, 0, 16384}, {100, 50, 1, 0, 0, 5408}, {16, 16, 14, 1, 3, 192}, {8, 8, 6, 1, 11, 448},
      {1, 1, 0, 1, 4, 32},      {64, 64, 6, 1, 0, 0},     {4, 4, 65, 0, 0, 512},   {4, 4, 22, 0, 0, 64},
      {8, 8, 22, 0, 0, 256},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GXGetTexBufferSize(c.width, c.height, c.format, c.mipmap, c.maxLod), c.size)
        << c.width << "x" << c.height << " format " << c.format;
  }
}

TEST_F(GxTexture, CoordinateScalesWriteOnlyWhenManual) {
  GXSetTexCoordBias(GX_TEXCOORD2, 1, 0);
  EXPECT_EQ(sGXData.texCoordScaleS[2], (0x34u << 24) | (1u << 16));
  EXPECT_TRUE(written().empty());

  GXSetTexCoordScaleManually(GX_TEXCOORD2, 1, 64, 32);
  EXPECT_EQ(sGXData.texCoordScaleManual, 1u << 2);
  GXSetTexCoordCylWrap(GX_TEXCOORD2, 0, 1);
  Stream expected;
  expected.bp(0x34, 63 | (1 << 16)).bp(0x35, 31);
  expected.bp(0x34, 63 | (1 << 16)).bp(0x35, 31 | (1 << 17));
  EXPECT_EQ(written(), expected.bytes);
  EXPECT_EQ(sGXData.lastCmdWasBp, 1);

  fifo::clear_buffer();
  GXSetTexCoordScaleManually(GX_TEXCOORD2, 0, 1, 1);
  EXPECT_EQ(sGXData.texCoordScaleManual, 0);
  EXPECT_TRUE(written().empty());
}

TEST(GxDataCheck, ChangedDataIsReportedOnce) {
  testing_support::SdkLogCapture log;
  namespace data_check = dadaza::gx::data_check;
  data_check::reset();
  std::vector<uint8_t> texels(4096, 7);
  data_check::record(data_check::Kind::Texture, 42, texels.data(), texels.size());
  EXPECT_TRUE(data_check::verify(data_check::Kind::Texture, texels.data(), texels.size()));
  // Another kind or an unknown address has nothing to compare with.
  EXPECT_TRUE(data_check::verify(data_check::Kind::Tlut, texels.data(), texels.size()));
  texels[0] = 8;
  EXPECT_FALSE(data_check::verify(data_check::Kind::Texture, texels.data(), texels.size()));
  EXPECT_TRUE(log.contains("texture object 42 changed"));
  data_check::reset();
  EXPECT_TRUE(data_check::verify(data_check::Kind::Texture, texels.data(), texels.size()));
}

}  // namespace
}  // namespace gx_texture_tests
