// Instrument banks: both bank file layouts, instrument and percussion lookups, and malformed files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JAudio2/JASBNKParser.h"
#include "JAudio2/JASBank.h"
#include "JAudio2/JASBasicInst.h"
#include "JAudio2/JASDrumSet.h"
#include "jas_test_memory.hpp"
#include "testing/audio_files.hpp"

namespace {

using testing_support::BnkDrums;
using testing_support::BnkFile;
using testing_support::BnkInst;
using testing_support::BnkOsc;
using testing_support::BnkPerc;
using testing_support::BnkRegion;

class BankTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { jas_test::set_up_engine_memory(false); }
  void TearDown() override { jas_test::tear_down_engine_memory(); }

  JASBank* build(const BnkFile& file) {
    mBytes = GetParam() == 0 ? testing_support::write_bnk_v0(file) : testing_support::write_bnk_v1(file);
    return JASBNKParser::createBank(mBytes.data(), mBytes.size(), nullptr);
  }
  // Version 0 keeps percussion sets at programs 228 and up.
  int drumProgram(int slot) const { return GetParam() == 0 ? 228 + slot : slot; }

  std::string mBytes;
};

BnkFile twoRegions() {
  BnkFile file;
  file.listSize = 8;
  file.oscs.push_back(BnkOsc{0, 2.0f, {{0, 10, 0x7FFF}, {14, 0, 0}}, {{1, 20, 0}, {15, 0, 0}}, 1.5f, 0.25f});
  BnkInst inst;
  inst.program = 0;
  inst.volume = 0.5f;
  inst.pitch = 2.0f;
  inst.osc0 = 0;
  inst.regions = {{59, 7, 0.5f, 1.5f, 1}, {72, 9, 0.25f, 1.0f, 0}};
  file.insts.push_back(inst);
  return file;
}

TEST_P(BankTest, TheFirstRegionWhoseHighKeyIsNotBelowTheKeyPlays) {
  JASBank* bank = build(twoRegions());
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(bank->getType(), 0x42534943u);
  struct Case {
    int key, velocity;
    bool found;
    u16 wave;
    float volume, pitch;
  } cases[] = {
      {59, 0, true, 7, 0.25f, 3.0f},
      {59, 127, true, 7, 0.25f, 3.0f},  // the first velocity region wins whatever the velocity
      {60, 64, true, 9, 0.125f, 2.0f},
      {72, 64, true, 9, 0.125f, 2.0f},
      {73, 64, false, 0, 0.5f, 2.0f},
  };
  for (const Case& c : cases) {
    JASInstParam param;
    EXPECT_EQ(bank->getInstParam(0, c.key, c.velocity, &param), c.found) << c.key;
    EXPECT_EQ(param.mWaveId, c.wave) << c.key;
    EXPECT_FLOAT_EQ(param.mVolume, c.volume) << c.key;
    EXPECT_FLOAT_EQ(param.mPitch, c.pitch) << c.key;
    EXPECT_EQ(param.mOscCount, 2);
    ASSERT_NE(param.mOscTable, nullptr);
    ASSERT_NE(param.mOscTable[0], nullptr);
    EXPECT_EQ(param.mOscTable[1], nullptr);
  }
  JASInstParam param;
  const JASOscillator::Data* osc = (bank->getInstParam(0, 60, 64, &param), param.mOscTable[0]);
  EXPECT_FLOAT_EQ(osc->mRate, 2.0f);
  EXPECT_FLOAT_EQ(osc->mScale, 1.5f);
  EXPECT_FLOAT_EQ(osc->mBias, 0.25f);
  ASSERT_NE(osc->mAttack, nullptr);
  EXPECT_EQ(osc->mAttack[0].mTime, 10);
  EXPECT_EQ(osc->mAttack[0].mValue, 0x7FFF);
  EXPECT_EQ(osc->mAttack[1].mMode, 14);
  ASSERT_NE(osc->mRelease, nullptr);
  EXPECT_EQ(osc->mRelease[0].mTime, 20);
  EXPECT_FALSE(bank->getInstParam(1, 60, 64, &param)) << "an empty program";
  EXPECT_FALSE(bank->getInstParam(-1, 60, 64, &param));
}

