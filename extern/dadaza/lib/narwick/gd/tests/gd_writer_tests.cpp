#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "narwick/gd.h"

namespace gd_writer_tests {
namespace {

using Bytes = std::vector<uint8_t>;

// The bytes the calls leave in a fresh list.
Bytes written(const std::function<void()>& calls) {
  alignas(32) static uint8_t buffer[512];
  GDLObj dl;
  GDInitGDLObj(&dl, buffer, sizeof(buffer));
  __GDCurrentDL = &dl;
  calls();
  Bytes out(buffer, buffer + GDGetCurrOffset());
  __GDCurrentDL = nullptr;
  return out;
}

Bytes bp(uint32_t word) {
  return {0x61, static_cast<uint8_t>(word >> 24), static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8),
          static_cast<uint8_t>(word)};
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) {
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

Bytes be32(uint32_t v) {
  return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
          static_cast<uint8_t>(v)};
}

Bytes floats(std::initializer_list<float> values) {
  Bytes out;
  for (float v : values) {
    Bytes w = be32(std::bit_cast<uint32_t>(v));
    out.insert(out.end(), w.begin(), w.end());
  }
  return out;
}

Bytes xf_one(uint16_t address, uint32_t value) {
  return cat({{0x10, 0x00, 0x00, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)}, be32(value)});
}

