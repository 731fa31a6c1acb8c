#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DShape.h"
#include "J3DGraphBase/J3DShapeDraw.h"
#include "J3DGraphBase/J3DShapeMtx.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DVertex.h"
#include "J3DGraphBase/tests/j3d_test_support.hpp"
#include "gx/dl.hpp"

namespace j3d_shape_tests {
namespace {

using j3d_test::Bytes;
using j3d_test::Expect;
using j3d_test::gx_bytes;

size_t count_of(const Bytes& haystack, const Bytes& needle) {
  size_t count = 0;
  for (auto it = haystack.begin(); (it = std::search(it, haystack.end(), needle.begin(), needle.end())) != haystack.end();
       ++it) {
    ++count;
  }
  return count;
}

Bytes array_base(uint32_t attr, const void* address, uint32_t size) {
  Expect e;
  const uint64_t value = reinterpret_cast<uintptr_t>(address);
  e.u8(0x50).u16((attr - 9) | 0x10).u32(static_cast<uint32_t>(value >> 32)).u32(static_cast<uint32_t>(value));
  e.u32(size).u8(1);
  return e.bytes;
}

const Bytes kVcdMarker = {0x08, 0x77, 0x12, 0x34, 0x56, 0x78};

// One shape with one matrix group over a small vertex data, drawn through a shape packet.
class J3DShapeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = j3dSys;
    J3DShape::sOldVcdVatCmd = nullptr;
    J3DShape::sEnvelopeFlag = false;
    J3DShapeMtx::sLODFlag = false;
    std::memset(m_vcd, 0, sizeof(m_vcd));
    std::memcpy(m_vcd, kVcdMarker.data(), kVcdMarker.size());
    m_data.mVtxPosArray = m_pos;
    m_data.mVtxNrmArray = m_nrm;
    m_data.mVtxColorArray[0] = m_col;
    m_data.mVtxNum = 4;
    m_data.mNrmNum = 2;
    m_data.mColNum = 3;
    j3dSys.mVtxPos = m_pos;
    j3dSys.mVtxNrm = m_nrm;
    j3dSys.mVtxCol = m_col;
    C_MTXIdentity(m_base);
    m_base[0][3] = 2.0f;
    m_packet.setBaseMtxPtr(m_base);
    j3dSys.mShapePacket = &m_packet;
    m_drawArr[0] = m_drawMtx;
    m_nrmArr[0] = m_nrmMtx;
    m_shape.setVcdVatCmd(m_vcd);
    m_shape.setVertexDataPointer(&m_data);
    m_shape.setDrawMtx(m_drawArr);
    m_shape.setNrmMtx(m_nrmArr);
    m_shape.mMtxGroupNum = 1;
    m_shape.mShapeMtx = &m_mtxPtr;
    m_shape.mShapeDraw = &m_drawPtr;
  }
  void TearDown() override {
    j3dSys = m_saved;
    J3DShape::sOldVcdVatCmd = nullptr;
    J3DShape::sEnvelopeFlag = false;
    J3DShapeMtx::sCurrentPipeline = 0;
  }

  alignas(32) uint8_t m_vcd[kJ3DVcdVatCmdSize];
  float m_pos[12] = {};
  float m_nrm[6] = {};
  uint8_t m_col[12] = {};
  J3DVertexData m_data;
  Mtx m_base;
  Mtx m_drawMtx[10] = {};
  Mtx33 m_nrmMtx[10] = {};
  Mtx* m_drawArr[1];
  Mtx33* m_nrmArr[1];
  J3DShapePacket m_packet;
  J3DShapeMtx m_mtx{5};
  J3DShapeMtx* m_mtxPtr = &m_mtx;
  const uint8_t m_list[9] = {0x90, 0x00, 0x03, 0x03, 0x00, 0x06, 0x01, 0x09, 0x02};
  J3DShapeDraw m_draw{m_list, sizeof(m_list)};
  J3DShapeDraw* m_drawPtr = &m_draw;
  J3DShape m_shape;

 private:
  J3DSys m_saved;
};

