#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "J2DGraph/J2DGrafContext.h"
#include "J2DGraph/J2DPicture.h"
#include "JSupport/JSUStream.h"
#include "JUtility/JUTPalette.h"
#include "JUtility/JUTTexture.h"
#include "JUtility/ResTIMG.h"
#include "narwick/gx.h"

namespace j2d_picture_tests {
namespace {

using Bytes = std::vector<u8>;

// A 4 x 4 image: the header, then the texels; with `colors`, an index image and its palette after them.
struct Image {
  alignas(32) std::array<u8, 32 + 64 + 2 * 512> bytes{};

  explicit Image(u16 colors = 0, bool alpha = false, u16 width = 4, u16 height = 4) {
    u8* h = bytes.data();
    h[0] = colors != 0 ? GX_TF_C8 : GX_TF_RGBA8;
    h[1] = alpha ? 1 : 0;
    h[2] = static_cast<u8>(width >> 8);
    h[3] = static_cast<u8>(width);
    h[4] = static_cast<u8>(height >> 8);
    h[5] = static_cast<u8>(height);
    if (colors != 0) {
      h[8] = 1;
      h[9] = GX_TL_RGB565;
      h[10] = static_cast<u8>(colors >> 8);
      h[11] = static_cast<u8>(colors);
      h[15] = 96;  // palette after the texels
    }
    h[31] = 32;  // texels after the header
  }
  const ResTIMG* get() const { return reinterpret_cast<const ResTIMG*>(bytes.data()); }
};

template <typename F>
Bytes recorded(F&& draw) {
  alignas(32) static std::array<u8, 16384> list;
  GXBeginDisplayList(list.data(), list.size());
  draw();
  const u32 size = GXEndDisplayList();
  return Bytes(list.begin(), list.begin() + size);
}

// The TEV stage count of the first general-mode write in a display list (the one the quad drew with), or 0.
u32 tev_stages(const Bytes& bytes) {
  u32 stages = 0;
  for (size_t i = 0; i + 4 < bytes.size(); ++i) {
    if (bytes[i] == 0x61 && bytes[i + 1] == 0x00) {
      const u32 value = static_cast<u32>(bytes[i + 2]) << 16 | static_cast<u32>(bytes[i + 3]) << 8 | bytes[i + 4];
      stages = ((value >> 10) & 0xF) + 1;
      break;
    }
  }
  return stages;
}

class J2DPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static u8 fifoMemory[64];
    GXInit(fifoMemory, sizeof(fifoMemory));
  }
  Image a{};
  Image b{};
  Image c{};
};

TEST_F(J2DPictureTest, TextureListKeepsAtMostTwo) {
  J2DPicture picture;
  EXPECT_FALSE(picture.insert(a.get(), 1, 1.0f));
  EXPECT_FALSE(picture.remove());
  EXPECT_TRUE(picture.append(a.get(), 1.0f));
  EXPECT_EQ(picture.getWidth(), 4.0f);
  EXPECT_FALSE(picture.remove(static_cast<u8>(0)));  // the only texture stays
  EXPECT_TRUE(picture.append(b.get(), 3.0f));
  EXPECT_FALSE(picture.append(c.get(), 1.0f));
  EXPECT_EQ(picture.getTextureCount(), 2);
  EXPECT_EQ(picture.mBlendKonstColor.a, 191);
  EXPECT_EQ(picture.mBlendKonstAlpha.a, 191);
  EXPECT_TRUE(picture.isUsed(b.get()));
  EXPECT_TRUE(picture.remove(static_cast<u8>(0)));
  EXPECT_EQ(picture.getTexture(0)->getTexInfo(), b.get());
  EXPECT_EQ(picture.mTextureOwned, 1);
  EXPECT_FALSE(picture.isUsed(a.get()));
  EXPECT_EQ(picture.getTexture(2), nullptr);
}

TEST_F(J2DPictureTest, CallerTexturesStayTheCallers) {
  JUTTexture mine(a.get(), 0);
  {
    J2DPicture picture(b.get());
    EXPECT_TRUE(picture.insert(&mine, 0, 1.0f));
    EXPECT_EQ(picture.getTexture(0), &mine);
    EXPECT_EQ(picture.getTexture(1)->getTexInfo(), b.get());
    EXPECT_EQ(picture.mTextureOwned, 2);
    EXPECT_EQ(picture.mBlendKonstColor.a, 127);
    EXPECT_TRUE(picture.remove(&mine));
    EXPECT_FALSE(picture.remove(&mine));
  }
  EXPECT_EQ(mine.getTexInfo(), a.get());
}

