#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <memory>
#include <vector>

#include "J2DGraph/J2DAnimation.h"
#include "J2DGraph/J2DMaterial.h"
#include "J2DGraph/J2DPictureEx.h"
#include "J2DGraph/J2DScreen.h"
#include "J2DGraph/J2DTextBoxEx.h"
#include "J2DGraph/J2DWindowEx.h"
#include "JUtility/JUTFont.h"
#include "JSupport/JSUStream.h"
#include "JUtility/JUTTexture.h"
#include "JUtility/ResTIMG.h"
#include "narwick/gx.h"
#include "testing/j2d_animation_file.hpp"
#include "testing/j2d_material_block.hpp"
#include "testing/layout_file.hpp"

namespace j2d_pane_ex_tests {
namespace {

using testing_support::AnimationBlock;
using testing_support::AnimationFile;
using testing_support::LayoutFile;
using testing_support::MaterialBlock;
using Bytes = std::vector<u8>;
using JUtility::TColor;

// A 4 x 4 image of the given format.
struct Image {
  alignas(32) std::array<u8, 32 + 64> bytes{};
  explicit Image(u8 format = GX_TF_RGBA8, u8 alpha = 1) {
    bytes[0] = format;
    bytes[1] = alpha;
    bytes[3] = 4;
    bytes[5] = 4;
    bytes[31] = 32;
  }
  const ResTIMG* get() const { return reinterpret_cast<const ResTIMG*>(bytes.data()); }
};

template <typename F>
Bytes recorded(F&& body) {
  alignas(32) static std::array<u8, 16384> list;
  GXBeginDisplayList(list.data(), list.size());
  body();
  const u32 size = GXEndDisplayList();
  return Bytes(list.begin(), list.begin() + size);
}

void put16(Bytes& b, size_t at, u16 v) {
  b[at] = static_cast<u8>(v >> 8);
  b[at + 1] = static_cast<u8>(v);
}

// A whole version-2 block: header, embedded pane block, extension record.
Bytes block2(const char* tag, u64 id, const Bytes& ext, f32 w = 32, f32 h = 16) {
  Bytes body = LayoutFile::pane2_block(id, w, h, 0, 0);
  body.insert(body.end(), ext.begin(), ext.end());
  Bytes out(8, 0);
  std::memcpy(out.data(), tag, 4);
  const u32 size = static_cast<u32>(8 + body.size());
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<u8>(size >> (24 - 8 * i));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Materials made in code: each with a TEV block of the given capacity and no textures.
struct Materials {
  explicit Materials(std::initializer_list<int> capacities) : list(new J2DMaterial[capacities.size()]) {
    u16 i = 0;
    for (int c : capacities) {
      list[i].mTevBlock = J2DMaterial::createTevBlock(c, false);
      list[i].mIndex = i;
      ++i;
    }
    count = i;
  }
  std::unique_ptr<J2DMaterial[]> list;
  u16 count;
};

class J2DPaneExTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static u8 fifo[64];
    GXInit(fifo, sizeof(fifo));
  }

  // A picture over material `material` of `m`.
  static std::unique_ptr<J2DPictureEx> picture(Materials& m, u16 material = 0, const Bytes& extra = {}) {
    Bytes ext(48, 0);
    put16(ext, 2, 0xFFFF);
    put16(ext, 4, material);
    for (int i = 0; i < 4; ++i) put16(ext, 8 + 2 * i, 0xFFFF);
    for (size_t i = 0; i < extra.size(); ++i) ext[i] = extra[i];
    const Bytes b = block2("PIC2", 7, ext);
    JSUMemoryInputStream in(b.data(), static_cast<s32>(b.size()));
    return std::make_unique<J2DPictureEx>(nullptr, &in, 0x20000, m.list.get(), m.count);
  }