TEST_F(J3DShapeTest, DefaultsOfANewShape) {
  J3DShape shape;
  EXPECT_EQ(shape.mIndex, 0xFFFF);
  EXPECT_EQ(shape.mCurrentViewNo, &j3dDefaultViewNo);
  const uint8_t a[4] = {0x3C, 0xF3, 0xCF, 0x00};
  const uint8_t b[4] = {0x00, 0xF3, 0xCF, 0x3C};
  EXPECT_EQ(std::memcmp(shape.mCurrentMtx.mMtxIdxRegA, a, 4), 0);
  EXPECT_EQ(std::memcmp(shape.mCurrentMtx.mMtxIdxRegB, b, 4), 0);
}

TEST_F(J3DShapeTest, CurrentMatrixLoadsCpAndXf) {
  const Bytes got = gx_bytes([&] { m_shape.loadCurrentMtx(); });
  Expect want;
  want.cp(0x30, 0x3CF3CF00).cp(0x40, 0x00F3CF3C).xf(0x1018, 2).u32(0x3CF3CF00).u32(0x00F3CF3C);
  EXPECT_EQ(got, want.padded());
}

TEST_F(J3DShapeTest, DrawSendsCommandListMatricesAndDisplayList) {
  const Bytes got = gx_bytes([&] { m_shape.draw(); });
  EXPECT_EQ(count_of(got, kVcdMarker), 1u);
  Expect loads;
  loads.u8(0x20).u16(5).u16(0xB000).u8(0x28).u16(5).u16(0x8400);
  EXPECT_EQ(count_of(got, loads.bytes), 1u);
  Expect call;
  call.u8(0x50).u16(0x0042).u32(32).u8(0x90).u16(3);
  EXPECT_EQ(count_of(got, call.bytes), 1u);
  // The vertex arrays are the data's own: no array-base commands for them.
  EXPECT_EQ(count_of(got, array_base(GX_VA_POS, m_pos, 48)), 0u);
  EXPECT_EQ(j3dSys.mModelDrawMtx, m_drawMtx);
  EXPECT_EQ(j3dSys.mModelNrmMtx, m_nrmMtx);
}

TEST_F(J3DShapeTest, SharedCommandListIsSentOnceByDrawFastAndAlwaysByDraw) {
  J3DShape second = m_shape;
  const Bytes fast = gx_bytes([&] {
    m_shape.drawFast();
    second.drawFast();
  });
  EXPECT_EQ(count_of(fast, kVcdMarker), 1u);
  const Bytes full = gx_bytes([&] {
    m_shape.draw();
    second.draw();
  });
  EXPECT_EQ(count_of(full, kVcdMarker), 2u);
}

TEST_F(J3DShapeTest, ShapeWithoutMatrixIndexAfterOneWithItReloadsTheDefault) {
  J3DShape indexed = m_shape;
  indexed.mHasPNMTXIdx = true;
  Expect cp;
  cp.cp(0x30, 0x3CF3CF00);
  const Bytes got = gx_bytes([&] {
    indexed.drawFast();
    m_shape.drawFast();
  });
  EXPECT_EQ(count_of(got, cp.bytes), 1u);
  const Bytes again = gx_bytes([&] { m_shape.drawFast(); });
  EXPECT_EQ(count_of(again, cp.bytes), 0u);
}

TEST_F(J3DShapeTest, ArrayBasesOnlyForArraysThatDifferFromTheData) {
  float deformed[12] = {};
  uint8_t colours[12] = {};
  j3dSys.mVtxPos = deformed;
  j3dSys.mVtxCol = colours;
  const Bytes got = gx_bytes([&] { m_shape.loadVtxArray(); });
  Bytes want = array_base(GX_VA_POS, deformed, 48);
  const Bytes col = array_base(GX_VA_CLR0, colours, 12);
  want.insert(want.end(), col.begin(), col.end());
  EXPECT_EQ(got, Expect{want}.padded());
  // With an NBT attribute the normal array is never replaced.
  j3dSys.mVtxNrm = deformed;
  m_shape.mHasNBT = true;
  EXPECT_EQ(count_of(gx_bytes([&] { m_shape.loadVtxArray(); }), array_base(GX_VA_NRM, deformed, 24)), 0u);
  m_shape.mHasNBT = false;
  EXPECT_EQ(count_of(gx_bytes([&] { m_shape.loadVtxArray(); }), array_base(GX_VA_NRM, deformed, 24)), 1u);
}

