// The listener: volume, priority, pan and surround by position, mirror mode, Doppler pitch and its refused
// jumps, the zoomed listening point, the spot microphone and the audible pool.
#include <gtest/gtest.h>

#include <vector>

#include "Q4AudioLib/Q4Audience.h"
#include "q4_test_audio.hpp"
#include "vesk/config/config.hpp"
#include "vesk/settings/settings.hpp"

namespace {

const Mtx kAudienceIdentity = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};

class AudienceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    q4_test::set_up_audio_memory();
    if (Q4Audible::getTotalMemCount() == 0) {
      Q4Audible::newMemPool(78);
    }
    vesk::config::shutdown();
    vesk::config::Register(vesk::getSettings().audio.outputMode);
    vesk::config::Register(vesk::getSettings().game.enableMirrorMode);
    vesk::getSettings().audio.outputMode.setValue(vesk::AudioOutputMode::Stereo);
    vesk::getSettings().game.enableMirrorMode.setValue(false);
    mAudience = std::make_unique<Q4Audience>();
    // At the origin looking along -z, level.
    Q4Audience::setAudioCamera(kAudienceIdentity, Vec{0, 0, 0}, Vec{0, 0, -1000}, 60.0f, 1.0f, false, 0, 1);
  }
  void TearDown() override {
    for (Q4Audible* audible : mAudibles) mAudience->deleteAudible(audible);
    mAudience.reset();
    vesk::config::shutdown();
    q4_test::tear_down_audio_memory();
  }
  // An audible with the given parameter bytes (class 0 unless byte 3 says otherwise).
  Q4Audible* audible(const Vec& pos, u8 b0, u8 b1, u8 b2 = 0, u8 b3 = 0) {
    auto* a = static_cast<Q4Audible*>(mAudience->newAudible(pos, JAISoundID(0x00040000), nullptr, 0, nullptr));
    EXPECT_NE(a, nullptr);
    a->mParam.mBytes[0] = b0;
    a->mParam.mBytes[1] = b1;
    a->mParam.mBytes[2] = b2;
    a->mParam.mBytes[3] = b3;
    mAudibles.push_back(a);
    return a;
  }
  JASSoundParams mix(Q4Audible* a) {
    mAudience->calcPriority(a);
    JASSoundParams neutral;
    neutral.init();
    mAudience->mixChannelOut(neutral, a, 0);
    return *a->getOuterParams(0);
  }

  std::unique_ptr<Q4Audience> mAudience;
  std::vector<Q4Audible*> mAudibles;
};

