#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "J2DGraph/J2DPicture.h"
#include "J2DGraph/J2DScreen.h"
#include "J2DGraph/J2DTextBox.h"
#include "J2DGraph/J2DWindow.h"
#include "JSupport/JSUStream.h"
#include "narwick/gx.h"
#include "testing/layout_file.hpp"

namespace j2d_screen_tests {
namespace {

using testing_support::LayoutFile;
using Bytes = LayoutFile::Bytes;

constexpr uint8_t kGrey[4] = {10, 20, 30, 255};

struct Screen : J2DScreen {
  bool load(const Bytes& file, u32 flags = 0) {
    JSUMemoryInputStream stream(file.data(), static_cast<s32>(file.size()));
    return private_set(&stream, flags, nullptr);
  }
};

u32 tag4(const char* t) {
  return static_cast<u32>(static_cast<u8>(t[0])) << 24 | static_cast<u32>(static_cast<u8>(t[1])) << 16 |
         static_cast<u32>(static_cast<u8>(t[2])) << 8 | static_cast<u8>(t[3]);
}

TEST(J2DScreen, LoadsATreeOfPanes) {
  const Bytes file = LayoutFile()
                         .info(608, 448, kGrey, 24)
                         .begin()
                         .block("PAN1", LayoutFile::pane1(tag4("base"), 10, 10, 100, 50))
                         .begin()
                         .block("PAN1", LayoutFile::pane1(tag4("kid1"), 5, 5, 20, 20, 128))
                         .block("ZZZ9", LayoutFile::pane1(tag4("odd1"), 0, 0, 4, 4))
                         .end()
                         .block("PAN1", LayoutFile::pane1(tag4("next"), 0, 0, 8, 8))
                         .end()
                         .ext()
                         .build();
  Screen screen;
  ASSERT_TRUE(screen.load(file));
  EXPECT_EQ(screen.getWidth(), 608.0f);
  EXPECT_EQ(screen.mColor, JUtility::TColor(10, 20, 30, 255));
  J2DPane* base = screen.search(tag4("base"));
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->getParentPane(), &screen);
  EXPECT_EQ(screen.search(tag4("kid1"))->getParentPane(), base);
  J2DPane* odd = screen.search(tag4("odd1"));
  ASSERT_NE(odd, nullptr);  // an unknown tag is a plain pane
  EXPECT_EQ(odd->mKind, tag4("ZZZ9"));
  EXPECT_EQ(screen.search(tag4("next"))->getParentPane(), &screen);
  EXPECT_EQ(screen.search(0), nullptr);
  EXPECT_EQ(screen.search(tag4("root")), &screen);
  EXPECT_EQ(screen.getTypeID(), 8);
}

TEST(J2DScreen, VersionTwoBlocksWithoutMaterials) {
  Bytes pic2 = LayoutFile::pane2_block(0x7069637400000000ull, 32, 16, 4, 4);
  Bytes ext(48, 0);
  ext[4] = ext[5] = 0xFF;  // no material
  for (int i = 0; i < 4; ++i) {
    ext[0x10 + 4 * i + 1] = static_cast<u8>(i);
    ext[0x20 + 4 * i] = 200;
    ext[0x20 + 4 * i + 3] = 255;
  }
  pic2.insert(pic2.end(), ext.begin(), ext.end());
  Bytes tbx2 = LayoutFile::pane2_block(0x7478740000000000ull, 40, 20, 0, 0);
  Bytes text(32, 0);
  text[4] = text[5] = 0xFF;
  text[0x0B] = 12;
  text[0x0E] = 2;
  text[0x0F] = 2;
  text[0x1C] = text[0x1D] = 0xFF;  // buffer of the string length + 1
  text[0x1F] = 3;
  tbx2.insert(tbx2.end(), text.begin(), text.end());
  tbx2.insert(tbx2.end(), {'a', 'b', 'c', 0});
  const Bytes file = LayoutFile("blo2")
                         .info(640, 480, kGrey)
                         .block("PIC2", pic2)
                         .block("TBX2", tbx2)
                         .block("MAT1", Bytes(12, 0))
                         .ext()
                         .build();
  Screen screen;
  ASSERT_TRUE(screen.load(file));
  auto* picture = static_cast<J2DPicture*>(screen.search(0x7069637400000000ull));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->getTypeID(), 18);
  EXPECT_EQ(picture->mKind, tag4("PIC1"));
  EXPECT_EQ(picture->mTexCoord[3].s, 3);
  EXPECT_EQ(picture->mCornerColor[2], JUtility::TColor(200, 0, 0, 255));
  EXPECT_EQ(picture->getTextureCount(), 0);
  auto* box = static_cast<J2DTextBox*>(screen.search(0x7478740000000000ull));
  ASSERT_NE(box, nullptr);
  EXPECT_STREQ(box->mString, "abc");
  EXPECT_EQ(box->mStringSize, 4);
  EXPECT_EQ(box->mFontSizeX, 12.0f);
  EXPECT_EQ(box->mBinding, 2 * 4 + 2);
}