TEST_F(J3DShapeTest, ViewOnlyShapeLoadsTheBaseMatrixAndNoGroupMatrices) {
  m_shape.onFlag(J3DShpFlag_NoMtx);
  const Bytes got = gx_bytes([&] { m_shape.drawFast(); });
  Expect pos;
  pos.xf(0, 12).f32(1).f32(0).f32(0).f32(2);
  EXPECT_EQ(count_of(got, pos.bytes), 1u);
  Expect index;
  index.u8(0x20).u16(5);
  EXPECT_EQ(count_of(got, index.bytes), 0u);
  Expect call;
  call.u8(0x50).u16(0x0042);
  EXPECT_EQ(count_of(got, call.bytes), 1u);
}

TEST_F(J3DShapeTest, SimpleDrawsDrawListsWithoutMatrices) {
  const Bytes got = gx_bytes([&] { m_shape.simpleDraw(); });
  EXPECT_EQ(count_of(got, kVcdMarker), 1u);
  Expect index;
  index.u8(0x20).u16(5);
  EXPECT_EQ(count_of(got, index.bytes), 0u);
  const Bytes cached = gx_bytes([&] { m_shape.simpleDrawCache(); });
  EXPECT_EQ(count_of(cached, kVcdMarker), 0u);
  Expect call;
  call.u8(0x50).u16(0x0042);
  EXPECT_EQ(count_of(cached, call.bytes), 1u);
}

TEST_F(J3DShapeTest, MakeVcdVatCmdWritesDescriptorsArraysAndFormats) {
  GXVtxDescList desc[] = {{GX_VA_PNMTXIDX, GX_DIRECT}, {GX_VA_POS, GX_INDEX16}, {GX_VA_NULL, GX_NONE}};
  GXVtxAttrFmtList fmt[] = {{GX_VA_POS, GX_POS_XYZ, GX_S16, 7}, {GX_VA_NULL, GX_POS_XYZ, GX_F32, 0}};
  m_data.mVtxAttrFmtList = fmt;
  m_data.mElementSize[0] = 6;
  m_data.mElementCount[0] = 4;
  m_shape.setVtxDesc(desc);
  m_shape.makeVcdVatCmd();
  EXPECT_TRUE(m_shape.hasPNMTXIdx());
  EXPECT_FALSE(m_shape.hasNBT());
  EXPECT_EQ(m_data.mVtxPosFrac, 7);
  EXPECT_EQ(m_data.mVtxPosType, static_cast<uint32_t>(GX_S16));
  const Bytes buffer(m_vcd, m_vcd + sizeof(m_vcd));
  Expect head;
  head.cp(0x50, 0x601).cp(0x60, 0).xf(0x1008, 1).u32(0);
  Bytes prefix(buffer.begin(), buffer.begin() + static_cast<long>(head.bytes.size()));
  EXPECT_EQ(prefix, head.bytes);
  Bytes pos = array_base(GX_VA_POS, m_pos, 24);
  const Bytes stride = Expect{}.cp(0xB0, 6).bytes;
  pos.insert(pos.end(), stride.begin(), stride.end());
  EXPECT_EQ(count_of(buffer, pos), 1u);
  // An absent array goes out with address and size 0.
  EXPECT_EQ(count_of(buffer, array_base(GX_VA_TEX7, nullptr, 0)), 1u);
  // The attribute formats of format 0 follow.
  EXPECT_EQ(count_of(buffer, Bytes{0x08, 0x70}), 1u);
}

TEST_F(J3DShapeTest, SameCommandListsCompareByBytes) {
  alignas(32) uint8_t other[kJ3DVcdVatCmdSize];
  std::memcpy(other, m_vcd, sizeof(other));
  J3DShape copy = m_shape;
  copy.setVcdVatCmd(other);
  EXPECT_TRUE(m_shape.isSameVcdVatCmd(&copy));
  other[100] = 1;
  EXPECT_FALSE(m_shape.isSameVcdVatCmd(&copy));
}

