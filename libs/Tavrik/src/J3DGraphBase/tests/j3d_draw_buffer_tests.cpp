#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "J3DGraphBase/J3DDrawBuffer.h"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DShape.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTexture.h"
#include "J3DGraphBase/tests/j3d_test_support.hpp"

namespace j3d_draw_buffer_tests {
namespace {

using j3d_test::Bytes;
using j3d_test::gx_bytes;

// A packet that appends its name to a shared log when drawn.
class NamedPacket : public J3DPacket {
 public:
  NamedPacket(std::vector<int>* log, int name) : m_log(log), m_name(name) {}
  void draw() override { m_log->push_back(m_name); }

 private:
  std::vector<int>* m_log;
  int m_name;
};

class J3DDrawBufferTest : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = j3dSys; }
  void TearDown() override { j3dSys = m_saved; }

 private:
  J3DSys m_saved;
};

// A material packet with its own shape packet and a material whose TEV stage 0 uses `texNo`.
struct Entry {
  explicit Entry(s32 key, u16 texNo = 0xFFFF) {
    tev.setTexNo(0, texNo);
    material.mTevBlock = &tev;
    packet.setMaterial(&material);
    packet.mSortKey = key;
    packet.setInitShapePacket(&shape);
    packet.addShapePacket(&shape);
  }
  J3DTevBlock1 tev;
  J3DMaterial material;
  J3DMatPacket packet;
  J3DShapePacket shape;
};

TEST_F(J3DDrawBufferTest, DefaultsAndBuckets) {
  J3DDrawBuffer buffer;
  EXPECT_EQ(buffer.getBufSize(), 32u);
  EXPECT_EQ(buffer.mZNear, 1.0f);
  EXPECT_EQ(buffer.mZFar, 10000.0f);
  ASSERT_EQ(buffer.allocBuffer(32), 0);
  EXPECT_FLOAT_EQ(buffer.mZRatio, 312.46875f);
  for (u32 i = 0; i < 32; ++i) {
    EXPECT_EQ(buffer.getBucket(i), nullptr);
  }
}

TEST_F(J3DDrawBufferTest, MaterialSortMergesEqualKeysAndNeverNegativeOnes) {
  ResTIMG headers[1] = {};
  headers[0].widthBE[1] = 8;
  headers[0].heightBE[1] = 8;
  headers[0].imageOffsetBE[3] = 0x40;
  J3DTexture table(1, headers);
  j3dSys.setTexture(&table);
  J3DDrawBuffer buffer;
  ASSERT_EQ(buffer.allocBuffer(8), 0);

  Entry negative(-1, 0);
  Entry negativeToo(-1, 0);
  EXPECT_EQ(buffer.entryMatSort(&negative.packet), 1);
  EXPECT_EQ(buffer.entryMatSort(&negativeToo.packet), 1);
  EXPECT_EQ(buffer.getBucket(0), &negativeToo.packet);
  EXPECT_EQ(negativeToo.packet.mpNextPacket, &negative.packet);

  // No texture in stage 0: bucket 0.
  Entry plain(3);
  EXPECT_EQ(buffer.entryMatSort(&plain.packet), 1);
  EXPECT_EQ(buffer.getBucket(0), &plain.packet);

  // The image address picks the bucket; an equal key merges the shapes under the first packet.
  Entry textured(5, 0);
  Entry sameKey(5, 0);
  const u32 bucket = static_cast<u32>(((reinterpret_cast<uintptr_t>(&headers[0]) + 0x40) >> 5) & 7);
  EXPECT_EQ(buffer.entryMatSort(&textured.packet), 1);
  EXPECT_EQ(buffer.entryMatSort(&sameKey.packet), 0);
  EXPECT_EQ(buffer.getBucket(bucket), &textured.packet);
  EXPECT_EQ(textured.packet.getShapePacket(), &sameKey.shape);
  EXPECT_EQ(sameKey.shape.mpNextPacket, &textured.shape);
}

TEST_F(J3DDrawBufferTest, AnimatorSortKeysOnTheAnimator) {
  J3DDrawBuffer buffer;
  ASSERT_EQ(buffer.allocBuffer(4), 0);
  J3DMaterialAnm anm;
  Entry a(1);
  Entry b(2);
  a.packet.mpMaterialAnm = &anm;
  b.packet.mpMaterialAnm = &anm;
  EXPECT_EQ(buffer.entryMatAnmSort(&a.packet), 1);
  EXPECT_EQ(buffer.entryMatAnmSort(&b.packet), 0);
  EXPECT_EQ(a.packet.getShapePacket(), &b.shape);
  Entry none(-1);
  EXPECT_EQ(buffer.entryMatAnmSort(&none.packet), 1);
  EXPECT_EQ(buffer.getBucket(0), &none.packet);
}

