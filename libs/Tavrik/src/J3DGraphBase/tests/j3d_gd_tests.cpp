#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "J3DGraphBase/J3DGD.h"
#include "J3DGraphBase/tests/j3d_test_support.hpp"

namespace j3d_gd_tests {
namespace {

using j3d_test::Bytes;
using j3d_test::Expect;
using j3d_test::gd_bytes;
using j3d_test::gx_bytes;

struct GdCase {
  std::string name;
  std::function<void()> write;
  Bytes expected;
};

const Mtx kRows = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};

std::vector<GdCase> gd_cases() {
  GXFogAdjTable table{};
  for (int i = 0; i < 10; ++i) {
    table.r[i] = static_cast<u16>(0x100 + i);
  }
  return {
      {"GenModeCullBack", [] { J3DGDSetGenMode(2, 1, 3, 0, 2); },
       {0x61, 0xFE, 0x07, 0xFC, 0x3F, 0x61, 0x00, 0x00, 0x48, 0x12}},
      {"GenMode3Param", [] { J3DGDSetGenMode_3Param(1, 4, 2); },
       Expect().bp(0xFE, 0x073C0F).bp(0x00, 1 | 3 << 10 | 2 << 16).bytes},
      {"TevOrderPair", [] { J3DGDSetTevOrder(2, 1, 0, 4, 0xFF, 0xFF, 0xFF); }, Expect().bp(0x29, 0x387048).bytes},
      {"TevOrderMapFlag0x100Disables", [] { J3DGDSetTevOrder(0, 9, 0x101, 0, 2, 3, 1); },
       Expect().bp(0x28, 1 | 0 << 6 | 3 << 12 | 2 << 15 | 1 << 18 | 1 << 19).bytes},
      {"TexCoordScaleWrapsRegister", [] { J3DGDSetTexCoordScale2(0xFF, 16, 1, 0, 8, 0, 1); },
       Expect().bp(0xFE, 0x03FFFF).bp(0x2E, 15 | 1 << 16).bp(0x2F, 7 | 1 << 17).bytes},
      {"TexCoordScaleZeroIsAllOnes", [] { J3DGDSetTexCoordScale2(1, 0, 0, 0, 4, 0, 0); },
       Expect().bp(0xFE, 0x03FFFF).bp_word(0xFFFFFFFF).bp(0x33, 3).bytes},
      {"KColor", [] { J3DGDSetTevKColor(1, {0x11, 0x22, 0x33, 0x44}); },
       Expect().bp(0xE2, 0x844011).bp(0xE3, 0x822033).bytes},
      {"ColorS10OddThreeTimes", [] { J3DGDSetTevColorS10(2, {-1, 0x22, 0x33, 0x7FF}); },
       Expect().bp(0xE4, 0x7FF | 0x7FF << 12).bp(0xE5, 0x33 | 0x22 << 12).bp(0xE5, 0x33 | 0x22 << 12)
           .bp(0xE5, 0x33 | 0x22 << 12).bytes},
      {"FogNearEqualsFar", [] { J3DGDSetFog(2, 10.0f, 100.0f, 5.0f, 5.0f, {1, 2, 3, 4}); },
       Expect().bp(0xEE, 0).bp(0xEF, 0x40000F).bp(0xF0, 1).bp(0xF1, 2 << 21).bp(0xF2, 0x010203).bytes},
      {"FogRangeAdjOff", [] { J3DGDSetFogRangeAdj(0, 320, nullptr); }, Expect().bp(0xE8, 0x000296).bytes},
      {"FogRangeAdjOn", [table] { J3DGDSetFogRangeAdj(1, 0, &table); },
       Expect().bp(0xE9, 0x100 | 0x101 << 12).bp(0xEA, 0x102 | 0x103 << 12).bp(0xEB, 0x104 | 0x105 << 12)
           .bp(0xEC, 0x106 | 0x107 << 12).bp(0xED, 0x108 | 0x109 << 12).bp(0xE8, 342 | 1 << 10).bytes},
      {"IndTexOrderMask", [] { J3DGDSetIndTexOrder(3, 1, 0, 2, 1, 3, 1, 0, 7); },
       Expect().bp(0x27, 0 | 1 << 3 | 1 << 6 | 2 << 9 | 1 << 12 | 3 << 15 | 7 << 18).bp(0x0F, 0x03).bytes},
      {"IndTexCoordScale", [] { J3DGDSetIndTexCoordScale(3, 1, 2, 3, 4); },
       Expect().bp(0x26, 1 | 2 << 4 | 3 << 8 | 4 << 12).bytes},
      {"IndTexMtxSet2", [] {
         const f32 m[2][3] = {{0.5f, -0.5f, 0.0f}, {0.25f, 1.0f, -1.0f}};
         J3DGDSetIndTexMtx(7, m, 1);  // set 2, s = 18
       },
       Expect().bp(0x0C, 512 | 256 << 11 | 2 << 22).bp(0x0D, (0x7FF & -512) | 1024 << 11 | 0 << 22)
           .bp(0x0E, 0 | (0x7FF & -1024) << 11 | 1 << 22).bytes},
      {"LightColorAndPos", [] {
         J3DGDSetLightColor(4, {1, 2, 3, 4});
         J3DGDSetLightPos(0x80, 1.0f, 2.0f, 3.0f);
       },
       Expect().xf(0x0623, 1).u32(0x01020304).xf(0x067A, 3).f32(1).f32(2).f32(3).bytes},
      {"LightAttnAndDirOfUnknownIdUseLight0", [] {
         J3DGDSetLightAttn(0x100, 1, 2, 3, 4, 5, 6);
         J3DGDSetLightDir(0, 7, 8, 9);
       },
       Expect().xf(0x0604, 6).f32(1).f32(2).f32(3).f32(4).f32(5).f32(6).xf(0x060D, 3).f32(7).f32(8).f32(9).bytes},
      {"TexImgAttrMap5", [] { J3DGDSetTexImgAttr(5, 64, 32, 14); },
       Expect().bp(0xA9, 63 | 31 << 10 | 14 << 20).bytes},
      {"TexImgPtrWritesNothing", [] { J3DGDSetTexImgPtr(0, nullptr); }, {}},
      {"TexImgPtrRawTopByteJoinsRegister", [] { J3DGDSetTexImgPtrRaw(1, 0x01000007); },
       Expect().bp_word(0x95000007).bytes},
      {"TexTlut", [] { J3DGDSetTexTlut(3, 0xF6000, 2); }, Expect().bp(0x9B, 0x3B0 | 2 << 10).bytes},
      {"LoadTlut", [] { J3DGDLoadTlut(nullptr, 0xF0000, 16); }, Expect().bp(0xFE, 0xFFFF00).bp(0x0F, 0).bytes},
      {"TexLookupMode", [] { J3DGDSetTexLookupMode(4, 1, 2, 5, 1, 1.0f, 10.0f, -0.5f, 1, 0, 2); },
       Expect().bp(0xA0, 1 | 2 << 2 | 1 << 4 | 6 << 5 | 1 << 8 | 0xF0 << 9 | 2 << 19 | 1 << 21)
           .bp(0xA4, 16 | 160 << 8).bytes},
      {"TexMtxTwoRows", [] { J3DGDLoadTexMtxImm(kRows, 33, 1); },
       Expect().xf(132, 8).f32(1).f32(2).f32(3).f32(4).f32(5).f32(6).f32(7).f32(8).bytes},
      {"PostTexMtxHighId", [] { J3DGDLoadPostTexMtxImm(kRows, 127); },
       [] {
         Expect e;
         e.xf(0x05FC, 12);
         for (int i = 1; i <= 12; ++i) e.f32(static_cast<float>(i));
         return e.bytes;
       }()},
  };
}

TEST(J3DGD, WritesExactBytes) {
  for (const GdCase& c : gd_cases()) {
    EXPECT_EQ(gd_bytes(c.write), c.expected) << c.name;
  }
}

TEST(J3DGD, TexCoordGenWords) {
  struct Case {
    u32 type, source, word;
  };
  const Case cases[] = {
      {0, 4, 0x5282},          // 3x4 matrix from texture coordinate 0
      {1, 0, 0x5004},          // 2x4 from position: input form 1, row 0
      {1, 2, 0x5184},          // binormal: row 3
      {10, 19, 0x5120},        // colour texture from colour 0
      {10, 20, 0x5130},        // from colour 1
      {5, 13, 0x19290},        // bump 3 from generated coordinate 1
      {30, 40, 0x5280},        // unknown type and source: row 5, nothing more
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gd_bytes([&] { J3DGDSetTexCoordGen(c.type, c.source); }), Expect().u32(c.word).bytes)
        << c.type << " " << c.source;
  }
}

