#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "J2DGraph/J2DPicture.h"
#include "J2DGraph/J2DPrint.h"
#include "J2DGraph/J2DScreen.h"
#include "J2DGraph/J2DTextBox.h"
#include "J2DGraph/J2DWindow.h"
#include "JSupport/JSUStream.h"
#include "JUtility/JUTFont.h"
#include "JUtility/JUTTexture.h"
#include "JUtility/ResTIMG.h"
#include "narwick/gx.h"

namespace j2d_text_tests {
namespace {

// A font whose characters are all 10 wide in a 10 x 20 cell; it remembers what it drew.
class CellFont : public JUTFont {
 public:
  struct Glyph {
    f32 x, y, w, h;
    int code;
    JUtility::TColor top;
  };

  CellFont() { mValid = true; }
  void setGX() override {}
  f32 drawChar_scale(f32 x, f32 y, f32 w, f32 h, int code, bool, FontDrawContext*) override {
    glyphs.push_back({x, y, w, h, code, mTopLeftColor});
    return w;
  }
  int getLeading() const override { return 24; }
  int getAscent() const override { return 16; }
  int getDescent() const override { return 4; }
  int getHeight() const override { return 20; }
  int getWidth() const override { return 10; }
  void getWidthEntry(int, TWidth* width) const override { *width = TWidth{0, 10}; }
  int getFontType() const override { return 0; }
  const ResFONT* getResFont() const override { return nullptr; }
  bool isLeadByte(int) const override { return false; }
  void pushDrawState() override { ++depth; }
  void popDrawState() override { --depth; }

  std::string text() const {
    std::string s;
    for (const Glyph& g : glyphs) s += static_cast<char>(g.code);
    return s;
  }

