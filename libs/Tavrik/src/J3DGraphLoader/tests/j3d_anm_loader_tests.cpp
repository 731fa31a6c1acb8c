#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "J3DGraphAnimator/J3DAnimation.h"
#include "J3DGraphAnimator/J3DJointTree.h"
#include "J3DGraphLoader/J3DAnmLoader.h"
#include "JUtility/JUTNameTab.h"
#include "testing/fuzz_replay.hpp"
#include "testing/heap_arena.hpp"
#include "testing/j3d_file_builder.hpp"
#include "testing/log_capture.hpp"

namespace j3d_anm_loader_tests {
namespace {

namespace jf = testing_support::j3d;

// A file image where an archive would put it: 32-byte aligned.
struct Image {
  explicit Image(const jf::Bytes& bytes) : storage(bytes.size() + 32), size(static_cast<uint32_t>(bytes.size())) {
    data = storage.data() + (32 - reinterpret_cast<uintptr_t>(storage.data()) % 32) % 32;
    std::memcpy(data, bytes.data(), bytes.size());
  }
  jf::Bytes bytes() const { return jf::Bytes(data, data + size); }
  std::vector<uint8_t> storage;
  uint32_t size;
  uint8_t* data;
};

class J3DAnmLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::reset_heaps(); }
};

jf::Bytes key(uint16_t count, uint16_t first, uint16_t mode = 0) {
  jf::Be be;
  be.u16(count).u16(first).u16(mode);
  return be.data;
}

// One joint: every component a single value except translation X, two keys from 0 at frame 0 to 10 at
// frame 10 with flat tangents. Rotation exponent 1.
jf::Bytes ank1(uint8_t exponent = 1) {
  jf::Block block("ANK1", 36);
  block.u16_at(8, 0x0200 | exponent);  // play mode 2
  block.u16_at(10, 30);
  block.u16_at(12, 1);
  block.u16_at(14, 1);
  block.u16_at(16, 1);
  block.u16_at(18, 7);
  jf::Be tables;
  for (int axis = 0; axis < 3; ++axis) {
    tables.bytes(key(1, 0));                                     // scale
    tables.bytes(key(1, 0));                                     // rotation
    tables.bytes(axis == 0 ? key(2, 1) : key(1, 0));             // translation
  }
  block.section(20, tables.data);
  block.section(24, jf::Be().f32(1.5f).data);
  block.section(28, jf::Be().s16(0x1234).data);
  block.section(32, jf::Be().f32(7.0f).f32(0).f32(0).f32(0).f32(10).f32(10).f32(0).data);
  return block.finish();
}

// One joint, nine full tables: translation X has two frames, 0 then 10.
jf::Bytes anf1() {
  jf::Block block("ANF1", 36);
  block.u16_at(10, 2);
  block.u16_at(12, 1);
  jf::Be tables;
  for (int i = 0; i < 9; ++i) {
    tables.u16(i == 2 ? 2 : 1).u16(i == 2 ? 1 : 0);
  }
  block.section(20, tables.data);
  block.section(24, jf::Be().f32(1.0f).data);
  block.section(28, jf::Be().s16(0).data);
  block.section(32, jf::Be().f32(0).f32(0).f32(10).data);
  return block.finish();
}

// One material "mat" whose red is 200; play mode 3, 60 frames (99 in the field other blocks use).
jf::Bytes pak1() {
  jf::Block block("PAK1", 52);
  block.u16_at(8, 0x0300);
  block.u16_at(10, 99);
  block.u16_at(12, 60);
  block.u16_at(14, 1);
  block.u16_at(16, 1);
  jf::Be tables;
  tables.bytes(key(1, 0)).bytes(key(0, 0)).bytes(key(0, 0)).bytes(key(0, 0));
  block.section(24, tables.data);
  block.section(28, jf::Be().u16(0).data);
  block.section(32, jf::name_table({"mat"}));
  block.section(36, jf::Be().s16(200).data);
  return block.finish();
}

