#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "gx/dl.hpp"

namespace dl_optimize_tests {
namespace {

namespace dl = dadaza::gx::dl;
using Bytes = std::vector<uint8_t>;

// Two 8-bit indices per vertex (position, colour 0): no format records needed.
const GXVtxDescList kDesc[] = {{GX_VA_POS, GX_INDEX8}, {GX_VA_CLR0, GX_INDEX8}, {GX_VA_NULL, GX_NONE}};

struct List {
  Bytes b;
  List& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  List& u16(uint16_t v) { return u8(static_cast<uint8_t>(v >> 8)).u8(static_cast<uint8_t>(v)); }
  List& u32(uint32_t v) { return u16(static_cast<uint16_t>(v >> 16)).u16(static_cast<uint16_t>(v)); }
  // A draw whose vertex n (counting from `first`) is the two bytes (n, n).
  List& draw(uint8_t opcode, uint16_t count, uint8_t first = 0) {
    u8(opcode).u16(count);
    for (uint16_t i = 0; i < count; ++i) {
      u8(static_cast<uint8_t>(first + i)).u8(static_cast<uint8_t>(first + i));
    }
    return *this;
  }
};

std::vector<uint16_t> indices_of(const Bytes& out, size_t at, uint32_t n) {
  std::vector<uint16_t> v(n);
  std::memcpy(v.data(), out.data() + at, n * sizeof(uint16_t));
  return v;
}

std::optional<Bytes> optimize(const Bytes& in) {
  return dl::optimize(in.data(), static_cast<uint32_t>(in.size()), kDesc, nullptr);
}

TEST(DlOptimize, TriangleRulesPerPrimitive) {
  struct Case {
    uint32_t primitive;
    uint16_t count;
    bool ok;
    std::vector<uint32_t> want;
  };
  const Case cases[] = {
      {0x80, 8, true, {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}},
      {0x80, 6, false, {}},
      {0x80, 0, false, {}},
      {0x90, 6, true, {0, 1, 2, 3, 4, 5}},
      {0x90, 4, false, {}},
      {0x98, 5, true, {0, 1, 2, 2, 1, 3, 2, 3, 4}},
      {0x98, 2, false, {}},
      {0xA0, 5, true, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
      {0x88, 4, false, {}},
      {0xA8, 4, false, {}},
      {0xB0, 4, false, {}},
      {0xB8, 3, false, {}},
  };
  for (const auto& c : cases) {
    std::vector<uint32_t> got;
    const bool ok = dl::expand_triangles(c.primitive, c.count, [&](uint32_t a, uint32_t b, uint32_t d) {
      got.insert(got.end(), {a, b, d});
    });
    EXPECT_EQ(ok, c.ok) << std::hex << c.primitive << " " << std::dec << c.count;
    EXPECT_EQ(got, c.want) << std::hex << c.primitive << " " << std::dec << c.count;
  }
}

TEST(DlOptimize, EmptyListGivesAnEmptyList) {
  const auto out = dl::optimize(nullptr, 0, kDesc, nullptr);
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->empty());
}

TEST(DlOptimize, TriangleListsMergeIntoOnePlainDraw) {
  List in;
  in.draw(0x92, 3, 0).u8(0x00).draw(0x92, 6, 3);  // a no-op between them does not separate them
  const auto out = optimize(in.b);
  ASSERT_TRUE(out);
  List want;
  want.draw(0x92, 9, 0);
  EXPECT_EQ(*out, want.b);
}

TEST(DlOptimize, StripAndFanBecomeOneIndexedDraw) {
  List in;
  in.draw(0x99, 4, 0).draw(0xA1, 4, 4);
  const auto out = optimize(in.b);
  ASSERT_TRUE(out);
  ASSERT_GE(out->size(), 10u);
  List header;
  header.u8(0x50).u16(0x0041).u8(0x91).u16(8).u32(12);
  EXPECT_EQ(Bytes(out->begin(), out->begin() + 10), header.b);
  EXPECT_EQ(indices_of(*out, 10, 12), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 4, 6, 7}));
  List vertices;
  for (uint8_t i = 0; i < 8; ++i) {
    vertices.u8(i).u8(i);
  }
  EXPECT_EQ(Bytes(out->begin() + 34, out->end()), vertices.b);
  // The result reads back as one indexed draw.
  dl::Reader reader(out->data(), static_cast<uint32_t>(out->size()), kDesc, nullptr);
  const auto cmd = reader.next();
  ASSERT_TRUE(cmd);
  EXPECT_EQ(cmd->kind, dl::kCommandDrawIndexed);
  EXPECT_EQ(cmd->draw.attr_idx(7, GX_VA_CLR0), 7);
  EXPECT_FALSE(reader.next());
  EXPECT_FALSE(reader.failed);
}

