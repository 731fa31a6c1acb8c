// The stream manager: starts by id through the data manager, waiting for a buffer, preparing, starting,
// stopping and cancelling with the player's end report, muting, and channel values from child blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "JAudio2/JAIStreamDataMgr.h"
#include "JAudio2/JAIStreamMgr.h"
#include "JAudio2/JASDvd.h"
#include "JAudio2/JASReport.h"
#include "JAudio2/JASTaskThread.h"
#include "dadaza/config.h"
#include "jai_test_sound.hpp"
#include "narwick/ar.h"
#include "narwick/dvd.h"
#include "testing/stream_files.hpp"
#include "testing/virtual_disc.hpp"
#include "testing/wait.hpp"
#include "vesk/audio/VeskAudioSystem.hpp"
#include "vesk/audio/VeskDsp.hpp"

namespace {

constexpr char kStreamMgrPath[] = "/Audiores/Stream/m.ast";
constexpr u32 kStreamMgrBlock = 1600;
constexpr u32 kStreamMgrBuffer = 20 * kStreamMgrBlock;

// Index 1 names the test file; every other index has no file.
class TestStreamData : public JAIStreamDataMgr {
 public:
  s32 getStreamFileEntry(JAISoundID id, const JAIStreamReplacementSlot&) override {
    return id.getIndex() == 1 ? DVDConvertPathToEntrynum(kStreamMgrPath) : -1;
  }
};

// `count` buffers one after another in audio memory.
class TestStreamAram : public JAIStreamAramMgr {
 public:
  explicit TestStreamAram(int count) : used(count, false) {}
  u32 newStreamAram(u32* size) override {
    for (size_t i = 0; i < used.size(); ++i) {
      if (!used[i]) {
        used[i] = true;
        *size = kStreamMgrBuffer;
        return 0x1000 + static_cast<u32>(i) * kStreamMgrBuffer;
      }
    }
    return 0;
  }
  bool deleteStreamAram(u32 address) override {
    const size_t i = (address - 0x1000) / kStreamMgrBuffer;
    if (i >= used.size() || !used[i]) return false;
    used[i] = false;
    ++returned;
    return true;
  }
  std::vector<bool> used;
  int returned = 0;
};

testing_support::StreamFile streamMgrFile(u32 samples) {
  testing_support::StreamFile file;
  file.format = 1;
  file.loop = true;
  file.loopStart = 0;
  file.loopEnd = samples;
  for (int c = 0; c < 2; ++c) {
    std::vector<s16> pcm(samples);
    for (u32 i = 0; i < samples; ++i) pcm[i] = static_cast<s16>(1000 + c * 500 + (i % 50));
    file.pcm.push_back(pcm);
  }
  return file;
}

class StreamMgrTest : public jas_test::TrackTest {
 protected:
  void SetUp() override {
    jai_test::fill_sound_pools();
    if (JAIStream::getTotalMemCount() == 0) {
      JAIStream::newMemPool(4);
    }
    jas_test::TrackTest::SetUp();
    if (!ARCheckInit()) {
      dadaza::g_config.mem2Size = 0x80000;
      static u32 stack[4];
      ARInit(stack, 4);
    }
    vesk::audio::MasterVolume = vesk::audio::PrevMasterVolume = 1.0f;
    vesk::audio::EnableReverb = false;
    vesk::audio::EnableMonoMix = false;
    vesk::audio::OutChannelCount = 2;
    vesk::audio::DumpAudio = false;
    ASSERT_TRUE(JASDvd::createThread(16, 8, 0x4000));
    JASAramStream::sLoadThread = nullptr;
    JASAramStream::initSystem(kStreamMgrBlock, 2);
    mDisc = std::make_unique<testing_support::VirtualDisc>();
    mDisc->file(kStreamMgrPath, testing_support::stream_file(streamMgrFile(60000), kStreamMgrBlock));
    ASSERT_TRUE(mDisc->mount());
    mMgr = std::make_unique<JAIStreamMgr>(true);
    mMgr->setStreamDataMgr(&mData);
    mMgr->setStreamAramMgr(&mAram);
  }
  void TearDown() override {
    mMgr.reset();
    drain();
    mDisc.reset();
    JASDvd::destroyThread();
    JASAramStream::sLoadThread = nullptr;
    JASDriver::rejectCallback(&JASAramStream::dvdErrorCheck, nullptr);
    JASAramStream::hasErrored = false;
    jas_test::TrackTest::TearDown();
  }
  static void drain() {
    if (JASDvd::getThreadPointer() == nullptr) return;
    std::atomic<bool> done{false};
    auto mark = [](void* flag) { static_cast<std::atomic<bool>*>(flag)->store(true); };
    ASSERT_NE(JASDvd::getThreadPointer()->sendCmdMsg(mark, &done), 0);
    ASSERT_TRUE(testing_support::wait_until([&] { return done.load(); }));
  }
  // One game frame: the manager's step and mix-out, the loads they asked for, one audio frame.
  void frame() {
    mMgr->calc();
    mMgr->mixOut();
    drain();
    {
      JASCriticalSection section;
      for (int i = 0; i < 10; ++i) vesk::audio::RenderAudioSubframe();
    }
    drain();
  }
  // Frames until the stream in the handle has started (at most `limit`).
  JAIStream* startedStream(JAISoundHandle& handle, int limit = 20) {
    for (int i = 0; i < limit; ++i) {
      JAIStream* stream = handle.isSoundAttached() ? handle->asStream() : nullptr;
      if (stream != nullptr && stream->getStreamStep() == JAIStream::STEP_STARTED) return stream;
      frame();
    }
    return nullptr;
  }