// One colour register entry whose red is -300.
jf::Bytes trk1() {
  jf::Block block("TRK1", 88);
  block.u16_at(10, 12);
  block.u16_at(12, 1);
  block.u16_at(16, 1);
  jf::Be tables;
  tables.bytes(key(1, 0)).bytes(key(0, 0)).bytes(key(0, 0)).bytes(key(0, 0)).u8(2).zeros(3);
  block.section(32, tables.data);
  block.section(40, jf::Be().u16(0).data);
  block.section(56, jf::Be().s16(-300).data);
  return block.finish();
}

// A block of zero counts with `frames` at the kind's frame field and play mode 1.
jf::Bytes empty_block(const char* tag, uint32_t headerSize, uint32_t frameField = 10) {
  jf::Block block(tag, headerSize);
  block.u16_at(8, 0x0100);
  block.u16_at(frameField, 42);
  return block.finish();
}

TEST_F(J3DAnmLoaderTest, EveryFileTypeMakesItsKind) {
  struct Case {
    const char* type;
    const char* tag;
    uint32_t header;
    uint32_t frameField;
    s32 kind;
  };
  const Case cases[] = {
      {"bck1", "ANK1", 36, 10, 8},  {"bca1", "ANF1", 36, 10, 9},  {"bpk1", "PAK1", 52, 12, 11},
      {"bpa1", "PAF1", 52, 12, 10}, {"btk1", "TTK1", 96, 10, 4},  {"btp1", "TPT1", 32, 10, 2},
      {"brk1", "TRK1", 88, 10, 5},  {"bva1", "VAF1", 24, 10, 6},  {"bxk1", "VCK1", 64, 10, 15},
      {"bxa1", "VCF1", 64, 10, 14}, {"blk1", "CLK1", 24, 10, 13}, {"bla1", "CLF1", 24, 10, 12},
  };
  for (const Case& c : cases) {
    Image image(jf::anim_file(c.type, {empty_block(c.tag, c.header, c.frameField)}));
    testing_support::LogCapture log;
    J3DAnmBase* anm = J3DAnmLoaderDataBase::load(image.data, image.size, 0);
    ASSERT_NE(anm, nullptr) << c.type;
    EXPECT_EQ(anm->getKind(), c.kind) << c.type;
    EXPECT_EQ(anm->getFrameMax(), 42) << c.type;
    EXPECT_EQ(anm->getAttribute(), 1) << c.type;
    EXPECT_EQ(anm->getFrame(), 0.0f) << c.type;
    EXPECT_EQ(log.count("J3DAnmLoader"), 0u) << c.type;
    EXPECT_EQ(log.count("Unknown data block"), 0u) << c.type;
  }
}

TEST_F(J3DAnmLoaderTest, FullTransformWithFlagOneInterpolates) {
  const jf::Bytes file = jf::anim_file("bca1", {anf1()});
  for (u32 flags : {0u, 1u}) {
    Image image(file);
    J3DAnmBase* anm = J3DAnmLoaderDataBase::load(image.data, image.size, flags);
    ASSERT_NE(anm, nullptr);
    EXPECT_EQ(anm->getKind(), flags == 1 ? 16 : 9);
    auto* transform = static_cast<J3DAnmTransform*>(anm);
    transform->setFrame(0.25f);
    J3DTransformInfo info;
    transform->getTransform(0, &info);
    EXPECT_FLOAT_EQ(info.mTranslate.x, flags == 1 ? 2.5f : 0.0f);
    EXPECT_FLOAT_EQ(info.mScale.y, 1.0f);
  }
}

