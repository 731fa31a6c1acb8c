// Music end to end: the music manager starts a music id through the game sound manager and the sequence
// manager, the sequence loads from the sequence archive and plays a bank note that reaches the rendered
// output; a stop with a fade brings the output to silence over its frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "JAudio2/JAISe.h"
#include "JAudio2/JAISeq.h"
#include "JAudio2/JAISeqMgr.h"
#include "JAudio2/JASChannel.h"
#include "JAudio2/JASCriticalSection.h"
#include "JAudio2/JASDSPChannel.h"
#include "JAudio2/JASDSPInterface.h"
#include "JAudio2/JASDriverIF.h"
#include "JAudio2/JASDvd.h"
#include "JAudio2/JASKernel.h"
#include "JAudio2/JASTrack.h"
#include "JAudio2/JASWaveBank.h"
#include "JAudio2/JAUSectionHeap.h"
#include "JKernel/JKRMemArchive.h"
#include "JKernel/JKRSolidHeap.h"
#include "Q4AudioLib/Q4SeqMgr.h"
#include "Q4AudioLib/Q4SoundInfo.h"
#include "Q4AudioLib/Q4SoundMgr.h"
#include "Q4AudioLib/Q4StatusMgr.h"
#include "testing/audio_files.hpp"
#include "testing/heap_arena.hpp"
#include "testing/resource_archive.hpp"
#include "testing/seq_assembler.hpp"
#include "testing/sound_table_files.hpp"
#include "testing/wait.hpp"
#include "vesk/audio/VeskAudioSystem.hpp"
#include "vesk/audio/VeskDsp.hpp"
#include "vesk/config/config.hpp"
#include "vesk/settings/settings.hpp"

namespace q4_music_end_to_end {

class LoudWave : public JASWaveHandle {
 public:
  LoudWave() : mBytes(96000) {
    for (size_t i = 0; i < mBytes.size(); i += 2) {
      mBytes[i] = 0x40;
    }
    mInfo.mFormat = 3;
    mInfo.mBaseKey = 60;
    mInfo.mSampleRate = 48000.0f;
    mInfo.mSampleCount = 48000;
    mInfo.mLoop = 1;
    mInfo.mLoopStart = 0;
    mInfo.mLoopEnd = 48000;
    mInfo.mSize = 96000;
  }
  const JASWaveInfo* getWaveInfo() const override { return &mInfo; }
  s64 getWavePtr() const override { return 0; }
  const void* getAramBaseAddress() const override { return mBytes.data(); }

 private:
  JASWaveInfo mInfo;
  std::vector<u8> mBytes;
};

class LoudWaveBank : public JASWaveBank {
 public:
  JASWaveHandle* getWaveHandle(u32) const override { return const_cast<LoudWave*>(&mWave); }
  JASWaveArc* getWaveArc(int) override { return nullptr; }
  u32 getArcCount() const override { return 0; }
  LoudWave mWave;
};

// One long note: far longer than any test runs.
std::string longNote() {
  testing_support::SeqAssembler code;
  code.op("BankPrg", {0x0000}).noteOn(1, 60, 127).op("WaitByte", {255}).op("WaitByte", {255}).noteOff(1).op("Finish");
  const std::vector<u8> bytes = code.data();
  return std::string(bytes.begin(), bytes.end());
}

std::string simpleBank() {
  testing_support::BnkFile file;
  testing_support::BnkOsc envelope;
  envelope.release = {{1, 10, 0}, {15, 0, 0}};
  file.oscs.push_back(envelope);
  testing_support::BnkInst inst;
  inst.osc0 = 0;
  inst.regions.push_back({});
  file.insts.push_back(inst);
  return testing_support::write_bnk_v0(file);
}

class MusicEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    testing_support::reset_heaps();
    if (JASChannel::getTotalMemCount() < 32) {
      JASChannel::newMemPool(static_cast<int>(32 - JASChannel::getTotalMemCount()));
    }
    if (JASTrack::getTotalMemCount() < 64) {
      JASTrack::newMemPool(static_cast<int>(64 - JASTrack::getTotalMemCount()));
    }
    if (JASTrack::TChannelMgr::getTotalMemCount() == 0) {
      JASTrack::TChannelMgr::newMemPool(8);
    }
    if (JAISeq::getTotalMemCount() < 3) {
      JAISeq::newMemPool(static_cast<int>(3 - JAISeq::getTotalMemCount()));
    }
    JKRSolidHeap* dram = JKRSolidHeap::create(0x100000, testing_support::root_heap(), false);
    JASKernel::setupRootHeap(dram, 0x20000);
    testing_support::root_heap()->becomeSystemHeap();
    JASDsp::initBuffer();
    JASDSPChannel::initAll();
    JASDriver::setOutputRate(static_cast<JASOutputRate>(-1));
    vesk::config::shutdown();
    vesk::config::Register(vesk::getSettings().audio.outputMode);
    vesk::getSettings().audio.outputMode.setValue(vesk::AudioOutputMode::Stereo);
    vesk::audio::MasterVolume = vesk::audio::PrevMasterVolume = 1.0f;
    vesk::audio::EnableReverb = false;
    vesk::audio::EnableMonoMix = false;
    vesk::audio::OutChannelCount = 2;
    vesk::audio::DumpAudio = false;
    ASSERT_TRUE(JASDvd::createThread(16, 8, 0x4000));