  std::vector<Glyph> glyphs;
  int depth = 0;
};

const JUtility::TColor kWhite(255, 255, 255, 255);

J2DPrint printer_for(CellFont& font) { return J2DPrint(&font, kWhite, kWhite); }

TEST(J2DPrint, TabsMoveToTheNextStop) {
  CellFont font;
  J2DPrint print(&font, 0.0f, 24.0f, kWhite, kWhite, {0, 0, 0, 0}, kWhite);
  print.mTabWidth = 80;
  print.locate(10, 0);
  print.doCtrlCode(0x09);
  EXPECT_EQ(print.getCursorX(), 80.0f);
  print.doCtrlCode(0x09);
  EXPECT_EQ(print.getCursorX(), 160.0f);
  EXPECT_EQ(print.mLastWidth, 80.0f);
  print.mTabWidth = 0;
  print.doCtrlCode(0x09);
  EXPECT_EQ(print.getCursorX(), 160.0f);
  print.doCtrlCode(0x08);
  EXPECT_EQ(print.getCursorX(), 80.0f);
}

TEST(J2DPrint, EscapeCodesChangeColourOrPrintAsText) {
  struct Case {
    const char* text;
    std::string drawn;
    JUtility::TColor last;
  };
  const Case cases[] = {
      {"\x1b" "CC[FF000080]A", "A", {255, 0, 0, 128}},
      {"\x1b" "CC[FF0000]A", "A", {255, 0, 0, 255}},
      {"\x1b" "CC[FF0000]A\x1b" "CCB", "AB", kWhite},
      {"\x1b" "CC[12345]A", "[12345]A", kWhite},
      {"\x1b" "ZZA", "ZZA", kWhite},
      {"\x1b" "CC[FF0000", "[FF0000", kWhite},
      {"\x1b" "SH[5]AB", "AB", kWhite},
  };
  for (const Case& c : cases) {
    CellFont font;
    J2DPrint print = printer_for(font);
    print.print(0, 0, 255, "%s", c.text);
    EXPECT_EQ(font.text(), c.drawn) << c.text;
    ASSERT_FALSE(font.glyphs.empty());
    EXPECT_EQ(font.glyphs.back().top, c.last) << c.text;
    EXPECT_EQ(font.depth, 0);
  }
  CellFont font;
  J2DPrint print = printer_for(font);
  print.print(0, 0, 255, "\x1b" "SH[5]AB\x1b" "CR[7]C\x1b" "FX[-3]D");
  ASSERT_EQ(font.glyphs.size(), 4u);
  EXPECT_EQ(font.glyphs[1].x, 15.0f);
  EXPECT_EQ(font.glyphs[2].x, 37.0f);
  EXPECT_EQ(font.glyphs[3].w, 10.0f);  // a negative size is refused
}

TEST(J2DPrint, AlphaScalesTheColours) {
  CellFont font;
  J2DPrint print(&font, {255, 255, 255, 200}, kWhite);
  print.print(0, 0, 128, "A");
  EXPECT_EQ(font.glyphs.at(0).top.a, 100);
}

TEST(J2DPrint, WrappedTextIsAlignedPerLine) {
  CellFont font;
  J2DPrint print = printer_for(font);
  print.locate(0, 0);
  // Lines "abcd" and "ef" in a box 45 wide, right aligned.
  print.printReturn("abcdef", 45.0f, 100.0f, HBIND_RIGHT, VBIND_TOP, 0, 0, 255);
  ASSERT_EQ(font.glyphs.size(), 6u);
  EXPECT_EQ(font.glyphs[0].x, 5.0f);
  EXPECT_EQ(font.glyphs[4].x, 25.0f);
  EXPECT_EQ(font.glyphs[4].y, font.glyphs[0].y + 24.0f);
  EXPECT_EQ(font.glyphs[0].y, 16.0f);  // the first baseline is the ascent below the top
}

TEST(J2DPrint, AWordWiderThanTheBoxKeepsOneCharacterPerLine) {
  CellFont font;
  J2DPrint print = printer_for(font);
  print.locate(0, 0);
  print.printReturn("abc", 5.0f, 100.0f, HBIND_LEFT, VBIND_TOP, 0, 0, 255);
  ASSERT_EQ(font.glyphs.size(), 3u);
  EXPECT_EQ(font.glyphs[2].x, 0.0f);
  EXPECT_EQ(font.glyphs[2].y, 16.0f + 48.0f);
}

TEST(J2DPrint, MeasuredWidthDoesNotDependOnTheStart) {
  CellFont font;
  J2DPrint print = printer_for(font);
  std::array<u16, J2DPrint::kMaxLines + 1> atZero{};
  std::array<u16, J2DPrint::kMaxLines + 1> atFifty{};
  J2DPrint::TSize size{};
  const auto* text = reinterpret_cast<const u8*>("abc\nde");
  print.locate(0, 0);
  print.parse(text, 6, 1000, atZero.data(), size, 255, false);
  print.locate(50, 0);
  print.parse(text, 6, 1000, atFifty.data(), size, 255, false);
  EXPECT_EQ(atZero[0], 30);
  EXPECT_EQ(atFifty[0], 30);
  EXPECT_EQ(atFifty[1], 20);
  EXPECT_EQ(atFifty[2], J2DPrint::kLineTableEnd);
  EXPECT_EQ(print.getCursorX(), 50.0f);  // measuring leaves the cursor where it was
}

TEST(J2DPrint, LaysOutAtMost256Lines) {
  CellFont font;
  J2DPrint print = printer_for(font);
  std::string text;
  for (int i = 0; i < 300; ++i) text += "a\n";
  std::array<u16, J2DPrint::kMaxLines + 1> lines{};
  J2DPrint::TSize size{};
  print.locate(0, 0);
  print.parse(reinterpret_cast<const u8*>(text.c_str()), static_cast<int>(text.size()), 1000, lines.data(), size, 255,
              true);
  EXPECT_EQ(font.glyphs.size(), 256u);
  EXPECT_EQ(lines[256], J2DPrint::kLineTableEnd);
}

TEST(J2DPrint, FormattedTextIsCutToTheBuffer) {
  CellFont font;
  J2DPrint print = printer_for(font);
  char* previous = J2DPrint::setBuffer(8);
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(J2DPrint::setBuffer(0), nullptr);  // refused: the buffer stays
  print.print(0, 0, 255, "%s%d", "abcdef", 1234);
  EXPECT_EQ(font.text(), "abcdef1");
  J2DPrint::setBuffer(1024);
  J2DPrint none(nullptr, kWhite, kWhite);
  EXPECT_EQ(none.print(0, 0, 255, "abc"), 0.0f);
}

TEST(J2DTextBox, StringsAreCopiedWithinTheirBuffer) {
  J2DTextBox box;
  EXPECT_EQ(box.setString(""), 0);
  EXPECT_EQ(box.getStringPtr().mSize, 1);
  EXPECT_STREQ(box.getStringPtr().mPtr, "");
  EXPECT_EQ(box.setString(5, "abcdefgh"), 8);
  EXPECT_STREQ(box.mString, "abcd");
  EXPECT_EQ(box.setString(-1, "xyz"), 3);
  EXPECT_EQ(box.mStringSize, 4);
  EXPECT_EQ(box.setString("%d"), 2);  // no formatting
  EXPECT_STREQ(box.mString, "%d");
  EXPECT_EQ(box.mBinding, 2 + 4 * 2);
  EXPECT_EQ(box.getTypeID(), 19);
}

TEST(J2DTextBox, DrawsWrappedInItsBox) {
  static u8 fifoMemory[64];
  GXInit(fifoMemory, sizeof(fifoMemory));
  CellFont font;
  J2DTextBox box(1, {{0, 0}, {30, 100}}, nullptr, nullptr, 0, HBIND_LEFT, VBIND_TOP);
  box.setFont(&font);
  box.setFontSize(10, 20);
  box.setLineSpace(24);
  box.setString("abcd");
  box.drawSelf(0, 0);
  ASSERT_EQ(font.glyphs.size(), 4u);
  EXPECT_EQ(font.glyphs[2].y, font.glyphs[0].y);  // exactly the box width fits
  EXPECT_EQ(font.glyphs[3].x, 0.0f);
  EXPECT_GT(font.glyphs[3].y, font.glyphs[0].y);
  font.glyphs.clear();
  box.setFontSize(-5, 20);
  box.drawSelf(0, 0);
  ASSERT_FALSE(font.glyphs.empty());
  EXPECT_EQ(font.glyphs[0].w, 0.0f);
}

// A plain pane block followed by the text-box fields with parameter count `count`.
std::vector<u8> tbx1(u8 count, bool connect) {
  std::vector<u8> b = {'T', 'B', 'X', '1', 0, 0, 0, 0, 6, 1, 0, 0, 't', 'e', 'x', 't', 0, 0, 0, 0, 0, 40, 0, 20};
  b.push_back(count);
  b.insert(b.end(), {0, 0});                  // no font
  b.insert(b.end(), {255, 0, 0, 255});        // character colour
  b.insert(b.end(), {0, 0, 255, 255});        // gradient colour
  b.push_back(2 * 4 + 2);                     // left, top
  b.insert(b.end(), {0, 1, 0, 22, 0, 10, 0, 20});
  b.insert(b.end(), {0, 2, 'h', 'i'});
  if (count != 10) {
    b.push_back(connect ? 1 : 0);
    if (count >= 12) b.insert(b.end(), {1, 2, 3, 4});
    if (count >= 13) b.insert(b.end(), {5, 6, 7, 8});
  }
  b[7] = static_cast<u8>(b.size());
  return b;
}

TEST(J2DTextBox, VersionOneBlocks) {
  std::vector<u8> block = tbx1(10, false);
  JSUMemoryInputStream stream(block.data(), static_cast<s32>(block.size()));
  J2DTextBox box(nullptr, &stream, static_cast<JKRArchive*>(nullptr));
  EXPECT_EQ(stream.getPosition(), static_cast<s32>(block.size()));
  EXPECT_STREQ(box.mString, "hi");
  EXPECT_EQ(box.mStringSize, 3);
  EXPECT_EQ(box.mLineSpace, 22.0f);
  EXPECT_EQ(box.mConnectParent, 0);
  EXPECT_EQ(box.getBlack(), JUtility::TColor(0, 0, 0, 0));
  EXPECT_EQ(box.getWhite(), kWhite);

  J2DWindow window;
  window.place({{0, 0}, {100, 100}});
  std::vector<u8> full = tbx1(13, true);
  JSUMemoryInputStream fullStream(full.data(), static_cast<s32>(full.size()));
  auto* connected = new J2DTextBox(&window, &fullStream, static_cast<JKRArchive*>(nullptr));
  EXPECT_EQ(connected->mConnectParent, 1);
  EXPECT_EQ(connected->getWhite(), JUtility::TColor(5, 6, 7, 8));

  // A string length beyond the block copies only what the block holds.
  std::vector<u8> cut = tbx1(10, false);
  cut[cut.size() - 3] = 0x7F;
  JSUMemoryInputStream cutStream(cut.data(), static_cast<s32>(cut.size()));
  J2DTextBox truncated(nullptr, &cutStream, static_cast<JKRArchive*>(nullptr));
  EXPECT_STREQ(truncated.mString, "hi");
}

// A 16 x 16 image header; the texels are never read.
struct Corner {
  alignas(32) std::array<u8, 32 + 512> bytes{};
  Corner(u16 w, u16 h) {
    bytes[2] = static_cast<u8>(w >> 8);
    bytes[3] = static_cast<u8>(w);
    bytes[4] = static_cast<u8>(h >> 8);
    bytes[5] = static_cast<u8>(h);
    bytes[31] = 32;
  }
  const ResTIMG* get() const { return reinterpret_cast<const ResTIMG*>(bytes.data()); }
};

template <typename F>
std::vector<u8> recorded(F&& draw) {
  alignas(32) static std::array<u8, 16384> list;
  GXBeginDisplayList(list.data(), list.size());
  draw();
  const u32 size = GXEndDisplayList();
  return std::vector<u8>(list.begin(), list.begin() + size);
}

f32 f32_at(const std::vector<u8>& b, size_t at) {
  const u32 v = static_cast<u32>(b[at]) << 24 | static_cast<u32>(b[at + 1]) << 16 | static_cast<u32>(b[at + 2]) << 8 |
                b[at + 3];
  f32 f;
  std::memcpy(&f, &v, 4);
  return f;
}

// Quads in a display list: each vertex starts with an f32 position; `stride` bytes per vertex.
struct Quad {
  std::array<f32, 4> x, y;
  size_t at;
};
std::vector<Quad> quads(const std::vector<u8>& b, size_t stride, size_t from = 0) {
  std::vector<Quad> out;
  for (size_t i = from; i + 3 + 4 * stride <= b.size(); ++i) {
    if (b[i] == 0x80 && b[i + 1] == 0 && b[i + 2] == 4) {
      Quad q{};
      q.at = i + 3;
      for (int v = 0; v < 4; ++v) {
        q.x[v] = f32_at(b, q.at + v * stride);
        q.y[v] = f32_at(b, q.at + v * stride + 4);
      }
      out.push_back(q);
      i += 2 + 4 * stride;
    }
  }
  return out;
}

class J2DWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static u8 fifoMemory[64];
    GXInit(fifoMemory, sizeof(fifoMemory));
  }
};

