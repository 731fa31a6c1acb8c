#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "J2DGraph/J2DGrafContext.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRHeap.h"
#include "JUtility/JUTGraphFifo.h"
#include "JUtility/JUTPalette.h"
#include "JUtility/JUTResFont.h"
#include "JUtility/JUTTexture.h"
#include "narwick/gx.h"
#include "narwick/os_memory.h"

namespace jut_texture_tests {
namespace {

using Bytes = std::vector<u8>;

void put16(u8* p, u16 v) {
  p[0] = static_cast<u8>(v >> 8);
  p[1] = static_cast<u8>(v);
}

void put32(u8* p, u32 v) {
  put16(p, static_cast<u16>(v >> 16));
  put16(p + 2, static_cast<u16>(v));
}

// A texture image file in memory: the header, then the pixels and the palette where the offsets say.
struct TimgFile {
  alignas(32) std::array<u8, 4096> bytes{};

  ResTIMG* header() { return reinterpret_cast<ResTIMG*>(bytes.data()); }

  TimgFile(u8 format, u16 width, u16 height, u16 colors = 0) {
    u8* h = bytes.data();
    h[0] = format;
    put16(h + 2, width);
    put16(h + 4, height);
    h[6] = GX_REPEAT;
    h[7] = GX_MIRROR;
    if (colors != 0) {
      h[8] = 1;
      h[9] = GX_TL_RGB5A3;
      put16(h + 10, colors);
      put32(h + 12, 2048);
    }
    h[20] = GX_LIN_MIP_LIN;
    h[21] = GX_LINEAR;
    h[22] = static_cast<u8>(-8);  // minimum LOD -1
    h[23] = 80;                   // maximum LOD 10
    put16(h + 26, 100);           // bias 1.0
  }
};

// What a call wrote, as a display list.
template <typename F>
Bytes recorded(F&& draw) {
  alignas(32) static std::array<u8, 8192> list;
  GXBeginDisplayList(list.data(), list.size());
  draw();
  const u32 size = GXEndDisplayList();
  return Bytes(list.begin(), list.begin() + size);
}

Bytes bp(u32 id, u32 value) {
  const u32 word = (id << 24) | (value & 0xFFFFFF);
  return {0x61, static_cast<u8>(word >> 24), static_cast<u8>(word >> 16), static_cast<u8>(word >> 8),
          static_cast<u8>(word)};
}

bool contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

size_t position(const Bytes& haystack, const Bytes& needle) {
  return static_cast<size_t>(std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) -
                             haystack.begin());
}

// The payload of the first BP write to a register, or ~0u without one.
u32 bp_value(const Bytes& bytes, u32 id) {
  const Bytes needle = {0x61, static_cast<u8>(id)};
  const size_t at = position(bytes, needle);
  if (at + 5 > bytes.size()) {
    return ~0u;
  }
  return static_cast<u32>(bytes[at + 2]) << 16 | static_cast<u32>(bytes[at + 3]) << 8 | bytes[at + 4];
}

// Blend type, factors and logic operation of a blend word, without the update and dither flags.
constexpr u32 kBlendFields = 0x3 | (0x7 << 5) | (0x7 << 8) | (1 << 11) | (0xF << 12);

// --- Palettes ----------------------------------------------------------------------------------------

TEST(Palette, StoresAResourceAndLoadsIntoItsSlot) {
  alignas(32) std::array<u8, 64> resource{};
  resource[0] = GX_TL_RGB565;
  resource[1] = 1;
  put16(resource.data() + 2, 16);
  JUTPalette palette(GX_TLUT3, reinterpret_cast<const ResTLUT*>(resource.data()));
  EXPECT_EQ(palette.getTlutName(), 3);
  EXPECT_EQ(palette.getFormat(), GX_TL_RGB565);
  EXPECT_EQ(palette.getTransparency(), 1);
  EXPECT_EQ(palette.getNumColors(), 16);
  EXPECT_EQ(palette.getColorTable(), resource.data() + 32);
  EXPECT_EQ(palette.getTlutObj().data, resource.data() + 32);

  bool loaded = false;
  Bytes bytes = recorded([&] { loaded = palette.load(); });
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(contains(bytes, bp(0x65, (15 << 10) | 3)));

  const u32 revision = palette.getTlutObj().objGen;
  palette.dataUploaded();
  EXPECT_EQ(palette.getTlutObj().objGen, revision + 1);

  JUTPalette empty(GX_TLUT0, GX_TL_IA8, 0, 0, nullptr);
  EXPECT_TRUE(recorded([&] { loaded = empty.load(); }).empty());
  EXPECT_FALSE(loaded);
}

TEST(PaletteDeathTest, AMissingResourceStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(JUTPalette(GX_TLUT0, static_cast<const ResTLUT*>(nullptr)), "JUTTexture: TLUT is NULL");
}

// --- Textures ----------------------------------------------------------------------------------------

TEST(Texture, PlainImagesTakeTheirPixelsAndSamplingFromTheHeader) {
  TimgFile file(GX_TF_RGB5A3, 64, 32);
  JUTTexture texture(file.header(), 0);
  const GXTexObj* obj = texture.getTexObj();
  EXPECT_EQ(GXGetTexObjData(obj), file.bytes.data() + 32);
  EXPECT_EQ(GXGetTexObjWidth(obj), 64u);
  EXPECT_EQ(GXGetTexObjHeight(obj), 32u);
  EXPECT_EQ(GXGetTexObjFmt(obj), static_cast<u32>(GX_TF_RGB5A3));
  EXPECT_EQ(GXGetTexObjWrapS(obj), static_cast<u32>(GX_REPEAT));
  EXPECT_EQ(GXGetTexObjWrapT(obj), static_cast<u32>(GX_MIRROR));
  EXPECT_EQ((obj->mode0 >> 5) & 7, 6u);     // linear mip linear
  EXPECT_EQ((obj->mode0 >> 9) & 0xFF, 32u);  // bias 1.0
  EXPECT_EQ(obj->mode1 & 0xFFFF, 160u << 8);  // minimum LOD 0, maximum 10
  EXPECT_EQ(texture.getPalette(), nullptr);

  // An image offset places the pixels elsewhere.
  put32(file.bytes.data() + 28, 256);
  JUTTexture moved(file.header(), 0);
  EXPECT_EQ(GXGetTexObjData(moved.getTexObj()), file.bytes.data() + 256);

  // Slots of 16 and up and missing headers change nothing.
  const u32 id = moved.getTexObj()->objId;
  moved.storeTIMG(file.header(), 16);
  moved.storeTIMG(static_cast<const ResTIMG*>(nullptr), u8{0});
  EXPECT_EQ(moved.getTexObj()->objId, id);
}

TEST(Texture, IndexImagesBuildTheirPaletteAndLoadItFirst) {
  TimgFile file(GX_TF_C8, 16, 16, 200);
  JUTTexture texture(file.header(), 5);
  JUTPalette* palette = texture.getPalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette, texture.getEmbPalette());
  EXPECT_EQ(palette->getTlutName(), 5);
  EXPECT_EQ(palette->getColorTable(), file.bytes.data() + 2048);
  EXPECT_EQ(GXGetTexObjTlut(texture.getTexObj()), 5u);
  EXPECT_EQ(texture.getTexObj()->flags & 2, 0);