TEST_F(AudienceTest, VolumePriorityAndPanByDistance) {
  struct Case {
    const char* name;
    Vec pos;
    u8 b0;
    f32 volume;
    u32 priority;
  };
  const Case cases[] = {
      {"150 straight ahead", {0, 0, -150}, 0x70, 1.0f, 0},
      {"class 0 at 2000", {0, 0, -2001}, 0x70, 0.0f, 255},
      {"inaudible beyond the distance", {0, 0, -2001}, 0xF0, 0.0f, 0xFFFFFFFFu},
      {"halfway", {0, 0, -1150}, 0x70, 0.5f, 127},
      {"no distance bits", {0, 0, -5000}, 0x00, 1.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Q4Audible* a = audible(c.pos, c.b0, 0x03);
    EXPECT_EQ(mAudience->calcPriority(a), c.priority);
    const JASSoundParams out = mix(a);
    EXPECT_NEAR(out.mVolume, c.volume, 1e-4f);
    EXPECT_FLOAT_EQ(out.mPan, 0.5f);
  }
  Q4Audible* a = audible({0, 0, -150}, 0x70, 0x03);
  EXPECT_LT(mix(a).mDolby, 0.3f) << "from the front curve";
  Q4Audible* floor = audible({0, 0, -2001}, 0x20, 0x20);
  EXPECT_FLOAT_EQ(mix(floor).mVolume, 0.2f) << "never below 0.2";
}

TEST_F(AudienceTest, SurroundInFiveOneAndMirrorModePan) {
  vesk::getSettings().audio.outputMode.setValue(vesk::AudioOutputMode::Surround51);
  EXPECT_FLOAT_EQ(mAudience->calcRelPosDolby(Vec{0, 0, 500}, 0), 1.0f);
  EXPECT_FLOAT_EQ(mAudience->calcRelPosDolby(Vec{0, 0, -500}, 0), 0.0f);
  EXPECT_FLOAT_EQ(mAudience->calcRelPosDolby(Vec{0, 0, 0}, 0), 0.5f);
  vesk::getSettings().audio.outputMode.setValue(vesk::AudioOutputMode::Stereo);
  EXPECT_FLOAT_EQ(mAudience->calcRelPosDolby(Vec{0, 0, 5000}, 0), 1.0f);
  EXPECT_FLOAT_EQ(mAudience->calcRelPosDolby(Vec{0, 0, -5000}, 0), 0.0f);

  const Vec right{500, 0, -500};
  EXPECT_GT(mAudience->calcRelPosPan(right, 0), 0.5f);
  vesk::getSettings().game.enableMirrorMode.setValue(true);
  EXPECT_LT(mAudience->calcRelPosPan(right, 0), 0.5f) << "mirrored to the left";
  EXPECT_FLOAT_EQ(mAudience->calcRelPosPan(Vec{0.01f, 0, 0.01f}, 0), 0.5f);
}

TEST_F(AudienceTest, DopplerPitchAndRefusedJumps) {
  Q4Audible* still = audible({0, 0, -500}, 0x7F, 0x03);
  mix(still);
  EXPECT_FLOAT_EQ(mix(still).mPitch, 1.0f) << "nothing moves";

  Q4Audible* moving = audible({0, 0, -500}, 0x7F, 0x03);
  mAudience->calcPriority(moving);
  Q4AudibleChannel* ch = moving->getChannel(0);
  ch->mLastPitch = 1.0f;
  moving->mAbsPos.mVelocity = Vec{0, 0, 135};  // towards the listener: 360 / 225 = 1.6
  EXPECT_FLOAT_EQ(mAudience->calcPitch_(ch, moving, &mAudience->getCamera()), 1.0f) << "a jump of 1.6 is refused";
  moving->mAbsPos.mVelocity = Vec{0, 0, 60};  // 360 / 300 = 1.2
  EXPECT_FLOAT_EQ(mAudience->calcPitch_(ch, moving, &mAudience->getCamera()), 1.2f);
  EXPECT_FLOAT_EQ(ch->mLastPitch, 1.2f);
}

TEST_F(AudienceTest, AZoomMovesTheListeningPointForward) {
  Q4Audience::setAudioCamera(kAudienceIdentity, Vec{0, 0, 0}, Vec{0, 0, -1000}, 50.0f, 1.0f, false, 0, 0);
  EXPECT_FLOAT_EQ(mAudience->getCamera().mListeningOffset, 0.0f);
  Q4Audible* a = audible({0, 0, -700}, 0x70, 0x03);
  const f32 wide = mix(a).mVolume;
  Q4Audience::setAudioCamera(kAudienceIdentity, Vec{0, 0, 0}, Vec{0, 0, -1000}, 20.0f, 1.0f, false, 0, 0);
  EXPECT_GT(mAudience->getCamera().mListeningOffset, 500.0f);
  EXPECT_GT(mix(a).mVolume, wide) << "the listening point came closer";
  EXPECT_EQ(Q4Audience::sCameraId, 0);
}

TEST_F(AudienceTest, TheSpotMicrophoneKeepsSoundsNearThePlayer) {
  const Vec player{0, 0, -1900};
  mAudience->getSpotMic().setMicPos(&player);
  Q4Audience::setAudioCamera(kAudienceIdentity, Vec{0, 0, 0}, Vec{0, 0, -1000}, 60.0f, 1.0f, false, 0, 0);
  Q4Audible* near = audible({0, 0, -2050}, 0xF0, 0x03);
  EXPECT_EQ(mAudience->calcPriority(near), 0u) << "150 from the microphone";
  EXPECT_GT(mix(near).mVolume, 0.0f);
  mAudience->getSpotMic().setMicPos(nullptr);
}

TEST_F(AudienceTest, TheAudiblePoolBoundsPositionedSounds) {
  std::vector<JAIAudible*> taken;
  while (JAIAudible* a = mAudience->newAudible(Vec{0, 0, -100}, JAISoundID(0x00040000), nullptr, 0, nullptr)) {
    taken.push_back(a);
  }
  EXPECT_EQ(taken.size(), Q4Audible::getTotalMemCount() - mAudibles.size());
  EXPECT_TRUE(mAudience->isActive());
  EXPECT_EQ(mAudience->newAudible(Vec{0, 0, -100}, JAISoundID(0x00040000), nullptr, 0, nullptr), nullptr);
  for (JAIAudible* a : taken) mAudience->deleteAudible(a);
  EXPECT_FALSE(mAudience->isActive());
  EXPECT_EQ(mAudience->newAudible(Vec{0, 0, -100}, JAISoundID(0x00040000), nullptr, 1, nullptr), nullptr)
      << "every channel masked";
}

}  // namespace
