#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gx/fifo.hpp"
#include "gx/tests/gx_test_support.hpp"
#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"

namespace gx_draw_tests {
namespace {

namespace fifo = dadaza::gx::fifo;

struct Prim {
  uint8_t opcode;
  uint16_t count;
  std::vector<uint8_t> vertices;
};

uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

float bef(const uint8_t* p) { return std::bit_cast<float>(be32(p)); }

class GxDraw : public gx_test::GxTest {
 protected:
  void SetUp() override {
    GxTest::SetUp();
    fifo::init();
    sGXData = {};
    // A caller layout with indexed positions, a direct colour and an s16 texture coordinate in format 3.
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_POS, GX_POS_XY, GX_S16, 7);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_TEX0, GX_TEX_S, GX_U16, 3);
    fifo::clear_buffer();
    m_saved = sGXData;
  }
  void TearDown() override {
    fifo::end_frame();
    fifo::shutdown();
    GxTest::TearDown();
  }

  // The draws written so far, each `stride` bytes per vertex; register loads are stepped over.
  static std::vector<Prim> prims(uint32_t stride) {
    std::vector<Prim> out;
    const uint8_t* p = fifo::get_buffer_data();
    const uint8_t* end = p + fifo::get_buffer_size();
    while (p < end) {
      const uint8_t op = *p;
      if (op == 0x08) {
        p += 6;
      } else if (op == 0x10) {
        p += 9 + 4 * (static_cast<uint32_t>(p[1]) << 8 | p[2]);
      } else if (op == 0x61) {
        p += 5;
      } else if (op >= 0x80 && op < 0xC0) {
        const uint16_t count = static_cast<uint16_t>(p[1] << 8 | p[2]);
        const uint8_t* v = p + 3;
        EXPECT_LE(v + count * stride, end);
        out.push_back({op, count, std::vector<uint8_t>(v, v + count * stride)});
        p = v + count * stride;
      } else {
        ADD_FAILURE() << "unexpected opcode " << int(op);
        break;
      }
    }
    return out;
  }

  // The caller's layout is back, and will be sent again before its next primitive.
  void expect_restored() const {
    EXPECT_EQ(sGXData.vtxDescLo, m_saved.vtxDescLo);
    EXPECT_EQ(sGXData.vtxDescHi, m_saved.vtxDescHi);
    EXPECT_EQ(sGXData.hasNormals, m_saved.hasNormals);
    EXPECT_EQ(sGXData.hasBinormals, m_saved.hasBinormals);
    EXPECT_EQ(sGXData.vtxAttrFmtA[3], m_saved.vtxAttrFmtA[3]);
    EXPECT_EQ(sGXData.vtxAttrFmtB[3], m_saved.vtxAttrFmtB[3]);
    EXPECT_EQ(sGXData.vtxAttrFmtC[3], m_saved.vtxAttrFmtC[3]);
    EXPECT_NE(sGXData.dirtyFlags & kGXDirtyVCD, 0u);
    EXPECT_NE(sGXData.dirtyFlags & kGXDirtyVAT, 0u);
  }

  __GXData_struct m_saved{};
};

TEST_F(GxDraw, CylinderWritesAStripAndTwoCapFans) {
  GXDrawCylinder(4);
  const auto ps = prims(24);
  ASSERT_EQ(ps.size(), 3u);
  EXPECT_EQ(ps[0].opcode, 0x9B);
  EXPECT_EQ(ps[0].count, 10);
  EXPECT_EQ(ps[1].opcode, 0xA3);
  EXPECT_EQ(ps[1].count, 6);
  EXPECT_EQ(ps[2].opcode, 0xA3);
  EXPECT_EQ(ps[2].count, 6);
  // The fifth angle is 2 pi: strip vertex 8 sits there at z = -1.
  const uint8_t* v8 = ps[0].vertices.data() + 8 * 24;
  EXPECT_EQ(bef(v8), std::cos(6.2831855f));
  EXPECT_EQ(bef(v8 + 4), std::sin(6.2831855f));
  EXPECT_EQ(bef(v8 + 8), -1.0f);
  // The top cap's centre, facing +z.
  EXPECT_EQ(bef(ps[1].vertices.data() + 8), 1.0f);
  EXPECT_EQ(bef(ps[1].vertices.data() + 20), 1.0f);
  expect_restored();
}

TEST_F(GxDraw, CubeVertexSizesFollowTheCallersNbtAndTexture) {
  GXDrawCube();
  auto ps = prims(24);
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_EQ(ps[0].opcode, 0x83);
  EXPECT_EQ(ps[0].count, 24);
  const float c = 0.57735026f;
  EXPECT_EQ(bef(ps[0].vertices.data()), -c);
  EXPECT_EQ(bef(ps[0].vertices.data() + 4), c);
  EXPECT_EQ(bef(ps[0].vertices.data() + 8), -c);
  EXPECT_EQ(bef(ps[0].vertices.data() + 12), -1.0f);
  expect_restored();

  fifo::clear_buffer();
  GXSetVtxDesc(GX_VA_NBT, GX_INDEX8);
  GXSetVtxDesc(GX_VA_TEX0, GX_INDEX8);
  m_saved = sGXData;
  GXDrawCube();
  ps = prims(50);
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_EQ(ps[0].count, 24);
  ASSERT_EQ(ps[0].vertices.size(), 24u * 50u);
  // Corner 1 of face 1: u = (0, 0, -1), v = (0, 1, 0), texture (1, 1); corner 3 has texture (0, 0).
  const uint8_t* v0 = ps[0].vertices.data();
  EXPECT_EQ(bef(v0 + 32), -1.0f);
  EXPECT_EQ(bef(v0 + 40), 1.0f);
  EXPECT_EQ(v0[48], 1);
  EXPECT_EQ(v0[49], 1);
  EXPECT_EQ(ps[0].vertices[2 * 50 + 48], 0);
  EXPECT_EQ(ps[0].vertices[2 * 50 + 49], 0);
  expect_restored();
}