    testing_support::ResourceArchive arc;
    arc.file("music.bms", longNote(), testing_support::ResourceArchive::kFile, 5);
    const std::string arcBytes = arc.build();
    mArcBuffer.assign(arcBytes.begin(), arcBytes.end());
    mArchive = new (JKR_HEAP_TOKEN, testing_support::root_heap(), 0)
        JKRMemArchive(mArcBuffer.data(), static_cast<u32>(mArcBuffer.size()), JKRMEMBREAK_FLAG_UNKNOWN0);
    ASSERT_TRUE(mArchive->isMounted());

    mHeap = JAUNewSectionHeap(true);
    ASSERT_NE(mHeap, nullptr);
    mHeap->setSeqDataArchive(mArchive);
    // One block for the main and one for the secondary music.
    ASSERT_TRUE(mHeap->newDynamicSeqBlock(256));
    ASSERT_TRUE(mHeap->newDynamicSeqBlock(256));
    mHeap->getSectionHeapData().mWaveBankTable[0] = &mWaves;
    const std::string bank = simpleBank();
    ASSERT_NE(mHeap->newBank(bank.data(), static_cast<u32>(bank.size()), 0), nullptr);
    using testing_support::BstGroup;
    using testing_support::BstItem;
    using testing_support::BstSection;
    // Music ids 0x01000000 to 0x01000003 all play the one sequence.
    const std::string item = testing_support::bst_seq_item(1, 127, 5);
    const std::string table = testing_support::write_bst(
        {BstSection{true, {BstGroup{true, {BstItem(0x51, testing_support::bst_se_item(1, 127, 0, 1.0f))}}}},
         BstSection{true, {BstGroup{true, {BstItem(0x60, item), BstItem(0x60, item), BstItem(0x60, item), BstItem(0x60, item)}}}}});
    ASSERT_NE(mHeap->newSoundTable(table.data(), static_cast<u32>(table.size()), true), nullptr);
    mHeap->finishBuild();

    mInfo = std::make_unique<Q4SoundInfo>(true);
    // The game sound manager owns the sequence manager.
    mSound = std::make_unique<Q4SoundMgr>();
    mSeqMgr = mSound->getSeqMgr();
    mSeqMgr->setSeqDataMgr(mHeap);
    mMusic = std::make_unique<Q4SeqMgr>();
    mStatus = std::make_unique<Q4StatusMgr>();
  }

  void TearDown() override {
    mMusic.reset();
    mStatus.reset();
    mSeqMgr->stop();
    frames(3);
    mSeqMgr = nullptr;
    mSound.reset();
    mInfo.reset();
    JASDvd::destroyThread();
    mHeap->getSectionHeapData().mWaveBankTable[0] = nullptr;
    mHeap->getHeap()->destroy();
    jkrDelete(mArchive);
    while (JSUVoru<JASTrack>* voru = JASTrack::sTrackList.getFirst()) {
      JASTrack::sTrackList.remove(voru);
    }
    JASDriver::rejectCallback(&JASTrack::TList::cbSeqMain, &JASTrack::sTrackList);
    JASTrack::sTrackList.mCallbackRegistered = false;
    EXPECT_EQ(JASChannel::getFreeMemCount(), JASChannel::getTotalMemCount()) << "every voice was deleted";
    vesk::config::shutdown();
    JASDSPChannel::sDspChannels = nullptr;
    JASDsp::CH_BUF = nullptr;
    JASDsp::FX_BUF = nullptr;
    JASKernel::sCommandHeap = nullptr;
    JASKernel::sSystemHeap = nullptr;
    JASDram = nullptr;
    testing_support::reset_heaps();
  }

  // Game frames with their audio frames; the loudest left sample of the last frame.
  float frames(int count) {
    float loudest = 0.0f;
    for (int i = 0; i < count; ++i) {
      loudest = 0.0f;
      if (mMusic != nullptr) {
        mMusic->processBgmFramework();
      }
      mSeqMgr->calc();
      mSeqMgr->mixOut();
      JASCriticalSection section;
      for (int sub = 0; sub < 10; ++sub) {
        vesk::audio::RenderAudioSubframe();
        const auto& out = vesk::audio::GetOutputSubframe();
        for (int j = 0; j < 80; ++j) {
          loudest = std::max(loudest, std::fabs(out.interleaved[2 * j]));
        }
      }
    }
    return loudest;
  }

  LoudWaveBank mWaves;
  std::vector<u8> mArcBuffer;
  JKRArchive* mArchive = nullptr;
  JAUSectionHeap* mHeap = nullptr;
  std::unique_ptr<Q4SoundInfo> mInfo;
  JAISeqMgr* mSeqMgr = nullptr;
  std::unique_ptr<Q4SoundMgr> mSound;
  std::unique_ptr<Q4SeqMgr> mMusic;
  std::unique_ptr<Q4StatusMgr> mStatus;
};