const f32 kMtx[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
const f32 kMtx3[3][3] = {{1, 2, 3}, {5, 6, 7}, {9, 10, 11}};
const f32 kProj[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};

struct Case {
  std::string name;
  std::function<void()> calls;
  Bytes expected;
};

class GdWriters : public ::testing::TestWithParam<Case> {};

TEST_P(GdWriters, WriteTheExpectedBytes) { EXPECT_EQ(written(GetParam().calls), GetParam().expected); }

const Case kCases[] = {
    {"PosMtxImm", [] { GDLoadPosMtxImm(kMtx, 3); },
     cat({{0x10, 0x00, 0x0B, 0x00, 0x0C}, floats({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})})},
    {"PosMtxIndx", [] { GDLoadPosMtxIndx(7, 3); }, {0x20, 0x00, 0x07, 0xB0, 0x0C}},
    {"NrmMtxImmSkipsTheFourthColumn", [] { GDLoadNrmMtxImm(kMtx, 3); },
     cat({{0x10, 0x00, 0x08, 0x04, 0x09}, floats({1, 2, 3, 5, 6, 7, 9, 10, 11})})},
    {"NrmMtxImm3x3", [] { GDLoadNrmMtxImm3x3(kMtx3, 3); },
     cat({{0x10, 0x00, 0x08, 0x04, 0x09}, floats({1, 2, 3, 5, 6, 7, 9, 10, 11})})},
    {"NrmMtxIndx3x3", [] { GDLoadNrmMtxIndx3x3(2, 1); }, {0x28, 0x00, 0x02, 0x84, 0x03}},
    {"TexMtxImm2x4", [] { GDLoadTexMtxImm(kMtx, 30, 1); },
     cat({{0x10, 0x00, 0x07, 0x00, 0x78}, floats({1, 2, 3, 4, 5, 6, 7, 8})})},
    {"PostTexMtxImm2x4", [] { GDLoadTexMtxImm(kMtx, 64, 1); },
     cat({{0x10, 0x00, 0x07, 0x05, 0x00}, floats({1, 2, 3, 4, 5, 6, 7, 8})})},
    {"PostTexMtxImm3x4", [] { GDLoadTexMtxImm(kMtx, 64, 0); },
     cat({{0x10, 0x00, 0x0B, 0x05, 0x00}, floats({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})})},
    {"TexMtxIndx", [] { GDLoadTexMtxIndx(4, 64, 1); GDLoadTexMtxIndx(4, 30, 1); },
     {0x30, 0x00, 0x04, 0xB5, 0x00, 0x30, 0x00, 0x04, 0x70, 0x78}},
    {"ProjectionOrtho", [] { GDSetProjection(kProj, 1); },
     cat({{0x10, 0x00, 0x06, 0x10, 0x20}, floats({1, 4, 6, 8, 11, 12}), be32(1)})},
    {"ProjectionPerspective", [] { GDSetProjection(kProj, 0); },
     cat({{0x10, 0x00, 0x06, 0x10, 0x20}, floats({1, 3, 6, 7, 11, 12}), be32(0)})},
    {"CurrentMtx", [] { GDSetCurrentMtx(0, 0, 0, 0, 0, 0, 0, 0, 0); },
     cat({{0x08, 0x30}, be32(0), {0x08, 0x40}, be32(0), {0x10, 0x00, 0x01, 0x10, 0x18}, be32(0), be32(0)})},
    {"CurrentMtxFields", [] { GDSetCurrentMtx(3, 30, 33, 36, 39, 42, 45, 48, 51); },
     cat({{0x08, 0x30}, be32(3 | 30 << 6 | 33 << 12 | 36 << 18 | 39u << 24), {0x08, 0x40},
          be32(42 | 45 << 6 | 48 << 12 | 51 << 18), {0x10, 0x00, 0x01, 0x10, 0x18},
          be32(3 | 30 << 6 | 33 << 12 | 36 << 18 | 39u << 24), be32(42 | 45 << 6 | 48 << 12 | 51 << 18)})},
    {"LightObjIndx", [] { GDLoadLightObjIndx(5, 0x02); }, {0x38, 0x00, 0x05, 0xF6, 0x10}},
    {"LightObjIndxOutsideIdsUseSlot0", [] { GDLoadLightObjIndx(5, 0); GDLoadLightObjIndx(5, 0x100); },
     {0x38, 0x00, 0x05, 0xF6, 0x00, 0x38, 0x00, 0x05, 0xF6, 0x00}},
    {"LightColor", [] { GDSetLightColor(0x04, GXColor{1, 2, 3, 4}); },
     {0x10, 0x00, 0x00, 0x06, 0x23, 0x01, 0x02, 0x03, 0x04}},
    {"LightDistAttnOffForZeroBrightness", [] { GDSetLightDistAttn(0x01, 10.0f, 0.0f, 2); },
     cat({{0x10, 0x00, 0x02, 0x06, 0x07}, floats({1, 0, 0})})},
    {"LightDirUnchanged", [] { GDSetLightDir(0x80, 1, -2, 3); },
     cat({{0x10, 0x00, 0x02, 0x06, 0x7D}, floats({1, -2, 3})})},
    {"SpecularDirHA", [] { GDSetSpecularDirHA(0x01, 1, 0, 0, 4, 5, 6); },
     cat({{0x10, 0x00, 0x05, 0x06, 0x0A}, be32(0xDD5E0B6B), floats({-0.0f, -0.0f, 4, 5, 6})})},
    {"ChanCtrlAlphaChannelAlsoWritesItsPair", [] { GDSetChanCtrl(static_cast<GXChannelID>(5), 1, 0, 0, 1, 1, 1); },
     cat({xf_one(0x100F, 0x686), xf_one(0x1011, 0x686)})},
    {"ChanAmbColorOnce", [] { GDSetChanAmbColor(GX_COLOR1A1, GXColor{9, 8, 7, 6}); }, xf_one(0x100B, 0x09080706)},
    {"ChanMatColor", [] { GDSetChanMatColor(GX_COLOR0A0, GXColor{1, 2, 3, 4}); }, xf_one(0x100C, 0x01020304)},
    {"TexImgAttr", [] { GDSetTexImgAttr(0, 1024, 1, 1); GDSetTexImgAttr(5, 1, 1, 0); },
     {0x61, 0x88, 0x10, 0x03, 0xFF, 0x61, 0xA9, 0x00, 0x00, 0x00}},
    {"TexTlut", [] { GDSetTexTlut(3, 0x80200, 1); }, {0x61, 0x9B, 0x00, 0x04, 0x01}},
    {"TexCached", [] { GDSetTexCached(0, 0x1000, 0, 0x2000, 0); },
     {0x61, 0x8C, 0x0D, 0x80, 0x80, 0x61, 0x90, 0x0D, 0x81, 0x00}},
    {"TexCachedWithoutOddHalf", [] { GDSetTexCached(0, 0x1000, 0, 0x2000, 3); GDSetTexCached(0, 0x1000, 0, 0x100000, 0); },
     {0x61, 0x8C, 0x0D, 0x80, 0x80, 0x61, 0x8C, 0x0D, 0x80, 0x80}},
    {"TexPreLoaded", [] { GDSetTexPreLoaded(0, 0, 0x100000); }, {0x61, 0x8C, 0x20, 0x00, 0x00}},
    {"TexImgPtrRawSpillsIntoTheId", [] { GDSetTexImgPtrRaw(1, 0x01ABCDEF); }, bp(0x95000000 | 0x01ABCDEF)},
    {"TexCoordScale", [] { GDSetTexCoordScale(1, 640, 480); },
     cat({bp(0xFE00FFFF), bp(0x3200027F), bp(0xFE00FFFF), bp(0x330001DF)})},
    {"TexCoordScale2", [] { GDSetTexCoordScale2(0, 1, 1, 1, 1, 0, 0); },
     cat({bp(0xFE03FFFF), bp(0x30030000), bp(0x31000000)})},
    {"TexCoordScaleAndTOEs", [] { GDSetTexCoordScaleAndTOEs(2, 2, 0, 1, 3, 1, 0, 1, 1); },
     cat({bp(0x340E0001), bp(0x35010002)})},
    {"TexLookupModeLodBytes", [] { GDSetTexLookupMode(4, 1, 2, 5, 1, 11.0f, 2.0f, -1.0f, 1, 0, 2); },
     cat({bp(0xA0000000 | 1 | 2 << 2 | 1 << 4 | 6 << 5 | 1 << 8 | 0xE0 << 9 | 2 << 19 | 1 << 21),
          bp(0xA4000000 | 176 | 32 << 8)})},
    {"LoadTlutRaw", [] { GDLoadTlutRaw(0x123456, 0x80000, 16); },
     cat({bp(0xFEFFFF00), bp(0x0F000000), bp(0x64123456), bp(0x65004000), bp(0xFEFFFF00), bp(0x0F000000)})},
    {"TevColorCalcArithmetic", [] { GDSetTevColorCalc(1, 1, 2, 3, 4, 1, 2, 3, 1, 2); },
     bp(0xC2000000 | 4 | 3 << 4 | 2 << 8 | 1 << 12 | 2 << 16 | 1 << 18 | 3 << 20 | 1 << 19 | 2 << 22)},
    {"TevColorCalcComparison", [] { GDSetTevColorCalc(0, 0, 0, 0, 0, 13, 2, 3, 0, 0); },
     bp(0xC0000000 | 3 << 16 | 1 << 18 | 2 << 20)},
    {"TevAlphaCalcAndSwap", [] { GDSetTevAlphaCalcAndSwap(2, 1, 2, 3, 4, 0, 1, 1, 1, 3, 2, 1); },
     bp(0xC5000000 | 2 | 1 << 2 | 4 << 4 | 3 << 7 | 2 << 10 | 1 << 13 | 1 << 16 | 1 << 20 | 1 << 19 | 3 << 22)},
    {"TevOpModulateStage0", [] { GDSetTevOp(0, 0); },
     cat({bp(0xC0000000 | 15 | 10 << 4 | 8 << 8 | 15 << 12 | 1 << 19), bp(0xC1000000 | 7 << 4 | 5 << 7 | 4 << 10 | 7 << 13 | 1 << 19)})},
    {"TevOpUnknownModeWritesNothing", [] { GDSetTevOp(0, 5); }, {}},
    {"TevColorWritesBlueGreenThrice", [] { GDSetTevColor(1, GXColor{1, 2, 3, 4}); },
     cat({bp(0xE2004001), bp(0xE3002003), bp(0xE3002003), bp(0xE3002003)})},
    {"TevColorS10", [] { GDSetTevColorS10(0, GXColorS10{-1, 2, 3, -1024}); },
     cat({bp(0xE0000000 | 0x7FF | 0x400 << 12), bp(0xE1002003), bp(0xE1002003), bp(0xE1002003)})},
    {"TevKColor", [] { GDSetTevKColor(3, GXColor{1, 2, 3, 4}); }, cat({bp(0xE6804001), bp(0xE7802003)})},
    {"TevKonstantSel", [] { GDSetTevKonstantSel(4, 1, 2, 3, 4); },
     cat({bp(0xFEFFFFF0), bp(0xF8000000 | 1 << 4 | 2 << 9 | 3 << 14 | 4 << 19)})},
    {"TevSwapModeTable", [] { GDSetTevSwapModeTable(1, 1, 2, 3, 0); },
     cat({bp(0xFE00000F), bp(0xF8000009), bp(0xFE00000F), bp(0xF9000003)})},
    {"TevOrderNullMapAndColour", [] { GDSetTevOrder(2, 1, 0xFF, 0xFF, 2, 3, 4); },
     bp(0x29000000 | 7 | 1 << 3 | 7 << 7 | 3 << 12 | 2 << 15 | 1 << 18 | 0 << 19)},
    {"AlphaCompare", [] { GDSetAlphaCompare(4, 0x80, 1, 7, 0x10); }, bp(0xF3000000 | 0x80 | 0x10 << 8 | 4 << 16 | 7 << 19 | 1 << 22)},
    {"ZTexture", [] { GDSetZTexture(1, 0x13, 0x123456); }, cat({bp(0xF4123456), bp(0xF5000005)})},
    {"BlendModeMasked", [] { GDSetBlendMode(3, 4, 5, 2); },
     cat({bp(0xFE00FFE3), bp(0x41000000 | 1 | 5 << 5 | 4 << 8 | 1 << 11 | 2 << 12)})},
    {"BlendModeEtc", [] { GDSetBlendModeEtc(2, 1, 0, 15, 1, 0, 1); },
     bp(0x41000000 | 2 | 1 << 8 | 15 << 12 | 1 << 2 | 1 << 3)},
    {"ZMode", [] { GDSetZMode(1, 3, 1); }, bp(0x40000017)},
    {"DstAlpha", [] { GDSetDstAlpha(1, 0x7F); }, bp(0x4200017F)},
    {"DrawSync", [] { GDSetDrawSync(0xBEEF); }, cat({bp(0x4800BEEF), bp(0x4700BEEF)})},
    {"FogDegeneratePerspective", [] { GDSetFog(2, 1.0f, 1.0f, 0.1f, 100.0f, GXColor{1, 2, 3, 4}); },
     cat({bp(0xEE000000), bp(0xEF40000F), bp(0xF0000001), bp(0xF1000000 | 2 << 21), bp(0xF2010203)})},
    {"TevIndirect", [] { GDSetTevIndirect(17, 2, 1, 7, 6, 5, 4, 1, 1, 3); },
     bp(0x11000000 | 2 | 1 << 2 | 7 << 4 | 3 << 7 | 6 << 9 | 5 << 13 | 4 << 16 | 1 << 19 | 1 << 20)},
    {"IndTexMtxOutsideOneToThreeWritesNothing", [] {
       const f32 m[2][3] = {};
       GDSetIndTexMtx(0, m, 0);
       GDSetIndTexMtx(4, m, 0);
     }, {}},
    {"IndTexMtx", [] {
       const f32 m[2][3] = {{0.5f, -0.5f, 0}, {0.25f, 0, 1.0f / 1024}};
       GDSetIndTexMtx(1, m, 1);
     }, cat({bp(0x06000000 | 512 | 256 << 11 | 2 << 22), bp(0x07000000 | 0x600 | 0 << 11 | 0 << 22),
             bp(0x08000000 | 0 | 1 << 11 | 1 << 22)})},
    {"IndTexCoordScale", [] { GDSetIndTexCoordScale(2, 1, 2, 3, 4); }, bp(0x26004321)},
    {"IndTexOrder", [] { GDSetIndTexOrder(1, 2, 3, 4, 5, 6, 7, 0); },
     bp(0x27000000 | 2 | 1 << 3 | 4 << 6 | 3 << 9 | 6 << 12 | 5 << 15 | 0 << 18 | 7 << 21)},
    {"IndTile", [] { GDSetTevIndTile(0, 1, 64, 100, 512, 256, 0, 2, 3, 0); },
     cat({bp(0x09000000 | 512 | 3 << 22), bp(0x0A000000 | 256 << 11 | 2 << 22), bp(0x0B000000 | 1 << 22),
          bp(0x10000000 | 1 | 3 << 4 | 2 << 9 | 3 << 13 | 0 << 16 | 1 << 19)})},
    {"IndBumpSTOutsideOneToThreeWritesNothing", [] { GDSetTevIndBumpST(0, 0, 0); }, {}},
    {"IndBumpST", [] { GDSetTevIndBumpST(1, 2, 1); },
     cat({bp(0x11000000 | 2 | 3 << 4 | 5 << 9 | 6 << 13 | 6 << 16), bp(0x12000000 | 2 | 3 << 4 | 9 << 9 | 6 << 13 | 6 << 16 | 1 << 20),
          bp(0x13000000 | 2 | 1 << 20)})},
    {"IndRepeatAndMask", [] { GDSetTevIndRepeat(3); __GDSetIndTexMask(0x1FF); },
     cat({bp(0x13000000 | 6 << 13 | 6 << 16 | 1 << 20), bp(0x0F0000FF)})},
};

INSTANTIATE_TEST_SUITE_P(Table, GdWriters, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(GdWriterHelpers, LightIdsMapToTheirHighestBit) {
  EXPECT_EQ(__GDLightID2Index(0), 0u);
  EXPECT_EQ(__GDLightID2Index(1), 0u);
  EXPECT_EQ(__GDLightID2Index(0x06), 2u);
  EXPECT_EQ(__GDLightID2Index(0x80), 7u);
  EXPECT_EQ(__GDLightID2Index(0x100), 0u);
  EXPECT_EQ(__GDLightID2Index(0x80000000u), 0u);
}

TEST(GdWriterHelpers, LodBiasIsCutToAByte) {
  Bytes b = written([] { GDSetTexLookupMode(0, 0, 0, 0, 0, 0.0f, 0.0f, -1.0f, 0, 1, 0); });
  ASSERT_EQ(b.size(), 10u);
  uint32_t mode0 = static_cast<uint32_t>(b[2]) << 16 | b[3] << 8 | b[4];
  EXPECT_EQ((mode0 >> 9) & 0xFF, 0xE0u);
}

}  // namespace
}  // namespace gd_writer_tests
