#include <gtest/gtest.h>

#include <cstdint>

#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DShapeMtx.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/tests/j3d_test_support.hpp"

namespace j3d_shape_mtx_tests {
namespace {

using j3d_test::Expect;
using j3d_test::gx_bytes;

class ShapeMtxLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = j3dSys;
    C_MTXTrans(m_view, 1.0f, 2.0f, 3.0f);
    m_packet.setBaseMtxPtr(m_view);
    j3dSys.mShapePacket = &m_packet;
  }
  void TearDown() override {
    j3dSys = m_saved;
    J3DShapeMtx::sCurrentPipeline = 0;
  }

  Expect& index_pos(Expect& e, uint32_t slot, uint32_t m) { return e.u8(0x20).u16(m).u16(0xB000 | slot * 12); }
  Expect& index_nrm(Expect& e, uint32_t slot, uint32_t m) {
    return e.u8(0x28).u16(m).u16(0x8000 | (0x400 + slot * 9));
  }
  Expect& view_pos(Expect& e, uint32_t slot) {
    e.xf(slot * 12, 12);
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) {
        e.f32(m_view[r][c]);
      }
    }
    return e;
  }
  Expect& view_nrm(Expect& e, uint32_t slot) {
    e.xf(0x400 + slot * 9, 9);
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        e.f32(m_view[r][c]);
      }
    }
    return e;
  }

  Mtx m_view;
  J3DShapePacket m_packet;

 private:
  J3DSys m_saved;
};

TEST_F(ShapeMtxLoad, SingleKindByPipeline) {
  J3DShapeMtx mtx(7);
  EXPECT_EQ(mtx.getUseMtxIndex(0), 7);
  EXPECT_EQ(mtx.getUseMtxIndex(5), 7);
  for (uint32_t pipeline = 0; pipeline < 4; ++pipeline) {
    Expect want;
    if (pipeline & 1) {
      view_pos(want, 0);
    } else {
      index_pos(want, 0, 7);
    }
    if (pipeline & 2) {
      view_nrm(want, 0);
    } else {
      index_nrm(want, 0, 7);
    }
    J3DShapeMtx::sCurrentPipeline = pipeline;
    EXPECT_EQ(gx_bytes([&] { mtx.load(); }), want.padded()) << "pipeline " << pipeline;
  }
}

TEST_F(ShapeMtxLoad, MultiKindSkipsUnusedSlots) {
  // Big-endian entries 3, unused, 9.
  const uint16_t table[3] = {0x0300, 0xFFFF, 0x0900};
  J3DShapeMtxMulti mtx(0, 3, table);
  EXPECT_EQ(mtx.getUseMtxNum(), 3);
  EXPECT_EQ(mtx.getUseMtxIndex(2), 9);
  Expect gpu;
  index_pos(gpu, 0, 3);
  index_nrm(gpu, 0, 3);
  index_pos(gpu, 2, 9);
  index_nrm(gpu, 2, 9);
  EXPECT_EQ(gx_bytes([&] { mtx.load(); }), gpu.padded());
  J3DShapeMtx::sCurrentPipeline = 3;
  Expect cpu;
  view_pos(cpu, 0);
  view_nrm(cpu, 0);
  view_pos(cpu, 2);
  view_nrm(cpu, 2);
  EXPECT_EQ(gx_bytes([&] { mtx.load(); }), cpu.padded());
}

TEST_F(ShapeMtxLoad, LoadCacheResetsToEmpty) {
  J3DShapeMtx::sMtxLoadCache[4] = 12;
  J3DShapeMtx::resetMtxLoadCache();
  for (uint16_t entry : J3DShapeMtx::sMtxLoadCache) {
    EXPECT_EQ(entry, 0xFFFF);
  }
}

}  // namespace
}  // namespace j3d_shape_mtx_tests