  Bytes bytes = recorded([&] { texture.load(GX_TEXMAP2); });
  const size_t tlut = position(bytes, bp(0x65, (199 << 10) | 5));
  const size_t mode = position(bytes, Bytes{0x61, 0x82});
  ASSERT_LT(tlut, bytes.size());
  ASSERT_LT(mode, bytes.size());
  EXPECT_LT(tlut, mode);
  EXPECT_TRUE(contains(bytes, bp(0x9A, 5)));

  // Storing again reuses the owned palette.
  texture.storeTIMG(file.header(), 6);
  EXPECT_EQ(texture.getEmbPalette(), palette);
  EXPECT_EQ(palette->getTlutName(), 6);
}

TEST(Texture, LargePalettesGoToTheLargeSlots) {
  TimgFile file(GX_TF_C14X2, 16, 16, 512);
  JUTTexture texture(file.header(), 5);
  ASSERT_NE(texture.getPalette(), nullptr);
  EXPECT_EQ(texture.getPalette()->getTlutName(), 0x11);
  EXPECT_EQ(texture.getTlutName(), 0x11);
}

TEST(Texture, GivenPalettesAreMovedToTheRequestedSlotAndNotOwned) {
  TimgFile file(GX_TF_C8, 8, 8, 16);
  std::array<u16, 16> entries{};
  JUTPalette palette(GX_TLUT2, GX_TL_IA8, 0, 16, entries.data());
  {
    JUTTexture texture;
    texture.storeTIMG(file.header(), &palette, GX_TLUT7);
    EXPECT_EQ(palette.getTlutName(), 7);
    EXPECT_EQ(texture.getPalette(), &palette);
    EXPECT_EQ(GXGetTexObjTlut(texture.getTexObj()), 7u);
    texture.storeTIMG(file.header(), &palette);
    EXPECT_EQ(texture.getTlutName(), 7);
  }
  EXPECT_EQ(palette.getNumColors(), 16);  // still alive after the texture went
}

