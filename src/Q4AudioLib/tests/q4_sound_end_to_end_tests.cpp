// Sound end to end: an effect id started through the sound-effect manager finds its table item and its
// collection sequence and plays a bank note whose wave reaches the rendered output; a music id loads its
// block from the sequence archive and plays the same way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "JAudio2/JAISeMgr.h"
#include "JAudio2/JAISeqMgr.h"
#include "JAudio2/JASBank.h"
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
#include "JAudio2/JAUSeqCollection.h"
#include "JAudio2/JAUSoundReplacement.h"
#include "JKernel/JKRMemArchive.h"
#include "JKernel/JKRSolidHeap.h"
#include "Q4AudioLib/Q4SoundInfo.h"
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

namespace {

class EndToEndWave : public JASWaveHandle {
 public:
  EndToEndWave() : mBytes(96000) {
    for (size_t i = 0; i < mBytes.size(); i += 2) {
      mBytes[i] = 0x40;
    }
    mInfo.mFormat = 3;
    mInfo.mBaseKey = 60;
    mInfo.mSampleRate = 48000.0f;
    mInfo.mSampleCount = 48000;
    mInfo.mSize = 96000;
  }
  const JASWaveInfo* getWaveInfo() const override { return &mInfo; }
  s64 getWavePtr() const override { return 0; }
  const void* getAramBaseAddress() const override { return mBytes.data(); }

 private:
  JASWaveInfo mInfo;
  std::vector<u8> mBytes;
};

class EndToEndWaveBank : public JASWaveBank {
 public:
  JASWaveHandle* getWaveHandle(u32) const override { return const_cast<EndToEndWave*>(&mWave); }
  JASWaveArc* getWaveArc(int) override { return nullptr; }
  u32 getArcCount() const override { return 0; }
  EndToEndWave mWave;
};

std::string endToEndSequence() {
  testing_support::SeqAssembler code;
  code.op("BankPrg", {0x0000}).noteOn(1, 60, 127).op("WaitByte", {200}).noteOff(1).op("Finish");
  const std::vector<u8> bytes = code.data();
  return std::string(bytes.begin(), bytes.end());
}

std::string endToEndBank() {
  testing_support::BnkFile file;
  // An envelope that ends 10 steps after the release.
  testing_support::BnkOsc envelope;
  envelope.release = {{1, 10, 0}, {15, 0, 0}};
  file.oscs.push_back(envelope);
  testing_support::BnkInst inst;
  inst.osc0 = 0;
  inst.regions.push_back({});
  file.insts.push_back(inst);
  return testing_support::write_bnk_v0(file);
}

class SoundEndToEnd : public ::testing::Test {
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
    if (JAISe::getTotalMemCount() == 0) {
      JAISe::newMemPool(4);
    }
    if (JAISeq::getTotalMemCount() == 0) {
      JAISeq::newMemPool(2);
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
    arc.file("music.bms", endToEndSequence(), testing_support::ResourceArchive::kFile, 5);
    const std::string arcBytes = arc.build();
    mArcBuffer.assign(arcBytes.begin(), arcBytes.end());
    mArchive = new (JKR_HEAP_TOKEN, testing_support::root_heap(), 0)
        JKRMemArchive(mArcBuffer.data(), static_cast<u32>(mArcBuffer.size()), JKRMEMBREAK_FLAG_UNKNOWN0);
    ASSERT_TRUE(mArchive->isMounted());

    mHeap = JAUNewSectionHeap(true);
    ASSERT_NE(mHeap, nullptr);
    mHeap->setSeqDataArchive(mArchive);
    ASSERT_TRUE(mHeap->newDynamicSeqBlock(256));
    mHeap->getSectionHeapData().mWaveBankTable[0] = &mWaves;
    const std::string bank = endToEndBank();
    ASSERT_NE(mHeap->newBank(bank.data(), static_cast<u32>(bank.size()), 0), nullptr);
    using testing_support::BstGroup;
    using testing_support::BstItem;
    using testing_support::BstSection;
    const std::string table = testing_support::write_bst(
        {BstSection{true, {BstGroup{true, {BstItem(0x51, testing_support::bst_se_item(1, 127, 0, 1.0f))}}}},
         BstSection{true, {BstGroup{true, {BstItem(0x60, testing_support::bst_seq_item(1, 127, 5))}}}}});
    ASSERT_NE(mHeap->newSoundTable(table.data(), static_cast<u32>(table.size()), true), nullptr);
    const std::string collection = testing_support::write_bsc({{endToEndSequence()}});
    ASSERT_NE(mHeap->newSeSeqCollection(collection.data(), static_cast<u32>(collection.size())), nullptr);
    mHeap->finishBuild();

    mInfo = std::make_unique<Q4SoundInfo>(true);
    mSeMgr = std::make_unique<JAISeMgr>(true);
    mSeMgr->setSeqDataMgr(mHeap->getSectionHeapData().mSeSeqDataMgr);
    mSeqMgr = std::make_unique<JAISeqMgr>(true);
    mSeqMgr->setSeqDataMgr(mHeap);
  }

