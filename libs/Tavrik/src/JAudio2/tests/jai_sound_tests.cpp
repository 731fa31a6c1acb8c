// Sounds and handles: start, handles, stops and fades, timed parameter moves, the per-frame step with its
// priority and lifetime, level sounds and the report of slow preparation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "JAudio2/JAISound.h"
#include "JAudio2/JAISoundChild.h"
#include "JAudio2/JAISoundHandles.h"
#include "JAudio2/JAISoundStarter.h"
#include "JAudio2/JASReport.h"
#include "testing/heap_arena.hpp"

namespace {

class TestSound : public JAISound {
 public:
  s32 getNumChild() const override { return 0; }
  JAISoundChild* getChild(int) override { return nullptr; }
  void releaseChild(int) override {}
  JASTrack* getTrack() override { return nullptr; }
  JASTrack* getChildTrack(int) override { return nullptr; }
  JAITempoMgr* getTempoMgr() override { return nullptr; }
  bool JAISound_tryDie_() override {
    ++tryDies;
    if (agreeToDie) {
      die_JAISound_();
    }
    return agreeToDie;
  }

  void startPlaying(JAISoundID id, const Vec* pos = nullptr, JAIAudience* audience = nullptr) {
    start_JAISound_(id, pos, audience, nullptr);
    mStatus.mState = JAISoundStatus_::STATE_PLAYING;
  }

  int tryDies = 0;
  bool agreeToDie = true;
};

class TestAudible : public JAIAudible {
 public:
  JASSoundParams* getOuterParams(int channel) override { return channel < 2 ? &outer[channel] : nullptr; }
  void calc() override { ++calcs; }
  JASSoundParams outer[2];
  int calcs = 0;
};

class TestAudience : public JAIAudience {
 public:
  JAIAudible* newAudible(const Vec& pos, JAISoundID id, const Vec*, u32, const JAISoundReplacementSlot&) override {
    audible.mPos = pos;
    lastId = id;
    return &audible;
  }
  int getMaxChannels() override { return 4; }
  void deleteAudible(JAIAudible* deleted) override { deletedAudible = deleted; }
  u32 calcPriority(JAIAudible*) override { return priority; }
  void mixChannelOut(const JASSoundParams&, JAIAudible*, int) override {}