TEST_F(J2DWindowTest, OneMirroredTextureMakesTheFrame) {
  Corner corner(16, 16);
  J2DWindow window;
  window.initiate(corner.get(), corner.get(), corner.get(), corner.get(), nullptr,
                  J2DWindow::convertMirror(J2DTextureBase_TL), {{0, 0}, {100, 50}});
  EXPECT_EQ(window.mMirror, 0x27);
  EXPECT_EQ(window.mMinWidth, 32);
  EXPECT_EQ(window.mMinHeight, 32);
  EXPECT_EQ(window.mLoadFlags, 0);
  EXPECT_EQ(window.mContentsBox.i.x, 16.0f);
  EXPECT_EQ(window.mContentsBox.f.x, 84.0f);
  EXPECT_EQ(window.mContentsBox.f.y, 34.0f);
  EXPECT_EQ(J2DWindow::convertMirror(J2DTextureBase_BR), 0xD8);
  EXPECT_EQ(window.getFrameTexture(4, 0), nullptr);
  EXPECT_EQ(window.getFrameTexture(0, 1), nullptr);
  EXPECT_TRUE(window.isUsed(corner.get()));

  const std::vector<u8> list = recorded([&] { window.draw(0, 0, 100, 50); });
  const std::vector<Quad> contents = quads(list, 16);
  ASSERT_FALSE(contents.empty());
  const std::vector<Quad> frame = quads(list, 20, contents[0].at + 4 * 16);
  ASSERT_EQ(frame.size(), 8u);
  EXPECT_EQ(frame[2].x[1] - frame[2].x[0], 68.0f);  // top edge
  EXPECT_EQ(frame[5].y[2] - frame[5].y[1], 18.0f);  // right edge
  EXPECT_EQ(frame[7].y[2] - frame[7].y[1], 18.0f);  // left edge

  EXPECT_TRUE(recorded([&] { window.draw(0, 0, 31, 40); }).empty());
}

