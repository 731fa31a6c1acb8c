// Effect lines: configurations read from the effect-line archive, and the switches by id, scene, darkness,
// water and the forced-off state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "JAudio2/JASDSPInterface.h"
#include "JKernel/JKRExpHeap.h"
#include "Q4AudioLib/Q4FxLineMgr.h"
#include "Q4AudioLib/Q4SceneMgr.h"
#include "q4_test_audio.hpp"
#include "testing/bfc_writer.hpp"

using testing_support::bfc_archive;
using testing_support::bfc_file;
using testing_support::BfcConfig;
using testing_support::numbered_bfc_config;

namespace {

constexpr int kNoConfig = -1;

class FxLines : public ::testing::Test {
 protected:
  void SetUp() override {
    q4_test::set_up_audio_memory();
    heap = JKRExpHeap::create(0x200000, testing_support::root_heap(), false);
    heap->becomeCurrentHeap();
  }
  void TearDown() override {
    for (JKRMemArchive* archive : archives) {
      jkrDelete(archive);
    }
    q4_test::tear_down_audio_memory();
  }

  // Loads configurations 0 to count - 1, each numbered by its fields.
  void load(Q4FxLineMgr& manager, unsigned count = 13) {
    std::vector<std::string> files;
    for (unsigned i = 0; i < count; ++i) {
      files.push_back(bfc_file(numbered_bfc_config(i)));
    }
    load_files(manager, files);
  }
  void load_files(Q4FxLineMgr& manager, const std::vector<std::string>& files) {
    JKRMemArchive* archive = q4_test::mount_bytes(bfc_archive(files), heap);
    ASSERT_TRUE(archive->isMounted());
    archives.push_back(archive);
    manager.initDataArc(archive, heap);
  }

  // The configuration a line now shows, by the first send volume of the numbered configurations; -1 when
  // the line shows none of them.
  static int shown(int line) {
    const JASDsp::FxBuf& fx = JASDsp::FX_BUF[line];
    const int side = line % 2;
    for (unsigned number = 0; number < 13; ++number) {
      const BfcConfig config = numbered_bfc_config(number);
      const auto& record = side == 0 ? config.left : config.right;
      if (fx.mFilter[0] == record.filter[0] && fx.mFilter[7] == record.filter[7]) {
        return static_cast<int>(number);
      }
    }
    return kNoConfig;
  }

