// Note-on: a bank's instrument, region and wave start a voice; mod replacements; oscillator sources.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JAudio2/JASBNKParser.h"
#include "JAudio2/JASBank.h"
#include "JAudio2/JASBasicWaveBank.h"
#include "JAudio2/JASChannel.h"
#include "JAudio2/JASDSPChannel.h"
#include "JAudio2/JASDriverIF.h"
#include "JAudio2/JASWSParser.h"
#include "JAudio2/JASWaveReplacement.h"
#include "jas_test_memory.hpp"
#include "testing/audio_files.hpp"
#include "testing/virtual_disc.hpp"

namespace {

namespace wsys = vesk::mods::svc::audio_res::wsys;
using testing_support::BnkDrums;
using testing_support::BnkFile;
using testing_support::BnkInst;
using testing_support::BnkPerc;
using testing_support::WsWave;

constexpr uintptr_t kNoteAramBase = 0x80000;

class NoteOn : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    testing_support::reset_heaps();
    if (JASChannel::getTotalMemCount() == 0) {
      JASChannel::newMemPool(8);
    }
    jas_test::set_up_engine_memory();
    mAram.initRootHeap(reinterpret_cast<void*>(kNoteAramBase), 0x10000);
    JASWaveArcLoader::sAramHeap = &mAram;
    JASWaveArcLoader::setCurrentDir("/AudioRes/Waves/");
    mDisc.file("/AudioRes/Waves/a.aw", std::string(0x100, 'a'));
    ASSERT_TRUE(mDisc.mount());
    BnkFile file;
    BnkInst inst;
    inst.program = 0;
    inst.pitch = 1.5f;
    inst.regions = {{72, 3, 0.5f, 1.0f, 0}};
    file.insts.push_back(inst);
    BnkDrums drums;
    drums.keys = {BnkPerc{36, 1.0f, 1.0f, 64, 100, 3, 1.0f, 1.0f}};
    file.drums.push_back(drums);
    mBankFile = testing_support::write_bnk_v0(file);
    mBank = JASBNKParser::createBank(mBankFile.data(), mBankFile.size(), nullptr);
    ASSERT_NE(mBank, nullptr);
  }
  void TearDown() override {
    for (u32 i = 0; i < JASDSPChannel::kChannels; ++i) {
      JASDSPChannel* channel = JASDSPChannel::getHandle(i);
      if (channel->mCallback == &JASChannel::dspUpdateCallback) {
        channel->drop();
      }
    }
    EXPECT_EQ(JASChannel::getFreeMemCount(), JASChannel::getTotalMemCount());
    {
      std::lock_guard<std::mutex> lock(wsys::s_replacements_mutex);
      wsys::s_replacements.clear();
    }
    JASWaveArcLoader::sAramHeap = nullptr;
    jas_test::tear_down_engine_memory();
  }

  JASWaveBank* waves(int groups) {
    WsWave wave;
    wave.number = 3;
    wave.baseKey = 48;
    wave.sampleRate = 16000.0f;
    wave.offset = 0x40;
    wave.size = 0x40;
    wave.sampleCount = 0x20;
    std::vector<testing_support::WsGroup> list(static_cast<size_t>(groups), {"a.aw", {wave}});
    mWaveFile = testing_support::write_ws(0x205, 4, list);
    return JASWSParser::createWaveBank(mWaveFile.data(), mWaveFile.size(), nullptr);
  }

  static void replace(const std::vector<u8>& samples) {
    JASWaveInfo info;
    info.mFormat = 3;
    info.mSampleRate = 32000.0f;
    info.mSampleCount = static_cast<u32>(samples.size() / 2);
    std::lock_guard<std::mutex> lock(wsys::s_replacements_mutex);
    wsys::s_replacements.emplace(wsys::AudioWaveKey{0x05, 3},
                                 wsys::AudioWaveReplacementValue(info, std::make_shared<std::vector<u8>>(samples)));
  }

  JASHeap mAram;
  testing_support::VirtualDisc mDisc;
  std::string mBankFile, mWaveFile;
  JASBank* mBank = nullptr;
};

