#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "J3DGraphBase/J3DShape.h"
#include "d/d_com_inf_game.h"
#include "f_op/f_op_view.h"
#include "gx_list_scan.hpp"
#include "m_Do/m_Do_ext.h"
#include "testing/heap_arena.hpp"

namespace ext_line_tests {
namespace {

// Bytes of one indexed strip vertex: 16-bit position and normal indices, and a texture index when textured.
size_t strip_vertex(bool textured) { return textured ? 6 : 4; }

class LineStrips : public ::testing::Test {
 protected:
  void SetUp() override {
    gx_list_scan::init_gx();
    testing_support::root_heap();
    testing_support::reset_heaps();
    mView.mEye = cXyz(0.0f, 0.0f, 100.0f);
    g_dComIfG_gameInfo.drawlist.mView = &mView;
  }
  void TearDown() override { g_dComIfG_gameInfo.drawlist.mView = nullptr; }

  // Four points along +X; seen from +Z, the strip's sideways direction is +Y.
  static void straight(mDoExt_3Dline_c* line, int points = 4) {
    for (int i = 0; i < points; ++i) line->mpSegments[i] = cXyz(10.0f * i, 0.0f, 0.0f);
  }

  view_class mView{};
  GXColor mRed = {255, 0, 0, 255};
};

void expect_near(const cXyz& a, const cXyz& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(LineStrips, CommonWidthPutsEveryVertexOnTheCameraFacingSide) {
  mDoExt_3DlineMat0_c set;
  ASSERT_EQ(set.init(1, 4, 0), 1);
  straight(set.getLine(0));
  set.update(4, 8.0f, mRed, 0, nullptr);
  EXPECT_EQ(set.mNumSegments, 4);
  EXPECT_EQ(set.mUpdateKind, 1);
  const cXyz* v = set.getLine(0)->mpPosArr[0];
  for (int i = 0; i < 4; ++i) {
    expect_near(v[2 * i], cXyz(10.0f * i, 8.0f, 0.0f));
    expect_near(v[2 * i + 1], cXyz(10.0f * i, -8.0f, 0.0f));
  }
  const mDoExt_3Dline_field_0x10_c* n = set.getLine(0)->mpNrmArr[0];
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(n[2 * i].y, 64) << i;
    EXPECT_EQ(n[2 * i + 1].y, -64) << i;
    EXPECT_EQ(n[2 * i].x, 0);
  }
}

TEST_F(LineStrips, TaperNarrowsTheLastPointsToAPoint) {
  mDoExt_3DlineMat0_c set;
  ASSERT_EQ(set.init(1, 4, 0), 1);
  straight(set.getLine(0));
  set.update(4, 8.0f, mRed, 4, nullptr);
  const cXyz* v = set.getLine(0)->mpPosArr[0];
  expect_near(v[0], cXyz(0.0f, 8.0f, 0.0f));
  // Point 1 drops to 6, point 2 to 4; each interior vertex averages the segment ends around it.
  expect_near(v[2], cXyz(10.0f, 7.0f, 0.0f));
  expect_near(v[4], cXyz(20.0f, 5.0f, 0.0f));
  expect_near(v[6], cXyz(30.0f, 0.0f, 0.0f));
  expect_near(v[7], cXyz(30.0f, 0.0f, 0.0f));
}

TEST_F(LineStrips, PointCountsOutsideTheAllocationUseTheMaximum) {
  mDoExt_3DlineMat0_c set;
  ASSERT_EQ(set.init(2, 4, 1), 1);
  for (int l = 0; l < 2; ++l) {
    straight(set.getLine(l));
    for (int i = 0; i < 4; ++i) set.getLine(l)->mpSize[i] = 2.0f + i;
  }
  for (int asked : {-1, 5, 1000}) {
    set.update(asked, mRed, nullptr);
    EXPECT_EQ(set.mNumSegments, 4) << asked;
  }
  EXPECT_EQ(set.mUpdateKind, 2);
  set.update(3, mRed, nullptr);
  EXPECT_EQ(set.mNumSegments, 3);
  // Per-point widths: point 0 is 2 wide, the last of three points keeps point 1's offset of 3.
  const cXyz* v = set.getLine(1)->mpPosArr[0];
  expect_near(v[0], cXyz(0.0f, 2.0f, 0.0f));
  expect_near(v[4], cXyz(20.0f, 3.0f, 0.0f));
  mDoExt_3DlineMat0_c tooShort;
  EXPECT_EQ(tooShort.init(1, 1, 0), 0);
}

TEST_F(LineStrips, SuccessiveDrawsReadTheOtherBuffer) {
  mDoExt_3DlineMat0_c set;
  ASSERT_EQ(set.init(1, 4, 0), 1);
  mDoExt_3Dline_c* line = set.getLine(0);
  straight(line);
  set.update(4, 8.0f, mRed, 0, nullptr);
  const gx_list_scan::Scan first =
      gx_list_scan::record([&] { set.draw(); }, [](uint8_t) { return strip_vertex(false); });
  EXPECT_EQ(set.mIsDrawn, 1);
  ASSERT_TRUE(first.complete);
  EXPECT_EQ(first.arrays.at(0x10), reinterpret_cast<uintptr_t>(line->mpPosArr[0]));
  EXPECT_EQ(first.arrays.at(0x11), reinterpret_cast<uintptr_t>(line->mpNrmArr[0]));
  ASSERT_EQ(first.draws.size(), 1u);
  EXPECT_EQ(first.draws[0].primitive, GX_TRIANGLESTRIP);
  EXPECT_EQ(first.draws[0].count, 8);
  for (int j = 0; j < 8; ++j) {
    EXPECT_EQ(first.draws[0].u16(4 * j), j);
    EXPECT_EQ(first.draws[0].u16(4 * j + 2), j);
  }

  // The next update writes the buffer that is not being shown.
  for (int i = 0; i < 4; ++i) line->mpSegments[i].x += 5.0f;
  set.update(4, 8.0f, mRed, 0, nullptr);
  expect_near(line->mpPosArr[0][0], cXyz(0.0f, 8.0f, 0.0f));
  expect_near(line->mpPosArr[1][0], cXyz(5.0f, 8.0f, 0.0f));
  const gx_list_scan::Scan second =
      gx_list_scan::record([&] { set.draw(); }, [](uint8_t) { return strip_vertex(false); });
  EXPECT_EQ(second.arrays.at(0x10), reinterpret_cast<uintptr_t>(line->mpPosArr[1]));
  EXPECT_EQ(set.mIsDrawn, 0);
  // Register 2 holds the colour.
  EXPECT_EQ(second.bp.at(0xE6) & 0x7FF, 255u);
}

// A 4 x 4 I8 texture: header and image.
struct TestTexture {
  alignas(32) std::array<u8, 48> bytes{};
  TestTexture() {
    bytes[0] = GX_TF_I8;
    bytes[3] = 4;
    bytes[5] = 4;
    bytes[31] = 32;  // image at 32
    bytes[20] = bytes[21] = 1;
  }
  ResTIMG* header() { return reinterpret_cast<ResTIMG*>(bytes.data()); }
};

TEST_F(LineStrips, TextureCoordinatesRunOnAcrossTheLinesOfASet) {
  TestTexture texture;
  mDoExt_3DlineMat1_c set;
  ASSERT_EQ(set.init(2, 3, texture.header(), 0), 1);
  EXPECT_EQ(GXGetTexObjWidth(&set.mTexObj), 4u);
  for (int l = 0; l < 2; ++l) {
    straight(set.getLine(l), 3);
    EXPECT_EQ(set.getLine(l)->mpTexArr[0][0].x, 0.0f);
    EXPECT_EQ(set.getLine(l)->mpTexArr[1][5].x, 1.0f);
  }
  set.update(3, 4.0f, mRed, 0, nullptr);  // below 8: 0.1 per unit of length
  const cXy* first = set.getLine(0)->mpTexArr[0];
  const cXy* second = set.getLine(1)->mpTexArr[0];
  EXPECT_FLOAT_EQ(first[0].y, 0.0f);
  EXPECT_FLOAT_EQ(first[2].y, 1.0f);
  EXPECT_FLOAT_EQ(first[4].y, 2.0f);
  EXPECT_FLOAT_EQ(second[0].y, 2.0f) << "the second line continues from the first";
  EXPECT_FLOAT_EQ(second[5].y, 4.0f);

  set.update(3, 16.0f, mRed, 0, nullptr);  // 0.02 * 8 / 16 per unit
  EXPECT_FLOAT_EQ(set.getLine(0)->mpTexArr[0][4].y, 0.2f);

  const gx_list_scan::Scan scan = gx_list_scan::record([&] { set.draw(); }, [](uint8_t) { return strip_vertex(true); });
  ASSERT_TRUE(scan.complete);
  EXPECT_EQ(scan.arrays.at(0x14), reinterpret_cast<uintptr_t>(set.getLine(1)->mpTexArr[0]));
  ASSERT_EQ(scan.draws.size(), 2u);
  EXPECT_EQ(scan.draws[1].count, 6);
}

TEST_F(LineStrips, SortPacketDrawsItsChainWithOneMaterial) {
  mDoExt_3DlineMat0_c a;
  mDoExt_3DlineMat0_c b;
  ASSERT_EQ(a.init(1, 2, 0), 1);
  ASSERT_EQ(b.init(1, 2, 0), 1);
  straight(a.getLine(0), 2);
  straight(b.getLine(0), 2);
  a.update(2, 1.0f, mRed, 0, nullptr);
  b.update(2, 1.0f, mRed, 0, nullptr);
  mDoExt_3DlineMatSortPacket packet;
  packet.setMat(&a);
  packet.setMat(&b);
  EXPECT_EQ(packet.mp3DlineMat, &b);
  EXPECT_EQ(b.mpNextLine, &a);
  J3DShape::sOldVcdVatCmd = reinterpret_cast<const u8*>(&packet);
  const gx_list_scan::Scan scan = gx_list_scan::record([&] { packet.draw(); }, [](uint8_t) { return strip_vertex(false); });
  ASSERT_TRUE(scan.complete);
  EXPECT_EQ(scan.outsideLists, 1u) << "the material list is played once";
  EXPECT_EQ(scan.bp.at(0xC0), 0x28f6afu);
  EXPECT_EQ(scan.bp.at(0x40), 0x17u);
  EXPECT_EQ(scan.draws.size(), 2u);
  EXPECT_EQ(J3DShape::sOldVcdVatCmd, nullptr);
  EXPECT_EQ(a.mIsDrawn, 1);
  EXPECT_EQ(b.mIsDrawn, 1);
  packet.reset();
  EXPECT_EQ(packet.mp3DlineMat, nullptr);
}

}  // namespace
}  // namespace ext_line_tests