TEST(Texture, AttachingWithoutAnyPaletteLeavesTheObject) {
  TimgFile file(GX_TF_C4, 8, 8);
  file.bytes[8] = 1;  // an index image whose header carries no palette
  JUTTexture texture(file.header(), 0);
  const GXTexObj before = *texture.getTexObj();
  texture.attachPalette(nullptr);
  EXPECT_EQ(texture.getTexObj()->objId, before.objId);
  EXPECT_EQ(texture.getPalette(), nullptr);

  std::array<u16, 4> entries{};
  JUTPalette palette(GX_TLUT9, GX_TL_IA8, 0, 4, entries.data());
  texture.attachPalette(&palette);
  EXPECT_EQ(texture.getPalette(), &palette);
  EXPECT_EQ(GXGetTexObjTlut(texture.getTexObj()), 9u);
}

TEST(Texture, FileFiltersOutsideTheTablesAreClamped) {
  TimgFile file(GX_TF_I8, 8, 8);
  file.bytes[6] = 7;    // wrap S
  file.bytes[19] = 9;   // anisotropy
  file.bytes[20] = 12;  // minification
  JUTTexture texture(file.header(), 0);
  EXPECT_EQ(GXGetTexObjWrapS(texture.getTexObj()), static_cast<u32>(GX_MIRROR));
  EXPECT_EQ((texture.getTexObj()->mode0 >> 5) & 7, 6u);
  EXPECT_EQ((texture.getTexObj()->mode0 >> 19) & 7, 3u);
}

// --- Graphics FIFO -----------------------------------------------------------------------------------

TEST(GraphFifo, TheFirstFifoInitialisesGxAndStaysCurrent) {
  if (JKRHeap::getRootHeap() == nullptr) {
    alignas(32) static u8 arena[0x100000];
    OSSetArenaLo(arena);
    OSSetArenaHi(arena + sizeof(arena));
    JKRExpHeap::createRoot(1, false);
  }
  JKRHeap* heap = JKRExpHeap::create(0x40000, nullptr, false);
  ASSERT_NE(heap, nullptr);
  JKRHeap* previous = heap->becomeSystemHeap();
  const s32 before = heap->getTotalFreeSize();
  {
    JUTGraphFifo first(1000);
    EXPECT_EQ(first.getSize(), 1024u);
    EXPECT_TRUE(JUTGraphFifo::isGxInitialized());
    EXPECT_EQ(JUTGraphFifo::getCurrentFifo(), &first);
    EXPECT_EQ(first.getFifo(), GXGetCPUFifo());
    EXPECT_LT(heap->getTotalFreeSize(), before);
    {
      JUTGraphFifo second(64);
      EXPECT_EQ(JUTGraphFifo::getCurrentFifo(), &first);
      EXPECT_EQ(static_cast<void*>(second.getFifo()), second.getBase());
    }
    EXPECT_EQ(JUTGraphFifo::getCurrentFifo(), &first);
  }
  EXPECT_EQ(JUTGraphFifo::getCurrentFifo(), nullptr);
  EXPECT_EQ(heap->getTotalFreeSize(), before);
  if (previous != nullptr) {
    previous->becomeSystemHeap();
  }
  heap->destroy();
}

// --- Font and 2D set-up -------------------------------------------------------------------------------

TEST(FontGX, TwoColoursUseTwoStagesAndThePlainPairUsesOne) {
  static u8 fifoMemory[64];
  GXInit(fifoMemory, sizeof(fifoMemory));  // register ids in the shadows
  JUTResFont font(reinterpret_cast<const ResFONT*>(JUTResFONT_Ascfont_fix12), nullptr);
  const JUtility::TColor black(0x10, 0x20, 0x30, 0x40);
  const JUtility::TColor white(0xF0, 0xE0, 0xD0, 0xC0);
  Bytes two = recorded([&] { font.setGX(black, white); });
  const u32 clamp = 1u << 19;
  EXPECT_TRUE(contains(two, bp(0xC0, clamp | (GX_CC_C0 << 12) | (GX_CC_C1 << 8) | (GX_CC_TEXC << 4) | GX_CC_ZERO)));
  EXPECT_TRUE(contains(two, bp(0xC2, clamp | (GX_CC_ZERO << 12) | (GX_CC_CPREV << 8) | (GX_CC_RASC << 4) |
                                         GX_CC_ZERO)));
  EXPECT_TRUE(contains(two, bp(0xE2, 0x10 | (0x40 << 12))));  // register 0: red and alpha of the black value
  EXPECT_TRUE(contains(two, bp(0xE5, 0xD0 | (0xE0 << 12))));  // register 1: blue and green of the white value
  EXPECT_EQ(bp_value(two, 0x41) & kBlendFields, 1u | (5u << 5) | (4u << 8) | (15u << 12));

  Bytes plain = recorded([&] { font.setGX(JUtility::TColor(0, 0, 0, 0), JUtility::TColor(255, 255, 255, 255)); });
  EXPECT_EQ(plain, recorded([&] { font.setGX(); }));
  EXPECT_FALSE(contains(plain, Bytes{0x61, 0xC2}));
}

