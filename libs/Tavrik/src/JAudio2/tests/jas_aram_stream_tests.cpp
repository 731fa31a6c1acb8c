// Streams: the header and block checks, the ring of blocks in auxiliary memory, preparation, commands,
// the read-failure and refusal paths, and rendered output across block seams and the loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "JAudio2/JASAramStream.h"
#include "JAudio2/JASDvd.h"
#include "JAudio2/JASTaskThread.h"
#include "dadaza/config.h"
#include "jas_track_fixture.hpp"
#include "narwick/ar.h"
#include "narwick/dvd.h"
#include "testing/fuzz_replay.hpp"
#include "testing/stream_files.hpp"
#include "testing/virtual_disc.hpp"
#include "testing/wait.hpp"
#include "vesk/audio/VeskAudioSystem.hpp"
#include "vesk/audio/VeskDsp.hpp"

namespace {

using testing_support::StreamFile;

constexpr u32 kRingBase = 0x1000;
constexpr u32 kStreamAramBytes = 0x80000;
constexpr char kPath[] = "/Audiores/Stream/a.ast";

// What the owner was told, from the load thread.
struct Owner {
  std::atomic<int> prepared{0};
  std::atomic<int> finished{0};
  static void callback(u32 reason, JASAramStream*, void* data) {
    Owner* owner = static_cast<Owner*>(data);
    (reason == JASAramStream::REASON_PREPARED ? owner->prepared : owner->finished)++;
  }
};

std::vector<s16> ramp(u32 count, int step, int offset) {
  std::vector<s16> samples(count);
  for (u32 i = 0; i < count; ++i) {
    samples[i] = static_cast<s16>((static_cast<int>(i) * step) % 16000 - 8000 + offset);
  }
  return samples;
}

StreamFile pcm_stream(u32 samples, int channels, bool loop, u32 loopStart = 0, u32 loopEnd = 0) {
  StreamFile file;
  file.format = 1;
  file.loop = loop;
  file.loopStart = loopStart;
  file.loopEnd = loopEnd;
  for (int c = 0; c < channels; ++c) {
    file.pcm.push_back(ramp(samples, 7 + 4 * c, 100 * c));
  }
  return file;
}

StreamFile adpcm_stream(u32 samples, int channels) {
  StreamFile file;
  file.format = 0;
  file.adpcmSamples = samples;
  for (int c = 0; c < channels; ++c) {
    file.adpcm.emplace_back((samples + 15) / 16 * 9, static_cast<u8>(0x10 + c));
  }
  return file;
}

class AramStream : public jas_test::TrackTest {
 protected:
  void SetUp() override {
    jas_test::TrackTest::SetUp();
    if (!ARCheckInit()) {
      dadaza::g_config.mem2Size = kStreamAramBytes;
      static u32 stack[4];
      ARInit(stack, 4);
    }
    ASSERT_GE(ARGetSize(), kRingBase + 20 * 10080u);
    std::fill_n(static_cast<u8*>(ARGetStorageAddress()), ARGetSize(), 0);
    vesk::audio::MasterVolume = vesk::audio::PrevMasterVolume = 1.0f;
    vesk::audio::EnableReverb = false;
    vesk::audio::EnableMonoMix = false;
    vesk::audio::OutChannelCount = 2;
    vesk::audio::DumpAudio = false;
    ASSERT_TRUE(JASDvd::createThread(16, 8, 0x4000));
    JASAramStream::sLoadThread = nullptr;
  }
  void TearDown() override {
    settle();
    mStream.reset();
    drain();
    mDisc.reset();
    JASDvd::destroyThread();
    JASAramStream::sLoadThread = nullptr;
    JASDriver::rejectCallback(&JASAramStream::dvdErrorCheck, nullptr);
    JASAramStream::hasErrored = false;
    jas_test::TrackTest::TearDown();
  }

  // Mounts the file and makes a stream with a ring of `ringBlocks` blocks.
  void make(const std::string& bytes, u32 blockSize, u32 ringBlocks, u32 channelMax = 2) {
    mStream.reset();
    mOwner.prepared = 0;
    mOwner.finished = 0;
    mBytes = bytes;
    mDisc.reset();
    mDisc = std::make_unique<testing_support::VirtualDisc>();
    mDisc->file(kPath, bytes);
    ASSERT_TRUE(mDisc->mount());
    JASAramStream::initSystem(blockSize, channelMax);
    mStream = std::make_unique<JASAramStream>();
    mStream->init(kRingBase, ringBlocks * blockSize, &Owner::callback, &mOwner);
  }