TEST_F(J2DWindowTest, CornersThatDifferAreLoadedAgain) {
  Corner a(16, 16);
  Corner b(8, 16);
  J2DWindow window;
  window.initiate(a.get(), b.get(), a.get(), b.get(), nullptr, 0, {{0, 0}, {100, 50}});
  EXPECT_EQ(window.mLoadFlags, 1 | 4);  // top-right differs from top-left, bottom-left from bottom-right
  EXPECT_EQ(window.mMinWidth, 24);
  J2DWindow partial;
  partial.initiate(a.get(), nullptr, nullptr, nullptr, nullptr, 0, {{0, 0}, {10, 10}});
  EXPECT_EQ(partial.mMinWidth, 1);
  EXPECT_EQ(partial.mContentsBox.f.x, 10.0f);
}

TEST_F(J2DWindowTest, ContentsTextureIsCentredAtItsSize) {
  Corner image(32, 32);
  J2DWindow window;
  window.mContentsTexture = new JUTTexture(image.get(), 0);
  const std::vector<u8> list = recorded([&] { window.drawContents({{0, 0}, {64, 32}}); });
  const std::vector<Quad> q = quads(list, 24);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(f32_at(list, q[0].at + 16), -0.5f);
  EXPECT_EQ(f32_at(list, q[0].at + 24 + 16), 1.5f);
  EXPECT_EQ(f32_at(list, q[0].at + 20), 0.0f);
  EXPECT_EQ(f32_at(list, q[0].at + 2 * 24 + 20), 1.0f);
}