TEST_F(J3DAnmLoaderTest, KeyedTransformValuesBecomeNativeOnce) {
  Image image(jf::anim_file("bck1", {ank1()}));
  const jf::Bytes before = image.bytes();
  auto* anm = static_cast<J3DAnmTransformKey*>(J3DAnmLoaderDataBase::load(image.data, image.size, 0));
  ASSERT_NE(anm, nullptr);
  EXPECT_EQ(anm->getKind(), 8);
  EXPECT_EQ(anm->mJointNum, 1);
  EXPECT_EQ(anm->mDecShift, 1);
  EXPECT_EQ(anm->getAttribute(), 2);
  EXPECT_EQ(anm->mScaleData[0], 1.5f);
  EXPECT_EQ(anm->mRotData[0], 0x1234);
  EXPECT_EQ(anm->mTransData[5], 10.0f);
  // Key tables and the block header stay big-endian.
  EXPECT_EQ(J3DReadBE16(&anm->mAnmTable[2].mMaxFrame), 2);
  EXPECT_EQ(std::memcmp(image.data + 32, before.data() + 32, 36), 0);
  EXPECT_TRUE(J3DAnmLoaderDataBase::isConverted(image.data));

  J3DTransformInfo info;
  anm->calcTransform(5.0f, 0, &info);
  EXPECT_NEAR(info.mTranslate.x, 5.0f, 1e-4);
  EXPECT_EQ(info.mTranslate.y, 7.0f);
  EXPECT_EQ(info.mScale.z, 1.5f);
  EXPECT_EQ(info.mRotation.x, 0x2468);

  // A second load reads the native values as they are.
  auto* again = static_cast<J3DAnmTransformKey*>(J3DAnmLoaderDataBase::load(image.data, image.size, 0));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->mScaleData[0], 1.5f);
  EXPECT_EQ(again->mRotData[0], 0x1234);
}

TEST_F(J3DAnmLoaderTest, SizeLessLoadIsBoundedByTheHeader) {
  Image image(jf::anim_file("bck1", {ank1()}));
  auto* anm = static_cast<J3DAnmTransformKey*>(J3DAnmLoaderDataBase::load(image.data));
  ASSERT_NE(anm, nullptr);
  EXPECT_EQ(anm->mScaleData[0], 1.5f);

  Image cut(jf::anim_file("bck1", {ank1()}));
  jf::write_be32(cut.storage, static_cast<uint32_t>(cut.data - cut.storage.data()) + 8, 60);
  EXPECT_EQ(J3DAnmLoaderDataBase::load(cut.data), nullptr);
}

TEST_F(J3DAnmLoaderTest, ColourBlocksReadTheFrameCountAtTwelveAndBindNames) {
  Image image(jf::anim_file("bpk1", {pak1()}));
  auto* anm = static_cast<J3DAnmColorKey*>(J3DAnmLoaderDataBase::load(image.data, image.size, 0));
  ASSERT_NE(anm, nullptr);
  EXPECT_EQ(anm->getFrameMax(), 60);
  EXPECT_EQ(anm->getAttribute(), 3);
  EXPECT_EQ(anm->getUpdateMaterialNum(), 1);
  EXPECT_EQ(anm->mAnmTableNum[0], 1);
  ASSERT_NE(anm->mUpdateMaterialName, nullptr);
  EXPECT_STREQ(anm->mUpdateMaterialName->getName(0), "mat");
  GXColor color{};
  anm->getColor(0, &color);
  EXPECT_EQ(color.r, 200);
}

TEST_F(J3DAnmLoaderTest, TextureSrtModeAndSecondSetNames) {
  struct Case {
    uint32_t mode;
    u32 stored;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{7, 0}}) {
    jf::Block block("TTK1", 96);
    block.u32_at(92, c.mode);
    block.section(28, jf::name_table({"one"}));
    Image image(jf::anim_file("btk1", {block.finish()}));
    auto* anm = static_cast<J3DAnmTextureSRTKey*>(J3DAnmLoaderDataBase::load(image.data, image.size, 0));
    ASSERT_NE(anm, nullptr);
    EXPECT_EQ(anm->mTexMtxCalcType, c.stored) << c.mode;
    EXPECT_NE(anm->mUpdateMaterialName, nullptr);
    EXPECT_EQ(anm->mPostUpdateMaterialName, nullptr);
  }
}