TEST(J3DGD, VtxAttrFmtDefaultsAndNormals) {
  const GXVtxAttrFmtList none[] = {{static_cast<GXAttr>(0xFF), static_cast<GXCompCnt>(0),
                                    static_cast<GXCompType>(0), 0}};
  EXPECT_EQ(gd_bytes([&] { J3DGDSetVtxAttrFmtv(0, none, false); }),
            Expect().cp(0x70, 0x41377009).cp(0x80, 0xC8241209).cp(0x90, 0x04824120).bytes);

  // An NBT3 normal sets the three-index flag and count 1; the bool forces count 1 for plain normals.
  const GXVtxAttrFmtList nbt3[] = {{static_cast<GXAttr>(10), static_cast<GXCompCnt>(2), static_cast<GXCompType>(3), 0},
                                   {static_cast<GXAttr>(0xFF), static_cast<GXCompCnt>(0),
                                    static_cast<GXCompType>(0), 0}};
  Bytes out = gd_bytes([&] { J3DGDSetVtxAttrFmtv(2, nbt3, false); });
  ASSERT_EQ(out.size(), 18u);
  EXPECT_EQ(out[1], 0x72);
  const u32 a = static_cast<u32>(out[2]) << 24 | out[3] << 16 | out[4] << 8 | out[5];
  EXPECT_EQ(a, (0x41377009u & ~(7u << 10)) | 1u << 9 | 3u << 10 | 1u << 31);

  const GXVtxAttrFmtList nbt[] = {{static_cast<GXAttr>(25), static_cast<GXCompCnt>(0), static_cast<GXCompType>(4), 0},
                                  {static_cast<GXAttr>(9), static_cast<GXCompCnt>(0), static_cast<GXCompType>(3), 7},
                                  {static_cast<GXAttr>(0xFF), static_cast<GXCompCnt>(0),
                                   static_cast<GXCompType>(0), 0}};
  out = gd_bytes([&] { J3DGDSetVtxAttrFmtv(0, nbt, true); });
  const u32 forced = static_cast<u32>(out[2]) << 24 | out[3] << 16 | out[4] << 8 | out[5];
  EXPECT_EQ(forced & 0x3FF, 0u | 3u << 1 | 7u << 4 | 1u << 9);
  EXPECT_EQ(forced >> 31, 0u);
}