TEST_F(J3DDrawBufferTest, DepthSortBucketEdges) {
  J3DDrawBuffer buffer;
  ASSERT_EQ(buffer.allocBuffer(32), 0);
  j3dSys.setViewMtx(j3dDefaultMtx);
  Mtx position;
  C_MTXIdentity(position);
  buffer.setZMtx(position);
  struct Case {
    f32 depth;
    u32 bucket;
  };
  const f32 step = buffer.mZRatio;
  const Case cases[] = {
      {1.0f + step, 31},               // not beyond near + step: index 0
      {0.0f, 31},                      // behind the near plane
      {10000.0f - step, 0},            // far - step: the last index
      {50000.0f, 0},                   // beyond far
      {step * 10.5f, 31 - 10},         // depth / step, not (depth - near) / step
  };
  for (const Case& c : cases) {
    buffer.frameInit();
    Entry entry(1);
    position[2][3] = -c.depth;  // the view looks down -z
    EXPECT_EQ(buffer.entryZSort(&entry.packet), 1);
    EXPECT_EQ(buffer.getBucket(c.bucket), &entry.packet) << c.depth;
  }
}

TEST_F(J3DDrawBufferTest, TailModeDrawsNearPacketsFirstWithDepthSort) {
  J3DDrawBuffer buffer;
  ASSERT_EQ(buffer.allocBuffer(32), 0);
  j3dSys.setViewMtx(j3dDefaultMtx);
  std::vector<int> log;
  NamedPacket nearPacket(&log, 1);
  NamedPacket farPacket(&log, 2);
  NamedPacket middle(&log, 3);
  EXPECT_EQ(buffer.entryImm(&nearPacket, 31), 1);
  EXPECT_EQ(buffer.entryImm(&farPacket, 0), 1);
  EXPECT_EQ(buffer.entryImm(&middle, 16), 1);
  EXPECT_EQ(buffer.entryImm(&middle, 32), 0);  // no such bucket
  buffer.setDrawMode(J3DDrawBufDrawMode_Tail);
  buffer.draw();
  EXPECT_EQ(log, (std::vector<int>{1, 3, 2}));
  log.clear();
  buffer.setDrawMode(J3DDrawBufDrawMode_Head);
  buffer.draw();
  EXPECT_EQ(log, (std::vector<int>{2, 3, 1}));
}

TEST_F(J3DDrawBufferTest, ModelAndInvalidSortNeedACallbackPacket) {
  J3DDrawBuffer buffer;
  ASSERT_EQ(buffer.allocBuffer(4), 0);
  Entry entry(1);
  EXPECT_EQ(buffer.entryModelSort(&entry.packet), 0);
  EXPECT_EQ(buffer.entryInvalidSort(&entry.packet), 0);
  J3DPacket callback;
  buffer.setCallBackPacket(&callback);
  EXPECT_EQ(buffer.entryModelSort(&entry.packet), 1);
  EXPECT_EQ(callback.mpFirstChild, &entry.packet);
  Entry other(2);
  EXPECT_EQ(buffer.entryInvalidSort(&other.packet), 1);
  EXPECT_EQ(callback.mpFirstChild, &other.shape);
  EXPECT_EQ(other.shape.mpNextPacket, &entry.packet);
  buffer.frameInit();
  EXPECT_EQ(buffer.entryModelSort(&entry.packet), 0);
}

TEST_F(J3DDrawBufferTest, MaterialPacketEntersByTheBuffersSortMode) {
  J3DDrawBuffer buffer;
  ASSERT_EQ(buffer.allocBuffer(4), 0);
  buffer.setSortMode(J3DDrawBufSortMode_Non);
  Entry a(7);
  Entry b(7);
  EXPECT_TRUE(a.packet.entry(&buffer));
  EXPECT_TRUE(b.packet.entry(&buffer));  // no merging without material sorting
  EXPECT_EQ(buffer.getBucket(0), &b.packet);
}

