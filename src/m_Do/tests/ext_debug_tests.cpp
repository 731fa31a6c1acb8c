#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "J3DGraphBase/J3DShape.h"
#include "J3DGraphBase/J3DSys.h"
#include "Morvex/SComponent/c_lib.h"
#include "gx_list_scan.hpp"
#include "m_Do/m_Do_ext.h"
#include "m_Do/m_Do_mtx.h"
#include "narwick/mtx.h"

namespace ext_debug_tests {
namespace {

using gx_list_scan::Draw;
using gx_list_scan::Scan;

// Direct positions are three floats, indexed ones one byte; the GX shape functions send position and normal.
size_t vertex_bytes(uint8_t format, size_t own) { return format == 3 ? 24 : own; }

template <typename Packet>
Scan draw(Packet& packet, size_t vertexSize) {
  return gx_list_scan::record([&] { packet.draw(); },
                              [vertexSize](uint8_t format) { return vertex_bytes(format, vertexSize); });
}

// The position matrix the scan loaded last, as rows.
struct Loaded {
  float m[3][4];
  cXyz apply(const cXyz& p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
  }
};

Loaded position_matrix(const Scan& scan) {
  Loaded out{};
  const std::vector<uint32_t>& words = scan.xf.at(0x0000);
  EXPECT_EQ(words.size(), 12u);
  std::memcpy(out.m, words.data(), sizeof(out.m));
  return out;
}

cXyz direct_vertex(const Draw& draw, int i) { return {draw.f32(12 * i), draw.f32(12 * i + 4), draw.f32(12 * i + 8)}; }

void expect_near(const cXyz& a, const cXyz& b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

constexpr uint32_t kDepthOn = 0x17;   // test and write, less-or-equal
constexpr uint32_t kDepthOff = 0x06;  // less-or-equal kept, test and write off
uint32_t cull_bits(const Scan& scan) { return (scan.bp.at(0x00) >> 14) & 3; }

class DebugShapes : public ::testing::Test {
 protected:
  void SetUp() override {
    gx_list_scan::init_gx();
    C_MTXIdentity(j3dSys.mViewMtx);
    GXClearVtxDesc();
  }
  GXColor mColor = {10, 20, 30, 128};
};

TEST_F(DebugShapes, CubeFromEightPointsIsOneIndexedStripWithDepthAlwaysOn) {
  std::array<cXyz, 8> points;
  for (int i = 0; i < 8; ++i) points[i] = cXyz(static_cast<f32>(i), 0.0f, 0.0f);
  mDoExt_cube8pPacket packet(points.data(), mColor);
  points[0].x = 99.0f;  // the packet keeps its own copy
  const Scan scan = draw(packet, 1);
  ASSERT_TRUE(scan.complete);
  ASSERT_EQ(scan.draws.size(), 1u);
  EXPECT_EQ(scan.draws[0].primitive, GX_TRIANGLESTRIP);
  EXPECT_EQ(scan.draws[0].data, (std::vector<uint8_t>{4, 6, 5, 7, 3, 6, 2, 4, 0, 5, 1, 3, 0, 2}));
  EXPECT_EQ(scan.arrays.at(0x10), reinterpret_cast<uintptr_t>(packet.mPoints));
  EXPECT_EQ(packet.mPoints[0].x, 0.0f);
  EXPECT_EQ(scan.bp.at(0x40), kDepthOn);
  EXPECT_EQ(cull_bits(scan), 1u) << "back faces culled";
  EXPECT_EQ(scan.bp.at(0xE2) & 0x7FF, 10u) << "register 0 red";
  EXPECT_EQ(scan.bp.at(0xE2) >> 12 & 0x7FF, 128u) << "register 0 alpha";
  EXPECT_EQ(scan.bp.at(0x41) & 1, 1u) << "blending on";
}

TEST_F(DebugShapes, OrientedCubeSpansItsSizeOnEachSide) {
  cXyz position(0.0f, 0.0f, 0.0f);
  cXyz size(1.0f, 2.0f, 3.0f);
  csXyz angle(0, 0, 0);
  mDoExt_cubePacket packet(position, size, angle, mColor);
  const Scan scan = draw(packet, 1);
  const Loaded m = position_matrix(scan);
  expect_near(m.apply(cXyz(-1.0f, -1.0f, -1.0f)), cXyz(-1.0f, -2.0f, -3.0f));
  expect_near(m.apply(cXyz(1.0f, 1.0f, 1.0f)), cXyz(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(scan.bp.at(0x40), kDepthOn);
}

TEST_F(DebugShapes, DepthFlagTurnsTestAndWriteOnOrOff) {
  cXyz start(0.0f, 0.0f, 0.0f);
  cXyz end(0.0f, 5.0f, 0.0f);
  for (u8 flag : {0, 1, 7}) {
    mDoExt_linePacket packet(start, end, mColor, flag, 12);
    J3DShape::sOldVcdVatCmd = reinterpret_cast<const u8*>(&packet);
    const Scan scan = draw(packet, 12);
    ASSERT_TRUE(scan.complete);
    EXPECT_EQ(scan.bp.at(0x40), flag != 0 ? kDepthOn : kDepthOff) << int{flag};
    EXPECT_EQ(cull_bits(scan), 0u);
    EXPECT_EQ(scan.bp.at(0x22) & 0xFF, 12u) << "line width";
    ASSERT_EQ(scan.draws.size(), 1u);
    EXPECT_EQ(scan.draws[0].primitive, GX_LINES);
    expect_near(direct_vertex(scan.draws[0], 1), end);
    EXPECT_EQ(J3DShape::sOldVcdVatCmd, nullptr);
  }
}

TEST_F(DebugShapes, QuadTriangleAndPointDrawTheirOwnCopies) {
  std::array<cXyz, 4> corners = {cXyz(0, 0, 0), cXyz(1, 0, 0), cXyz(1, 1, 0), cXyz(0, 1, 0)};
  mDoExt_quadPacket quad(corners.data(), mColor, 1);
  Scan scan = draw(quad, 1);
  ASSERT_EQ(scan.draws.size(), 1u);
  EXPECT_EQ(scan.draws[0].primitive, GX_QUADS);
  EXPECT_EQ(scan.draws[0].data, (std::vector<uint8_t>{0, 1, 2, 3}));
  EXPECT_EQ(cull_bits(scan), 1u);

  mDoExt_trianglePacket triangle(corners.data(), mColor, 0);
  J3DShape::sOldVcdVatCmd = reinterpret_cast<const u8*>(&triangle);
  scan = draw(triangle, 1);
  ASSERT_EQ(scan.draws.size(), 1u);
  EXPECT_EQ(scan.draws[0].primitive, GX_TRIANGLES);
  EXPECT_EQ(scan.draws[0].data, (std::vector<uint8_t>{0, 1, 2}));
  EXPECT_EQ(scan.bp.at(0x40), kDepthOff);
  EXPECT_EQ(cull_bits(scan), 0u);
  EXPECT_EQ(J3DShape::sOldVcdVatCmd, nullptr);

  cXyz at(3.0f, 4.0f, 5.0f);
  mDoExt_pointPacket point(at, mColor, 1, 9);
  J3DShape::sOldVcdVatCmd = reinterpret_cast<const u8*>(&point);
  scan = draw(point, 12);
  ASSERT_TRUE(scan.complete);
  EXPECT_EQ(scan.bp.at(0x22) >> 8 & 0xFF, 9u) << "point size";
  ASSERT_EQ(scan.draws.size(), 1u);
  EXPECT_EQ(scan.draws[0].primitive, GX_POINTS);
  expect_near(direct_vertex(scan.draws[0], 0), at);
  EXPECT_EQ(J3DShape::sOldVcdVatCmd, nullptr);
}

TEST_F(DebugShapes, ArrowPointsFromStartToEndWithItsHeadAtFourFifths) {
  cXyz start(0.0f, 0.0f, 0.0f);
  cXyz end(10.0f, 0.0f, 0.0f);
  mDoExt_ArrowPacket packet(start, end, mColor, 1, 6);
  const Scan scan = draw(packet, 12);
  ASSERT_TRUE(scan.complete);
  ASSERT_EQ(scan.draws.size(), 2u);
  EXPECT_EQ(scan.draws[0].primitive, GX_LINES);
  EXPECT_EQ(scan.draws[1].primitive, GX_TRIANGLEFAN);
  EXPECT_EQ(scan.draws[1].count, 6);
  const Loaded m = position_matrix(scan);
  expect_near(m.apply(direct_vertex(scan.draws[0], 1)), end);
  expect_near(m.apply(direct_vertex(scan.draws[1], 0)), end);
  for (int i = 1; i < 6; ++i) {
    const cXyz corner = m.apply(direct_vertex(scan.draws[1], i));
    EXPECT_NEAR(corner.x, 8.0f, 1e-3f) << i;
    EXPECT_NEAR(std::abs(corner.y) + std::abs(corner.z), 1.0f, 1e-3f) << i;
  }
}

TEST_F(DebugShapes, CircleSendsThirtySixChordsInTheHorizontalPlane) {
  cXyz centre(1.0f, 2.0f, 3.0f);
  mDoExt_circlePacket packet(centre, 5.0f, mColor, 1, 6);
  const Scan scan = draw(packet, 12);
  ASSERT_EQ(scan.draws.size(), 1u);
  const Draw& lines = scan.draws[0];
  EXPECT_EQ(lines.primitive, GX_LINES);
  ASSERT_EQ(lines.count, 72);
  expect_near(direct_vertex(lines, 0), cXyz(6.0f, 2.0f, 3.0f));
  expect_near(direct_vertex(lines, 71), direct_vertex(lines, 0));
  for (int i = 0; i < 72; ++i) EXPECT_FLOAT_EQ(lines.f32(12 * i + 4), 2.0f);
  expect_near(direct_vertex(lines, 1), direct_vertex(lines, 2));  // chords join up
}

TEST_F(DebugShapes, LitShapesLoadTheirMatricesAndCullBackFaces) {
  cXyz centre(0.0f, 0.0f, 0.0f);
  mDoExt_cylinderPacket cylinder(centre, 2.0f, 4.0f, mColor, 1);
  Scan scan = draw(cylinder, 12);
  ASSERT_TRUE(scan.complete);
  Loaded m = position_matrix(scan);
  const cXyz bottom = m.apply(cXyz(0.0f, 0.0f, -1.0f));
  const cXyz top = m.apply(cXyz(0.0f, 0.0f, 1.0f));
  EXPECT_NEAR(std::min(bottom.y, top.y), 0.0f, 1e-4f);
  EXPECT_NEAR(std::max(bottom.y, top.y), 4.0f, 1e-4f);
  EXPECT_NEAR(m.apply(cXyz(1.0f, 0.0f, 0.0f)).x, 2.0f, 1e-4f);
  EXPECT_EQ(cull_bits(scan), 1u);
  EXPECT_TRUE(scan.xf.count(0x0400)) << "a normal matrix";
  EXPECT_FALSE(scan.draws.empty());

  mDoExt_spherePacket sphere(centre, 3.0f, mColor, 0);
  scan = draw(sphere, 12);
  m = position_matrix(scan);
  EXPECT_NEAR(m.apply(cXyz(1.0f, 0.0f, 0.0f)).x, 3.0f, 1e-4f);
  EXPECT_EQ(scan.bp.at(0x40), kDepthOff);
  EXPECT_EQ(scan.draws.size(), 8u) << "eight bands";

  Mtx placed;
  C_MTXTrans(placed, 0.0f, 7.0f, 0.0f);
  mDoExt_cylinderMPacket byMatrix(placed, mColor, 1);
  placed[1][3] = 0.0f;  // copied at construction
  scan = draw(byMatrix, 12);
  m = position_matrix(scan);
  EXPECT_NEAR(m.apply(cXyz(0.0f, 0.0f, 0.0f)).y, 7.0f, 1e-4f);
}

}  // namespace
}  // namespace ext_debug_tests
