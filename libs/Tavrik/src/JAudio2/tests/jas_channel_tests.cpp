// Voices: pan, mono output, velocity, envelopes, key sweep, LFO delay and the record they write.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "JAudio2/JASChannel.h"
#include "JAudio2/JASCriticalSection.h"
#include "JAudio2/JASDSPChannel.h"
#include "JAudio2/JASDriverIF.h"
#include "jas_test_memory.hpp"
#include "vesk/config/config.hpp"
#include "vesk/settings/settings.hpp"

namespace {

void step_voices(int count = 1) {
  JASCriticalSection section;
  for (int i = 0; i < count; ++i) {
    JASDriver::updateDSP();
  }
}

class Voices : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    testing_support::reset_heaps();
    // The voice pool lives for the whole program: fill it once, from the root heap.
    static const bool pooled = [] {
      JASChannel::newMemPool(8);
      return true;
    }();
    (void)pooled;
    jas_test::set_up_engine_memory();
    JASDriver::setOutputRate(static_cast<JASOutputRate>(-1));
    vesk::config::shutdown();
    vesk::config::Register(vesk::getSettings().audio.outputMode);
    vesk::getSettings().audio.outputMode.setValue(vesk::AudioOutputMode::Stereo);
  }
  void TearDown() override {
    // Notes still sounding go back to the pool.
    for (u32 i = 0; i < JASDSPChannel::kChannels; ++i) {
      JASDSPChannel* channel = JASDSPChannel::getHandle(i);
      if (channel->mCallback == &JASChannel::dspUpdateCallback) {
        channel->drop();
      }
    }
    EXPECT_EQ(JASChannel::getFreeMemCount(), JASChannel::getTotalMemCount()) << "every note was deleted";
    vesk::config::shutdown();
    jas_test::tear_down_engine_memory();
  }

  // A started note on the auto mixer, after its first sub-frame.
  JASChannel* start_auto_note() {
    auto* note = new JASChannel(nullptr, nullptr);
    note->setMixConfig(0, 0xFFFF);
    note->mWaveAddress = 0x1000;
    EXPECT_EQ(note->play(), 1);
    step_voices();
    return note;
  }

  JASDsp::TChannel& record_of(const JASChannel* note) { return *note->mDspChannel->mChannel; }
};

TEST_F(Voices, PanVelocityAndMonoAsATable) {
  struct Case {
    vesk::AudioOutputMode mode;
    float notePan;
    float ownerPan;
    u16 velocity;
    u8 panByte;
    u16 volume;
  };
  const Case cases[] = {
      {vesk::AudioOutputMode::Stereo, 0.5f, 0.5f, 127, 63, 12000},
      {vesk::AudioOutputMode::Stereo, 0.9f, 0.8f, 127, 127, 12000},
      {vesk::AudioOutputMode::Stereo, 0.1f, 0.2f, 127, 0, 12000},
      {vesk::AudioOutputMode::Mono, 0.9f, 0.8f, 127, 63, 12000},
      {vesk::AudioOutputMode::Stereo, 0.5f, 0.5f, 64, 63, static_cast<u16>(12000.0f * (64.0f / 127) * (64.0f / 127))},
  };
  for (const Case& c : cases) {
    vesk::getSettings().audio.outputMode.setValue(c.mode);
    auto* note = new JASChannel(nullptr, nullptr);
    note->setMixConfig(0, 0xFFFF);
    note->mWaveAddress = 0x1000;
    note->mNoteParams.mPan = c.notePan;
    note->mOwnerParams.mPan = c.ownerPan;
    note->mVelocity = c.velocity;
    ASSERT_EQ(note->play(), 1);
    step_voices();
    const JASDsp::TChannel& record = record_of(note);
    EXPECT_EQ(record.mPanDolby >> 8, c.panByte) << c.notePan << " " << c.ownerPan;
    EXPECT_NEAR(record.mAutoTargetVolume, c.volume, 1) << c.velocity;
  }
}