TEST_F(J2DWindowTest, TranslucentWindowsBlendTheirContents) {
  J2DWindow window;
  window.mColorAlpha = 128;
  const std::vector<u8> list = recorded([&] { window.drawContents({{0, 0}, {10, 10}}); });
  const std::vector<Quad> q = quads(list, 16);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(list[q[0].at + 15], 128);
  EXPECT_TRUE(recorded([&] { window.drawContents({{10, 0}, {0, 10}}); }).empty());
}

TEST_F(J2DWindowTest, ResizingCarriesConnectedTextBoxes) {
  J2DWindow window;
  window.initiate(nullptr, nullptr, nullptr, nullptr, nullptr, 0, {{0, 0}, {100, 60}});
  window.place({{0, 0}, {100, 60}});
  auto* connected = new J2DTextBox(1, {{0, 0}, {50, 20}}, nullptr, nullptr, 0, HBIND_LEFT, VBIND_TOP);
  auto* loose = new J2DTextBox(2, {{0, 0}, {50, 20}}, nullptr, nullptr, 0, HBIND_LEFT, VBIND_TOP);
  window.appendChild(connected);
  window.appendChild(loose);
  EXPECT_TRUE(connected->setConnectParent(true));
  window.resize(120, 70);
  EXPECT_EQ(window.mContentsBox.f.x, 120.0f);
  EXPECT_EQ(window.mContentsBox.f.y, 70.0f);
  EXPECT_EQ(connected->getWidth(), 70.0f);
  EXPECT_EQ(connected->getHeight(), 30.0f);
  EXPECT_EQ(loose->getWidth(), 50.0f);
  // Resizing the connected box resizes the window by the same change.
  connected->resize(80, 30);
  EXPECT_EQ(window.getWidth(), 130.0f);
  EXPECT_EQ(connected->getWidth(), 80.0f);

  J2DPicture picture;
  auto* underPicture = new J2DTextBox(3, {{0, 0}, {5, 5}}, nullptr, nullptr, 0, HBIND_LEFT, VBIND_TOP);
  picture.appendChild(underPicture);
  EXPECT_FALSE(underPicture->setConnectParent(true));
  EXPECT_EQ(underPicture->mConnectParent, 0);
}

}  // namespace
}  // namespace j2d_text_tests

namespace j2d_text_tests {
namespace {

// Resources found by name through the screen's registry.
class NamedResources : public ::testing::Test {
 protected:
  void SetUp() override {
    registry.add(const_cast<ResTIMG*>(corner.get()), "corner.bti");
    J2DScreen::mDataManage = &registry;
  }
  void TearDown() override { J2DScreen::mDataManage = nullptr; }

  Corner corner{16, 16};
  J2DDataManage registry;
};

TEST_F(NamedResources, WindowsAndPicturesFindTheirImagesByName) {
  J2DWindow window(1, {{0, 0}, {64, 48}}, "corner.bti", J2DTextureBase_BR, nullptr);
  EXPECT_EQ(window.mMirror, 0xD8);
  EXPECT_EQ(window.mMinWidth, 32);
  EXPECT_EQ(window.getFrameTexture(3, 0)->getTexInfo(), corner.get());
  J2DWindow missing(2, {{0, 0}, {64, 48}}, "none.bti", J2DTextureBase_TL, nullptr);
  EXPECT_EQ(missing.getFrameTexture(0, 0), nullptr);
  EXPECT_EQ(missing.mMinWidth, 1);

  J2DPicture picture;
  EXPECT_FALSE(picture.append("none.bti", 1.0f));
  EXPECT_TRUE(picture.append("corner.bti", 1.0f));
  EXPECT_EQ(picture.getWidth(), 16.0f);
  EXPECT_EQ(picture.changeTexture("corner.bti", 0), corner.get());
  EXPECT_EQ(picture.changeTexture("none.bti", 0), nullptr);
  EXPECT_EQ(J2DScreen::getNameResource(nullptr), nullptr);
}

}  // namespace
}  // namespace j2d_text_tests