  void TearDown() override {
    mSeMgr->stop();
    mSeqMgr->stop();
    frames(3);
    mSeMgr.reset();
    mSeqMgr.reset();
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

  // Game frames with their audio frames; the loudest left sample rendered.
  float frames(int count) {
    float loudest = 0.0f;
    for (int i = 0; i < count; ++i) {
      mSeMgr->calc();
      mSeMgr->mixOut();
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

  EndToEndWaveBank mWaves;
  std::vector<u8> mArcBuffer;
  JKRArchive* mArchive = nullptr;
  JAUSectionHeap* mHeap = nullptr;
  std::unique_ptr<Q4SoundInfo> mInfo;
  std::unique_ptr<JAISeMgr> mSeMgr;
  std::unique_ptr<JAISeqMgr> mSeqMgr;
};

TEST_F(SoundEndToEnd, AnEffectIdPlaysItsTableItemsSequenceOnABankVoice) {
  EXPECT_EQ(frames(2), 0.0f) << "silence before";
  JAISoundHandle handle;
  ASSERT_TRUE(mSeMgr->startSound(0x00000000, &handle, nullptr));
  JAISe* se = handle->asSe();
  EXPECT_EQ(se->getProperPriority(), 1u) << "from the table item";
  EXPECT_FLOAT_EQ(se->getParams().mProperty.mVolume, 1.0f);
  EXPECT_GT(frames(3), 0.05f) << "the wave is in the output";
  EXPECT_EQ(handle->getState(), JAISoundStatus_::STATE_PLAYING);
  handle->stop();
  frames(2);
  EXPECT_FALSE(handle.isSoundAttached());
  frames(30);
  EXPECT_LT(frames(2), 1e-4f) << "silent again once the release is over";
}

TEST_F(SoundEndToEnd, AModsReplacementGivesTheEffectItsPriorityVolumeAndPitch) {
  auto slot = std::make_shared<vesk::mods::svc::audio_res::bst::SoundEffectReplacementSlot>();
  const std::string item = testing_support::bst_se_item(9, 64, 0, 0.5f);
  std::memcpy(slot->item, item.data(), item.size());
  JAISoundHandle handle;
  ASSERT_TRUE(mSeMgr->startSound(0x00000000, &handle, nullptr, slot));
  JAISe* se = handle->asSe();
  EXPECT_EQ(se->getProperPriority(), 9u);
  EXPECT_FLOAT_EQ(se->getParams().mProperty.mVolume, 64.0f / 127.0f);
  EXPECT_FLOAT_EQ(se->getParams().mProperty.mPitch, 0.5f);
  EXPECT_EQ(se->getReplacementSlot().get(), slot.get()) << "kept for later look-ups";
  EXPECT_GT(frames(3), 0.05f) << "the data still come by the id";
}

TEST_F(SoundEndToEnd, AMusicIdLoadsItsBlockFromTheSequenceArchiveAndPlays) {
  JAISoundHandle handle;
  ASSERT_TRUE(mSeqMgr->startSound(0x01000000, &handle, nullptr));
  // The block loads on the loader thread; the frames go on until the music sounds.
  EXPECT_TRUE(testing_support::wait_until([&] { return frames(1) > 0.05f; }, std::chrono::milliseconds(500)));
  EXPECT_EQ(handle->getState(), JAISoundStatus_::STATE_PLAYING);
}

}  // namespace