  TestAudible audible;
  JAISoundID lastId;
  JAIAudible* deletedAudible = nullptr;
  u32 priority = 40;
};

TEST(JAISoundID, HeldBigEndianWhateverTheMachine) {
  const JAISoundID id(0x00000018);
  EXPECT_EQ(std::memcmp(id.bytes(), "\x00\x00\x00\x18", 4), 0);
  const JAISoundID full(0x0203ABCD);
  EXPECT_EQ(full.getSection(), 2);
  EXPECT_EQ(full.getGroup(), 3);
  EXPECT_EQ(full.getIndex(), 0xABCD);
  EXPECT_TRUE(JAISoundID().isAnonymous());
  EXPECT_FALSE(full.isAnonymous());
}

TEST(JAISound, StartResetsEverythingAndMakesTheAudibleOnlyWithPositionAndAudience) {
  TestSound sound;
  TestAudience audience;
  sound.mStatus.mUserData = 77;
  sound.mFader.mIntensity = 0.2f;
  sound.mParams.mMove.mParams.mPan = 0.9f;
  const Vec pos{1, 2, 3};
  sound.start_JAISound_(0x00010002, &pos, &audience, nullptr);
  EXPECT_EQ(sound.getAudible(), &audience.audible);
  EXPECT_EQ(audience.lastId, JAISoundID(0x00010002));
  EXPECT_EQ(sound.getState(), JAISoundStatus_::STATE_PREPARING);
  EXPECT_EQ(sound.getUserData(), 0u);
  EXPECT_FLOAT_EQ(sound.getFadeIntensity(), 1.0f);
  EXPECT_FLOAT_EQ(sound.mParams.mMove.mParams.mPan, 0.5f);
  sound.start_JAISound_(0x00010002, nullptr, &audience, nullptr);
  EXPECT_EQ(sound.getAudible(), nullptr);
  EXPECT_EQ(sound.getPriority(), 0);
}

TEST(JAISound, AttachingAHandleStopsTheSoundItFollowed) {
  TestSound first;
  TestSound second;
  first.startPlaying(1);
  second.startPlaying(2);
  JAISoundHandle handle;
  first.attachHandle(&handle);
  ASSERT_EQ(handle.getSound(), &first);
  second.attachHandle(&handle);
  EXPECT_EQ(handle.getSound(), &second);
  EXPECT_EQ(second.getHandle(), &handle);
  EXPECT_TRUE(first.mStatus.isStopRequested());
  EXPECT_EQ(first.getHandle(), nullptr);
  handle.releaseSound();
  EXPECT_EQ(second.getHandle(), nullptr);
  EXPECT_FALSE(second.mStatus.isStopRequested()) << "released, still playing";
}

TEST(JAISound, StopsAtOnceReleaseTheHandleAndFadesKeepItUntilDeath) {
  struct Case {
    u32 frames;
    int framesToDeath;  // steps until the sound dies
  };
  for (const Case c : {Case{0, 1}, Case{1, 2}, Case{4, 5}}) {
    TestSound sound;
    sound.startPlaying(5);
    JAISoundHandle handle;
    sound.attachHandle(&handle);
    sound.mStatus.mBehaviour = JAISoundStatus_::BEHAVIOUR_KEEP_ALIVE | JAISoundStatus_::BEHAVIOUR_LIFETIME;
    sound.stop(c.frames);
    EXPECT_EQ(handle.isSoundAttached(), c.frames != 0) << c.frames;
    int steps = 0;
    while (sound.getState() != JAISoundStatus_::STATE_DEAD && steps < 20) {
      sound.calc_JAISound_();
      ++steps;
      if (c.frames != 0 && steps == static_cast<int>(c.frames)) {
        EXPECT_EQ(sound.getFadeIntensity(), 0.0f) << "the last fade frame lands on 0";
        EXPECT_TRUE(handle.isSoundAttached());
      }
    }
    EXPECT_EQ(steps, c.framesToDeath) << c.frames;
    EXPECT_FALSE(handle.isSoundAttached());
    EXPECT_EQ(sound.mStatus.mBehaviour, c.frames == 0 ? 3 : 0) << "a fade drops keep-alive and lifetime";
  }
}

TEST(JAISound, FadeOutStepsDownEvenly) {
  TestSound sound;
  sound.startPlaying(5);
  sound.agreeToDie = false;
  sound.stop(4);
  const f32 expected[] = {0.75f, 0.5f, 0.25f, 0.0f};
  for (f32 value : expected) {
    sound.calc_JAISound_();
    EXPECT_NEAR(sound.getFadeIntensity(), value, 1e-6f);
  }
  EXPECT_EQ(sound.tryDies, 0) << "asked only once the fade is out";
  sound.calc_JAISound_();
  EXPECT_EQ(sound.tryDies, 1);
}

TEST(JAISound, TransitionsMoveByStepsAndLandOnTheTarget) {
  JAISoundParamsMove move;
  move.init();
  move.moveVolume(0.0f, 1);
  move.movePitch(2.0f, 4);
  move.movePan(0.0f, 0);
  EXPECT_FLOAT_EQ(move.mParams.mPan, 0.0f) << "0 frames: at once";
  EXPECT_FLOAT_EQ(move.mParams.mVolume, 1.0f);
  move.calc();
  EXPECT_FLOAT_EQ(move.mParams.mVolume, 0.0f) << "1 frame: the target on the next apply";
  EXPECT_FLOAT_EQ(move.mParams.mPitch, 1.25f);
  move.calc();
  move.calc();
  move.calc();
  EXPECT_EQ(move.mParams.mPitch, 2.0f);
  EXPECT_EQ(move.mTransition.mPitch.mCount, 0u);
  move.calc();
  EXPECT_EQ(move.mParams.mPitch, 2.0f);
}

TEST(JAISound, MixOutCombinesInputBaseMoveAndIntensity) {
  JAISoundParams params;
  params.init();
  params.mProperty = {0.5f, 0.1f, 2.0f};
  params.mMove.mParams = {0.8f, 0.2f, 1.5f, 0.7f, 0.3f};
  JASSoundParams in{0.5f, 0.05f, 1.0f, 0.4f, 0.1f};
  JASSoundParams out;
  params.mixOutAll(in, &out, 0.5f);
  EXPECT_FLOAT_EQ(out.mVolume, 0.5f * 0.5f * 0.8f * 0.5f);
  EXPECT_FLOAT_EQ(out.mFxMix, 0.35f);
  EXPECT_FLOAT_EQ(out.mPitch, 3.0f);
  EXPECT_FLOAT_EQ(out.mPan, 0.6f);
  EXPECT_FLOAT_EQ(out.mDolby, 0.4f);
}

TEST(JAISound, PriorityFromTheAudienceStopsInaudibleSoundsUnlessKeptAlive) {
  struct Case {
    bool withAudible;
    u32 reported;
    bool keepAlive;
    s32 priority;
    bool stopped;
  };
  const Case cases[] = {
      {true, 40, false, 40, false},
      {true, 0xFFFFFFFF, false, -1, true},
      {true, 0xFFFFFFFF, true, -1, false},
      {false, 0xFFFFFFFF, false, 0, false},
  };
  for (const Case& c : cases) {
    TestSound sound;
    TestAudience audience;
    audience.priority = c.reported;
    const Vec pos{0, 0, 0};
    sound.startPlaying(9, c.withAudible ? &pos : nullptr, &audience);
    JAISoundHandle handle;
    sound.attachHandle(&handle);
    if (c.keepAlive) {
      sound.mStatus.mBehaviour = JAISoundStatus_::BEHAVIOUR_KEEP_ALIVE;
    }
    EXPECT_TRUE(sound.calc_JAISound_());
    EXPECT_EQ(sound.getPriority(), c.priority);
    EXPECT_EQ(sound.mStatus.isStopRequested(), c.stopped);
    EXPECT_TRUE(handle.isSoundAttached()) << "a stop inside the step keeps the handle";
    EXPECT_EQ(audience.audible.calcs, c.withAudible ? 1 : 0);
  }
}

TEST(JAISound, DeathDeletesTheAudibleAndReleasesTheHandle) {
  TestSound sound;
  TestAudience audience;
  const Vec pos{0, 0, 0};
  sound.startPlaying(9, &pos, &audience);
  JAISoundHandle handle;
  sound.attachHandle(&handle);
  sound.die_JAISound_();
  EXPECT_EQ(audience.deletedAudible, &audience.audible);
  EXPECT_EQ(sound.getAudible(), nullptr);
  EXPECT_EQ(sound.getAudience(), nullptr);
  EXPECT_FALSE(handle.isSoundAttached());
  EXPECT_EQ(sound.getState(), JAISoundStatus_::STATE_DEAD);
}

TEST(JAISound, LockAndUnlockFollowTheStates) {
  JAISoundStatus_ status{};
  status.init();
  EXPECT_EQ(status.lockWhenPrepared(), 1);
  EXPECT_EQ(status.mState, 1);
  EXPECT_EQ(status.lockWhenPrepared(), 0);
  EXPECT_EQ(status.unlockIfLocked(), 1);
  EXPECT_EQ(status.mState, 0);
  status.mState = 3;
  EXPECT_EQ(status.unlockIfLocked(), 1);
  EXPECT_EQ(status.mState, 4);
  EXPECT_EQ(status.unlockIfLocked(), 0);
  status.mState = 5;
  EXPECT_EQ(status.lockWhenPrepared(), 0);
}

TEST(JAISound, HandlesFindByIdAndFreeSlots) {
  JAISoundHandle array[3];
  JAISoundHandles handles(array, 3);
  TestSound a;
  TestSound anonymous;
  a.startPlaying(7);
  anonymous.startPlaying(JAISoundID::kAnonymous);
  EXPECT_EQ(handles.getFreeHandle(), &array[0]);
  EXPECT_EQ(handles.getHandleSoundID(JAISoundID()), nullptr) << "no sound carries the invalid id";
  a.attachHandle(&array[1]);
  EXPECT_EQ(handles.getHandleSoundID(7), &array[1]);
  anonymous.attachHandle(&array[0]);
  EXPECT_EQ(handles.getHandleSoundID(JAISoundID()), &array[0]);
  EXPECT_EQ(handles.getFreeHandle(), &array[2]);
  JAISoundHandles none(array, 0);
  EXPECT_EQ(none.getHandleSoundID(7), nullptr);
  EXPECT_EQ(none.getFreeHandle(), nullptr);
}

class TestStarter : public JAISoundStarter {
 public:
  TestStarter() : JAISoundStarter(true) {}
  bool startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos) override {
    if (next >= 3 || fail) {
      return false;
    }
    TestSound& sound = sounds[next++];
    sound.startPlaying(id, pos, &audience);
    sound.attachHandle(handle);
    return true;
  }
  TestSound sounds[3];
  TestAudience audience;
  int next = 0;
  bool fail = false;
};