TEST(FontGX, GlyphsLoadTheJoinedTexture) {
  JUTResFont font(reinterpret_cast<const ResFONT*>(JUTResFONT_Ascfont_fix12), nullptr);
  const GXTexObj& sheets = font.mJoinedTexture;
  EXPECT_NE(sheets.objId, 0u);
  EXPECT_EQ(GXGetTexObjWrapS(&sheets), static_cast<u32>(GX_CLAMP));
  Bytes bytes = recorded([&] { font.loadImage(font.getFontCode('A'), GX_TEXMAP1, nullptr); });
  EXPECT_TRUE(contains(bytes, Bytes{0x61, 0x81}));
  EXPECT_EQ(font.mLoadedTexMap, 1u);
}

TEST(Graf2D, ScissorBoxesAreNormalisedAndClamped) {
  struct Case {
    JGeometry::TBox2<f32> box;
    std::array<u32, 4> scissor;
  };
  const Case cases[] = {
      {{{-10, -10}, {2000, 2000}}, {0, 0, 1024, 1024}},
      {{{100.5f, 20.2f}, {200.5f, 60.1f}}, {100, 20, 101, 41}},
      {{{200, 50}, {100, 10}}, {100, 10, 100, 40}},
      {{{-300, 0}, {-100, 50}}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    J2DOrthoGraph graph(0, 0, 640, 480, -1, 1);
    graph.scissor(c.box);
    recorded([&] { graph.setScissor(); });
    GXSetScissor(1, 1, 1, 1);  // the display list restored the shadows: write them again directly
    graph.scissor(c.box);
    graph.setScissor();
    std::array<u32, 4> got{};
    GXGetScissor(&got[0], &got[1], &got[2], &got[3]);
    EXPECT_EQ(got, c.scissor) << c.box.i.x;
  }
  J2DOrthoGraph graph(0, 0, 640, 480, -1, 1);
  graph.scissor({{-10, -10}, {2000, 2000}});
  graph.setScissor();
  EXPECT_EQ(graph.mScissorBounds.i.x, 0.0f);
  EXPECT_EQ(graph.mScissorBounds.f.y, 1024.0f);
}

TEST(Graf2D, SetupTurnsOffDepthAndCullingAndPassesTheColour) {
  static u8 fifoMemory[64];
  GXInit(fifoMemory, sizeof(fifoMemory));
  J2DOrthoGraph graph(0, 0, 640, 480, -1, 1);
  Bytes bytes = recorded([&] { graph.setPort(); });
  EXPECT_TRUE(contains(bytes, bp(0x40, 3 << 1)));                    // no depth test or update, less-or-equal
  EXPECT_TRUE(contains(bytes, bp(0xF3, 0 | (4 << 16) | (1 << 22) | (4 << 19))));  // greater than 0, OR
  EXPECT_TRUE(contains(bytes, bp(0x10, 0)));                          // stage 0 direct
  EXPECT_TRUE(contains(bytes, bp(0x1F, 0)));                          // stage 15 direct

  // Boxes blend by their corner colours.
  graph.setColor(JUtility::TColor(255, 255, 255, 128));
  Bytes box = recorded([&] { graph.fillBox({{0, 0}, {10, 10}}); });
  EXPECT_EQ(bp_value(box, 0x41) & kBlendFields, 1u | (5u << 5) | (4u << 8) | (15u << 12));
  graph.setColor(JUtility::TColor(255, 255, 255, 255));
  box = recorded([&] { graph.fillBox({{0, 0}, {10, 10}}); });
  EXPECT_EQ(bp_value(box, 0x41) & kBlendFields, (1u << 8) | (15u << 12));  // no blending: one, zero
}

}  // namespace
}  // namespace jut_texture_tests