TEST_F(Voices, MixEntriesUseLinearLawsInMonoAndSineLawsInStereo) {
  struct Case {
    vesk::AudioOutputMode mode;
    u16 left;
    u16 right;
  };
  const u16 sineHalf = static_cast<u16>(12000 * std::sin(M_PI / 4) + 0.0001);
  for (const Case& c : {Case{vesk::AudioOutputMode::Mono, 6000, 6000}, Case{vesk::AudioOutputMode::Stereo, sineHalf, sineHalf}}) {
    vesk::getSettings().audio.outputMode.setValue(c.mode);
    auto* note = new JASChannel(nullptr, nullptr);
    note->mWaveAddress = 0x1000;
    ASSERT_EQ(note->play(), 1);
    step_voices();
    const JASDsp::TChannel& record = record_of(note);
    EXPECT_NEAR(record.mMixer[0].mTargetVolume, c.left, 1);
    EXPECT_EQ(record.mMixer[0].mStartVolume, record.mMixer[0].mTargetVolume) << "no ramp at the start";
    EXPECT_NEAR(record.mMixer[1].mTargetVolume, c.right, 1);
    EXPECT_EQ(record.mMixer[0].mBusId, 0x0D00);
    EXPECT_EQ(record.mMixer[1].mBusId, 0x0D60);
    EXPECT_EQ(record.mMixer[2].mTargetVolume, 0) << "no effect send";
    EXPECT_NEAR(record.mPitch, 4096, 1);
  }
}

TEST_F(Voices, EnvelopePointsOfTimeZeroPassAtOnceAndJumpsLoopUntilRelease) {
  // Attack: to 1.0 at once, then 0.5 over 16 units, then jump back to point 1.
  static const JASOscillator::Point attack[] = {{0, 0, 0x7FFF}, {0, 16, 0x4000}, {13, 0, 1}};
  static const JASOscillator::Data data = {JASOscillator::TARGET_VOLUME, 1.0f, attack, nullptr, 1.0f, 0.0f};
  JASOscillator oscillator;
  oscillator.initStart(&data);
  oscillator.update();
  EXPECT_NEAR(oscillator.getValue(), 32767.0f / 32768.0f, 1e-6f) << "the time-0 point is passed at once";
  EXPECT_EQ(oscillator.mPointIndex, 1);
  oscillator.incCounter(8.0f);
  EXPECT_NEAR(oscillator.getValue(), 0.75f, 1e-3f);
  for (int i = 0; i < 20; ++i) {
    oscillator.incCounter(8.0f);
    EXPECT_EQ(oscillator.mState, JASOscillator::STATE_ATTACK) << "the jump keeps it running";
    EXPECT_GE(oscillator.mPointIndex, 1);
    EXPECT_LE(oscillator.mPointIndex, 2);
  }
  oscillator.release();
  EXPECT_EQ(oscillator.mState, JASOscillator::STATE_STOP) << "no release table, no direct release";
}

TEST_F(Voices, DirectReleaseFallsOnCurveOneAndTheNoteIsDeleted) {
  static const JASOscillator::Data sustain = {JASOscillator::TARGET_VOLUME, 1.0f, nullptr, nullptr, 1.0f, 0.0f};
  JASOscillator oscillator;
  oscillator.initStart(&sustain);
  oscillator.setDirectRelease(0x4100);
  oscillator.release();
  EXPECT_EQ(oscillator.mState, JASOscillator::STATE_DIRECT_RELEASE);
  EXPECT_EQ(oscillator.mCurve, 1);
  oscillator.incCounter(64.0f);
  EXPECT_NEAR(oscillator.getValue(), JASOscillator::sCurveTableSquare[4], 1e-6f) << "a quarter of the way";
  oscillator.incCounter(191.0f);
  EXPECT_GT(oscillator.getValue(), 0.0f);
  oscillator.incCounter(1.0f);
  EXPECT_EQ(oscillator.getValue(), 0.0f);
  EXPECT_TRUE(oscillator.isStop()) << "after 256 units";

  auto* note = start_auto_note();
  note->setOscInit(0, &sustain);
  note->release(0x4100);
  JASDSPChannel* channel = note->mDspChannel;
  EXPECT_EQ(channel->mPriority, 1) << "the release priority";
  // One unit per sub-frame at 48000 Hz: the 256th update reaches 0 and deletes the note.
  step_voices(255);
  EXPECT_EQ(channel->mCallback, &JASChannel::dspUpdateCallback);
  step_voices(1);
  EXPECT_EQ(channel->mCallback, nullptr) << "the note gave its channel up";
  EXPECT_EQ(channel->mStatus, JASDSPChannel::STATUS_FREE);
}