TEST(DlOptimize, RegisterLoadsSplitBatchesAndStayInPlace) {
  List in;
  in.draw(0x90, 3, 0).u8(0x61).u32(0x45000002).draw(0x90, 3, 3);
  const auto out = optimize(in.b);
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, in.b);
}

TEST(DlOptimize, UntriangulableDrawsAreCopiedAndEndTheBatch) {
  List in;
  in.draw(0x90, 3, 0).draw(0xA8, 2, 3).draw(0x80, 6, 5).draw(0x90, 3, 11);
  const auto out = optimize(in.b);
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, in.b);
}

TEST(DlOptimize, FormatChangeAndIndexedDrawsFlush) {
  List in;
  in.draw(0x90, 3, 0).draw(0x91, 3, 3);
  in.u8(0x50).u16(0x0041).u8(0x90).u16(1).u32(3).u16(0).u16(0).u16(0).u8(9).u8(9);
  in.draw(0x90, 3, 6).draw(0x90, 3, 9);
  const auto out = optimize(in.b);
  ASSERT_TRUE(out);
  List want;
  want.draw(0x90, 3, 0).draw(0x91, 3, 3);
  want.u8(0x50).u16(0x0041).u8(0x90).u16(1).u32(3).u16(0).u16(0).u16(0).u8(9).u8(9);
  want.draw(0x90, 6, 6);
  EXPECT_EQ(*out, want.b);
}

TEST(DlOptimize, BatchesStopBeforeSixteenBitIndicesWouldWrap) {
  // Three quads draws of 30000 vertices: the third would take the batch past 65535 and starts its own.
  List in;
  for (int i = 0; i < 3; ++i) {
    in.draw(0x80, 30000, 0);
  }
  const auto out = optimize(in.b);
  ASSERT_TRUE(out);
  dl::Reader reader(out->data(), static_cast<uint32_t>(out->size()), kDesc, nullptr);
  std::vector<uint32_t> counts;
  while (auto cmd = reader.next()) {
    ASSERT_EQ(cmd->kind, dl::kCommandDrawIndexed);
    counts.push_back(cmd->draw.vertexCount);
    EXPECT_EQ(cmd->draw.indexCount, cmd->draw.vertexCount / 4 * 6);
    EXPECT_EQ(cmd->draw.index(cmd->draw.indexCount - 1), cmd->draw.vertexCount - 4);
  }
  EXPECT_FALSE(reader.failed);
  EXPECT_EQ(counts, (std::vector<uint32_t>{60000, 30000}));

  List two;
  two.draw(0x90, 30000, 0).draw(0x90, 35535, 0).draw(0x90, 3, 0);
  const auto merged = optimize(two.b);
  ASSERT_TRUE(merged);
  dl::Reader again(merged->data(), static_cast<uint32_t>(merged->size()), kDesc, nullptr);
  counts.clear();
  while (auto cmd = again.next()) {
    counts.push_back(cmd->draw.vertexCount);
  }
  EXPECT_EQ(counts, (std::vector<uint32_t>{65535, 3}));
}

TEST(DlOptimize, UnreadableListGivesNothing) {
  List in;
  in.draw(0x90, 3, 0).u8(0x88).u16(0);
  EXPECT_FALSE(optimize(in.b));
  List cut;
  cut.draw(0x90, 3, 0);
  cut.b.pop_back();
  EXPECT_FALSE(optimize(cut.b));
}

}  // namespace
}  // namespace dl_optimize_tests