TEST_F(NoteOn, ANoteStartsAVoiceOnItsRegionsWaveAtTheKeysPitch) {
  JASWaveBank* bank = waves(1);
  ASSERT_NE(bank, nullptr);
  mBank->assignWaveBank(bank);
  EXPECT_EQ(JASBank::noteOn(mBank, 0, 60, 100, 0x0140, nullptr, nullptr), nullptr) << "archive not loaded";
  JASWaveArc* arc = bank->getWaveArc(0);
  ASSERT_TRUE(arc->getHeap()->alloc(&mAram, arc->getFileSize()));
  JASChannel* note = JASBank::noteOn(mBank, 0, 60, 100, 0x0140, nullptr, nullptr);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->mWaveAddress, static_cast<u32>(kNoteAramBase + 0x40));
  EXPECT_EQ(note->mKeyOffset, 12);
  EXPECT_EQ(note->mVelocity, 100);
  EXPECT_EQ(note->mPriority, 0x40);
  EXPECT_EQ(note->mReleasePriority, 0x01);
  EXPECT_FLOAT_EQ(note->mNoteParams.mPitch, 1.5f * 16000.0f / JASDriver::getDacRate());
  EXPECT_FLOAT_EQ(note->mNoteParams.mVolume, 0.5f);
  EXPECT_EQ(note->mWaveInfo.mLoaded, arc->getStatusWord());
  EXPECT_EQ(note->mBank, mBank);
  EXPECT_EQ(JASBank::noteOn(mBank, 0, 73, 100, 0x0140, nullptr, nullptr), nullptr) << "no region";

  JASChannel* drum = JASBank::noteOn(mBank, 228, 36, 100, 0x0140, nullptr, nullptr);
  ASSERT_NE(drum, nullptr);
  EXPECT_EQ(drum->mKeyOffset, 0) << "drum waves are never transposed";
}

TEST_F(NoteOn, ProgramsFrom240StartOscillatorSourcesWithoutABank) {
  JASChannel* note = JASBank::noteOn(nullptr, 241, 72, 90, 0x0140, nullptr, nullptr);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->mSourceKind, static_cast<u32>(JASChannel::SOURCE_OSCILLATOR));
  EXPECT_EQ(note->mWaveAddress, 1u);
  EXPECT_EQ(note->mKeyOffset, 12);
  EXPECT_EQ(JASBank::noteOn(nullptr, 0, 60, 100, 0x0140, nullptr, nullptr), nullptr);
}

TEST_F(NoteOn, AReplacedWavePlaysTheReplacementsSamples) {
  const std::vector<u8> samples(64, 0x11);
  replace(samples);
  struct Case {
    int groups;
    bool loaded;
    bool plays;
  } cases[] = {{1, false, true}, {1, true, true}, {2, false, false}, {2, true, true}};
  for (const Case& c : cases) {
    auto* bank = waves(c.groups);
    ASSERT_NE(bank, nullptr);
    mBank->assignWaveBank(bank);
    JASWaveArc* arc = bank->getWaveArc(0);
    if (c.loaded) {
      ASSERT_TRUE(arc->getHeap()->alloc(&mAram, arc->getFileSize()));
      arc->onLoadDone();
    }
    JASChannel* note = JASBank::noteOn(mBank, 0, 60, 100, 0x0140, nullptr, nullptr);
    EXPECT_EQ(note != nullptr, c.plays) << c.groups << c.loaded;
    if (note != nullptr) {
      ASSERT_NE(note->mHostData, nullptr);
      EXPECT_EQ(note->mHostData[0], 0x11);
      EXPECT_EQ(note->mWaveAddress, 0u);
      EXPECT_NE(note->mSampleReference, nullptr);
      EXPECT_FLOAT_EQ(note->mWaveInfo.mSampleRate, 32000.0f);
    }
    arc->getHeap()->free();
  }
}

}  // namespace