TEST_F(Voices, KeySweepReachesTheOctaveInItsSteps) {
  auto* note = start_auto_note();
  note->setKeySweepTarget(12, 10);
  step_voices(10);
  EXPECT_NEAR(note->mKeySweep, 12.0f, 1e-4f);
  step_voices(1);
  EXPECT_NEAR(record_of(note).mPitch, 8192, 1) << "one octave up";
  note->setKeySweepTarget(-12, 0);
  step_voices(1);
  EXPECT_NEAR(record_of(note).mPitch, 2048, 1) << "at once";
}

TEST_F(Voices, AnLfoWithADelayStaysSilentForIt) {
  JASLfo lfo;
  lfo.setDepth(1.0f);
  lfo.setDelay(5);
  lfo.resetCounter();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(lfo.getValue(), 0.0f) << i;
    lfo.incCounter(18.0f);
  }
  lfo.incCounter(18.0f);  // a quarter turn
  EXPECT_NEAR(lfo.getValue(), 1.0f, 1e-3f);
}

TEST_F(Voices, APitchAboveTheRangeIsClampedAndANoteWithoutAChannelIsDeleted) {
  auto* note = start_auto_note();
  note->mOwnerParams.mPitch = 16.0f;
  step_voices();
  EXPECT_EQ(record_of(note).mPitch, 0x7FFF);
  for (u32 i = 0; i < JASDSPChannel::kChannels; ++i) {
    JASDSPChannel::getHandle(i)->setPriority(200);
  }
  auto* loser = new JASChannel(nullptr, nullptr);
  EXPECT_EQ(loser->play(), 0) << "every channel outranks priority 63";
}

std::vector<u32> gOwnerMessages;

void record_owner(u32 message, JASChannel*, JASDsp::TChannel*, void*) { gOwnerMessages.push_back(message); }

TEST_F(Voices, OwnerHearsStartUpdatesTimerAndDisposal) {
  gOwnerMessages.clear();
  auto* note = new JASChannel(&record_owner, nullptr);
  note->setMixConfig(0, 0xFFFF);
  note->mWaveAddress = 0x1000;
  note->mTimer = 2;
  ASSERT_EQ(note->play(), 1);
  step_voices(3);
  EXPECT_EQ(gOwnerMessages, (std::vector<u32>{JASChannel::MSG_START, JASChannel::MSG_UPDATE, JASChannel::MSG_UPDATE,
                                              JASChannel::MSG_TIMER}));
  gOwnerMessages.clear();
  note->mDspChannel->drop();
  EXPECT_EQ(gOwnerMessages, std::vector<u32>{JASChannel::MSG_DISPOSE});
}

TEST_F(Voices, AnUnloadedWaveOrADisposedBankStopsTheNote) {
  static u32 loaded = 1;
  auto* note = start_auto_note();
  note->mWaveInfo.mLoaded = &loaded;
  JASDSPChannel* channel = note->mDspChannel;
  loaded = 0;
  step_voices();
  EXPECT_EQ(channel->mCallback, nullptr) << "the note gave its channel up";
  loaded = 1;

  JASChannel::initBankDisposeMsgQueue();
  static const int bank = 0;
  auto* banked = start_auto_note();
  banked->mBank = &bank;
  channel = banked->mDspChannel;
  ASSERT_TRUE(OSSendMessage(&JASChannel::sBankDisposeMsgQ, const_cast<int*>(&bank), OS_MESSAGE_NOBLOCK));
  step_voices();
  EXPECT_EQ(channel->mCallback, nullptr);
  step_voices();
  EXPECT_EQ(JASChannel::sBankDisposeListSize, 0) << "the list holds one sub-frame's messages";
}

}  // namespace