  std::unique_ptr<testing_support::VirtualDisc> mDisc;
  TestStreamData mData;
  TestStreamAram mAram{1};
  std::unique_ptr<JAIStreamMgr> mMgr;
};

TEST_F(StreamMgrTest, AnIdWithoutFileStartsNothingAndAStartReportsFalse) {
  JAISoundHandle handle;
  EXPECT_FALSE(mMgr->startSound(0x02000007, &handle, nullptr));
  EXPECT_FALSE(handle.isSoundAttached());
  EXPECT_EQ(mMgr->getNumActiveStreams(), 0);

  EXPECT_FALSE(mMgr->startSound(0x02000001, &handle, nullptr)) << "false even when started";
  ASSERT_TRUE(handle.isSoundAttached());
  ASSERT_NE(handle->asStream(), nullptr);
  EXPECT_EQ(handle->asStream()->getFileEntry(), DVDConvertPathToEntrynum(kStreamMgrPath));
  EXPECT_NE(startedStream(handle), nullptr);
  EXPECT_EQ(handle->getState(), JAISoundStatus_::STATE_PLAYING);

  JAIStreamMgr bare(false);
  bare.setStreamDataMgr(&mData);
  JAISoundHandle other;
  bare.startSound(0x02000001, &other, nullptr);
  EXPECT_FALSE(other.isSoundAttached()) << "no stream without a buffer manager";
}

TEST_F(StreamMgrTest, WithoutAFreeBufferAStreamWaitsAndGoesOnWhenOneIsHandedBack) {
  JASReportInit(testing_support::root_heap(), 8);
  JAISoundHandle first;
  JAISoundHandle second;
  mMgr->startSound(0x02000001, &first, nullptr);
  ASSERT_NE(startedStream(first), nullptr);
  mMgr->startSound(0x02000001, &second, nullptr);
  ASSERT_TRUE(second.isSoundAttached());
  JAIStream* waiting = second->asStream();
  for (int i = 0; i < 256; ++i) {
    mMgr->calc();
    mMgr->mixOut();
  }
  EXPECT_EQ(waiting->getStreamStep(), JAIStream::STEP_NO_BUFFER);
  char lines[64 * 8] = {};
  ASSERT_GE(JASReportCopyBuffer(lines, 1), 1);
  EXPECT_NE(std::string(lines).find("It cost 256 steps to prepare Sound(ID:02000001"), std::string::npos);

  first->stop();
  for (int i = 0; i < 40 && mAram.returned == 0; ++i) frame();
  EXPECT_EQ(mAram.returned, 1) << "the stopped stream's buffer came back";
  EXPECT_EQ(startedStream(second), waiting) << "the waiting stream took it";
}

TEST_F(StreamMgrTest, StoppingCancelsAPreparingStreamAndFadesAStartedOneUntilTheEndReport) {
  JAISoundHandle handle;
  mMgr->startSound(0x02000001, &handle, nullptr);
  JAIStream* stream = handle->asStream();
  mMgr->calc();
  mMgr->mixOut();  // buffer taken
  mMgr->calc();
  mMgr->mixOut();  // prepare asked
  ASSERT_EQ(stream->getStreamStep(), JAIStream::STEP_PREPARING);
  stream->stop();
  mMgr->calc();
  EXPECT_EQ(stream->getStreamStep(), JAIStream::STEP_CANCELLED);
  EXPECT_EQ(mMgr->getNumActiveStreams(), 1) << "alive until the player's report";
  for (int i = 0; i < 20 && mMgr->getNumActiveStreams() != 0; ++i) frame();
  EXPECT_EQ(mMgr->getNumActiveStreams(), 0);
  EXPECT_EQ(mAram.returned, 1);

  JAISoundHandle again;
  mMgr->startSound(0x02000001, &again, nullptr);
  stream = startedStream(again);
  ASSERT_NE(stream, nullptr);
  stream->stop();
  mMgr->calc();
  EXPECT_EQ(stream->getStreamStep(), JAIStream::STEP_STOPPING);
  EXPECT_FALSE(stream->isFinished());
  for (int i = 0; i < 40 && mMgr->getNumActiveStreams() != 0; ++i) frame();
  EXPECT_EQ(mMgr->getNumActiveStreams(), 0) << "gone after the player's end report";
  EXPECT_EQ(mAram.returned, 2);
}

TEST_F(StreamMgrTest, MutingSilencesTheChannelsAndKeepsThePosition) {
  JAISoundHandle handle;
  mMgr->startSound(0x02000001, &handle, nullptr);
  JAIStream* stream = startedStream(handle);
  ASSERT_NE(stream, nullptr);
  frame();
  EXPECT_FLOAT_EQ(stream->getChannelOutput(0).mVolume, 1.0f);
  const u32 before = stream->getPlayer().getPosition();
  stream->mute(true);
  frame();
  frame();
  EXPECT_FLOAT_EQ(stream->getChannelOutput(0).mVolume, 0.0f);
  EXPECT_FLOAT_EQ(stream->getChannelOutput(1).mVolume, 0.0f);
  EXPECT_GT(stream->getPlayer().getPosition(), before) << "the stream plays on";
  EXPECT_EQ(stream->getStreamStep(), JAIStream::STEP_STARTED);
  mMgr->getActivity().mFlags = JAISoundActivity::MUTE;
  stream->mute(false);
  frame();
  EXPECT_FLOAT_EQ(stream->getChannelOutput(0).mVolume, 0.0f) << "the manager's mute";
}

TEST_F(StreamMgrTest, ChannelsTakeTheStreamsValuesOrTheirChildBlocks) {
  JAISoundHandle handle;
  mMgr->startSound(0x02000001, &handle, nullptr);
  JAIStream* stream = handle->asStream();
  stream->getAuxiliary().movePan(0.6f, 0);
  stream->getAuxiliary().moveVolume(0.5f, 0);
  ASSERT_NE(stream->getChild(0), nullptr);
  ASSERT_NE(stream->getChild(1), nullptr);
  stream->getChild(0)->mMove.mParams.mPan = 0.0f;
  stream->getChild(1)->mMove.mParams.mPan = 1.0f;
  stream->getChild(1)->mMove.mParams.mVolume = 0.5f;
  frame();
  EXPECT_NEAR(stream->getChannelOutput(0).mPan, 0.1f, 1e-6f);
  EXPECT_NEAR(stream->getChannelOutput(1).mPan, 1.1f, 1e-6f);
  EXPECT_FLOAT_EQ(stream->getChannelOutput(1).mVolume, 0.25f);
  EXPECT_FLOAT_EQ(stream->getChannelOutput(2).mPan, 0.6f) << "no child block: the stream's own";
  EXPECT_FLOAT_EQ(stream->getChannelOutput(2).mVolume, 0.5f);
  EXPECT_EQ(stream->getChild(6), nullptr);
  EXPECT_EQ(stream->getTrack(), nullptr);
  EXPECT_EQ(stream->getNumChild(), 6);
  stream->releaseChild(1);
  frame();
  EXPECT_FLOAT_EQ(stream->getChannelOutput(1).mPan, 0.6f);
}

}  // namespace