TEST(J3DDisplayListObjTest, AdoptedListsAndPatches) {
  alignas(32) static uint8_t file[128] = {0x61, 0x28, 0x00, 0x00, 0x01};
  J3DDisplayListObj adopted;
  adopted.setSingleDisplayList(file, 100);
  EXPECT_EQ(adopted.mCapacity, 128u);
  EXPECT_EQ(adopted.getDisplayListSize(), 100u);
  EXPECT_EQ(adopted.getDisplayList(0), file);
  EXPECT_EQ(adopted.getDisplayList(1), file);

  J3DDisplayListObj own;
  ASSERT_EQ(own.newDisplayList(64), 0);
  own.beginDL();
  GDWriteXFCmd(0x1009, 1);
  EXPECT_EQ(own.endDL(), 32u);
  own.beginPatch();
  GDWriteXFCmd(0x1009, 2);
  EXPECT_EQ(own.endPatch(), 32u);
  EXPECT_EQ(own.getDisplayListSize(), 32u);
  EXPECT_EQ(__GDCurrentDL, nullptr);
  // An own list is played as it is.
  EXPECT_FALSE(gx_bytes([&] { own.callDL(); }).empty());
}

TEST(J3DShapePacketTest, DifferedBufferSizeByFlags) {
  J3DShape shape;
  J3DMaterial material;
  J3DTexGenBlockBasic texGen;
  texGen.setTexGenNum(static_cast<u32>(3));
  J3DTevBlock4 tev;
  u8 three = 3;
  tev.setTevStageNum(three);
  material.mTexGenBlock = &texGen;
  material.mTevBlock = &tev;
  shape.setMaterial(&material);
  J3DShapePacket packet;
  packet.setShape(&shape);
  struct Case {
    u32 flags;
    u32 bytes;
  };
  const Case cases[] = {
      {0x00000001, 13},
      {0x00000007, 13 + 13 + 21},
      {0x00000030, 3 * 72},
      {0x00000100, 3 * 53},                  // the larger of 1 and three generators
      {0x00001500, 5 * 61 + 10},
      {0x00020000, 3 * 55},
      {0x04050000, (5 + 3) * 55},
      {0x00100000, 3 * 10},
      {0x08100000, 3 * 15 + 45},
      {0x31000000, 55 + 15 + 120},
      {0x02000000, 19},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(packet.calcDifferedBufferSize(c.flags), (c.bytes + 31) / 32 * 32) << std::hex << c.flags;
  }
  ASSERT_EQ(packet.newDifferedDisplayList(0x00000007), 0);
  EXPECT_EQ(packet.mDiffFlag, 7u);
  EXPECT_EQ(packet.getDisplayListObj()->mCapacity, 64u);
}

}  // namespace
}  // namespace j3d_draw_buffer_tests

namespace j3d_mat_packet_draw_tests {
namespace {

float big_endian(float v) {
  uint32_t bits;
  __builtin_memcpy(&bits, &v, 4);
  bits = __builtin_bswap32(bits);
  __builtin_memcpy(&v, &bits, 4);
  return v;
}

// A material whose load is a recognisable command.
class MarkedMaterial : public J3DMaterial {
 public:
  void load() override { J3DLoadCPCmd(0x30, 0x12345678); }
};

TEST(J3DMatPacketDrawTest, LoadsTheMaterialThenSetsItsPolygonOffset) {
  MarkedMaterial material;
  J3DPEBlockFull pe;
  PolygonOffset offset{};
  for (int i = 0; i < 4; ++i) {
    offset.mValue[i] = big_endian(static_cast<float>(i + 1));
  }
  offset.mWord = __builtin_bswap32(5);
  pe.setPolygonOffset(offset);
  material.mPEBlock = &pe;
  J3DMatPacket packet;
  packet.setMaterial(&material);
  J3DShape::sOldVcdVatCmd = reinterpret_cast<const u8*>(&packet);
  const j3d_test::Bytes drawn = j3d_test::gx_bytes([&] { packet.draw(); });
  const j3d_test::Bytes load = j3d_test::gx_bytes([] { J3DLoadCPCmd(0x30, 0x12345678); });
  const j3d_test::Bytes polygon = j3d_test::gx_bytes([] { GX2SetPolygonOffset(1, 2, 3, 4, 5); });
  // Where the commands of `part` (without its padding) lie in what the packet sent.
  const auto find = [&drawn](const j3d_test::Bytes& part) {
    auto end = part.end();
    while (end != part.begin() && *(end - 1) == 0) {
      --end;
    }
    return std::search(drawn.begin(), drawn.end(), part.begin(), end) - drawn.begin();
  };
  const auto at_load = find(load);
  const auto at_polygon = find(polygon);
  ASSERT_LT(at_load, static_cast<std::ptrdiff_t>(drawn.size()));
  ASSERT_LT(at_polygon, static_cast<std::ptrdiff_t>(drawn.size()));
  EXPECT_LT(at_load, at_polygon);
  EXPECT_EQ(J3DShape::sOldVcdVatCmd, nullptr);
}

}  // namespace
}  // namespace j3d_mat_packet_draw_tests
