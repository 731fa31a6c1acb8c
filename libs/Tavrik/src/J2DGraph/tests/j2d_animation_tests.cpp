#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "J2DGraph/J2DAnimation.h"
#include "J2DGraph/J2DMaterial.h"
#include "J2DGraph/J2DScreen.h"
#include "JSupport/JSUStream.h"
#include "JUtility/JUTTexture.h"
#include "JUtility/ResTIMG.h"
#include "narwick/gx.h"
#include "testing/j2d_animation_file.hpp"
#include "testing/j2d_material_block.hpp"
#include "testing/layout_file.hpp"

namespace j2d_animation_tests {
namespace {

using testing_support::AnimationBlock;
using testing_support::AnimationFile;
using testing_support::LayoutFile;
using testing_support::MaterialBlock;
using Bytes = std::vector<u8>;

template <typename T>
std::unique_ptr<T> load_as(Bytes& file) {
  J2DAnmBase* base = J2DAnmLoaderDataBase::load(file.data(), static_cast<u32>(file.size()));
  auto* typed = dynamic_cast<T*>(base);
  if (typed == nullptr) {
    delete base;
  }
  return std::unique_ptr<T>(typed);
}

// A key track reference: count, first index, tangent mode.
Bytes track(int count, int index, int tangent = 0) { return AnimationBlock::u16s({count, index, tangent}); }

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A pane transform file: X scale keys (0, 0) and (10, 100); X rotation constant 16 shifted by 4.
Bytes transform_file(bool withStrangers) {
  AnimationBlock ank("ANK1", 36);
  ank.u8at(8, 2).u8at(9, 4).u16at(10, 30).u16at(12, 1);
  const Bytes none = track(0, 0);
  ank.link(20, join({track(2, 0), track(1, 0), none, none, none, none, none, none, none}));
  ank.link(24, AnimationBlock::f32s({0, 0, 0, 10, 100, 0}));
  ank.link(28, AnimationBlock::u16s({16}));
  ank.link(32, AnimationBlock::f32s({0}));
  AnimationFile file("bck1");
  if (withStrangers) {
    file.block(AnimationBlock("XYZ1", 16));
    AnimationBlock colour("PAK1", 52);
    colour.u16at(14, 9);
    file.block(colour);
  }
  return file.block(ank).build();
}

TEST(J2DAnimation, KeyTransformSkipsUnknownAndForeignBlocks) {
  Bytes file = transform_file(true);
  auto anm = load_as<J2DAnmTransformKey>(file);
  ASSERT_NE(anm, nullptr);
  EXPECT_EQ(anm->getKind(), KIND_TRANSFORM);
  EXPECT_EQ(anm->getLoopMode(), 2);
  EXPECT_EQ(anm->getFrameMax(), 30);
  EXPECT_EQ(anm->mPaneNum, 1);
  J3DTransformInfo info{};
  struct Case {
    f32 frame;
    f32 scale;
  };
  for (const Case& c : {Case{5, 50}, Case{10, 100}, Case{20, 100}, Case{-3, 0}}) {
    anm->calcTransform(c.frame, 0, &info);
    EXPECT_FLOAT_EQ(info.mScale.x, c.scale) << c.frame;
    EXPECT_EQ(info.mRotation.x, 256);
    EXPECT_EQ(info.mScale.y, 1.0f);  // no keys: the default
    EXPECT_EQ(info.mTranslate.x, 0.0f);
  }
  anm->setFrame(5);
  anm->getTransform(0, &info);
  EXPECT_FLOAT_EQ(info.mScale.x, 50);
}

TEST(J2DAnimation, RefusesWhatIsNotAnAnimationFile) {
  Bytes good = transform_file(false);
  Bytes wrongMagic = good;
  wrongMagic[0] = 'X';
  Bytes unknownType = good;
  std::memcpy(unknownType.data() + 4, "bzz1", 4);
  EXPECT_EQ(J2DAnmLoaderDataBase::load(wrongMagic.data(), static_cast<u32>(wrongMagic.size())), nullptr);
  EXPECT_EQ(J2DAnmLoaderDataBase::load(unknownType.data(), static_cast<u32>(unknownType.size())), nullptr);
  EXPECT_EQ(J2DAnmLoaderDataBase::load(nullptr, 0), nullptr);
  EXPECT_EQ(J2DAnmLoaderDataBase::load(good.data(), 7), nullptr);
  // Cut anywhere, the file loads what lies inside and reads nothing past it.
  for (size_t n = 8; n < good.size(); ++n) {
    Bytes cut(good.begin(), good.begin() + static_cast<long>(n));
    std::unique_ptr<J2DAnmBase> anm(J2DAnmLoaderDataBase::load(cut.data(), static_cast<u32>(cut.size())));
    ASSERT_NE(anm, nullptr);
    J3DTransformInfo info{};
    static_cast<J2DAnmTransformKey*>(anm.get())->calcTransform(5, 0, &info);
  }
}

// A colour key block for one material named `name`: R keys to 600, G keys to -10, B constant 0x012C, A none.
AnimationBlock colour_block(const char* name, bool withNames = true) {
  AnimationBlock pak("PAK1", 52);
  pak.u8at(8, 1).u16at(12, 20).u16at(14, 1);
  pak.link(24, join({track(2, 0), track(2, 0), track(1, 6), track(0, 0)}));
  pak.link(28, AnimationBlock::u16s({0xFFFF}));
  if (withNames) {
    pak.link(32, AnimationBlock::names({name}));
  }
  const Bytes values = AnimationBlock::u16s({0, 0, 0, 10, 600, 0, 0x012C});
  pak.link(36, values);
  pak.link(40, AnimationBlock::u16s({0, 0, 0, 10, -10, 0, 0x012C}));
  pak.link(44, values);
  pak.link(48, values);
  return pak;
}

TEST(J2DAnimation, ColourKeysClampAndConstantsKeepTheirLowByte) {
  Bytes file = AnimationFile("bpk1").block(colour_block("m")).build();
  auto anm = load_as<J2DAnmColorKey>(file);
  ASSERT_NE(anm, nullptr);
  anm->setFrame(5);
  GXColor color{};
  anm->getColor(0, &color);
  EXPECT_EQ(color.r, 255);  // 300
  EXPECT_EQ(color.g, 0);    // -5
  EXPECT_EQ(color.b, 44);   // 0x012C
  EXPECT_EQ(color.a, 0);    // no keys
}

TEST(J2DAnimation, FullTracksHoldTheirEnds) {
  AnimationBlock vaf("VAF1", 24);
  vaf.u16at(10, 5).u16at(12, 1);
  vaf.link(16, AnimationBlock::u16s({5, 0}));
  vaf.link(20, Bytes{1, 2, 3, 4, 5});
  Bytes file = AnimationFile("bva1").block(vaf).build();
  auto anm = load_as<J2DAnmVisibilityFull>(file);
  ASSERT_NE(anm, nullptr);
  struct Case {
    f32 frame;
    u8 value;
  };
  for (const Case& c : {Case{7, 5}, Case{-1, 1}, Case{2.5f, 3}, Case{4, 5}}) {
    anm->setFrame(c.frame);
    u8 v = 0;
    anm->getVisibility(0, &v);
    EXPECT_EQ(v, c.value) << c.frame;
  }

  AnimationBlock paf("PAF1", 52);
  paf.u16at(14, 1);
  paf.link(24, AnimationBlock::u16s({2, 0, 2, 0, 1, 1, 0, 0}));
  paf.link(36, Bytes{10, 20});
  paf.link(40, Bytes{30, 40});
  Bytes colours = AnimationFile("bpa1").block(paf).build();
  auto full = load_as<J2DAnmColorFull>(colours);
  ASSERT_NE(full, nullptr);
  full->setFrame(1);
  GXColor c{};
  full->getColor(0, &c);
  EXPECT_EQ(c.r, 20);
  EXPECT_EQ(c.g, 40);
  EXPECT_EQ(c.b, 0);  // offset 0: an absent array reads as nothing

  AnimationBlock anf("ANF1", 36);
  anf.u16at(12, 1);
  anf.link(20, AnimationBlock::u16s({2, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  anf.link(24, AnimationBlock::f32s({1.5f, 2.5f}));
  anf.link(28, AnimationBlock::u16s({16}));
  anf.link(32, AnimationBlock::f32s({7}));
  Bytes transforms = AnimationFile("bca1").block(anf).build();
  auto fullTransform = load_as<J2DAnmTransformFull>(transforms);
  ASSERT_NE(fullTransform, nullptr);
  fullTransform->setFrame(9);
  J3DTransformInfo info{};
  fullTransform->getTransform(0, &info);
  EXPECT_EQ(info.mScale.x, 2.5f);
  EXPECT_EQ(info.mRotation.x, 16);  // full rotations are not shifted
  EXPECT_EQ(info.mTranslate.x, 7.0f);
}

TEST(J2DAnimation, RegistersAndTextureTransforms) {
  AnimationBlock trk("TRK1", 88);
  trk.u16at(12, 1).u16at(14, 1);
  Bytes entry = join({track(1, 0), track(2, 1), track(0, 0), track(0, 0), Bytes{2, 0, 0, 0}});
  trk.link(32, entry);
  trk.link(36, entry);
  trk.link(40, AnimationBlock::u16s({0}));
  trk.link(44, AnimationBlock::u16s({0}));
  const Bytes values = AnimationBlock::u16s({-300, 0, 0, 0, 10, 2000, 0});
  for (size_t at = 56; at < 88; at += 4) trk.link(at, values);
  Bytes file = AnimationFile("brk1").block(trk).build();
  auto tev = load_as<J2DAnmTevRegKey>(file);
  ASSERT_NE(tev, nullptr);
  tev->setFrame(10);
  GXColorS10 reg{};
  tev->getTevColorReg(0, &reg);
  EXPECT_EQ(reg.r, -300);
  EXPECT_EQ(reg.g, 1023);
  GXColor konst{};
  tev->getTevKonstReg(0, &konst);
  EXPECT_EQ(konst.r, static_cast<u8>(-300 & 0xFF));
  EXPECT_EQ(konst.g, 255);
  EXPECT_EQ(tev->getCRegNo(0), 2);

  AnimationBlock ttk("TTK1", 96);
  ttk.u8at(9, 1).u16at(12, 3).u32at(92, 1);
  ttk.link(20, join({track(1, 0), track(0, 0), track(1, 0), track(0, 0), track(0, 0), track(0, 0),
                     track(0, 0), track(1, 0), track(0, 0)}));
  ttk.link(32, Bytes{4});
  ttk.link(40, AnimationBlock::f32s({2}));
  ttk.link(44, AnimationBlock::u16s({100}));
  ttk.link(48, AnimationBlock::f32s({0.25f}));
  ttk.link(64, AnimationBlock::u16s({0}));  // a second set with a material list and no name table
  Bytes srtFile = AnimationFile("btk1").block(ttk).build();
  auto srt = load_as<J2DAnmTextureSRTKey>(srtFile);
  ASSERT_NE(srt, nullptr);
  EXPECT_TRUE(srt->mTexMtxMaya);
  EXPECT_NE(srt->mPostOffset[1], 0u);
  EXPECT_EQ(srt->mPostOffset[2], 0u);
  EXPECT_EQ(srt->getUpdateMaterialNum(), 1);
  EXPECT_EQ(srt->getUpdateMaterialID(0), 0xFFFF);  // offset 0: no material list
  EXPECT_EQ(srt->getUpdateTexMtxID(0), 4);
  J3DTextureSRTInfo info{};
  srt->calcTransform(0, 0, &info);
  EXPECT_EQ(info.mScaleX, 2.0f);
  EXPECT_EQ(info.mScaleY, 1.0f);
  EXPECT_EQ(info.mRotation, 200);
  EXPECT_EQ(info.mTranslationX, 0.25f);
}

struct Image {
  alignas(32) std::array<u8, 32 + 64> bytes{};
  Image() {
    bytes[0] = GX_TF_RGBA8;
    bytes[3] = 4;
    bytes[5] = 4;
    bytes[31] = 32;
  }
  const ResTIMG* get() const { return reinterpret_cast<const ResTIMG*>(bytes.data()); }
};

class J2DAnimationScreen : public ::testing::Test {
 protected:
  struct Loader : J2DScreen {
    using J2DScreen::private_set;
  };

  void SetUp() override {
    J2DScreen::mDataManage = new J2DDataManage();
    J2DScreen::mDataManage->add(const_cast<ResTIMG*>(img0.get()), "img0");
    J2DScreen::mDataManage->add(const_cast<ResTIMG*>(img1.get()), "img1");
  }
  void TearDown() override {
    delete J2DScreen::mDataManage;
    J2DScreen::mDataManage = nullptr;
  }

  // A screen with materials "first" and "second", both showing texture 0.
  void load(Loader& screen, u32 flags = 0x20000) {
    MaterialBlock block;
    MaterialBlock::Record record;
    record.u16at(56, block.add(MaterialBlock::kTexNo, MaterialBlock::u16s({0})));
    block.material(record, "first");
    block.material(record, "second");
    const uint8_t white[4] = {255, 255, 255, 255};
    const Bytes file = LayoutFile("blo2")
                           .info(640, 480, white)
                           .block("TEX1", LayoutFile::reference_list({{2, "img0"}, {2, "img1"}}))
                           .block("MAT1", block.body())
                           .ext()
                           .build();
    JSUMemoryInputStream stream(file.data(), static_cast<s32>(file.size()));
    ASSERT_TRUE(screen.private_set(&stream, flags, nullptr));
  }

  Image img0;
  Image img1;
};

TEST_F(J2DAnimationScreen, ColourAnimationBindsByNameThroughTheScreen) {
  Loader screen;
  load(screen);
  Bytes file = AnimationFile("bpk1").block(colour_block("second")).build();
  auto anm = load_as<J2DAnmColorKey>(file);
  ASSERT_NE(anm, nullptr);
  anm->setFrame(5);
  screen.setAnimation(static_cast<J2DAnmBase*>(anm.get()));
  EXPECT_EQ(anm->getUpdateMaterialID(0), 1);  // rewritten inside the file data
  screen.animation();
  EXPECT_EQ(screen.getMaterial(1)->getColorBlock()->getMatColor(0)->r, 255);
  EXPECT_EQ(screen.getMaterial(1)->getColorBlock()->getMatColor(0)->b, 44);
  EXPECT_EQ(screen.getMaterial(0)->getColorBlock()->getMatColor(0)->b, 255);

  Bytes unknown = AnimationFile("bpk1").block(colour_block("nobody")).build();
  auto stray = load_as<J2DAnmColorKey>(unknown);
  screen.setAnimation(static_cast<J2DAnmColor*>(stray.get()));
  EXPECT_EQ(stray->getUpdateMaterialID(0), 0xFFFF);
}

TEST_F(J2DAnimationScreen, WithoutAMaterialNameTableBindingChangesNothing) {
  Loader screen;  // never loaded: no materials, no names
  Bytes file = AnimationFile("bpk1").block(colour_block("second")).build();
  auto anm = load_as<J2DAnmColorKey>(file);
  const Bytes before = file;
  screen.setAnimation(static_cast<J2DAnmColor*>(anm.get()));
  EXPECT_EQ(file, before);
}

TEST_F(J2DAnimationScreen, PatternChangesTheNumberAndReloadsOnlyANewImage) {
  Loader screen;
  load(screen);
  AnimationBlock tpt("TPT1", 32);
  tpt.u16at(10, 2).u16at(12, 1);
  tpt.link(16, AnimationBlock::u16s({2, 0, 0, 0}));  // two frames from value 0; texture slot 0
  tpt.link(20, AnimationBlock::u16s({0, 1}));
  tpt.link(24, AnimationBlock::u16s({0xFFFF}));
  tpt.link(28, AnimationBlock::names({"first"}));
  Bytes file = AnimationFile("btp1").block(tpt).build();
  auto anm = load_as<J2DAnmTexPattern>(file);
  ASSERT_NE(anm, nullptr);
  EXPECT_EQ(anm->getResTIMG(0), nullptr);  // no texture list before binding
  screen.setAnimation(static_cast<J2DAnmBase*>(anm.get()));
  J2DTevBlock* tev = screen.getMaterial(0)->getTevBlock();
  JUTTexture* texture = tev->getTexture(0);
  ASSERT_NE(texture, nullptr);
  tev->setTexNo(0, 7);
  anm->setFrame(0);
  screen.animation();
  EXPECT_EQ(tev->getTexNo(0), 0);
  EXPECT_EQ(texture->getTexInfo(), img0.get());
  anm->setFrame(1);
  screen.animation();
  EXPECT_EQ(tev->getTexNo(0), 1);
  EXPECT_EQ(texture->getTexInfo(), img1.get());
  EXPECT_EQ(screen.getMaterial(1)->getTevBlock()->getTexture(0)->getTexInfo(), img0.get());
}

}  // namespace
}  // namespace j2d_animation_tests