TEST(J3DGD, FogPerspectiveRange) {
  // start 0, end 1, near 1, far 3: A = 3 / 2 = 1.5, B = 1.5 -> 0.75 with shift 2, C = 0.
  Bytes out = gd_bytes([] { J3DGDSetFog(2, 0.0f, 1.0f, 1.0f, 3.0f, {0, 0, 0, 0}); });
  float a = 1.5f / 4.0f;
  uint32_t bits;
  __builtin_memcpy(&bits, &a, 4);
  EXPECT_EQ(out, Expect().bp(0xEE, bits >> 12).bp(0xEF, static_cast<uint32_t>(0.75f * 8388638.0f)).bp(0xF0, 2)
                     .bp(0xF1, 2 << 21).bp(0xF2, 0).bytes);

  // A near plane behind the eye: B = 1/8 doubles up to 0.5 and the shift goes below 0.
  out = gd_bytes([] { J3DGDSetFog(2, 0.0f, 1.0f, -7.0f, 1.0f, {0, 0, 0, 0}); });
  a = -0.875f * 2.0f;
  __builtin_memcpy(&bits, &a, 4);
  EXPECT_EQ(out, Expect().bp(0xEE, bits >> 12).bp(0xEF, static_cast<uint32_t>(0.5f * 8388638.0f))
                     .bp(0xF0, 0xFFFFFF).bp(0xF1, 2 << 21).bp(0xF2, 0).bytes);
}