  bool prepare(int preload) { return mStream->prepare(DVDConvertPathToEntrynum(kPath), preload); }

  // Waits until the load thread has run everything queued so far.
  static void drain() {
    if (JASDvd::getThreadPointer() == nullptr) {
      return;
    }
    std::atomic<bool> done{false};
    auto mark = [](void* flag) { static_cast<std::atomic<bool>*>(flag)->store(true); };
    ASSERT_NE(JASDvd::getThreadPointer()->sendCmdMsg(mark, &done), 0);
    ASSERT_TRUE(testing_support::wait_until([&] { return done.load(); }));
  }

  // One sub-frame under the audio lock, then the loads it asked for; the left and right samples.
  void subFrame(std::vector<float>* left = nullptr, std::vector<float>* right = nullptr) {
    {
      JASCriticalSection section;
      vesk::audio::RenderAudioSubframe();
      const auto& out = vesk::audio::GetOutputSubframe();
      for (int j = 0; j < 80; ++j) {
        if (left != nullptr) left->push_back(out.interleaved[2 * j]);
        if (right != nullptr) right->push_back(out.interleaved[2 * j + 1]);
      }
    }
    settle();
  }

  // Drains until the stream has no load pending and whatever its last load queued has run too.
  void settle() {
    int quiet = 0;
    for (int i = 0; i < 200 && quiet < 3; ++i) {
      const int reads = mDisc != nullptr ? mDisc->reads(kPath) : 0;
      drain();
      const bool idle = (mStream == nullptr || mStream->getPendingLoads() == 0) &&
                        (mDisc == nullptr || mDisc->reads(kPath) == reads);
      quiet = idle ? quiet + 1 : 0;
    }
    EXPECT_EQ(quiet, 3) << "loads still running";
  }

  // Prepares, starts and runs the first sub-frame.
  void startPlaying() {
    ASSERT_TRUE(prepare(-1));
    settle();
    ASSERT_EQ(mOwner.prepared.load(), 1);
    subFrame();
    ASSERT_TRUE(mStream->isPrepared());
    ASSERT_TRUE(mStream->start());
  }