TEST_P(BankTest, PercussionSetsGiveEachKeyItsWaveLevelsPanAndRelease) {
  BnkFile file;
  file.listSize = 8;
  BnkDrums drums;
  drums.slot = 2;
  drums.per2 = true;
  drums.keys = {BnkPerc{36, 0.5f, 1.25f, 0xC1, 300, 11, 0.5f, 2.0f}};
  file.drums.push_back(drums);
  drums.slot = 3;
  drums.per2 = false;
  file.drums.push_back(drums);
  JASBank* bank = build(file);
  ASSERT_NE(bank, nullptr);
  JASInstParam param;
  ASSERT_TRUE(bank->getInstParam(drumProgram(2), 36, 100, &param));
  EXPECT_EQ(param.mIsPercussion, 1);
  EXPECT_EQ(param.mWaveId, 11);
  EXPECT_FLOAT_EQ(param.mVolume, 0.25f);
  EXPECT_FLOAT_EQ(param.mPitch, 2.5f);
  EXPECT_EQ(param.mRelease, 300);
  EXPECT_EQ(param.mOscCount, 1);
  // Version 0 "PER2" pan bytes are signed, Version 1 pan bytes unsigned.
  EXPECT_FLOAT_EQ(param.mPan, GetParam() == 0 ? -63 / 127.0f : 0xC1 / 127.0f);
  EXPECT_FALSE(bank->getInstParam(drumProgram(2), 37, 100, &param));
  if (GetParam() == 0) {
    JASInstParam plain;
    ASSERT_TRUE(bank->getInstParam(drumProgram(3), 36, 100, &plain));
    EXPECT_FLOAT_EQ(plain.mPan, 0.5f);
    EXPECT_EQ(plain.mRelease, 1000);
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, BankTest, ::testing::Values(0, 1));

class BankFileTest : public ::testing::Test {
 protected:
  void SetUp() override { jas_test::set_up_engine_memory(false); }
  void TearDown() override { jas_test::tear_down_engine_memory(); }
};

TEST_F(BankFileTest, AVersionZeroInstrumentWithOnlyASecondOscillatorGetsItInSlotZero) {
  BnkFile file = twoRegions();
  file.insts[0].osc0 = -1;
  file.insts[0].osc1 = 0;
  const std::string bytes = testing_support::write_bnk_v0(file);
  JASBank* bank = JASBNKParser::createBank(bytes.data(), bytes.size(), nullptr);
  ASSERT_NE(bank, nullptr);
  JASInstParam param;
  ASSERT_TRUE(bank->getInstParam(0, 60, 64, &param));
  EXPECT_EQ(param.mOscCount, 2);
  ASSERT_NE(param.mOscTable[0], nullptr);
  EXPECT_FLOAT_EQ(param.mOscTable[0]->mRate, 2.0f);
  EXPECT_EQ(param.mOscTable[1], nullptr);
}

TEST_F(BankFileTest, VersionZeroInstrumentsNamingOneOscillatorShareIt) {
  BnkFile file = twoRegions();
  BnkInst second = file.insts[0];
  second.program = 5;
  file.insts.push_back(second);
  const std::string bytes = testing_support::write_bnk_v0(file);
  JASBank* bank = JASBNKParser::createBank(bytes.data(), bytes.size(), nullptr);
  ASSERT_NE(bank, nullptr);
  JASInstParam a, b;
  ASSERT_TRUE(bank->getInstParam(0, 60, 64, &a));
  ASSERT_TRUE(bank->getInstParam(5, 60, 64, &b));
  EXPECT_EQ(a.mOscTable[0], b.mOscTable[0]);
}

TEST_F(BankFileTest, AVoiceBankPlaysWaveNForProgramN) {
  JASVoiceBank bank;
  JASInstParam param;
  ASSERT_TRUE(bank.getInstParam(17, 72, 100, &param));
  EXPECT_EQ(param.mWaveId, 17);
  EXPECT_EQ(param.mOscCount, 1);
  EXPECT_EQ(param.mOscTable[0], &JASVoiceBank::sOscData);
  EXPECT_FALSE(bank.getInstParam(-1, 72, 100, &param));
  EXPECT_EQ(bank.getType(), 0x564F4943u);
}

TEST_F(BankFileTest, UnknownVersionsAndMissingChunksGiveNoBank) {
  std::string v2 = testing_support::write_bnk_v0(twoRegions());
  v2[0x0F] = 2;
  EXPECT_EQ(JASBNKParser::createBank(v2.data(), v2.size(), nullptr), nullptr);
  const std::string v1 = testing_support::write_bnk_v1(twoRegions());
  for (const char* chunk : {"ENVT", "OSCT", "LIST"}) {
    std::string missing = v1;
    missing.replace(missing.find(chunk), 4, "XXXX");
    EXPECT_EQ(JASBNKParser::createBank(missing.data(), missing.size(), nullptr), nullptr) << chunk;
  }
  std::string tooMany = v1;
  const size_t list = tooMany.find("LIST") + 8;
  tooMany[list + 2] = 1;  // 256 + 8 entries
  EXPECT_EQ(JASBNKParser::createBank(tooMany.data(), tooMany.size(), nullptr), nullptr);
}

TEST_F(BankFileTest, EveryCutOfABankFileIsReadInsideItsBytes) {
  BnkFile file = twoRegions();
  BnkDrums drums;
  drums.per2 = true;
  drums.keys = {BnkPerc{36}};
  file.drums.push_back(drums);
  for (const std::string& whole : {testing_support::write_bnk_v0(file), testing_support::write_bnk_v1(file)}) {
    for (size_t cut = 0; cut <= whole.size(); cut += (cut < 0x400 ? 13 : 1)) {
      const std::vector<char> copy(whole.begin(), whole.begin() + static_cast<long>(cut));
      JASBank* bank = JASBNKParser::createBank(copy.data(), copy.size(), nullptr);
      if (bank != nullptr) {
        JASInstParam param;
        bank->getInstParam(0, 60, 64, &param);
      }
    }
  }
}

}  // namespace