TEST(JAISound, LevelSoundsPlayWhileRenewedAndStopInTheFirstFrameWithout) {
  TestStarter starter;
  JAISoundHandle handle;
  const Vec pos{1, 1, 1};
  ASSERT_TRUE(starter.startLevelSound(0x100, &handle, &pos));
  TestSound& first = starter.sounds[0];
  EXPECT_EQ(first.getLifeTime(), 1);
  EXPECT_EQ(first.mStatus.mBehaviour, 3);
  for (int frame = 0; frame < 5; ++frame) {
    first.calc_JAISound_();
    const Vec moved{static_cast<f32>(frame), 0, 0};
    ASSERT_TRUE(starter.startLevelSound(0x100, &handle, &moved));
    EXPECT_FALSE(first.mStatus.isStopRequested()) << frame;
    EXPECT_EQ(first.getAudible()->mPos.x, static_cast<f32>(frame));
  }
  EXPECT_EQ(starter.next, 1) << "renewed, not restarted";
  ASSERT_TRUE(starter.startLevelSound(0x200, &handle, nullptr));
  EXPECT_TRUE(first.mStatus.isStopRequested()) << "a new id on the handle stops the old sound";
  TestSound& second = starter.sounds[1];
  second.calc_JAISound_();
  EXPECT_FALSE(second.mStatus.isStopRequested());
  second.calc_JAISound_();
  EXPECT_TRUE(second.mStatus.isStopRequested()) << "a frame without renewal";
  starter.fail = true;
  JAISoundHandle other;
  EXPECT_FALSE(starter.startLevelSound(0x300, &other, nullptr));
}