  std::unique_ptr<testing_support::VirtualDisc> mDisc;
  std::string mBytes;
  Owner mOwner;
  std::unique_ptr<JASAramStream> mStream;
};

// Largest difference between `out` and gain x `expected` after the first sub-frame (the voice's volume
// ramps in there), with the gain fitted at the loudest sample.
float fit_error(const std::vector<float>& out, const std::vector<s16>& expected) {
  constexpr size_t kRamp = 80;
  size_t loudest = kRamp;
  for (size_t i = kRamp; i < expected.size(); ++i) {
    if (std::abs(expected[i]) > std::abs(expected[loudest])) loudest = i;
  }
  const float gain = out[loudest] / expected[loudest];
  float worst = 0.0f;
  for (size_t i = kRamp; i < expected.size(); ++i) {
    worst = std::max(worst, std::abs(out[i] - gain * expected[i]));
  }
  return gain > 0.0f ? worst : 1.0f;
}

TEST_F(AramStream, HeaderAndBlockChecks) {
  JASAramStream::initSystem(1600, 2);
  const std::string good = testing_support::stream_file(pcm_stream(3000, 2, true, 1000, 3000), 1600);
  const u32 ring = 20 * 1600;
  struct Case {
    const char* name;
    size_t offset;
    int width;  // 2, 4, or 0 for a cut file
    u32 value;
    u32 ringSize;
    bool ok;
  };
  const Case cases[] = {
      {"valid", 0, 2, 0, ring, true},
      {"no channels", testing_support::kStreamChannelsOffset, 2, 0, ring, false},
      {"more channels than configured", testing_support::kStreamChannelsOffset, 2, 3, ring, false},
      {"sample rate 0", testing_support::kStreamRateOffset, 4, 0, ring, false},
      {"loop end 0", testing_support::kStreamLoopEndOffset, 4, 0, ring, false},
      {"loop start after loop end", testing_support::kStreamLoopStartOffset, 4, 3001, ring, false},
      {"loop start at loop end", testing_support::kStreamLoopStartOffset, 4, 3000, ring, true},
      {"loop end beyond the file's blocks", testing_support::kStreamLoopEndOffset, 4, 4000, ring, false},
      {"file cut inside the last block header", 0, 0, 0x40 + 3 * (2 * 1600 + 32) + 16, ring, false},
      {"ring of two blocks per channel", 0, 2, 0, 5 * 1600, false},
      {"ring of three blocks per channel", 0, 2, 0, 6 * 1600, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    if (c.width == 2 && c.offset != 0) testing_support::patch_be16(bytes, c.offset, static_cast<u16>(c.value));
    if (c.width == 4) testing_support::patch_be32(bytes, c.offset, c.value);
    if (c.width == 0) bytes.resize(c.value);
    JASAramStream::Header header;
    EXPECT_EQ(JASAramStream::readHeader(reinterpret_cast<const u8*>(bytes.data()), 0x40,
                                        static_cast<u32>(bytes.size()), c.ringSize, &header),
              c.ok);
  }
  JASAramStream::Header header;
  ASSERT_TRUE(JASAramStream::readHeader(reinterpret_cast<const u8*>(good.data()), 0x40, static_cast<u32>(good.size()),
                                        ring, &header));
  EXPECT_EQ(header.mChannels, 2);
  EXPECT_EQ(header.mLoopStart, 1000u);
  EXPECT_FLOAT_EQ(header.mVolume, 1.0f);
  EXPECT_FALSE(JASAramStream::readHeader(reinterpret_cast<const u8*>(good.data()), 0x3F, 0x1000, ring, &header))
      << "a short header";
  const u8* block = reinterpret_cast<const u8*>(good.data()) + 0x40;
  EXPECT_EQ(JASAramStream::readBlockDataSize(block, 32 + 2 * 1600, header, 0), 1600);
  EXPECT_EQ(JASAramStream::readBlockDataSize(block, 32 + 1600, header, 0), -1) << "data past the bytes read";
  std::string big = good;
  testing_support::patch_be32(big, 0x40 + testing_support::kStreamBlockDataSizeOffset, 1601);
  EXPECT_EQ(JASAramStream::readBlockDataSize(reinterpret_cast<const u8*>(big.data()) + 0x40, 0x10000, header, 0), -1)
      << "data larger than a ring slot";
}

TEST_F(AramStream, TwoAdpcmChannelsInARingOfTwentyBlocks) {
  struct Case {
    int preload;
    int loadsBeforePrepared;  // -1: never prepared
  };
  for (const Case c : {Case{-1, 9}, Case{3, 3}, Case{0, -1}, Case{50, 9}}) {
    SCOPED_TRACE(c.preload);
    mOwner.prepared = 0;
    make(testing_support::stream_file(adpcm_stream(30 * 17920, 2), 10080), 10080, 20);
    ASSERT_TRUE(prepare(c.preload));
    settle();
    EXPECT_EQ(mStream->getRingBlocks(), 10u);
    EXPECT_EQ(mStream->getUsableBlocks(), 9u);
    EXPECT_EQ(mStream->getBlockSamples(), 17920u);
    EXPECT_EQ(mDisc->reads(kPath), 1 + 9) << "the header and nine blocks";
    EXPECT_EQ(mOwner.prepared.load(), c.loadsBeforePrepared < 0 ? 0 : 1);
    EXPECT_EQ(mStream->getPendingLoads(), 0);
    // The second channel's first block landed in its own ring.
    const u8* aram = static_cast<const u8*>(ARGetStorageAddress());
    EXPECT_EQ(aram[kRingBase + 10 * 10080], 0x11);
    EXPECT_EQ(aram[kRingBase], 0x10);
    mStream.reset();
  }
}

TEST_F(AramStream, AFullCommandQueueRefusesCommands) {
  JASAramStream stream;
  stream.init(kRingBase, 0x8000, nullptr, nullptr);
  for (int i = 0; i < 16; ++i) {
    ASSERT_TRUE(i % 2 == 0 ? stream.start() : stream.pause(i % 4 == 1));
  }
  EXPECT_FALSE(stream.start());
  EXPECT_FALSE(stream.stop(0));
  EXPECT_FALSE(stream.pause(true));
}

TEST_F(AramStream, ALoopingStreamPlaysItsSamplesAcrossSeamsAndTheLoop) {
  // Blocks of 800 samples, three of them usable in the ring (four when the loop end needs the spare slot).
  struct Case {
    u32 samples, loopStart, loopEnd;
  };
  const Case cases[] = {
      {4000, 1000, 4000},  // loop start inside the second block, loop end on a block seam
      {3700, 1000, 3700},  // loop end inside the fifth block
      {6100, 500, 5950},   // a loop longer than the ring; samples after the loop end never play
      {2000, 100, 2000},   // the whole loop fits in the ring
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loopEnd);
    JASAramStream::hasErrored = false;
    const StreamFile file = pcm_stream(c.samples, 2, true, c.loopStart, c.loopEnd);
    make(testing_support::stream_file(file, 1600), 1600, 8);
    mStream->setPan(0, 0.0f);
    mStream->setPan(1, 1.0f);
    startPlaying();
    std::vector<float> left, right;
    for (int i = 0; i < 200; ++i) {
      subFrame(&left, &right);
    }
    EXPECT_EQ(mStream->getStatus(), 0);
    EXPECT_FALSE(JASAramStream::hasErrored.load());
    // Expected: the file up to the loop end, then the loop again and again.
    constexpr size_t kCompared = 15000;
    std::vector<s16> wantLeft, wantRight;
    for (u32 i = 0; wantLeft.size() < kCompared; ++i) {
      const u32 sample = i < c.loopEnd ? i : c.loopStart + (i - c.loopEnd) % (c.loopEnd - c.loopStart);
      wantLeft.push_back(file.pcm[0][sample]);
      wantRight.push_back(file.pcm[1][sample]);
    }
    // The voice starts in the sub-frame after the start command; find its first sample.
    const auto first = std::find_if(left.begin(), left.end(), [](float v) { return v != 0.0f; });
    ASSERT_NE(first, left.end());
    const long start = first - left.begin();
    ASSERT_GE(left.size(), static_cast<size_t>(start) + kCompared);
    const std::vector<float> gotLeft(left.begin() + start, left.begin() + start + kCompared);
    const std::vector<float> gotRight(right.begin() + start, right.begin() + start + kCompared);
    EXPECT_LT(fit_error(gotLeft, wantLeft), 1e-3f);
    EXPECT_LT(fit_error(gotRight, wantRight), 1e-3f);
    EXPECT_GE(mStream->getPosition(), c.loopStart);
    EXPECT_LE(mStream->getPosition(), c.loopEnd);
  }
}

TEST_F(AramStream, AOneShotStreamEndsAndFinishes) {
  const StreamFile file = pcm_stream(4100, 1, false);
  make(testing_support::stream_file(file, 1600), 1600, 4, 1);
  startPlaying();
  std::vector<float> left;
  for (int i = 0; i < 80 && mOwner.finished.load() == 0; ++i) {
    subFrame(&left);
  }
  EXPECT_EQ(mOwner.finished.load(), 1);
  EXPECT_EQ(mStream->getChannel(0), nullptr);
  const auto first = std::find_if(left.begin(), left.end(), [](float v) { return v != 0.0f; });
  ASSERT_NE(first, left.end());
  const size_t start = static_cast<size_t>(first - left.begin());
  ASSERT_GE(left.size(), start + 4200);
  const std::vector<float> got(left.begin() + static_cast<long>(start), left.begin() + static_cast<long>(start) + 4100);
  EXPECT_LT(fit_error(got, file.pcm[0]), 1e-3f);
  for (size_t i = start + 4100 + 80; i < left.size(); ++i) {
    ASSERT_EQ(left[i], 0.0f) << "silent after the end, at " << i;
  }
}

TEST_F(AramStream, StopWithReleaseZeroFadesThroughTheReleaseTable) {
  make(testing_support::stream_file(pcm_stream(8000, 1, true, 0, 8000), 1600), 1600, 4, 1);
  startPlaying();
  subFrame();
  subFrame();
  ASSERT_NE(mStream->getChannel(0), nullptr);
  ASSERT_TRUE(mStream->stop(0));
  subFrame();
  ASSERT_NE(mStream->getChannel(0), nullptr);
  EXPECT_TRUE(mStream->getChannel(0)->mOscillators[0].isRelease());
  for (int i = 0; i < 10 && mOwner.finished.load() == 0; ++i) {
    subFrame();
  }
  EXPECT_EQ(mOwner.finished.load(), 1);
}

TEST_F(AramStream, AReadFailurePausesEveryStreamUntilTheSystemStartsAgain) {
  make(testing_support::stream_file(pcm_stream(8000, 1, true, 0, 8000), 1600), 1600, 4, 1);
  startPlaying();
  subFrame();
  JASAramStream other;
  other.init(kRingBase + 0x10000, 4 * 1600, &Owner::callback, &mOwner);
  mDisc->failing_reads(kPath, 1);
  ASSERT_TRUE(other.prepare(DVDConvertPathToEntrynum(kPath), -1));
  drain();
  EXPECT_TRUE(JASAramStream::hasErrored.load());
  subFrame();
  subFrame();
  EXPECT_EQ(mStream->getStatus() & JASAramStream::STATUS_ERROR, JASAramStream::STATUS_ERROR);
  EXPECT_EQ(mStream->getChannel(0)->mPaused, 1);
  const int reads = mDisc->reads(kPath);
  for (int i = 0; i < 40; ++i) {
    subFrame();
  }
  EXPECT_EQ(mDisc->reads(kPath), reads) << "no block is read after the error";
  EXPECT_TRUE(other.cancel());
  drain();
  JASAramStream::initSystem(1600, 1);
  EXPECT_FALSE(JASAramStream::hasErrored.load());
}

TEST_F(AramStream, ADriveThatIsNotReadyPausesTheStreamUntilItIsReady) {
  make(testing_support::stream_file(pcm_stream(8000, 1, true, 0, 8000), 1600), 1600, 4, 1);
  startPlaying();
  subFrame();
  subFrame();
  ASSERT_EQ(mStream->getStatus(), 0);
  mDisc.reset();  // no disc in the drive
  subFrame();
  subFrame();
  EXPECT_EQ(mStream->getStatus(), JASAramStream::STATUS_DRIVE_NOT_READY);
  EXPECT_EQ(mStream->getChannel(0)->mPaused, 1);
  EXPECT_FALSE(JASAramStream::hasErrored.load());
  mDisc = std::make_unique<testing_support::VirtualDisc>();
  mDisc->file(kPath, mBytes);
  ASSERT_TRUE(mDisc->mount());
  subFrame();
  subFrame();
  EXPECT_EQ(mStream->getStatus(), 0);
  EXPECT_EQ(mStream->getChannel(0)->mPaused, 0);
}

TEST_F(AramStream, AMalformedFileIsRefusedWithoutTheGlobalError) {
  struct Case {
    const char* name;
    size_t offset;  // 0: the first block's data size
    u32 value;
  };
  for (const Case& c : {Case{"no channels", testing_support::kStreamChannelsOffset, 0},
                        Case{"loop end 0", testing_support::kStreamLoopEndOffset, 0},
                        Case{"block data above the block size", 0, 1632}}) {
    SCOPED_TRACE(c.name);
    mOwner.prepared = 0;
    mOwner.finished = 0;
    std::string bytes = testing_support::stream_file(pcm_stream(3000, 1, false), 1600);
    if (c.offset == testing_support::kStreamChannelsOffset) {
      testing_support::patch_be16(bytes, c.offset, static_cast<u16>(c.value));
    } else {
      testing_support::patch_be32(bytes, c.offset != 0 ? c.offset : 0x40 + 4, c.value);
    }
    make(bytes, 1600, 4, 1);
    ASSERT_TRUE(prepare(-1));
    settle();
    subFrame();
    subFrame();
    EXPECT_TRUE(mStream->isRefused());
    EXPECT_EQ(mOwner.prepared.load(), 0);
    EXPECT_EQ(mOwner.finished.load(), 1);
    EXPECT_FALSE(JASAramStream::hasErrored.load());
    mStream.reset();
  }
}

}  // namespace

namespace {

TEST(AramStreamFuzzSeeds, WrittenFromTheStreamWriter) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  // The harness's block size is 96 bytes: 170 ADPCM or 48 PCM samples per block.
  StreamFile six = pcm_stream(300, 6, true, 50, 290);
  StreamFile adpcm = adpcm_stream(700, 2);
  adpcm.loop = true;
  adpcm.loopStart = 171;
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/aram_stream", {
      {"pcm_mono_one_shot.ast", testing_support::stream_file(pcm_stream(200, 1, false), 96)},
      {"pcm_six_channels_loop.ast", testing_support::stream_file(six, 96)},
      {"adpcm_stereo_loop.ast", testing_support::stream_file(adpcm, 96)},
  });
}

}  // namespace
