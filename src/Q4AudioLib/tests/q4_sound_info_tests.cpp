// The game's reading of the sound table: types, categories, priorities, base volumes, random pitch and
// volume ranges, audible switches, music resources, stream pans and paths, and mods' replacements.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "JAudio2/JAISe.h"
#include "JAudio2/JAISoundChild.h"
#include "JAudio2/JAIStream.h"
#include "JAudio2/JAUSoundReplacement.h"
#include "JAudio2/JAUSoundTable.h"
#include "Q4AudioLib/Q4Calc.h"
#include "Q4AudioLib/Q4SoundInfo.h"
#include "testing/heap_arena.hpp"
#include "testing/sound_table_files.hpp"

namespace {

using testing_support::BstGroup;
using testing_support::BstItem;
using testing_support::BstSection;

constexpr u32 kSoundInfoSw = 0x0BF73205;

// Effects (section 0): 0 plain, 1 random pitch 15, 2 random pitch 8, 3 random pitch 12, 4 random volume 15,
// 5 switch bits, 6 type 0x11 (no volume byte); sequence (section 1): resource 7; streams (section 2): 0 pan
// map 0x0039 and a path, 1 without a pan map, 2 without an item.
std::string soundInfoTable() {
  std::vector<BstItem> effects = {
      BstItem(0x51, testing_support::bst_se_item(10, 127, 0, 2.0f)),
      BstItem(0x51, testing_support::bst_se_item(11, 127, 0xF0, 1.0f)),
      BstItem(0x51, testing_support::bst_se_item(12, 127, 0x80, 1.0f)),
      BstItem(0x51, testing_support::bst_se_item(13, 127, 0xC0, 1.0f)),
      BstItem(0x51, testing_support::bst_se_item(14, 127, 0xF0000000, 1.0f)),
      BstItem(0x51, testing_support::bst_se_item(15, 64, kSoundInfoSw, 1.0f)),
      BstItem(0x11, testing_support::bst_se_item(16, 64, 0, 1.0f)),
  };
  std::vector<BstItem> sequences = {BstItem(0x60, testing_support::bst_seq_item(3, 127, 7))};
  std::vector<BstItem> streams = {
      BstItem(0x70, testing_support::bst_stream_item(2, 127, 0x0039), "/Audiores/Stream/a.ast"),
      BstItem(0x70, testing_support::bst_stream_item(2, 127, 0), "/Audiores/Stream/b.ast"),
      BstItem(0x70, ""),
  };
  return testing_support::write_bst({BstSection{true, {BstGroup{true, effects}}},
                                     BstSection{true, {BstGroup{true, sequences}}},
                                     BstSection{true, {BstGroup{true, streams}}}});
}

// A stream of the manager's kind with its first four channel blocks made.
struct TestStream {
  TestStream() {
    if (JAISoundChild::getTotalMemCount() < 8) {
      testing_support::root_heap();
      JAISoundChild::newMemPool(8);
    }
    for (int i = 0; i < 4; ++i) {
      children[i] = stream.getChild(i);
    }
  }
  JAIStream stream{nullptr};
  JAISoundChild* children[4] = {};
};

class SoundInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFile = soundInfoTable();
    mTable.init(mFile.data(), static_cast<u32>(mFile.size()));
    ASSERT_TRUE(mTable.isValid());
  }

  std::string mFile;
  JAUSoundTable mTable{true};
  Q4SoundInfo mInfo{true};
};