TEST(J3DGD, FifoWriters) {
  const Mtx33 m33 = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  Expect pos;
  pos.xf(8, 12);
  for (int i = 1; i <= 12; ++i) pos.f32(static_cast<float>(i));
  EXPECT_EQ(gx_bytes([] { J3DFifoLoadPosMtxImm(kRows, 2); }), pos.padded());
  EXPECT_EQ(gx_bytes([] { J3DFifoLoadNrmMtxImm(kRows, 1); }),
            Expect().xf(0x403, 9).f32(1).f32(2).f32(3).f32(5).f32(6).f32(7).f32(9).f32(10).f32(11).padded());
  EXPECT_EQ(gx_bytes([&] { J3DFifoLoadNrmMtxImm3x3(m33, 2); }),
            Expect().xf(0x406, 9).f32(1).f32(2).f32(3).f32(4).f32(5).f32(6).f32(7).f32(8).f32(9).padded());
  EXPECT_EQ(gx_bytes([&] { J3DFifoLoadNrmMtxToTexMtx3x3(m33, 30); }),
            Expect().xf(120, 12).f32(1).f32(2).f32(3).u32(0).f32(4).f32(5).f32(6).u32(0).f32(7).f32(8).f32(9)
                .u32(0).padded());
  EXPECT_EQ(gx_bytes([] { J3DFifoLoadNrmMtxToTexMtx(kRows, 30); }),
            Expect().xf(120, 12).f32(1).f32(2).f32(3).u32(0).f32(5).f32(6).f32(7).u32(0).f32(9).f32(10).f32(11)
                .u32(0).padded());
}

TEST(J3DGD, TexCachedOddHalfOnlyWhenPresent) {
  EXPECT_EQ(gx_bytes([] { J3DFifoLoadTexCached(5, 0x8000, 0, 0x88000, 0); }),
            Expect().bp(0xAD, 0x400 | 3 << 15 | 3 << 18).bp(0xB1, 0x4400 | 3 << 15 | 3 << 18).padded());
  EXPECT_EQ(gx_bytes([] { J3DFifoLoadTexCached(0, 0, 2, 0x100000, 2); }),
            Expect().bp(0x8C, 5 << 15 | 5 << 18).padded());
  EXPECT_EQ(gx_bytes([] { J3DFifoLoadTexCached(0, 0, 2, 0x80000, 3); }),
            Expect().bp(0x8C, 5 << 15 | 5 << 18).padded());
}

// Overflow: the checked writers call the list's callback before writing.
GDLObj gSpare;
alignas(32) uint8_t gSpareBytes[64];
int gOverflows = 0;
void to_spare() {
  ++gOverflows;
  GDInitGDLObj(&gSpare, gSpareBytes, sizeof(gSpareBytes));
  __GDCurrentDL = &gSpare;
}

TEST(J3DGD, OverflowGoesToTheCallback) {
  gOverflows = 0;
  GDSetOverflowCallback(&to_spare);
  Bytes first = gd_bytes([] { J3DGDSetTevKColor(0, {1, 2, 3, 4}); }, 9);
  GDSetOverflowCallback(nullptr);
  EXPECT_EQ(gOverflows, 1);
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(Bytes(gSpareBytes, gSpare.writePtr), Expect().bp(0xE0, 1 | 4 << 12 | 1 << 23)
                                                        .bp(0xE1, 3 | 2 << 12 | 1 << 23).bytes);
}

TEST(J3DGDDeathTest, OverflowWithoutCallbackIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  GDSetOverflowCallback(nullptr);
  EXPECT_DEATH(gd_bytes([] { J3DGDSetGenMode(1, 1, 1, 0, 0); }, 9), "GDWrite: display list overflowed");
}

}  // namespace
}  // namespace j3d_gd_tests