TEST_F(MusicEndToEnd, MainMusicPlaysAndAFadedStopReachesSilenceOverItsFrames) {
  EXPECT_EQ(frames(2), 0.0f) << "silence before";
  mMusic->bgmStart(0x01000002, 0, 0);
  ASSERT_EQ(mMusic->getMainBgmID(), 0x01000002u);
  // The block loads on the loader thread; the frames go on until the music sounds.
  ASSERT_TRUE(testing_support::wait_until([&] { return frames(1) > 0.05f; }, std::chrono::milliseconds(500)));
  const float full = frames(2);
  EXPECT_GT(full, 0.05f);

  mMusic->bgmStop(30, 0);
  const float half = frames(15);
  EXPECT_GT(half, 0.1f * full) << "still heard half-way";
  EXPECT_LT(half, 0.9f * full) << "but fading";
  frames(15);
  EXPECT_LT(frames(15), 1e-4f) << "silent once the fade and the release are over";
  EXPECT_FALSE(mMusic->mainBgmHandle.isSoundAttached());
}

TEST_F(MusicEndToEnd, TheFadersSetTheLevelOfThePlayingMusic) {
  mMusic->bgmStart(0x01000002, 0, 0);
  ASSERT_TRUE(testing_support::wait_until([&] { return frames(1) > 0.05f; }, std::chrono::milliseconds(500)));
  const float full = frames(2);
  mMusic->sceneFader.set(0.5f);
  const float lowered = frames(2);
  EXPECT_LT(lowered, 0.9f * full);
  EXPECT_GT(lowered, 0.1f * full);
}

TEST_F(MusicEndToEnd, SecondaryMusicDucksTheMainMusicAndGivesItBackWhenItStops) {
  mMusic->bgmStart(0x01000002, 0, 0);
  ASSERT_TRUE(testing_support::wait_until([&] { return frames(1) > 0.05f; }, std::chrono::milliseconds(500)));
  mMusic->subBgmStart(0x01000003);
  ASSERT_EQ(mMusic->getSubBgmID(), 0x01000003u);
  // Its block loads on the loader thread too.
  ASSERT_TRUE(testing_support::wait_until(
      [&] {
        frames(1);
        return mMusic->subBgmHandle->getState() == JAISoundStatus_::STATE_PLAYING;
      },
      std::chrono::milliseconds(500)));
  frames(60);
  EXPECT_EQ(mMusic->mainBgmHandle->getAuxiliary().mParams.mVolume, 0.0f) << "ducked away";
  EXPECT_EQ(mMusic->subBgmHandle->getAuxiliary().mParams.mVolume, 1.0f) << "faded in";
  EXPECT_GT(frames(1), 0.05f) << "the secondary music is heard";

  mMusic->subBgmStop();
  frames(16);
  EXPECT_FALSE(mMusic->subBgmHandle.isSoundAttached());
  frames(60);
  EXPECT_EQ(mMusic->mainBgmHandle->getAuxiliary().mParams.mVolume, 1.0f) << "the main music is back";
  EXPECT_GT(frames(1), 0.05f);
}

}  // namespace q4_music_end_to_end