TEST(JAISound, WaitingForDataReportsEvery256Frames) {
  JASReportInit(testing_support::root_heap(), 16);
  TestSound sound;
  sound.start_JAISound_(0x00020005, nullptr, nullptr, nullptr);
  sound.mStatus.mState = JAISoundStatus_::STATE_FAILED;
  for (int frame = 0; frame < 600; ++frame) {
    sound.increasePrepareCount_JAISound_();
  }
  char lines[64 * 16] = {};
  const int count = JASReportCopyBuffer(lines, -1);
  EXPECT_EQ(count, 2);
  EXPECT_NE(std::string(lines, 64).find("It cost 512 steps to prepare Sound(ID:00020005"), std::string::npos);
  EXPECT_EQ(sound.getState(), JAISoundStatus_::STATE_FAILED);
}

TEST(JAISound, ChildrenCarryTheirOwnMoves) {
  JAISoundChild child;
  child.mMove.moveVolume(0.5f, 2);
  child.calc();
  child.calc();
  EXPECT_FLOAT_EQ(child.mMove.mParams.mVolume, 0.5f);
  child.init();
  EXPECT_FLOAT_EQ(child.mMove.mParams.mVolume, 1.0f);
  EXPECT_FLOAT_EQ(child.mOutput.mPan, 0.5f);
}

}  // namespace
