#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "gx/dl.hpp"
#include "testing/sdk_log.hpp"

namespace dl_reader_tests {
namespace {

namespace dl = dadaza::gx::dl;
using Bytes = std::vector<uint8_t>;

struct List {
  Bytes b;
  List& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  List& u16(uint16_t v) { return u8(static_cast<uint8_t>(v >> 8)).u8(static_cast<uint8_t>(v)); }
  List& u32(uint32_t v) { return u16(static_cast<uint16_t>(v >> 16)).u16(static_cast<uint16_t>(v)); }
  List& le16(uint16_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
  List& raw(std::initializer_list<uint8_t> v) {
    b.insert(b.end(), v);
    return *this;
  }
  List& fill(size_t n, uint8_t base) {
    for (size_t i = 0; i < n; ++i) {
      u8(static_cast<uint8_t>(base + i));
    }
    return *this;
  }
};

// Position as a 16-bit index, normal with three 8-bit indices, colour 0 direct RGBA8: 9 bytes per vertex.
const GXVtxDescList kDesc[] = {
    {GX_VA_POS, GX_INDEX16}, {GX_VA_NRM, GX_INDEX8}, {GX_VA_CLR0, GX_DIRECT}, {GX_VA_NULL, GX_NONE}};
const GXVtxAttrFmtList kFmt[] = {{GX_VA_POS, GX_POS_XYZ, GX_F32, 0},
                                 {GX_VA_NRM, GX_NRM_NBT3, GX_S16, 0},
                                 {GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0},
                                 {GX_VA_NULL, GX_POS_XYZ, GX_F32, 0}};
const dl::VtxFmtLists kFmts = {kFmt, kFmt, kFmt, kFmt, kFmt, kFmt, kFmt, kFmt};

std::vector<dl::Command> walk(dl::Reader& reader) {
  std::vector<dl::Command> out;
  while (auto cmd = reader.next()) {
    out.push_back(*cmd);
  }
  return out;
}

TEST(DlReader, EmptyListEndsWithoutFailure) {
  dl::Reader reader(nullptr, 0, kDesc, &kFmts);
  EXPECT_FALSE(reader.next());
  EXPECT_FALSE(reader.failed);
}

TEST(DlReader, WalksRegisterLoadsDrawsAndIndexedDraws) {
  List l;
  l.u8(0x00);                                          // no-op
  l.u8(0x61).u32(0x45000002);                          // BP
  l.u8(0x08).u8(0x50).u32(0x600);                      // CP
  l.u8(0x10).u16(1).u16(0x1000).u32(1).u32(2);         // XF, two words
  l.u8(0x20).u16(3).u16(0xB000);                       // indexed position matrix load
  l.u8(0x48);                                          // vertex cache invalidate
  l.u8(0x40).u32(0x1000).u32(0x20);                    // call: stepped over, never followed
  l.u8(0x9A).u16(2);                                   // strip in format 2: two vertices
  l.u16(0x0102).raw({7, 8, 9}).raw({10, 20, 30, 40});  // vertex 0
  l.u16(0xFFFE).raw({1, 2, 3}).raw({50, 60, 70, 80});  // vertex 1
  l.u8(0x50).u16(0x0041).u8(0x93).u16(1).u32(3).le16(0).le16(0).le16(0x1234).fill(9, 0xA0);
  dl::Reader reader(l.b.data(), static_cast<uint32_t>(l.b.size()), kDesc, &kFmts);
  const auto cmds = walk(reader);
  EXPECT_FALSE(reader.failed);
  EXPECT_EQ(reader.pos, l.b.size());
  ASSERT_EQ(cmds.size(), 9u);
  const uint32_t rawSizes[] = {1, 5, 6, 13, 5, 1, 9};
  uint32_t offset = 0;
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(cmds[i].kind, dl::kCommandRaw) << i;
    EXPECT_EQ(cmds[i].byteSize, rawSizes[i]) << i;
    EXPECT_EQ(cmds[i].bytes, l.b.data() + offset) << i;
    offset += rawSizes[i];
  }
  const dl::DrawCmd& d = cmds[7].draw;
  EXPECT_EQ(cmds[7].kind, dl::kCommandDraw);
  EXPECT_EQ(cmds[7].byteSize, 3u + 2 * 9);
  EXPECT_EQ(d.primitive, 0x98u);
  EXPECT_EQ(d.vtxFmt, 2u);
  EXPECT_EQ(d.vertexCount, 2);
  ASSERT_NE(d.layout, nullptr);
  EXPECT_EQ(d.layout->stride, 9);
  EXPECT_EQ(d.attr_idx(0, GX_VA_POS), 0x0102);
  EXPECT_EQ(d.attr_idx(1, GX_VA_POS), 0xFFFE);
  EXPECT_EQ(d.attr_idx(0, GX_VA_NRM), 7);
  EXPECT_EQ(d.attr_idx(1, GX_VA_CLR0), 50);
  EXPECT_EQ(d.attr_idx(1, GX_VA_TEX0), 0);
  EXPECT_EQ(d.indices, nullptr);
  const dl::DrawCmd& x = cmds[8].draw;
  EXPECT_EQ(cmds[8].kind, dl::kCommandDrawIndexed);
  EXPECT_EQ(cmds[8].byteSize, 10u + 6 + 9);
  EXPECT_EQ(x.primitive, 0x90u);
  EXPECT_EQ(x.vtxFmt, 3u);
  EXPECT_EQ(x.indexCount, 3u);
  EXPECT_EQ(x.index(2), 0x1234);
  EXPECT_EQ(x.vertices, cmds[8].bytes + 16);
  EXPECT_EQ(x.attr_idx(0, GX_VA_POS), 0xA0A1);
}

TEST(DlReader, LayoutsFollowTheDescriptorAndFormats) {
  // Three normal indices count 3 bytes at 8 bits and 6 at 16.
  auto layout = dl::compute_layout(kDesc, kFmt);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->attrs[GX_VA_NRM].size, 3);
  EXPECT_EQ(layout->attrs[GX_VA_NRM].offset, 2);
  EXPECT_EQ(layout->attrs[GX_VA_CLR0].offset, 5);
  EXPECT_EQ(layout->attrs[GX_VA_CLR0].attrType, static_cast<uint32_t>(GX_DIRECT));
  const GXVtxDescList nrm16[] = {{GX_VA_NRM, GX_INDEX16}, {GX_VA_NULL, GX_NONE}};
  layout = dl::compute_layout(nrm16, kFmt);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->stride, 6);
  // Without format records: one index each, direct matrix indices, nothing direct beyond them.
  const GXVtxDescList indexed[] = {{GX_VA_PNMTXIDX, GX_DIRECT}, {GX_VA_POS, GX_INDEX8}, {GX_VA_NRM, GX_INDEX16},
                                   {GX_VA_NULL, GX_NONE}};
  layout = dl::compute_layout(indexed, nullptr);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->stride, 4);
  const GXVtxDescList direct[] = {{GX_VA_POS, GX_DIRECT}, {GX_VA_NULL, GX_NONE}};
  EXPECT_FALSE(dl::compute_layout(direct, nullptr));
  // A later pair for the same attribute wins.
  const GXVtxDescList again[] = {{GX_VA_POS, GX_INDEX8}, {GX_VA_POS, GX_NONE}, {GX_VA_TEX1, GX_INDEX16},
                                 {GX_VA_NULL, GX_NONE}};
  layout = dl::compute_layout(again, nullptr);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->stride, 2);
  EXPECT_EQ(layout->attrs[GX_VA_POS].attrType, 0u);

  const GXVtxDescList nothing[] = {{GX_VA_NULL, GX_NONE}};
  const GXVtxDescList nbt[] = {{GX_VA_NBT, GX_INDEX8}, {GX_VA_NULL, GX_NONE}};
  // Lists from files may hold any bits in their enumeration fields.
  GXVtxDescList badType[] = {{GX_VA_POS, GX_INDEX8}, {GX_VA_NULL, GX_NONE}};
  const uint32_t four = 4;
  std::memcpy(&badType[0].type, &four, sizeof(four));
  const GXVtxAttrFmtList badAttr[] = {{GX_VA_PNMTXIDX, GX_POS_XYZ, GX_F32, 0}, {GX_VA_NULL, GX_POS_XYZ, GX_F32, 0}};
  GXVtxAttrFmtList badCnt[] = {{GX_VA_POS, GX_POS_XYZ, GX_F32, 0}, {GX_VA_NULL, GX_POS_XYZ, GX_F32, 0}};
  const uint32_t seven = 7;
  std::memcpy(&badCnt[0].cnt, &seven, sizeof(seven));
  GXVtxAttrFmtList badComp[] = {{GX_VA_POS, GX_POS_XYZ, GX_F32, 0}, {GX_VA_NULL, GX_POS_XYZ, GX_F32, 0}};
  std::memcpy(&badComp[0].type, &seven, sizeof(seven));
  EXPECT_FALSE(dl::compute_layout(nothing, kFmt));
  EXPECT_FALSE(dl::compute_layout(nbt, kFmt));
  EXPECT_FALSE(dl::compute_layout(badType, kFmt));
  EXPECT_FALSE(dl::compute_layout(indexed, badAttr));
  EXPECT_FALSE(dl::compute_layout(direct, badCnt));
  EXPECT_FALSE(dl::compute_layout(direct, badComp));
  // The widest vertex: every attribute direct in f32.
  std::vector<GXVtxDescList> wide;
  std::vector<GXVtxAttrFmtList> wideFmt;
  for (uint32_t a = GX_VA_POS; a <= GX_VA_TEX7; ++a) {
    if (a == GX_VA_NRM || a == GX_VA_CLR0 || a == GX_VA_CLR1) {
      continue;
    }
    wide.push_back({static_cast<GXAttr>(a), GX_DIRECT});
    wideFmt.push_back({static_cast<GXAttr>(a), static_cast<GXCompCnt>(1), GX_F32, 0});
  }
  wide.push_back({GX_VA_NRM, GX_DIRECT});
  wideFmt.push_back({GX_VA_NRM, GX_NRM_NBT, GX_F32, 0});
  wide.push_back({GX_VA_NULL, GX_NONE});
  wideFmt.push_back({GX_VA_NULL, GX_POS_XYZ, GX_F32, 0});
  // 12 + 8 x 8 + 36 = 112 bytes: fits.
  ASSERT_TRUE(dl::compute_layout(wide.data(), wideFmt.data()));
  wide.insert(wide.begin(), {GX_VA_CLR0, GX_DIRECT});
  wideFmt.insert(wideFmt.begin(), {GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0});
  EXPECT_EQ(dl::compute_layout(wide.data(), wideFmt.data())->stride, 116);
}