TEST_F(SoundInfoTest, TypesCategoriesAndPriorities) {
  EXPECT_EQ(mInfo.getSoundType(0x00000000), 0u);
  EXPECT_EQ(mInfo.getSoundType(0x02000000), 2u);
  EXPECT_EQ(mInfo.getSoundType(0x03000000), 0xFFFFFFFFu);
  EXPECT_EQ(mInfo.getCategory(0x000B0002), 0x0Bu);
  EXPECT_EQ(mInfo.getPriority(0x00000001, nullptr), 11u);
  EXPECT_EQ(mInfo.getPriority(0x00000006, nullptr), 0u) << "no volume byte";
  EXPECT_EQ(mInfo.getPriority(0x00000040, nullptr), 0u) << "no entry";
  EXPECT_EQ(mInfo.getPriority(0xFFFFFFFF, nullptr), 0u);
  auto slot = std::make_shared<vesk::mods::svc::audio_res::bst::SoundEffectReplacementSlot>();
  slot->item[0] = 77;
  EXPECT_EQ(mInfo.getPriority(0x00000001, slot), 77u) << "the replacement's item";
  EXPECT_EQ(mInfo.getBgmSeqResourceID(0x01000000), 7u);
  EXPECT_EQ(mInfo.getBgmSeqResourceID(0x00000000), 0xFFFFu);
  EXPECT_EQ(mInfo.getBgmSeqResourceID(0x01000001), 0xFFFFu);
}

TEST_F(SoundInfoTest, EffectsTakeVolumePitchAndTheirRandomRanges) {
  struct Case {
    u32 id;
    float pitchMin;
    float pitchMax;  // exclusive
    float volumeMin;
    float volumeMax;
  } cases[] = {
      {0x00000000, 2.0f, 2.0f, 1.0f, 1.0f},
      {0x00000001, 1.0f, 1.0f + 24.0f / 48.0f, 1.0f, 1.0f},
      {0x00000002, 1.0f, 1.0f + 8.0f / 48.0f, 1.0f, 1.0f},
      {0x00000003, 1.0f, 1.0f + (16.0f + 8.0f * 4.0f / 7.0f) / 48.0f, 1.0f, 1.0f},
      {0x00000004, 1.0f, 1.0f, 0.0f, 1.0f},
  };
  Q4Calc::setRandomSeed(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id);
    float highest = 0.0f;
    float lowestVolume = 2.0f;
    for (int i = 0; i < 400; ++i) {
      JAISe se(nullptr, 0);
      se.JAISeMgr_startID_(c.id, nullptr, nullptr, nullptr);
      mInfo.getSeInfo(c.id, &se, nullptr);
      const JAISoundParamsProperty& property = se.getParams().mProperty;
      EXPECT_GE(property.mPitch, c.pitchMin);
      if (c.pitchMax > c.pitchMin) {
        EXPECT_LT(property.mPitch, c.pitchMax);
      } else {
        EXPECT_FLOAT_EQ(property.mPitch, c.pitchMin);
      }
      EXPECT_GE(property.mVolume, c.volumeMin);
      EXPECT_LE(property.mVolume, c.volumeMax);
      highest = std::max(highest, property.mPitch);
      lowestVolume = std::min(lowestVolume, property.mVolume);
    }
    if (c.pitchMax > c.pitchMin) {
      EXPECT_GT(highest, c.pitchMax - 0.02f) << "the range is used";
    }
    if (c.volumeMin < c.volumeMax) {
      EXPECT_LT(lowestVolume, 0.1f);
    }
  }
}

TEST_F(SoundInfoTest, AudibleSwitchesAsATable) {
  struct Case {
    u32 id;
    u16 sw;
    u32 full;
    u32 bits;
  } cases[] = {
      {0x00000000, 0x7003, 0x70030000, 0},
      {0x00000005, 0xA200, 0xA2000B77, kSoundInfoSw},
      {0x01000000, 0xFFFF, 0x70030000, 0xFFFFFFFF},
      {0x00000006, 0xFFFF, 0x70030000, 0xFFFFFFFF},
      {0xFFFFFFFF, 0xFFFF, 0x70030000, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id);
    EXPECT_EQ(mInfo.getAudibleSw(c.id, nullptr), c.sw);
    EXPECT_EQ(mInfo.getAudibleSwFull(c.id, nullptr).get(), c.full);
    EXPECT_EQ(mInfo.getSwBit(c.id, nullptr), c.bits);
  }
}