TEST_F(J3DShapeTest, TexMatrixIndexIsInsertedIntoDescriptorsAndEveryVertex) {
  GXVtxDescList desc[] = {{GX_VA_PNMTXIDX, GX_DIRECT}, {GX_VA_POS, GX_INDEX8}, {GX_VA_NULL, GX_NONE}};
  m_shape.setVtxDesc(desc);
  m_shape.addTexMtxIndexInDL(GX_VA_TEX0MTXIDX, 1);
  EXPECT_EQ(m_draw.getDisplayList()[3], 0x03);  // no matrix index: nothing changes
  m_shape.mHasPNMTXIdx = true;
  m_shape.addTexMtxIndexInVcd(GX_VA_TEX0MTXIDX);
  ASSERT_EQ(m_shape.getVtxDesc()[1].attr, GX_VA_TEX0MTXIDX);
  EXPECT_EQ(m_shape.getVtxDesc()[2].attr, GX_VA_POS);
  EXPECT_EQ(m_shape.getVtxDesc()[3].attr, GX_VA_NULL);
  m_shape.addTexMtxIndexInDL(GX_VA_TEX0MTXIDX, 1);
  const Bytes want = Expect{{0x90, 0x00, 0x03, 0x03, 0x04, 0x00, 0x06, 0x07, 0x01, 0x09, 0x0A, 0x02}}.padded();
  ASSERT_EQ(m_draw.getDisplayListSize(), 64u);
  const Bytes got(m_draw.getDisplayList(), m_draw.getDisplayList() + 32);
  EXPECT_EQ(got, want);
  EXPECT_EQ(m_draw.countVertex(3), 3u);
}

TEST(J3DShapeDraw, CountVertexWalksPrimitivesAndStopsAtTheEnd) {
  const uint8_t lists[][12] = {
      {0x98, 0x00, 0x02, 1, 2, 3, 4, 0xA0, 0x00, 0x01, 5, 6},  // strip then fan
      {0x00, 0x98, 0x00, 0x02, 1, 2, 3, 4},                    // does not start with a primitive
      {0x98, 0x00, 0x40, 1, 2},                                 // a count running past the list
  };
  EXPECT_EQ(J3DShapeDraw(lists[0], 12).countVertex(2), 3u);
  EXPECT_EQ(J3DShapeDraw(lists[1], 8).countVertex(2), 0u);
  EXPECT_EQ(J3DShapeDraw(lists[2], 5).countVertex(2), 64u);
}

TEST(J3DShapeDraw, DescriptorsLetTheOptimiserRepackTheList) {
  const GXVtxDescList desc[] = {{GX_VA_POS, GX_INDEX8}, {GX_VA_NULL, GX_NONE}};
  // Two strips of three vertices become one draw: the stored list is the optimiser's.
  const uint8_t strips[] = {0x98, 0x00, 0x03, 1, 2, 3, 0x98, 0x00, 0x03, 4, 5, 6};
  const auto optimized = dadaza::gx::dl::optimize(strips, sizeof(strips), desc, nullptr);
  ASSERT_TRUE(optimized.has_value());
  const J3DShapeDraw packed(strips, sizeof(strips), desc);
  EXPECT_EQ(packed.getDisplayListSize(), (optimized->size() + 31) / 32 * 32);
  EXPECT_EQ(Bytes(packed.getDisplayList(), packed.getDisplayList() + optimized->size()), *optimized);
  EXPECT_NE(Bytes(packed.getDisplayList(), packed.getDisplayList() + sizeof(strips)),
            Bytes(strips, strips + sizeof(strips)));
  // A list the optimiser can not read is kept as it is.
  const uint8_t unreadable[] = {0x98, 0x00, 0x40, 1, 2};
  const J3DShapeDraw kept(unreadable, sizeof(unreadable), desc);
  EXPECT_EQ(Bytes(kept.getDisplayList(), kept.getDisplayList() + 5), Bytes(unreadable, unreadable + 5));
  EXPECT_EQ(kept.getDisplayListSize(), 32u);
}

TEST(J3DShapeDraw, ListIsCopiedPaddedToThirtyTwo) {
  const uint8_t list[5] = {0x98, 0x00, 0x01, 7, 8};
  J3DShapeDraw draw(list, sizeof(list));
  EXPECT_EQ(draw.getDisplayListSize(), 32u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(draw.getDisplayList()) % 32, 0u);
  EXPECT_EQ(draw.getDisplayList()[4], 8);
  EXPECT_EQ(draw.getDisplayList()[5], 0);
}

}  // namespace
}  // namespace j3d_shape_tests