TEST(DlReader, StrideReaderStepsOverVerticesWithoutAttributes) {
  List l;
  l.u8(0x80).u16(4).fill(4 * 3, 1).u8(0xB8).u16(1).fill(3, 0x40);
  dl::Reader reader(l.b.data(), static_cast<uint32_t>(l.b.size()), 3);
  const auto cmds = walk(reader);
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_FALSE(reader.failed);
  EXPECT_EQ(cmds[0].byteSize, 15u);
  EXPECT_EQ(cmds[1].draw.primitive, 0xB8u);
  for (uint32_t attr = 0; attr < GX_VA_MAX_ATTR; ++attr) {
    EXPECT_EQ(cmds[0].draw.attr_idx(1, static_cast<GXAttr>(attr)), 0) << attr;
  }
}

struct Refusal {
  const char* name;
  Bytes bytes;
  const char* message;
  uint32_t pos;
};

TEST(DlReader, MalformedCommandsStopTheWalkWhereTheyStand) {
  const auto draw9 = [](uint8_t op, uint16_t count, size_t bytes) {
    List l;
    l.u8(0x00).u8(op).u16(count).fill(bytes, 0);
    return l.b;
  };
  const Refusal cases[] = {
      {"quads of the second kind", {0x00, 0x88, 0x00, 0x00}, "unknown opcode", 1},
      {"opcode 0x18", {0x18}, "unknown opcode", 0},
      {"opcode 0xC0", {0x61, 0x45, 0, 0, 2, 0xC0}, "unknown opcode", 5},
      {"cut CP load", {0x08, 0x50, 0x00}, "command overrun", 0},
      {"cut XF header", {0x00, 0x10, 0x00, 0x01}, "XF load overrun", 1},
      {"cut XF data", {0x10, 0x00, 0x01, 0x10, 0x00, 0, 0, 0, 1, 0, 0, 0}, "command overrun", 0},
      {"cut BP load", {0x61, 0x45}, "command overrun", 0},
      {"cut call", {0x40, 0, 0, 0, 0}, "command overrun", 0},
      {"cut host id", {0x50, 0x00}, "Dadaza subcommand overrun", 0},
      {"other host command", {0x50, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0}, "unsupported Dadaza subcommand", 0},
      {"cut indexed header", {0x50, 0x00, 0x41, 0x90, 0x00}, "DRAW_INDEXED header overrun", 0},
      {"indexed draw without layout", {0x50, 0x00, 0x41, 0x97, 0x00, 0x00, 0, 0, 0, 0}, "no layout for DRAW_INDEXED vertex format", 0},
      {"indexed data past the end", {0x50, 0x00, 0x41, 0x90, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0},
       "DRAW_INDEXED data overrun", 0},
      {"cut draw header", {0x00, 0x90, 0x00}, "draw header overrun", 1},
      {"draw without layout", {0x97, 0x00, 0x00}, "no layout for draw vertex format", 0},
      {"draw data past the end", draw9(0x90, 3, 26), "draw data overrun", 1},
      {"draw count past the end", draw9(0x90, 0xFFFF, 9), "draw data overrun", 1},
  };
  // Formats 0-6 have the layout; format 7 has none (a direct colour without its record).
  const GXVtxAttrFmtList noPos[] = {{GX_VA_NULL, GX_POS_XYZ, GX_F32, 0}};
  const GXVtxDescList desc[] = {{GX_VA_POS, GX_INDEX16}, {GX_VA_NRM, GX_INDEX8}, {GX_VA_CLR0, GX_DIRECT},
                                {GX_VA_NULL, GX_NONE}};
  const dl::VtxFmtLists fmts = {kFmt, kFmt, kFmt, kFmt, kFmt, kFmt, kFmt, noPos};
  for (const auto& c : cases) {
    testing_support::SdkLogCapture log;
    dl::Reader reader(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), desc, &fmts);
    walk(reader);
    EXPECT_TRUE(reader.failed) << c.name;
    EXPECT_EQ(reader.pos, c.pos) << c.name;
    EXPECT_FALSE(reader.next()) << c.name;
    char opcode[8];
    std::snprintf(opcode, sizeof(opcode), "0x%02X", c.bytes[c.pos]);
    const std::string want = std::string("Reader: ") + c.message + " (opcode " + opcode + " at offset " +
                             std::to_string(c.pos) + ")";
    EXPECT_EQ(log.messages(DADAZA_LOG_WARNING), std::vector<std::string>{want}) << c.name;
  }
}

TEST(DlReader, DescriptorWithoutFormatsHasNoLayoutForDirectData) {
  const GXVtxDescList direct[] = {{GX_VA_POS, GX_DIRECT}, {GX_VA_CLR0, GX_DIRECT}, {GX_VA_NULL, GX_NONE}};
  const Bytes list = {0x90, 0x00, 0x00};
  dl::Reader reader(list.data(), 3, direct, nullptr);
  EXPECT_FALSE(reader.next());
  EXPECT_TRUE(reader.failed);
  // No descriptor at all: no layout either.
  dl::Reader bare(list.data(), 3, nullptr, nullptr);
  EXPECT_FALSE(bare.next());
  EXPECT_TRUE(bare.failed);
}

}  // namespace
}  // namespace dl_reader_tests