  static std::vector<u8> colorInputs(J2DTevBlock* tev, u32 stage) {
    J2DTevStage* s = tev->getTevStage(stage);
    return {s->getColorA(), s->getColorB(), s->getColorC(), s->getColorD()};
  }
};

TEST_F(J2DPaneExTest, PictureReadsItsRecordAndTakesAlphaFromTheMaterial) {
  Materials m{16};
  m.list[0].getColorBlock()->setMatColor(0, GXColor{1, 2, 3, 77});
  Bytes ext(48, 0);
  put16(ext, 2, 3);   // visibility entry
  put16(ext, 4, 0);   // material
  put16(ext, 8, 10);  // vertex-colour entries
  put16(ext, 10, 11);
  put16(ext, 12, 0xFFFF);
  put16(ext, 14, 12);
  put16(ext, 16, 0x100);  // top-left s = 1.0
  ext[32] = 9;            // top-left colour red
  Bytes b = block2("PIC2", 7, ext);
  b.push_back(0xEE);  // a byte after the block stays for the next reader
  JSUMemoryInputStream in(b.data(), static_cast<s32>(b.size()));
  J2DPictureEx pic(nullptr, &in, 0x20000, m.list.get(), m.count);
  EXPECT_EQ(in.getPosition(), static_cast<s32>(b.size() - 1));
  EXPECT_EQ(pic.mKind, 0x50494332u);
  EXPECT_EQ(pic.mTag, 7u);
  EXPECT_EQ(pic.getMaterial(), &m.list[0]);
  EXPECT_EQ(m.list[0].mPane, &pic);
  EXPECT_EQ(pic.getAlpha(), 77);
  EXPECT_EQ(pic.mAnmVisibilityIndex, 3);
  EXPECT_EQ(pic.mAnmVtxColorIndex[0], 10);
  EXPECT_EQ(pic.mAnmVtxColorIndex[3], 12);
  EXPECT_EQ(pic.mTexCoord[0].s, 0x100);
  EXPECT_EQ(pic.mCornerColor[0].r, 9);
  for (u8 i = 0; i < 8; ++i) {
    EXPECT_EQ(pic.colorRatio(i), 1.0f);
    EXPECT_EQ(pic.alphaRatio(i), 1.0f);
  }
  EXPECT_EQ(pic.getTextureCount(), 0);

  // A material number past the count names nothing; a cut record keeps the defaults.
  auto none = picture(m, 5);
  EXPECT_EQ(none->getMaterial(), nullptr);
  EXPECT_FALSE(none->append(Image().get(), 1.0f));
  EXPECT_EQ(none->getTextureCount(), 0);
}

TEST_F(J2DPaneExTest, TexturesBuildTheBlendProgram) {
  // Stage kinds by texture count: colour inputs (A, B, C, D) of kinds 0, 2, 3 and 4.
  const std::vector<u8> kind0{15, 8, 10, 15};
  const std::vector<u8> kind2{15, 8, 14, 15};
  const std::vector<u8> kind3{15, 8, 14, 0};
  const std::vector<u8> kind4{15, 10, 0, 15};
  Image images[8];
  for (u8 n = 1; n <= 8; ++n) {
    Materials m{16};
    auto pic = picture(m);
    for (u8 i = 0; i < n; ++i) {
      ASSERT_TRUE(pic->append(images[i].get(), 1.0f)) << int(n);
    }
    J2DTevBlock* tev = m.list[0].getTevBlock();
    EXPECT_EQ(pic->getTextureCount(), n);
    for (u8 i = 0; i < n; ++i) {
      EXPECT_EQ(pic->getTexture(i)->getTexInfo(), images[i].get());
      EXPECT_EQ(m.list[0].getTexGenBlock()->getTexCoord(i)->mInfo.mTexGenMtx, 30 + 3 * i);
    }
    if (n == 1) {
      EXPECT_EQ(tev->getTevStageNum(), 1);
      EXPECT_EQ(colorInputs(tev, 0), kind0);
      EXPECT_EQ(tev->getTevOrder(0)->getColor(), GX_COLOR0A0);
      continue;
    }
    EXPECT_EQ(tev->getTevStageNum(), n + 1) << int(n);
    EXPECT_EQ(colorInputs(tev, 0), kind2);
    for (u8 i = 1; i < n; ++i) EXPECT_EQ(colorInputs(tev, i), kind3);
    EXPECT_EQ(colorInputs(tev, n), kind4);
    EXPECT_EQ(tev->getTevOrder(n - 1)->getTexMap(), n - 1);
    EXPECT_EQ(tev->getTevOrder(n)->getColor(), GX_COLOR0A0);
    EXPECT_EQ(tev->getTevKColorSel(0), 0x1F);
    constexpr u8 kAlphaSel[8] = {0x1D, 0x19, 0x15, 0x11, 0x1C, 0x18, 0x14, 0x10};
    EXPECT_EQ(tev->getTevKAlphaSel(n - 1), kAlphaSel[n - 1]);
    // Equal ratios: 255 / n each; textures past n weigh 255.
    const u8 w = static_cast<u8>(255 / n);
    EXPECT_EQ(tev->getTevKColor(3)->a, w);
    EXPECT_EQ(tev->getTevKColor(2)->r, n == 8 ? w : 255);
  }
}

TEST_F(J2DPaneExTest, BlendRatiosBecomeKonstWeights) {
  Materials m{16};
  auto pic = picture(m);
  Image a, b, c;
  ASSERT_TRUE(pic->append(a.get(), 1.0f));
  ASSERT_TRUE(pic->append(b.get(), 1.0f));
  ASSERT_TRUE(pic->append(c.get(), 2.0f));
  J2DTevBlock* tev = m.list[0].getTevBlock();
  const GXColor k3 = *tev->getTevKColor(3);  // colour weights of textures 3, 2, 1, 0
  EXPECT_EQ(k3.r, 255);
  EXPECT_EQ(k3.g, 127);
  EXPECT_EQ(k3.b, 63);
  EXPECT_EQ(k3.a, 63);
  EXPECT_EQ(tev->getTevKColor(1)->g, 127);  // alpha weights alike

  // Inserting at the front moves the ratios up; removing moves them down.
  Image d;
  pic->prepend(d.get(), 4.0f);
  EXPECT_EQ(pic->colorRatio(0), 4.0f);
  EXPECT_EQ(pic->colorRatio(3), 2.0f);
  EXPECT_EQ(pic->getTexture(1)->getTexInfo(), a.get());
  ASSERT_TRUE(pic->remove(static_cast<u8>(0)));
  EXPECT_EQ(pic->colorRatio(2), 2.0f);
  EXPECT_EQ(pic->getTextureCount(), 3);
  EXPECT_EQ(tev->getTevStageNum(), 4);

  // setBlendColorRatio resets ratios 2 to 7 and only the colour weights change.
  pic->setBlendColorRatio(3.0f, 1.0f);
  EXPECT_EQ(pic->colorRatio(2), 1.0f);
  EXPECT_EQ(tev->getTevKColor(3)->a, 153);  // 3 * 255 / 5
  EXPECT_EQ(tev->getTevKColor(1)->a, 63);

  // Ratios summing to nothing weigh nothing.
  pic->setBlendAlphaRatio(0.0f, 0.0f);
  pic->mBlendAlphaRatioEx[0] = 0.0f;
  pic->setTevKColor(3);
  EXPECT_EQ(tev->getTevKColor(1)->a, 0);
}

TEST_F(J2DPaneExTest, InsertionIsRefusedInAFullBlock) {
  Image a, b, c, d;
  {
    Materials m{2};
    auto pic = picture(m);
    ASSERT_TRUE(pic->append(a.get(), 1.0f));
    EXPECT_FALSE(pic->append(b.get(), 1.0f));  // a two-stage block holds one texture
    EXPECT_EQ(pic->getTextureCount(), 1);
  }
  {
    Materials m{4};
    auto pic = picture(m);
    ASSERT_TRUE(pic->append(a.get(), 1.0f));
    ASSERT_TRUE(pic->append(b.get(), 1.0f));
    ASSERT_TRUE(pic->append(c.get(), 1.0f));
    EXPECT_EQ(m.list[0].getTevBlock()->getTevStageNum(), 4);
    EXPECT_FALSE(pic->append(d.get(), 1.0f));  // every stage in use
    EXPECT_FALSE(pic->insert(d.get(), 5, 1.0f));
    EXPECT_FALSE(pic->insert(static_cast<const ResTIMG*>(nullptr), 0, 1.0f));
  }
  {
    // The first texture drops a black and white stage.
    Materials m{4};
    m.list[0].getTevBlock()->setTevStageNum(2);
    auto pic = picture(m);
    ASSERT_TRUE(pic->append(a.get(), 1.0f));
    EXPECT_EQ(m.list[0].getTevBlock()->getTevStageNum(), 1);
    EXPECT_FALSE(pic->remove());  // the last texture stays
    EXPECT_FALSE(pic->remove(static_cast<u8>(0)));
  }
}

TEST_F(J2DPaneExTest, IntensityImageWithoutAlphaTakesTheVertexAlpha) {
  Materials m{4};
  auto pic = picture(m);
  Image intensity(GX_TF_I8, 0);
  ASSERT_TRUE(pic->append(intensity.get(), 1.0f));
  J2DTevStage* s = m.list[0].getTevBlock()->getTevStage(0);
  // The program is built before the image goes in, so the first build still samples texture alpha.
  EXPECT_EQ(s->getAlphaB(), 4);
  ASSERT_TRUE(pic->setBlackWhite(TColor(0, 0, 0, 0), TColor(255, 255, 255, 255)));
  EXPECT_EQ(s->getAlphaA(), 5);  // vertex alpha
  EXPECT_EQ(s->getAlphaB(), 7);
}

TEST_F(J2DPaneExTest, BlackAndWhiteRemapAndItsCapacity) {
  Image a, b, c;
  const TColor black(10, 20, 30, 40);
  const TColor white(200, 210, 220, 230);
  const TColor none(0, 0, 0, 0);
  const TColor full(255, 255, 255, 255);
  {
    Materials m{4};
    auto pic = picture(m);
    ASSERT_TRUE(pic->append(a.get(), 1.0f));
    ASSERT_TRUE(pic->append(b.get(), 1.0f));
    J2DTevBlock* tev = m.list[0].getTevBlock();
    EXPECT_EQ(pic->getBlack(), none);
    EXPECT_EQ(pic->getWhite(), full);
    ASSERT_TRUE(pic->setBlackWhite(black, white));
    EXPECT_EQ(tev->getTevStageNum(), 4);
    EXPECT_EQ(colorInputs(tev, 2), (std::vector<u8>{2, 4, 0, 15}));  // black to white
    EXPECT_EQ(colorInputs(tev, 3), (std::vector<u8>{15, 10, 0, 15}));
    EXPECT_EQ(tev->getTevOrder(2)->getColor(), 0xFF);
    EXPECT_EQ(tev->getTevOrder(3)->getColor(), GX_COLOR0A0);
    EXPECT_EQ(pic->getBlack(), black);
    EXPECT_EQ(pic->getWhite(), white);
    ASSERT_TRUE(pic->setWhite(full));
    EXPECT_EQ(pic->getWhite(), full);
    EXPECT_EQ(pic->getBlack(), black);
    // The identity pair switches it off and leaves the registers.
    ASSERT_TRUE(pic->setBlackWhite(none, full));
    EXPECT_EQ(tev->getTevStageNum(), 3);
    EXPECT_EQ(tev->getTevColor(0)->r, 10);
    EXPECT_EQ(pic->getBlack(), none);
    // A third texture fills the block: no room for the remap.
    ASSERT_TRUE(pic->append(c.get(), 1.0f));
    EXPECT_FALSE(pic->setBlackWhite(black, white));
    EXPECT_TRUE(pic->setBlackWhite(none, full));
  }
  {
    Materials m{4};
    auto pic = picture(m);
    ASSERT_TRUE(pic->append(a.get(), 1.0f));
    ASSERT_TRUE(pic->setBlackWhite(black, white));
    J2DTevBlock* tev = m.list[0].getTevBlock();
    EXPECT_EQ(tev->getTevStageNum(), 2);
    EXPECT_EQ(colorInputs(tev, 0), (std::vector<u8>{2, 4, 8, 15}));
    EXPECT_EQ(tev->getTevOrder(0)->getColor(), 0xFF);
    EXPECT_EQ(tev->getTevOrder(1)->getColor(), GX_COLOR0A0);
  }
  {
    Materials m{1};
    auto pic = picture(m);
    ASSERT_TRUE(pic->append(a.get(), 1.0f));
    EXPECT_FALSE(pic->setBlackWhite(black, white));
    EXPECT_TRUE(pic->setBlackWhite(none, full));
  }
  Materials m{4};
  auto noMaterial = picture(m, 9);
  EXPECT_FALSE(noMaterial->setBlackWhite(none, full));
  EXPECT_FALSE(noMaterial->setBlack(black));
  EXPECT_EQ(noMaterial->getWhite(), full);
}

TEST_F(J2DPaneExTest, ChangeTextureReplacesOrAppends) {
  Materials m{4};
  auto pic = picture(m);
  Image a, b, c;
  ASSERT_TRUE(pic->append(a.get(), 1.0f));
  EXPECT_EQ(pic->changeTexture(b.get(), 0), a.get());
  EXPECT_EQ(pic->getTexture(0)->getTexInfo(), b.get());
  EXPECT_EQ(pic->changeTexture(c.get(), 1), nullptr);  // appended
  EXPECT_EQ(pic->getTextureCount(), 2);
  EXPECT_EQ(pic->changeTexture(c.get(), 3), nullptr);
  EXPECT_EQ(pic->changeTexture(static_cast<const ResTIMG*>(nullptr), 0), nullptr);
  EXPECT_TRUE(pic->isUsed(c.get()));
  EXPECT_TRUE(pic->remove(pic->getTexture(0)));
  EXPECT_FALSE(pic->isUsed(b.get()));
}

TEST_F(J2DPaneExTest, DrawingAlphaZeroDrawsNothing) {
  Materials m{4};
  auto pic = picture(m);
  Image a;
  ASSERT_TRUE(pic->append(a.get(), 1.0f));
  Mtx identity;
  C_MTXIdentity(identity);
  pic->mColorAlpha = 0;
  EXPECT_TRUE(recorded([&] { pic->drawSelf(0, 0, &identity); }).empty());
  pic->mColorAlpha = 255;
  EXPECT_FALSE(recorded([&] { pic->drawSelf(0, 0, &identity); }).empty());
  auto bare = picture(m, 3);
  bare->mColorAlpha = 255;
  EXPECT_TRUE(recorded([&] { bare->drawSelf(0, 0, &identity); }).empty());
}

// A vertex-colour animation whose entry j colours with (j, j, j, 255).
struct VtxAnm : J2DAnmVtxColor {
  void getColor(u8, u16 index, GXColor* out) const override {
    *out = GXColor{static_cast<u8>(index), static_cast<u8>(index), static_cast<u8>(index), 255};
  }
};

TEST_F(J2DPaneExTest, VertexColourAndVisibilityEntriesDriveThePicture) {
  // Entry 0 lists indices 4 and 5, entry 1 lists index 7, entry 2 lists none.
  Bytes data(72, 0);
  put16(data, 8, 2);   // entry 0: two indices from position 0
  put16(data, 16, 1);  // entry 1: one index from position 2
  data[23] = 2;
  put16(data, 40, 4);
  put16(data, 42, 5);
  put16(data, 44, 7);
  VtxAnm vtx;
  vtx.mAnmTableNum[0] = 3;
  vtx.mFile = J2DAnmFileView{data.data(), static_cast<u32>(data.size())};
  EXPECT_EQ(vtx.getVtxIndexCount(0, 0), 0);  // offset 0: no index data
  vtx.mVtxIndexDataOffset[0] = 8;
  vtx.mVtxIndexListOffset[0] = 40;
  EXPECT_EQ(vtx.getVtxIndexCount(0, 0), 2);
  EXPECT_EQ(vtx.getVtxIndex(0, 1, 0), 7);
  EXPECT_EQ(vtx.getVtxIndex(0, 1, 20), 0xFFFF);  // past the file

  Materials m{4};
  Bytes extra(16, 0);
  put16(extra, 2, 0);  // visibility entry 0
  put16(extra, 8, 5);
  put16(extra, 10, 0xFFFF);
  put16(extra, 12, 9);  // listed nowhere
  put16(extra, 14, 7);
  auto pic = picture(m, 0, extra);
  pic->setAnimation(&vtx);
  EXPECT_EQ(pic->mVtxColorBinding, 0b1001);
  pic->animationPane(nullptr);
  EXPECT_EQ(pic->mCornerColor[0], TColor(0, 0, 0, 255));
  EXPECT_EQ(pic->mCornerColor[3], TColor(1, 1, 1, 255));
  EXPECT_EQ(pic->mCornerColor[2], TColor(0, 0, 0, 0));  // not bound: as read

  // Without any corner found the binding is dropped.
  Bytes unlisted(16, 0);
  for (int i = 0; i < 4; ++i) put16(unlisted, 8 + 2 * i, 9);
  auto other = picture(m, 0, unlisted);
  other->setAnimation(&vtx);
  EXPECT_EQ(other->mVtxColorAnm, nullptr);

  AnimationBlock vaf("VAF1", 24);
  vaf.u16at(10, 2).u16at(12, 1);
  vaf.link(16, AnimationBlock::u16s({2, 0}));
  vaf.link(20, Bytes{0, 1});
  Bytes file = AnimationFile("bva1").block(vaf).build();
  std::unique_ptr<J2DAnmBase> base(J2DAnmLoaderDataBase::load(file.data(), static_cast<u32>(file.size())));
  auto* vis = dynamic_cast<J2DAnmVisibilityFull*>(base.get());
  ASSERT_NE(vis, nullptr);
  pic->setAnimation(static_cast<J2DAnmBase*>(vis));
  vis->setFrame(0);
  pic->animationPane(nullptr);
  EXPECT_FALSE(pic->isVisible());
  vis->setFrame(1);
  pic->animationPane(nullptr);
  EXPECT_TRUE(pic->isVisible());
}

TEST_F(J2DPaneExTest, ExtendedLoadingMakesMaterialPictures) {
  MaterialBlock block;
  MaterialBlock::Record record;
  record.u8at(4, static_cast<u8>(block.add(MaterialBlock::kTevStageNum, {1})));
  block.material(record, "pic");
  Bytes ext(48, 0);
  put16(ext, 2, 0xFFFF);
  Bytes pic2 = LayoutFile::pane2_block(1, 32, 16, 0, 0);
  pic2.insert(pic2.end(), ext.begin(), ext.end());
  const uint8_t white[4] = {255, 255, 255, 255};
  const Bytes file =
      LayoutFile("blo2").info(640, 480, white).block("MAT1", block.body()).block("PIC2", pic2).ext().build();
  struct Loader : J2DScreen {
    using J2DScreen::private_set;
  };
  for (u32 flags : {0u, 0x20000u}) {
    Loader screen;
    JSUMemoryInputStream stream(file.data(), static_cast<s32>(file.size()));
    ASSERT_TRUE(screen.private_set(&stream, flags, nullptr));
    J2DPane* pane = screen.search(1);
    ASSERT_NE(pane, nullptr);
    auto* ex = dynamic_cast<J2DPictureEx*>(pane);
    EXPECT_EQ(ex != nullptr, flags != 0);
    if (ex != nullptr) {
      EXPECT_EQ(ex->getMaterial(), screen.getMaterial(0));
      Image a;
      EXPECT_TRUE(ex->append(a.get(), 1.0f));
    }
  }
}


// A sized image: `w` x `h` texels of RGBA8.
struct SizedImage {
  alignas(32) std::vector<u8> bytes;
  SizedImage(u16 w, u16 h) : bytes(32 + 4 * w * h, 0) {
    bytes[0] = GX_TF_RGBA8;
    bytes[1] = 1;
    bytes[2] = static_cast<u8>(w >> 8);
    bytes[3] = static_cast<u8>(w);
    bytes[4] = static_cast<u8>(h >> 8);
    bytes[5] = static_cast<u8>(h);
    bytes[31] = 32;
  }
  const ResTIMG* get() const { return reinterpret_cast<const ResTIMG*>(bytes.data()); }
};

bool holds_f32(const Bytes& list, f32 v) {
  u32 bits = 0;
  std::memcpy(&bits, &v, 4);
  const u8 be[4] = {static_cast<u8>(bits >> 24), static_cast<u8>(bits >> 16), static_cast<u8>(bits >> 8),
                    static_cast<u8>(bits)};
  for (size_t i = 0; i + 4 <= list.size(); ++i) {
    if (std::memcmp(list.data() + i, be, 4) == 0) return true;
  }
  return false;
}

// Window record: frame materials, mirror, contents box, visibility entry, contents material.
Bytes window_record(std::array<u16, 4> frames, u16 contents, u16 cx, u16 cy, u16 cw, u16 ch) {
  Bytes ext(64, 0);
  for (int i = 0; i < 4; ++i) put16(ext, 16 + 2 * i, frames[i]);
  put16(ext, 26, cx);
  put16(ext, 28, cy);
  put16(ext, 30, cw);
  put16(ext, 32, ch);
  put16(ext, 34, 0xFFFF);
  put16(ext, 36, contents);
  for (int i = 0; i < 4; ++i) put16(ext, 40 + 2 * i, 0xFFFF);
  for (int i = 48; i < 64; ++i) ext[i] = 255;
  return ext;
}

std::unique_ptr<J2DWindowEx> window(Materials& m, const Bytes& ext, f32 w = 64, f32 h = 64) {
  const Bytes b = block2("WIN2", 9, ext, w, h);
  JSUMemoryInputStream in(b.data(), static_cast<s32>(b.size()));
  return std::make_unique<J2DWindowEx>(nullptr, &in, 0x20000, m.list.get(), m.count);
}

TEST_F(J2DPaneExTest, WindowReadsItsMaterialsAndMinimumSize) {
  Materials m{4, 4, 4, 4, 4};
  SizedImage tl(8, 6), tr(5, 4), bl(3, 7), br(2, 2);
  const SizedImage* frames[4] = {&tl, &tr, &bl, &br};
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(m.list[i].getTevBlock()->insertTexture(0, frames[i]->get()));
  m.list[4].getColorBlock()->setMatColor(0, GXColor{0, 0, 0, 99});
  auto win = window(m, window_record({0, 1, 2, 3}, 4, 10, 12, 20, 30));
  EXPECT_EQ(win->mKind, 0x57494E32u);
  EXPECT_EQ(win->getTypeID(), 17);
  EXPECT_EQ(win->getFrameMaterial(2), &m.list[2]);
  EXPECT_EQ(win->getFrameMaterial(4), nullptr);
  EXPECT_EQ(win->getContentsMaterial(), &m.list[4]);
  EXPECT_EQ(m.list[4].mPane, win.get());
  EXPECT_EQ(win->getAlpha(), 99);
  EXPECT_EQ(win->mContentsBox.f.x, 30.0f);
  EXPECT_EQ(win->mContentsBox.f.y, 42.0f);
  EXPECT_EQ(win->mMinWidth, 13);   // top-left + top-right widths
  EXPECT_EQ(win->mMinHeight, 13);  // top-left + bottom-left heights
  EXPECT_EQ(win->getFrameTexture(1, 0)->getTexInfo(), tr.get());
  EXPECT_TRUE(win->isUsed(bl.get()));
  J2DWindow::TMaterial set;
  win->getMaterial(set);
  EXPECT_EQ(set.mFrameMaterial[3], &m.list[3]);
  win->setAlpha(40);
  EXPECT_EQ(m.list[1].getColorBlock()->getMatColor(0)->a, 40);
  EXPECT_EQ(m.list[4].getColorBlock()->getMatColor(0)->a, 40);

  // Without every frame image the minimum is 1 x 1.
  auto partial = window(m, window_record({0, 1, 2, 0xFFFF}, 4, 0, 0, 1, 1));
  EXPECT_EQ(partial->mMinWidth, 1);
  EXPECT_EQ(partial->mMinHeight, 1);
}

TEST_F(J2DPaneExTest, WindowDrawsNothingBelowItsMinimumSize) {
  Materials m{4, 4};
  SizedImage corner(8, 8);
  ASSERT_TRUE(m.list[0].getTevBlock()->insertTexture(0, corner.get()));
  m.list[0].getTexGenBlock()->setTexGenNum(1);
  SizedImage contents(32, 32);
  ASSERT_TRUE(m.list[1].getTevBlock()->insertTexture(0, contents.get()));
  auto win = window(m, window_record({0, 0, 0, 0}, 1, 8, 8, 64, 8), 80, 24);
  ASSERT_EQ(win->mMinWidth, 16);
  Mtx identity;
  C_MTXIdentity(identity);
  win->mColorAlpha = 255;
  const Bytes drawn = recorded([&] { win->drawSelf(0, 0, &identity); });
  // The 32 x 32 contents image centred at one texel per unit over 64 units: s from -0.5 to 1.5.
  EXPECT_TRUE(holds_f32(drawn, -0.5f));
  EXPECT_TRUE(holds_f32(drawn, 1.5f));

  // One unit narrower than the two corners: nothing at all, not even the contents.
  win->place(0, 0, 15, 24);
  const Bytes narrow = recorded([&] { win->drawSelf(0, 0, &identity); });
  const Bytes matrixOnly = recorded([&] {
    Mtx m2;
    C_MTXConcat(identity, win->mGlobalMtx, m2);
    GXLoadPosMtxImm(m2, 0);
  });
  EXPECT_EQ(narrow, matrixOnly);

  // A contents box of negative width draws no contents while the frame is still drawn.
  win->place(0, 0, 80, 24);
  win->mContentsBox = {{40, 8}, {20, 16}};
  const Bytes negative = recorded([&] { win->drawSelf(0, 0, &identity); });
  win->mContentsMaterial = nullptr;
  const Bytes noContents = recorded([&] { win->drawSelf(0, 0, &identity); });
  EXPECT_EQ(negative, noContents);
  EXPECT_GT(negative.size(), matrixOnly.size() + 100);
}

TEST_F(J2DPaneExTest, WindowSharedFrameMaterialLoadsOnce) {
  SizedImage corner(8, 8);
  Materials shared{4};
  ASSERT_TRUE(shared.list[0].getTevBlock()->insertTexture(0, corner.get()));
  Materials four{4, 4, 4, 4};
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(four.list[i].getTevBlock()->insertTexture(0, corner.get()));
  auto one = window(shared, window_record({0, 0, 0, 0}, 0xFFFF, 0, 0, 1, 1));
  auto many = window(four, window_record({0, 1, 2, 3}, 0xFFFF, 0, 0, 1, 1));
  const JGeometry::TBox2<f32> box{{0, 0}, {40, 40}};
  const Bytes a = recorded([&] { one->draw(box); });
  const Bytes b = recorded([&] { many->draw(box); });
  // The same pieces; four materials add three more material loads.
  const size_t once = recorded([&] { shared.list[0].setGX(); }).size();
  EXPECT_GT(b.size(), a.size() + 2 * once);
  EXPECT_TRUE(one->isNeedSetAnm(0));
  EXPECT_FALSE(one->isNeedSetAnm(3));
  EXPECT_TRUE(many->isNeedSetAnm(3));
}

TEST_F(J2DPaneExTest, WindowBlackAndWhiteNeedsTwoStagesInEveryFrame) {
  const TColor black(1, 2, 3, 4);
  const TColor white(250, 251, 252, 253);
  Materials m{4, 4, 1, 4};
  auto refused = window(m, window_record({0, 1, 2, 3}, 0xFFFF, 0, 0, 1, 1));
  EXPECT_FALSE(refused->setBlackWhite(black, white));
  EXPECT_TRUE(refused->setBlackWhite(TColor(0, 0, 0, 0), TColor(255, 255, 255, 255)));
  auto ok = window(m, window_record({0, 1, 3, 3}, 0xFFFF, 0, 0, 1, 1));
  ASSERT_TRUE(ok->setBlackWhite(black, white));
  for (int i : {0, 1, 3}) {
    J2DTevBlock* tev = m.list[i].getTevBlock();
    EXPECT_EQ(tev->getTevStageNum(), 2);
    EXPECT_EQ(tev->getTevOrder(0)->getColor(), 0xFF);
    EXPECT_EQ(tev->getTevOrder(1)->getColor(), GX_COLOR0A0);
    EXPECT_EQ(colorInputs(tev, 0), (std::vector<u8>{2, 4, 8, 15}));
    EXPECT_EQ(colorInputs(tev, 1), (std::vector<u8>{15, 10, 0, 15}));
  }
  EXPECT_EQ(ok->getBlack(), black);
  EXPECT_EQ(ok->getWhite(), white);
  auto missing = window(m, window_record({0, 1, 0xFFFF, 3}, 0xFFFF, 0, 0, 1, 1));
  EXPECT_FALSE(missing->setBlackWhite(black, white));
}

// A font whose characters are all 10 wide in a 10 x 20 cell; it remembers where it drew.
class CellFont : public JUTFont {
 public:
  CellFont() { mValid = true; }
  void setGX() override {}
  f32 drawChar_scale(f32 x, f32 y, f32 w, f32, int code, bool, FontDrawContext*) override {
    glyphs.push_back({x, y, code});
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
  void pushDrawState() override {}
  void popDrawState() override {}

  struct Glyph {
    f32 x, y;
    int code;
  };
  std::vector<Glyph> glyphs;
};

// A "TBX2" record and its text.
Bytes text_record(u16 material, u16 bufferSize, const std::string& text, s16 charSpace = 0) {
  Bytes ext(32, 0);
  put16(ext, 2, 0xFFFF);
  put16(ext, 4, material);
  put16(ext, 6, static_cast<u16>(charSpace));
  put16(ext, 10, 10);
  put16(ext, 12, 20);
  ext[14] = 2;  // left
  ext[15] = 2;  // top
  for (int i = 16; i < 24; ++i) ext[i] = 255;
  put16(ext, 28, bufferSize);
  put16(ext, 30, static_cast<u16>(text.size()));
  ext.insert(ext.end(), text.begin(), text.end());
  return ext;
}

std::unique_ptr<J2DTextBoxEx> text_box(Materials& m, const Bytes& ext, u64 tag = 5, u32 flags = 0x20000,
                                       s32* position = nullptr) {
  Bytes b = block2("TBX2", tag, ext, 200, 40);
  b.push_back(0xAB);
  JSUMemoryInputStream in(b.data(), static_cast<s32>(b.size()));
  auto box = std::make_unique<J2DTextBoxEx>(nullptr, &in, flags, m.list.get(), m.count);
  if (position != nullptr) *position = in.getPosition() - static_cast<s32>(b.size() - 1);
  return box;
}

TEST_F(J2DPaneExTest, TextBoxBufferSizes) {
  Materials m{1};
  s32 past = -1;
  auto whole = text_box(m, text_record(0, 0xFFFF, "hello"), 5, 0x20000, &past);
  EXPECT_EQ(past, 0);  // the stream ends at the block end
  EXPECT_EQ(whole->mKind, 0x54425832u);
  EXPECT_EQ(whole->getStringPtr().mSize, 6);
  EXPECT_STREQ(whole->getStringPtr().mPtr, "hello");
  auto cut = text_box(m, text_record(0, 4, "abcdefghij"), 5, 0x20000, &past);
  EXPECT_EQ(past, 0);
  EXPECT_EQ(cut->getStringPtr().mSize, 4);
  EXPECT_STREQ(cut->getStringPtr().mPtr, "abc");
  auto none = text_box(m, text_record(0, 0xFFFF, "hello"), 5, 0x2020000, &past);
  EXPECT_EQ(past, 0);
  EXPECT_EQ(none->getStringPtr().mPtr, nullptr);
  auto empty = text_box(m, text_record(0, 0, "hello"));
  EXPECT_EQ(empty->getStringPtr().mPtr, nullptr);
  EXPECT_EQ(empty->mBinding, 0x0A);
}

TEST_F(J2DPaneExTest, TextBoxPrintsWithTheMaterialFont) {
  CellFont font;
  Materials m{1};
  ASSERT_TRUE(m.list[0].getTevBlock()->setFont(&font));
  auto box = text_box(m, text_record(0, 0xFFFF, "abc", 0));
  box->mCharSpace = 1.9f;
  EXPECT_EQ(box->getFont(), &font);
  EXPECT_EQ(box->mFont, &font);
  EXPECT_EQ(box->mFontOwned, 0);
  box->mColorAlpha = 255;
  Mtx identity;
  C_MTXIdentity(identity);
  box->drawSelf(0, 0, &identity);
  ASSERT_EQ(font.glyphs.size(), 3u);
  EXPECT_EQ(font.glyphs[1].x - font.glyphs[0].x, 11.0f);  // spacing 1.9 prints as 1
  EXPECT_EQ(font.glyphs[2].x - font.glyphs[1].x, 11.0f);

  // An invisible material draws no text but is still loaded.
  font.glyphs.clear();
  m.list[0].setVisible(false);
  const Bytes hidden = recorded([&] { box->drawSelf(0, 0, &identity); });
  EXPECT_TRUE(font.glyphs.empty());
  EXPECT_FALSE(hidden.empty());
  m.list[0].setVisible(true);

  // setFont takes a caller's font without owning it; null changes nothing.
  CellFont other;
  box->setFont(static_cast<JUTFont*>(nullptr));
  EXPECT_EQ(box->getFont(), &font);
  box->setFont(&other);
  EXPECT_EQ(box->getFont(), &other);
  EXPECT_EQ(box->mFont, &other);

  auto bare = text_box(m, text_record(7, 0xFFFF, "abc"));
  EXPECT_EQ(bare->getFont(), nullptr);
  EXPECT_FALSE(bare->setBlackWhite(TColor(0, 0, 0, 0), TColor(255, 255, 255, 255)));
}

TEST_F(J2DPaneExTest, TextBoxHdOutline) {
  CellFont font;
  Materials m{2};
  J2DTevBlock* tev = m.list[0].getTevBlock();
  ASSERT_TRUE(tev->setFont(&font));
  tev->setTevStageNum(2);
  J2DTevStageInfo info = j2dDefaultTevStageInfo;
  info.mColorA = 15;
  info.mColorB = 8;
  info.mColorC = 10;
  info.mColorD = 15;
  tev->setTevStage(0, J2DTevStage(info));
  tev->setTevStage(1, J2DTevStage(info));
  const u64 s01 = 0x735F3031;
  auto box = text_box(m, text_record(0, 0xFFFF, "ab"), s01);
  box->mColorAlpha = 255;
  Mtx identity;
  C_MTXIdentity(identity);
  box->drawSelf(0, 0, &identity);
  EXPECT_EQ(font.glyphs.size(), 2u);
  EXPECT_EQ(colorInputs(tev, 0), (std::vector<u8>{15, 8, 10, 15}));

  g_hdTextOutline = true;
  font.glyphs.clear();
  box->drawSelf(0, 0, &identity);
  g_hdTextOutline = false;
  EXPECT_EQ(colorInputs(tev, 0), (std::vector<u8>{15, 12, 10, 15}));  // texture colour becomes one
  EXPECT_EQ(colorInputs(tev, 1), (std::vector<u8>{15, 12, 10, 15}));
  ASSERT_EQ(font.glyphs.size(), 24u);  // twelve passes
  EXPECT_FLOAT_EQ(font.glyphs[0].x, -0.7f);
  EXPECT_FLOAT_EQ(font.glyphs[22].x, 0.7f);

  // Other names print once.
  auto plain = text_box(m, text_record(0, 0xFFFF, "ab"), 6);
  plain->mColorAlpha = 255;
  g_hdTextOutline = true;
  font.glyphs.clear();
  plain->drawSelf(0, 0, &identity);
  g_hdTextOutline = false;
  EXPECT_EQ(font.glyphs.size(), 2u);
}

TEST_F(J2DPaneExTest, TextBoxBlackAndWhite) {
  Materials m{2, 1};
  auto box = text_box(m, text_record(0, 0xFFFF, "a"));
  const TColor black(5, 6, 7, 8);
  const TColor white(200, 201, 202, 203);
  ASSERT_TRUE(box->setBlackWhite(black, white));
  J2DTevBlock* tev = m.list[0].getTevBlock();
  EXPECT_EQ(tev->getTevStageNum(), 2);
  EXPECT_EQ(colorInputs(tev, 0), (std::vector<u8>{2, 4, 8, 15}));
  EXPECT_EQ(colorInputs(tev, 1), (std::vector<u8>{15, 10, 0, 15}));
  EXPECT_EQ(box->getBlack(), black);
  ASSERT_TRUE(box->setBlack(TColor(0, 0, 0, 0)));
  EXPECT_EQ(box->getWhite(), white);
  ASSERT_TRUE(box->setWhite(TColor(255, 255, 255, 255)));
  EXPECT_EQ(tev->getTevStageNum(), 1);
  EXPECT_EQ(colorInputs(tev, 0), (std::vector<u8>{15, 8, 10, 15}));
  auto one = text_box(m, text_record(1, 0xFFFF, "a"));
  EXPECT_FALSE(one->setBlackWhite(black, white));
}

TEST_F(J2DPaneExTest, ExtendedLoadingMakesMaterialWindowsAndTextBoxes) {
  MaterialBlock block;
  MaterialBlock::Record record;
  record.u8at(4, static_cast<u8>(block.add(MaterialBlock::kTevStageNum, {1})));
  block.material(record, "mat");
  Bytes win2 = LayoutFile::pane2_block(2, 64, 64, 0, 0);
  const Bytes wext = window_record({0, 0, 0, 0}, 0, 0, 0, 8, 8);
  win2.insert(win2.end(), wext.begin(), wext.end());
  Bytes tbx2 = LayoutFile::pane2_block(3, 64, 64, 0, 0);
  const Bytes text = text_record(0, 0xFFFF, "hi");
  tbx2.insert(tbx2.end(), text.begin(), text.end());
  const uint8_t white[4] = {255, 255, 255, 255};
  const Bytes file = LayoutFile("blo2")
                         .info(640, 480, white)
                         .block("MAT1", block.body())
                         .block("WIN2", win2)
                         .block("TBX2", tbx2)
                         .ext()
                         .build();
  struct Loader : J2DScreen {
    using J2DScreen::private_set;
  };
  for (u32 flags : {0u, 0x100000u}) {
    Loader screen;
    JSUMemoryInputStream stream(file.data(), static_cast<s32>(file.size()));
    ASSERT_TRUE(screen.private_set(&stream, flags, nullptr));
    auto* win = dynamic_cast<J2DWindowEx*>(screen.search(2));
    auto* box = dynamic_cast<J2DTextBoxEx*>(screen.search(3));
    EXPECT_EQ(win != nullptr, flags != 0);
    EXPECT_EQ(box != nullptr, flags != 0);
    if (win != nullptr && box != nullptr) {
      EXPECT_EQ(win->getContentsMaterial(), screen.getMaterial(0));
      EXPECT_STREQ(box->getStringPtr().mPtr, "hi");
      screen.draw(0, 0, nullptr);
    }
  }
}

TEST_F(J2DPaneExTest, LayoutValuesGxCannotTakeAreHeldToItsRange) {
  // Indirect scales past 256 scale by 1; matrix entries past the register's range are held at its ends.
  J2DIndTexCoordScale wild(J2DIndTexCoordScaleInfo{255, 9});
  J2DIndTexCoordScale one(J2DIndTexCoordScaleInfo{0, 0});
  EXPECT_EQ(recorded([&] { wild.load(0); }), recorded([&] { one.load(0); }));
  const f32 inf = std::numeric_limits<f32>::infinity();
  J2DIndTexMtx huge(J2DIndTexMtxInfo{{{inf, -inf, std::nanf("")}, {5.0f, -5.0f, 0.5f}}, 1});
  J2DIndTexMtx held(J2DIndTexMtxInfo{{{1023.0f / 1024.0f, -1.0f, 0.0f}, {1023.0f / 1024.0f, -1.0f, 0.5f}}, 1});
  EXPECT_EQ(recorded([&] { huge.load(0); }), recorded([&] { held.load(0); }));
  J2DPEBlock pe;
  const Bytes standard = recorded([&] { pe.setGX(); });
  pe.setBlend(J2DBlend(J2DBlendInfo{9, 200, 200, 99}));
  EXPECT_EQ(recorded([&] { pe.setGX(); }), standard);
}

}  // namespace
}  // namespace j2d_pane_ex_tests