TEST_F(J3DAnmLoaderTest, SetResourceFillsOnlyAnObjectOfTheBlocksClass) {
  Image image(jf::anim_file("brk1", {trk1()}));

  J3DAnmTevRegKey tev;
  J3DAnmLoaderDataBase::setResource(&tev, image.data, image.size);
  EXPECT_EQ(tev.getFrameMax(), 12);
  EXPECT_EQ(tev.mCRegUpdateMaterialNum, 1);
  GXColorS10 color{};
  tev.getTevColorReg(0, &color);
  EXPECT_EQ(color.r, -300);

  J3DAnmColorKey other;
  testing_support::LogCapture log;
  J3DAnmLoaderDataBase::setResource(&other, image.data, image.size);
  EXPECT_EQ(other.getFrameMax(), 0);
  EXPECT_EQ(other.mAnmTable, nullptr);
  EXPECT_EQ(log.count("Unknown data block"), 1u);
}

TEST_F(J3DAnmLoaderTest, UnknownTypesMagicsAndBlocks) {
  {
    Image image(jf::anim_file("bzz1", {empty_block("ANK1", 36)}));
    testing_support::LogCapture log;
    EXPECT_EQ(J3DAnmLoaderDataBase::load(image.data, image.size, 0), nullptr);
    EXPECT_EQ(log.count("J3DAnmLoader: this is not a J3D Binary."), 1u);
  }
  {
    Image image(jf::model_file("bck1", {ank1()}));
    testing_support::LogCapture log;
    EXPECT_EQ(J3DAnmLoaderDataBase::load(image.data, image.size, 0), nullptr);
    EXPECT_EQ(log.count("J3DAnmLoader"), 0u);
  }
  EXPECT_EQ(J3DAnmLoaderDataBase::load(nullptr, 0), nullptr);
  {
    // A block of another tag and one of another kind are skipped with a report.
    Image image(jf::anim_file("bck1", {empty_block("XYZ1", 16), empty_block("PAK1", 52, 12), ank1()}));
    testing_support::LogCapture log;
    auto* anm = static_cast<J3DAnmTransformKey*>(J3DAnmLoaderDataBase::load(image.data, image.size, 0));
    ASSERT_NE(anm, nullptr);
    EXPECT_EQ(anm->mScaleData[0], 1.5f);
    EXPECT_EQ(log.count("Unknown data block"), 2u);
  }
}

TEST_F(J3DAnmLoaderTest, MalformedFilesAreRefusedUntouched) {
  const jf::Bytes good = jf::anim_file("bck1", {ank1()});
  const uint32_t b = 32;
  struct Case {
    const char* what;
    jf::Bytes file;
  };
  std::vector<Case> cases;
  cases.push_back({"truncated", jf::Bytes(good.begin(), good.end() - 32)});
  {
    jf::Bytes f = good;
    jf::write_be32(f, b + 4, 0x1000);
    cases.push_back({"block size past the end", f});
  }
  {
    jf::Bytes f = good;
    jf::write_be32(f, b + 4, 6);
    cases.push_back({"block size below its header", f});
  }
  {
    jf::Bytes f = good;
    jf::write_be16(f, b + 18, 0x4000);
    cases.push_back({"value count past the block", f});
  }
  {
    jf::Bytes f = good;
    jf::write_be16(f, b + jf::read_be32(f, b + 20) + 12 + 2, 6);  // translation X keys from value 6
    cases.push_back({"key past its values", f});
  }
  {
    jf::Bytes f = good;
    jf::write_be32(f, b + 24, 0x1002);
    cases.push_back({"value offset outside", f});
  }
  {
    jf::Bytes f = good;
    f[b + 9] = 16;
    cases.push_back({"rotation exponent", f});
  }
  {
    jf::Bytes f = good;
    jf::write_be32(f, 12, 5);
    cases.push_back({"more blocks than the file holds", f});
  }
  for (const Case& c : cases) {
    Image image(c.file);
    testing_support::LogCapture log;
    EXPECT_EQ(J3DAnmLoaderDataBase::load(image.data, image.size, 0), nullptr) << c.what;
    EXPECT_EQ(log.count("J3DAnmLoader: "), 1u) << c.what;
    EXPECT_EQ(image.bytes(), c.file) << c.what;
    EXPECT_FALSE(J3DAnmLoaderDataBase::isConverted(image.data)) << c.what;
  }
}