  JKRHeap* heap = nullptr;
  std::vector<JKRMemArchive*> archives;
};

TEST_F(FxLines, ConfigurationsAreReadFieldByFieldAndSetOnBothPairs) {
  Q4FxLineMgr manager;
  load(manager);
  ASSERT_EQ(manager.getConfigCount(), 13u);
  for (unsigned number = 0; number < 13; ++number) {
    const BfcConfig expected = numbered_bfc_config(number);
    const Q4FxLineConfig* config = manager.getConfig(number);
    ASSERT_NE(config, nullptr);
    const testing_support::BfcLine* sides[2] = {&expected.left, &expected.right};
    for (int side = 0; side < 2; ++side) {
      const Q4FxLineConfigSingle& line = config->line[side];
      EXPECT_EQ(line.mixmode, sides[side]->mixmode);
      EXPECT_EQ(line.send1, sides[side]->send1);
      EXPECT_EQ(line.send2, sides[side]->send2);
      EXPECT_EQ(line.feedback_frame, sides[side]->feedback_frame);
      EXPECT_EQ(line.mix1, sides[side]->mix1);
      EXPECT_EQ(line.mix2, sides[side]->mix2);
      EXPECT_EQ(std::memcmp(line.feedback_filter, sides[side]->filter, sizeof(line.feedback_filter)), 0);
    }
  }
  EXPECT_EQ(manager.getLineID(), 0);
  const BfcConfig zero = numbered_bfc_config(0);
  for (int line = 0; line < 4; ++line) {
    const JASDsp::FxBuf& fx = JASDsp::FX_BUF[line];
    const auto& record = line % 2 == 0 ? zero.left : zero.right;
    EXPECT_EQ(fx.mEnabled, record.mixmode) << line;
    EXPECT_EQ(fx.mSendBus0, JASDsp::SEND_TABLE[record.send1]) << line;
    EXPECT_EQ(fx.mSendBus1, JASDsp::SEND_TABLE[record.send2]) << line;
    EXPECT_EQ(fx.mSendVolume0, record.mix1) << line;
    EXPECT_EQ(fx.mSendVolume1, record.mix2) << line;
    EXPECT_EQ(fx.mBufferCount, record.feedback_frame) << line;
    EXPECT_EQ(fx.mBuffer, manager.getLineBuffer(line)) << line;
    EXPECT_EQ(shown(line), 0) << line;
  }
}

TEST_F(FxLines, LineIdsNoneZeroAndPastTheLoadedOnesSelectConfigurationZero) {
  Q4FxLineMgr manager;
  load(manager);
  const struct {
    s8 id;
    int expected;
  } cases[] = {{3, 3}, {-1, 0}, {7, 7}, {0, 0}, {12, 12}, {13, 0}, {100, 0}, {-128, 0}};
  for (const auto& c : cases) {
    manager.setLineID(c.id, true, false);
    EXPECT_EQ(shown(2), c.expected) << int(c.id);
    EXPECT_EQ(shown(3), c.expected) << int(c.id);
    EXPECT_EQ(manager.getLineID(), c.expected) << int(c.id);
    EXPECT_EQ(shown(0), 0) << "lines 0 and 1 stay";
  }
}

TEST_F(FxLines, UnderWaterSwitchesOnceAndLeavingRestoresTheScene) {
  Q4SceneMgr scene;
  scene.sceneNumber = 33;
  scene.roomNumber = 0;
  Q4FxLineMgr manager;
  load(manager);
  manager.setSceneFx(33);
  ASSERT_EQ(shown(2), 9);
  manager.setUnderWaterFx(true);
  EXPECT_EQ(shown(2), 12);
  EXPECT_EQ(shown(3), 12);
  JASDsp::FX_BUF[2].mSendVolume0 = 0x1234;
  manager.setUnderWaterFx(true);
  EXPECT_EQ(JASDsp::FX_BUF[2].mSendVolume0, 0x1234) << "the second call switches nothing";
  manager.setUnderWaterFx(false);
  EXPECT_EQ(shown(2), 9);
  EXPECT_FALSE(manager.isUnderWater());
}

TEST_F(FxLines, ForcedOffKeepsTheConfigurationWithoutSendsOnLinesTwoAndThree) {
  Q4FxLineMgr manager;
  load(manager);
  manager.setLineID(5, true, false);
  manager.setFxForceOff(true);
  const BfcConfig five = numbered_bfc_config(5);
  for (int line = 2; line < 4; ++line) {
    EXPECT_EQ(shown(line), 5);
    EXPECT_EQ(JASDsp::FX_BUF[line].mSendVolume0, 0);
    EXPECT_EQ(JASDsp::FX_BUF[line].mSendVolume1, 0);
    EXPECT_EQ(JASDsp::FX_BUF[line].mEnabled, line == 2 ? five.left.mixmode : five.right.mixmode);
  }
  EXPECT_NE(JASDsp::FX_BUF[0].mSendVolume0, 0) << "lines 0 and 1 keep their sends";
  manager.setFxForceOff(false);
  EXPECT_EQ(JASDsp::FX_BUF[2].mSendVolume0, five.left.mix1);
  EXPECT_EQ(JASDsp::FX_BUF[3].mSendVolume1, five.right.mix2);
}

TEST_F(FxLines, ScenesRoomsAndDarknessChooseTheConfiguration) {
  Q4SceneMgr scene;
  Q4FxLineMgr manager;
  load(manager);
  const struct {
    u32 scene;
    u8 room;
    bool dark;
    int expected;  // kNoConfig: the lines are left as they were
  } cases[] = {
      {5, 0, false, 1},   {7, 0, false, 1},    {80, 3, false, 1},  {41, 2, false, kNoConfig},
      {8, 2, false, 10},  {30, 0, false, 10},  {46, 1, false, 3},  {46, 2, false, kNoConfig},
      {16, 0, false, kNoConfig}, {33, 0, false, 9}, {74, 0, false, 2}, {51, 0, false, 4},
      {70, 0, false, 5},  {55, 0, false, 6},   {60, 0, false, 7},  {67, 0, false, 8},
      {0, 0, false, 0},   {81, 0, false, 0},   {0xFFFFFFFF, 255, false, 0},
      {5, 0, true, 11},   {46, 2, true, 11},   {0, 0, true, 11},
  };
  for (const auto& c : cases) {
    manager.setLineID(6, true, false);  // a marker the unchanged cases keep
    scene.sceneNumber = c.scene;
    scene.roomNumber = c.room;
    scene.setInDarkness(c.dark);
    manager.setSceneFx(c.scene);
    const int expected = c.expected == kNoConfig ? 6 : c.expected;
    EXPECT_EQ(shown(2), expected) << "scene " << c.scene << " room " << int(c.room) << " dark " << c.dark;
    EXPECT_EQ(shown(3), expected) << "scene " << c.scene;
  }
}

TEST_F(FxLines, WithoutBuffersEverySwitchIsANoOp) {
  Q4SceneMgr scene;
  Q4FxLineMgr manager;
  const JASDsp::FxBuf before = JASDsp::FX_BUF[2];
  manager.setLineID(3, true, false);
  manager.setSceneFx(5);
  manager.setUnderWaterFx(true);
  manager.setFxForceOff(true);
  manager.setLine(nullptr, false, false);
  EXPECT_EQ(std::memcmp(&before, &JASDsp::FX_BUF[2], sizeof(before)), 0);
}

TEST_F(FxLines, ShortResourcesKeepTheirNumberWithTheLinesOff) {
  Q4FxLineMgr manager;
  std::string shortened = bfc_file(numbered_bfc_config(1));
  shortened.resize(47);
  load_files(manager, {bfc_file(numbered_bfc_config(0)), shortened, bfc_file(numbered_bfc_config(2)), ""});
  ASSERT_EQ(manager.getConfigCount(), 4u);
  EXPECT_EQ(manager.getConfig(2)->line[0].mix1, numbered_bfc_config(2).left.mix1) << "numbering kept";
  for (unsigned refused : {1u, 3u}) {
    const Q4FxLineConfig* config = manager.getConfig(refused);
    EXPECT_EQ(config->line[0].mixmode, 0) << refused;
    EXPECT_EQ(config->line[1].mix1, 0) << refused;
  }
  manager.setLineID(1, true, false);
  EXPECT_EQ(JASDsp::FX_BUF[2].mEnabled, 0) << "line off";
}

TEST_F(FxLines, DelaysLongerThanALineBufferAreCutToIt) {
  BfcConfig config = numbered_bfc_config(0);
  config.left.feedback_frame = 255;
  config.right.feedback_frame = 121;
  Q4FxLineMgr manager;
  load_files(manager, {bfc_file(config)});
  EXPECT_EQ(JASDsp::FX_BUF[0].mBufferCount, 64);
  EXPECT_EQ(JASDsp::FX_BUF[1].mBufferCount, 64);
  EXPECT_EQ(JASDsp::FX_BUF[2].mBufferCount, 120);
  EXPECT_EQ(JASDsp::FX_BUF[3].mBufferCount, 120);
}

TEST_F(FxLines, AtMost255ConfigurationsAreRead) {
  Q4FxLineMgr manager;
  std::vector<std::string> files(256, bfc_file(numbered_bfc_config(4)));
  load_files(manager, files);
  EXPECT_EQ(manager.getConfigCount(), 255u);
  EXPECT_EQ(shown(2), 4);
}

}  // namespace