TEST_F(J2DPictureTest, PreparedTexturesAreReused) {
  J2DPicture picture;
  EXPECT_TRUE(picture.prepareTexture(2));
  JUTTexture* first = picture.getTexture(0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(picture.append(a.get(), 1.0f));
  EXPECT_EQ(picture.getTexture(0), first);
  EXPECT_EQ(first->getTexInfo(), a.get());
  EXPECT_EQ(picture.changeTexture(c.get(), 0), a.get());
  EXPECT_EQ(picture.changeTexture(b.get(), 1), nullptr);  // appended
  EXPECT_EQ(picture.getTextureCount(), 2);
  EXPECT_EQ(picture.changeTexture(static_cast<const ResTIMG*>(nullptr), 0), nullptr);
  EXPECT_FALSE(picture.prepareTexture(3));
}

TEST_F(J2DPictureTest, PaletteSlotsAvoidEachOther) {
  Image indexed(16);
  Image big(512);
  Image indexed2(16);
  EXPECT_EQ(J2DPicture::getTlutID(big.get(), 1), 0x11);
  EXPECT_EQ(J2DPicture::getTlutID(indexed.get(), 1), 1);
  J2DPicture picture;
  picture.append(indexed.get(), 1.0f);
  picture.append(indexed2.get(), 1.0f);
  EXPECT_EQ(picture.getTexture(0)->getTlutName(), 0);
  EXPECT_EQ(picture.getTexture(1)->getTlutName(), 1);
  EXPECT_EQ(picture.getUsableTlut(1), 1);
  EXPECT_EQ(picture.getUsableTlut(0), 0);
}

TEST_F(J2DPictureTest, CoordinatesFollowBindingMirrorAndTurn) {
  J2DPicture picture(a.get());
  auto coords = [&] {
    std::array<s16, 8> out{};
    for (int i = 0; i < 4; ++i) {
      out[2 * i] = picture.mTexCoord[i].s;
      out[2 * i + 1] = picture.mTexCoord[i].t;
    }
    return out;
  };
  EXPECT_EQ(coords(), (std::array<s16, 8>{0, 0, 256, 0, 0, 256, 256, 256}));
  EXPECT_EQ(picture.getBinding(), J2DBind_All);
  picture.place({{0, 0}, {8, 8}});
  picture.setTexCoord(picture.getTexture(0), J2DBind_Left | J2DBind_Top, J2DMirror_None, false);
  EXPECT_EQ(coords(), (std::array<s16, 8>{0, 0, 512, 0, 0, 512, 512, 512}));
  // Bound right and bottom only: the image hangs from the far edges.
  picture.setTexCoord(picture.getTexture(0), J2DBind_Right | J2DBind_Bottom, J2DMirror_None, false);
  EXPECT_EQ(coords(), (std::array<s16, 8>{-256, -256, 256, -256, -256, 256, 256, 256}));
  // Unbound: centred.
  picture.setTexCoord(picture.getTexture(0), 0, J2DMirror_None, false);
  EXPECT_EQ(coords(), (std::array<s16, 8>{-128, -128, 384, -128, -128, 384, 384, 384}));
  picture.place({{0, 0}, {4, 4}});
  picture.setMirror(J2DMirror_X);
  EXPECT_EQ(coords(), (std::array<s16, 8>{256, 0, 0, 0, 256, 256, 0, 256}));
  picture.setTexCoord(picture.getTexture(0), J2DBind_All, J2DMirror_None, true);
  EXPECT_EQ(coords(), (std::array<s16, 8>{0, 256, 0, 0, 256, 256, 256, 0}));
  EXPECT_TRUE(picture.isTumble());
  EXPECT_EQ(picture.getBinding(), J2DBind_All);
}

TEST_F(J2DPictureTest, StagesGrowWithBlendingRemapAndTint) {
  J2DOrthoGraph graph(0, 0, 640, 480, -1, 1);
  J2DPicture picture(a.get());
  EXPECT_EQ(tev_stages(recorded([&] { picture.draw(0, 0, false, false, false); })), 1u);
  picture.append(b.get(), 1.0f);
  EXPECT_EQ(tev_stages(recorded([&] { picture.draw(0, 0, false, false, false); })), 2u);
  picture.setBlackWhite({10, 0, 0, 0}, {255, 255, 255, 255});
  EXPECT_EQ(tev_stages(recorded([&] { picture.draw(0, 0, false, false, false); })), 3u);
  picture.setCornerColor({255, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255});
  EXPECT_EQ(tev_stages(recorded([&] { picture.draw(0, 0, false, false, false); })), 4u);
  picture.setBlackWhite({0, 0, 0, 0}, {255, 255, 255, 255});
  picture.setCornerColor({255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255});
  picture.setAlpha(100);  // a translucent pane is tinted by its vertex alpha
  EXPECT_EQ(tev_stages(recorded([&] { picture.draw(0, 0, false, false, false); })), 3u);
  JUtility::TColor colors[4];
  picture.getNewColor(colors);
  EXPECT_EQ(colors[2].a, 100);
  // An empty picture draws nothing.
  J2DPicture empty;
  EXPECT_TRUE(recorded([&] { empty.draw(0, 0, false, false, false); }).empty());
  EXPECT_TRUE(recorded([&] { empty.drawSelf(0, 0); }).empty());
}

TEST_F(J2DPictureTest, PicturesDrawInTheTree) {
  J2DOrthoGraph graph(0, 0, 640, 480, -1, 1);
  J2DPane root(0, {{0, 0}, {640, 480}});
  auto* picture = new J2DPicture(7, {{10, 10}, {14, 14}}, a.get(), nullptr);
  root.appendChild(picture);
  EXPECT_EQ(root.search(7), picture);
  EXPECT_EQ(picture->getTypeID(), 18);
  EXPECT_FALSE(recorded([&] { root.draw(0, 0, &graph, true, true); }).empty());
  EXPECT_FLOAT_EQ(picture->getGlbVtx(3).x, 14.0f);
}

// A "PIC1" block with no named resources: the pane fields, then the picture fields.
Bytes pic1(u8 count) {
  Bytes b = {'P', 'I', 'C', '1', 0, 0, 0, 0, 6, 1, 0, 0, 'i', 'c', 'o', 'n', 0, 5, 0, 6, 0, 8, 0, 8};
  b.push_back(count);
  for (u8 v : {0, 0, 0, 0}) b.push_back(v);  // no texture, no palette
  b.push_back(J2DBind_Left | J2DBind_Top);
  if (count >= 4) b.push_back(2);  // mirrored horizontally
  if (count >= 5) b.push_back(0);
  if (count >= 6) b.insert(b.end(), {1, 2, 3, 4});
  if (count >= 7) b.insert(b.end(), {5, 6, 7, 8});
  for (int i = 8; i <= count && i < 12; ++i) b.insert(b.end(), {9, 9, 9, static_cast<u8>(i)});
  b[7] = static_cast<u8>(b.size());
  return b;
}

TEST_F(J2DPictureTest, VersionOneBlocksTakeOptionalFieldsByCount) {
  Bytes block = pic1(11);
  JSUMemoryInputStream stream(block.data(), static_cast<s32>(block.size()));
  J2DPicture picture(nullptr, &stream, static_cast<JKRArchive*>(nullptr));
  EXPECT_EQ(stream.getPosition(), static_cast<s32>(block.size()));
  EXPECT_EQ(picture.mKind, 0x50494331u);
  EXPECT_EQ(picture.mTag, 0x69636F6Eu);
  EXPECT_EQ(picture.getTextureCount(), 0);
  EXPECT_EQ(picture.getBlack(), JUtility::TColor(1, 2, 3, 4));
  EXPECT_EQ(picture.getWhite(), JUtility::TColor(5, 6, 7, 8));
  EXPECT_EQ(picture.mCornerColor[3], JUtility::TColor(9, 9, 9, 11));

  Bytes shortBlock = pic1(3);
  JSUMemoryInputStream shortStream(shortBlock.data(), static_cast<s32>(shortBlock.size()));
  J2DPicture plain(nullptr, &shortStream, static_cast<JKRArchive*>(nullptr));
  EXPECT_EQ(plain.getWhite(), JUtility::TColor(255, 255, 255, 255));
  EXPECT_EQ(plain.mCornerColor[0], JUtility::TColor(255, 255, 255, 255));

  // A count promising fields the block does not hold reads nothing past it.
  Bytes cut = pic1(3);
  cut[24] = 11;
  cut.push_back(0xAA);
  JSUMemoryInputStream cutStream(cut.data(), static_cast<s32>(cut.size()));
  J2DPicture truncated(nullptr, &cutStream, static_cast<JKRArchive*>(nullptr));
  EXPECT_EQ(cutStream.getPosition(), static_cast<s32>(cut.size()) - 1);
  EXPECT_EQ(truncated.getBlack(), JUtility::TColor(0, 0, 0, 0));
  EXPECT_EQ(truncated.mCornerColor[0], JUtility::TColor(255, 255, 255, 255));
}

}  // namespace
}  // namespace j2d_picture_tests