TEST(J2DScreen, RefusesMalformedFiles) {
  const Bytes pane = LayoutFile::pane1(1, 0, 0, 4, 4);
  Bytes deep = LayoutFile().info(640, 480, kGrey).build();
  for (int i = 0; i <= J2DScreen::kMaxNesting + 1; ++i) {
    deep = [&] {
      Bytes b = deep;
      const Bytes bgn = LayoutFile("blo1").begin().build();
      b.insert(b.end(), bgn.begin() + 32, bgn.end());
      return b;
    }();
  }
  struct Case {
    const char* what;
    Bytes file;
  };
  const Case cases[] = {
      {"version", LayoutFile("blo3").info(640, 480, kGrey).ext().build()},
      {"no INF1", LayoutFile().block("PAN1", pane).ext().build()},
      {"short INF1", LayoutFile().block("INF1", Bytes(4, 0)).ext().build()},
      {"huge size", LayoutFile().info(640, 480, kGrey).block("PAN1", pane, 0xFFFFFFFF).ext().build()},
      {"zero size", [&] {
         Bytes b = LayoutFile().info(640, 480, kGrey).block("PAN1", pane).build();
         b[32 + 16 + 4] = b[32 + 16 + 5] = b[32 + 16 + 6] = b[32 + 16 + 7] = 0;
         return b;
       }()},
      {"past the end", LayoutFile().info(640, 480, kGrey).block("PAN1", pane, 4000).build()},
      {"no EXT1", LayoutFile().info(640, 480, kGrey).block("PAN1", pane).build()},
      {"nesting", deep},
      {"short list block", LayoutFile().info(640, 480, kGrey).block("TEX1", Bytes(4, 0)).ext().build()},
      {"list offset", [&] {
         Bytes body = LayoutFile::reference_list({{2, "a.bti"}});
         body[7] = 200;  // beyond the block
         return LayoutFile().info(640, 480, kGrey).block("TEX1", body).ext().build();
       }()},
  };
  for (const Case& c : cases) {
    Screen screen;
    EXPECT_FALSE(screen.load(c.file)) << c.what;
    // Every prefix of the file is refused too, without reading outside it.
    for (size_t n = 0; n < c.file.size(); n += 7) {
      Screen cut;
      EXPECT_FALSE(cut.load(Bytes(c.file.begin(), c.file.begin() + static_cast<long>(n)))) << c.what << n;
    }
  }
}

TEST(J2DScreen, ReferenceListsNameTheirEntries) {
  const Bytes body = LayoutFile::reference_list({{2, "tex.bti"}, {4, "dir/sub\\leaf.bti"}, {4, "dir/"}, {1, "x"}});
  const Bytes list(body.begin() + 8, body.end());
  J2DResReference refs(list.data(), static_cast<u32>(list.size()));
  EXPECT_EQ(refs.getCount(), 4);
  EXPECT_STREQ(refs.getName(0), "tex.bti");
  EXPECT_STREQ(refs.getName(1), "leaf.bti");
  EXPECT_STREQ(refs.getName(2), "");
  EXPECT_STREQ(refs.getName(3), "");
  EXPECT_STREQ(refs.getName(9), "");
  EXPECT_EQ(refs.getResReference(4), nullptr);
  // A count or an entry beyond the copied list names nothing.
  Bytes lying = list;
  lying[1] = 40;
  lying[3] = 0xF0;
  J2DResReference bad(lying.data(), static_cast<u32>(lying.size()));
  EXPECT_EQ(bad.getResReference(0), nullptr);
  EXPECT_EQ(bad.getResReference(30), nullptr);
  EXPECT_STREQ(bad.getName(1), "leaf.bti");

  J2DDataManage registry;
  int data = 7;
  registry.add(&data, "leaf.bti");
  EXPECT_EQ(registry.get("leaf.bti"), &data);
  EXPECT_EQ(registry.get("other"), nullptr);
}

template <typename F>
Bytes recorded(F&& draw) {
  alignas(32) static std::array<u8, 4096> list;
  GXBeginDisplayList(list.data(), list.size());
  draw();
  const u32 size = GXEndDisplayList();
  return Bytes(list.begin(), list.begin() + size);
}

TEST(J2DScreen, BackgroundNeedsAnOpaqueColour) {
  static u8 fifoMemory[64];
  GXInit(fifoMemory, sizeof(fifoMemory));
  J2DScreen screen;
  screen.mColor = JUtility::TColor(0, 0, 0, 0);
  EXPECT_TRUE(recorded([&] { screen.drawSelf(0, 0, nullptr); }).empty());
  screen.mColor = JUtility::TColor(0, 0, 0, 255);
  screen.setAlpha(0);
  EXPECT_TRUE(recorded([&] { screen.drawSelf(0, 0, nullptr); }).empty());
  screen.setAlpha(255);
  const Bytes drawn = recorded([&] { screen.drawSelf(0, 0, nullptr); });
  EXPECT_FALSE(drawn.empty());
  screen.draw(0, 0, nullptr);
}

}  // namespace
}  // namespace j2d_screen_tests