TEST_F(J3DAnmLoaderTest, NameTablesAndVertexIndexListsAreChecked) {
  {
    jf::Block block("TPT1", 32);
    block.u16_at(12, 1);
    block.u16_at(14, 1);
    block.section(16, jf::Be().u16(1).u16(0).u8(0).zeros(3).data);
    block.section(20, jf::Be().u16(3).data);
    block.section(24, jf::Be().u16(0).data);
    jf::Bytes names = jf::name_table({"abc"});
    const uint32_t at = block.section(28, names);
    jf::Bytes f = jf::anim_file("btp1", {block.finish()});
    Image fine(f);
    EXPECT_NE(J3DAnmLoaderDataBase::load(fine.data, fine.size, 0), nullptr);
    jf::write_be16(f, 32 + at + 6, 0x7000);  // the name's offset points outside
    Image image(f);
    EXPECT_EQ(J3DAnmLoaderDataBase::load(image.data, image.size, 0), nullptr);
  }
  {
    jf::Block block("VCF1", 64);
    block.u16_at(12, 1);
    jf::Be tables;
    for (int c = 0; c < 4; ++c) {
      tables.u16(1).u16(0);
    }
    block.section(24, tables.data);
    const uint32_t records = block.section(32, jf::Be().u16(2).u16(0).u32(0).data);
    block.section(40, jf::Be().u16(0).u16(1).data);
    for (uint32_t c = 0; c < 4; ++c) {
      block.section(48 + 4 * c, jf::Be().u8(0x80).data);
    }
    jf::Bytes f = jf::anim_file("bxa1", {block.finish()});
    Image fine(f);
    auto* anm = static_cast<J3DAnmVtxColorFull*>(J3DAnmLoaderDataBase::load(fine.data, fine.size, 0));
    ASSERT_NE(anm, nullptr);
    GXColor color{};
    anm->getColor(0, 0, &color);
    EXPECT_EQ(color.g, 0x80);
    jf::write_be32(f, 32 + records + 4, 1000);  // the first index lies past the list
    Image image(f);
    EXPECT_EQ(J3DAnmLoaderDataBase::load(image.data, image.size, 0), nullptr);
  }
}

std::string seed(const jf::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(AnimFileFuzzSeeds, WrittenFromTheBlockWriters) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  jf::Block tpt1("TPT1", 32);
  tpt1.u16_at(12, 1);
  tpt1.u16_at(14, 2);
  tpt1.section(16, jf::Be().u16(2).u16(0).u8(0).zeros(3).data);
  tpt1.section(20, jf::Be().u16(3).u16(4).data);
  tpt1.section(24, jf::Be().u16(0).data);
  tpt1.section(28, jf::name_table({"abc"}));
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/anim_file", {
      {"joint_keys.bck", seed(jf::anim_file("bck1", {ank1()}))},
      {"joint_full.bca", seed(jf::anim_file("bca1", {anf1()}))},
      {"colour_keys.bpk", seed(jf::anim_file("bpk1", {pak1()}))},
      {"tev_keys.brk", seed(jf::anim_file("brk1", {trk1()}))},
      {"pattern.btp", seed(jf::anim_file("btp1", {tpt1.finish()}))},
      {"srt.btk", seed(jf::anim_file("btk1", {empty_block("TTK1", 96)}))},
      {"vertex_colour.bxk", seed(jf::anim_file("bxk1", {empty_block("VCK1", 64)}))},
      {"cluster.bla", seed(jf::anim_file("bla1", {empty_block("CLF1", 24)}))},
  });
}

}  // namespace
}  // namespace j3d_anm_loader_tests