TEST_F(SoundInfoTest, TheStreamPanMapSetsItsChildrenUntilItEnds) {
  TestStream stream;
  stream.stream.start_JAISound_(0x02000000, nullptr, nullptr, nullptr);
  for (JAISoundChild* child : stream.children) {
    child->mMove.mParams.mPan = 0.25f;
  }
  mInfo.getStreamInfo(0x02000000, &stream.stream, nullptr);
  EXPECT_FLOAT_EQ(stream.children[0]->mMove.mParams.mPan, 0.5f);
  EXPECT_FLOAT_EQ(stream.children[1]->mMove.mParams.mPan, 0.0f);
  EXPECT_FLOAT_EQ(stream.children[2]->mMove.mParams.mPan, 1.0f);
  EXPECT_FLOAT_EQ(stream.children[3]->mMove.mParams.mPan, 0.25f) << "the map ended";

  TestStream plain;
  plain.stream.start_JAISound_(0x02000001, nullptr, nullptr, nullptr);
  mInfo.getStreamInfo(0x02000001, &plain.stream, nullptr);
  EXPECT_FLOAT_EQ(plain.children[0]->mMove.mParams.mPan, 0.5f) << "a map of 0 leaves the children";
  EXPECT_FLOAT_EQ(plain.stream.getParams().mProperty.mVolume, 1.0f);
}

TEST_F(SoundInfoTest, StreamPathsFromTheTableOrTheReplacement) {
  EXPECT_STREQ(mInfo.getStreamFilePath(0x02000000, nullptr), "/Audiores/Stream/a.ast");
  EXPECT_EQ(mInfo.getStreamFilePath(0x02000002, nullptr), nullptr) << "no item";
  EXPECT_EQ(mInfo.getStreamFilePath(0x00000000, nullptr), nullptr) << "no stream";
  EXPECT_EQ(mInfo.getStreamFileEntry(0x00000000, nullptr), -1);
  auto slot = std::make_shared<vesk::mods::svc::audio_res::bst::StreamReplacementSlot>();
  slot->path = "/Audiores/Stream/mod.ast";
  EXPECT_STREQ(mInfo.getStreamFilePath(0x00000000, slot), "/Audiores/Stream/mod.ast");
  slot->type_low = 0x80;
  EXPECT_EQ(mInfo.getStreamFilePath(0x02000000, slot), nullptr) << "type 0xF0 is no stream";
}

TEST_F(SoundInfoTest, AReplacementSlotGivesTheSoundItsVolumeAndPitch) {
  auto slot = std::make_shared<vesk::mods::svc::audio_res::bst::SoundEffectReplacementSlot>();
  const std::string item = testing_support::bst_se_item(1, 254, 0, 0.5f);
  std::memcpy(slot->item, item.data(), item.size());
  JAISe se(nullptr, 0);
  se.JAISeMgr_startID_(0x00000000, nullptr, nullptr, slot);
  mInfo.getSeInfo(0x00000000, &se, slot);
  EXPECT_FLOAT_EQ(se.getParams().mProperty.mVolume, 2.0f);
  EXPECT_FLOAT_EQ(se.getParams().mProperty.mPitch, 0.5f);
  EXPECT_EQ(mInfo.getPriority(0x00000000, se.getReplacementSlot()), 1u);
}

TEST_F(SoundInfoTest, WithoutATableEverythingIsAbsent) {
  JAUSoundTable::sInstance = nullptr;
  EXPECT_EQ(mInfo.getPriority(0x00000000, nullptr), 0u);
  EXPECT_EQ(mInfo.getAudibleSw(0x00000000, nullptr), 0xFFFF);
  EXPECT_EQ(mInfo.getStreamFilePath(0x02000000, nullptr), nullptr);
  JAUSoundTable::sInstance = &mTable;
}

}  // namespace