TEST_F(GxDraw, SolidsAndSubdividedSphereDrawSeparatePrimitives) {
  struct Case {
    void (*draw)();
    uint8_t opcode;
    uint16_t count;
    size_t prims;
  };
  const Case cases[] = {
      {[] { GXDrawOctahedron(); }, 0x93, 3, 8},
      {[] { GXDrawIcosahedron(); }, 0x93, 3, 20},
      {[] { GXDrawSphere1(1); }, 0x93, 3, 80},
      {[] { GXDrawDodeca(); }, 0xA3, 5, 12},
  };
  for (const auto& c : cases) {
    fifo::clear_buffer();
    c.draw();
    const auto ps = prims(24);
    ASSERT_EQ(ps.size(), c.prims);
    for (const auto& p : ps) {
      EXPECT_EQ(p.opcode, c.opcode);
      EXPECT_EQ(p.count, c.count);
    }
    expect_restored();
  }
  // The octahedron starts from its last face (1, 3, 5), each vertex its own normal.
  fifo::clear_buffer();
  GXDrawOctahedron();
  const auto ps = prims(24);
  EXPECT_EQ(bef(ps[0].vertices.data()), -1.0f);
  EXPECT_EQ(bef(ps[0].vertices.data() + 12), -1.0f);
  EXPECT_EQ(bef(ps[0].vertices.data() + 24 + 4), -1.0f);
}

TEST_F(GxDraw, TorusAndSphereCarryTextureCoordinatesWhenTheCallerDoes) {
  GXDrawTorus(0.25f, 3, 4);
  auto ps = prims(24);
  ASSERT_EQ(ps.size(), 3u);
  EXPECT_EQ(ps[0].count, 10);
  expect_restored();

  fifo::clear_buffer();
  GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
  m_saved = sGXData;
  GXDrawTorus(0.25f, 3, 4);
  ps = prims(32);
  ASSERT_EQ(ps.size(), 3u);
  // Last ring's first vertex: texture s = 3 / 3, and the seam wraps to ring 0 exactly.
  const uint8_t* v = ps[2].vertices.data();
  EXPECT_EQ(bef(v + 24), 1.0f);
  EXPECT_EQ(bef(v + 28), 0.0f);
  EXPECT_EQ(bef(v), 0.5f);  // (1 - rc) - rc on the inner edge
  EXPECT_EQ(bef(v + 8), 0.0f);
  // The tube closes: the last pair repeats the first pair's positions, with t = 1.
  const uint8_t* last = v + 8 * 32;
  EXPECT_EQ(bef(last), bef(v));
  EXPECT_EQ(bef(last + 28), 1.0f);
  expect_restored();

  fifo::clear_buffer();
  GXDrawSphere(2, 3);
  ps = prims(32);
  ASSERT_EQ(ps.size(), 2u);
  EXPECT_EQ(ps[0].count, 8);
  EXPECT_EQ(bef(ps[0].vertices.data() + 28), 0.5f);  // band 0's first vertex lies on ring 1 of 2
  expect_restored();
}

TEST_F(GxDraw, EmptyShapesStillRestoreTheCallersLayout) {
  GXDrawTorus(0.5f, 0, 4);
  EXPECT_TRUE(prims(24).empty());
  expect_restored();
  GXDrawSphere(0, 8);
  EXPECT_TRUE(prims(24).empty());
  expect_restored();
}

TEST_F(GxDraw, CountsOutsideTheTablesAreRefused) {
  sGXData.dirtyFlags = 0;
  m_saved = sGXData;
  GXDrawCylinder(0);
  GXDrawCylinder(100);
  GXDrawCylinder(255);
  GXDrawTorus(0.5f, 3, 0);
  GXDrawSphere(3, 0);
  EXPECT_EQ(fifo::get_buffer_size(), 0u);
  EXPECT_EQ(sGXData.vtxDescLo, m_saved.vtxDescLo);
  EXPECT_EQ(sGXData.vtxAttrFmtA[3], m_saved.vtxAttrFmtA[3]);
  EXPECT_EQ(sGXData.dirtyFlags, 0u);
  // The largest table fits.
  GXDrawCylinder(99);
  const auto ps = prims(24);
  ASSERT_EQ(ps.size(), 3u);
  EXPECT_EQ(ps[0].count, 200);
}

TEST(GxNormalTable, SubdividedOctahedronNormalsAreDistinct) {
  std::vector<float> table(3 * 258);
  ASSERT_EQ(GXGenNormalTable(0, table.data()), 6u);
  const float want[6][3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 6; ++i) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(table[3 * i + k], want[i][k]) << i;
    }
  }
  EXPECT_EQ(GXGenNormalTable(1, table.data()), 18u);
  EXPECT_EQ(GXGenNormalTable(2, table.data()), 66u);
  EXPECT_EQ(GXGenNormalTable(3, table.data()), 258u);
}

}  // namespace
}  // namespace gx_draw_tests
