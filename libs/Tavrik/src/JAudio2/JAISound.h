#pragma once
// The playing sound of the sound interface layer, its handle, status, fade and timed parameter moves, and
// the game's 3-D placement interfaces.
#include <memory>

#include "JAudio2/JAISoundID.h"
#include "JAudio2/JASSoundParams.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

namespace vesk::mods::svc::audio_res::bst {
class SoundTableReplacementSlot;
}

class JAISe;
class JAISeq;
class JAIStream;
class JAISound;
class JAISoundChild;
class JAITempoMgr;
class JASTrack;

using JAISoundReplacementSlot = std::shared_ptr<vesk::mods::svc::audio_res::bst::SoundTableReplacementSlot>;

// The one pointer through which a caller follows a playing sound; the sound clears it when it ends.
class JAISoundHandle {
 public:
  JAISoundHandle() = default;
  ~JAISoundHandle() { releaseSound(); }
  JAISoundHandle(const JAISoundHandle&) = delete;
  JAISoundHandle& operator=(const JAISoundHandle&) = delete;

  bool isSoundAttached() const { return mSound != nullptr; }
  JAISound* getSound() const { return mSound; }
  JAISound* operator->() const { return mSound; }
  explicit operator bool() const { return mSound != nullptr; }
  // Lets the sound go on without this handle.
  void releaseSound();

  JAISound* mSound = nullptr;
};

struct JAISoundStatus_ {
  enum State : u8 {
    STATE_PREPARING = 0,
    STATE_PREPARING_LOCKED = 1,
    STATE_FAILED = 2,
    STATE_PREPARED_LOCKED = 3,
    STATE_PREPARED = 4,
    STATE_PLAYING = 5,
    STATE_DEAD = 6,
  };
  enum : u8 { PAUSE_MUTE = 0x01, PAUSE_PAUSED = 0x02 };
  enum : u8 { BEHAVIOUR_KEEP_ALIVE = 0x01, BEHAVIOUR_LIFETIME = 0x02, BEHAVIOUR_PAUSE_NOT_STOP = 0x04 };
  enum : u8 { STOP_REQUESTED = 0x01, STOP_CALCULATED = 0x02, STOP_TAG = 0x0C, STOP_FADING = 0x10 };

  void init() {
    mPauseMute = 0;
    mBehaviour = 0;
    mState = STATE_PREPARING;
    mStop = 0;
    mUserData = 0;
  }
  // A sound locked while preparing is prepared but does not start.
  s32 lockWhenPrepared();
  s32 unlockIfLocked();

  bool isAlive() const { return mState != STATE_DEAD; }
  bool isPlaying() const { return mState == STATE_PLAYING; }
  bool isPaused() const { return (mPauseMute & PAUSE_PAUSED) != 0; }
  bool isMute() const { return (mPauseMute & PAUSE_MUTE) != 0; }
  bool isStopRequested() const { return (mStop & STOP_REQUESTED) != 0; }
  bool isKeepAlive() const { return (mBehaviour & BEHAVIOUR_KEEP_ALIVE) != 0; }
  // Stop requested, no fade-out.
  void requestStop() { mStop = static_cast<u8>((mStop & ~(STOP_REQUESTED | STOP_FADING)) | STOP_REQUESTED); }

  u8 mPauseMute;
  u8 mBehaviour;
  u8 mState;
  u8 mStop;
  u64 mUserData;
};

// Five timed moves: volume, pitch, effect mix, pan, surround.
struct JAISoundParamsTransition {
  struct TTransition {
    void zero() {
      mStep = 0.0f;
      mTarget = 0.0f;
      mCount = 0;
    }
    // From `value` to `target` over `count` frames; 0 frames sets the value at once.
    void set(f32* value, f32 target, u32 count) {
      if (count == 0) {
        *value = target;
      } else {
        mStep = (target - *value) / static_cast<f32>(count);
        mTarget = target;
      }
      mCount = count;
    }
    // The last frame lands exactly on the target.
    void apply(f32* value) {
      if (mCount > 1) {
        --mCount;
        *value += mStep;
      } else if (mCount == 1) {
        mCount = 0;
        *value = mTarget;
      }
    }

    f32 mStep;
    f32 mTarget;
    u32 mCount;
  };

  void init() {
    mVolume.zero();
    mPitch.zero();
    mFxMix.zero();
    mPan.zero();
    mDolby.zero();
  }
  void apply(JASSoundParams* params) {
    mVolume.apply(&params->mVolume);
    mPitch.apply(&params->mPitch);
    mFxMix.apply(&params->mFxMix);
    mPan.apply(&params->mPan);
    mDolby.apply(&params->mDolby);
  }

  TTransition mVolume;
  TTransition mPitch;
  TTransition mFxMix;
  TTransition mPan;
  TTransition mDolby;
};

struct JAISoundParamsMove {
  void init() {
    mParams.init();
    mTransition.init();
  }
  void calc() { mTransition.apply(&mParams); }
  void moveVolume(f32 target, u32 frames) { mTransition.mVolume.set(&mParams.mVolume, target, frames); }
  void movePitch(f32 target, u32 frames) { mTransition.mPitch.set(&mParams.mPitch, target, frames); }
  void moveFxMix(f32 target, u32 frames) { mTransition.mFxMix.set(&mParams.mFxMix, target, frames); }
  void movePan(f32 target, u32 frames) { mTransition.mPan.set(&mParams.mPan, target, frames); }
  void moveDolby(f32 target, u32 frames) { mTransition.mDolby.set(&mParams.mDolby, target, frames); }

  JASSoundParams mParams;
  JAISoundParamsTransition mTransition;
};

// The base parameters the sound table gives a sound.
struct JAISoundParamsProperty {
  void init() {
    mVolume = 1.0f;
    mFxMix = 0.0f;
    mPitch = 1.0f;
  }

  f32 mVolume = 1.0f;
  f32 mFxMix = 0.0f;
  f32 mPitch = 1.0f;
};

struct JAISoundParams {
  void init() {
    mProperty.init();
    mMove.init();
  }
  void mixOutAll(const JASSoundParams& in, JASSoundParams* out, f32 intensity) const;

  JAISoundParamsProperty mProperty;
  JAISoundParamsMove mMove;
};

// The fade of a whole sound: intensity moving to a target over a number of frames.
struct JAISoundFader {
  void init() {
    mIntensity = 1.0f;
    mStep = 0.0f;
    mTarget = 0.0f;
    mCount = 0;
  }
  void zero() {
    mIntensity = 0.0f;
    mStep = 0.0f;
    mTarget = 0.0f;
    mCount = 0;
  }
  void fadeOut(u32 frames) {
    mCount = frames;
    mStep = (0.0f - mIntensity) / static_cast<f32>(frames);
    mTarget = 0.0f;
  }
  void calc() {
    if (mCount > 1) {
      --mCount;
      mIntensity += mStep;
    } else if (mCount == 1) {
      mCount = 0;
      mIntensity = mTarget;
    }
  }
  bool isOut() const { return mCount == 0 && mIntensity < 0.01f; }

  f32 mIntensity = 1.0f;
  f32 mStep = 0.0f;
  f32 mTarget = 0.0f;
  u32 mCount = 0;
};

// A sound's tempo rate, moved over frames like a parameter.
struct JAITempoMgr {
  void init() {
    mTempo = 1.0f;
    mTransition.zero();
  }
  void setTempo(f32 tempo, u32 frames) { mTransition.set(&mTempo, tempo, frames); }
  void calc() { mTransition.apply(&mTempo); }
  f32 getTempo() const { return mTempo; }

  f32 mTempo = 1.0f;
  JAISoundParamsTransition::TTransition mTransition{};
};

// What a manager imposes on all of its sounds: bit 0 mutes, bit 1 pauses.
struct JAISoundActivity {
  enum : u8 { MUTE = 0x01, PAUSE = 0x02 };
  bool isMute() const { return (mFlags & MUTE) != 0; }
  bool isPause() const { return (mFlags & PAUSE) != 0; }

  u8 mFlags = 0;
};

// A sound's 3-D placement, made by the game's audience.
class JAIAudible {
 public:
  virtual ~JAIAudible() = default;
  virtual JASSoundParams* getOuterParams(int channel) = 0;
  virtual void calc() = 0;

  Vec mPos{};
};

class JAIAudience {
 public:
  virtual ~JAIAudience() = default;
  virtual JAIAudible* newAudible(const Vec& pos, JAISoundID id, const Vec* second, u32 channelMask,
                                 const JAISoundReplacementSlot& slot) = 0;
  virtual int getMaxChannels() = 0;
  virtual void deleteAudible(JAIAudible* audible) = 0;
  // 0xFFFFFFFF is inaudible; smaller is more important.
  virtual u32 calcPriority(JAIAudible* audible) = 0;
  virtual void mixChannelOut(const JASSoundParams& params, JAIAudible* audible, int channel) = 0;
};

class JAISound {
 public:
  virtual s32 getNumChild() const = 0;
  virtual JAISoundChild* getChild(int index) = 0;
  virtual void releaseChild(int index) = 0;
  virtual JAISe* asSe() { return nullptr; }
  virtual JAISeq* asSeq() { return nullptr; }
  virtual JAIStream* asStream() { return nullptr; }
  virtual JASTrack* getTrack() = 0;
  virtual JASTrack* getChildTrack(int index) = 0;
  virtual JAITempoMgr* getTempoMgr() = 0;
  // The kind's own end; true when the sound may die now.
  virtual bool JAISound_tryDie_() = 0;

  void start_JAISound_(JAISoundID id, const Vec* pos, JAIAudience* audience, JAISoundReplacementSlot slot);
  void attachHandle(JAISoundHandle* handle);
  void releaseHandle();
  void stop();
  void stop(u32 fadeFrames);
  bool acceptsNewAudible() const;
  void newAudible(const Vec& pos, const Vec* second, u32 channelMask, JAIAudience* audience);
  bool calc_JAISound_();
  void die_JAISound_();
  void increasePrepareCount_JAISound_();
  void initTrack_JAISound_(JASTrack* track);

  JAISoundID getID() const { return mSoundID; }
  u8 getState() const { return mStatus.mState; }
  bool isHandleAttached() const { return mHandle != nullptr; }
  JAISoundHandle* getHandle() const { return mHandle; }
  JAIAudible* getAudible() const { return mAudible; }
  JAIAudience* getAudience() const { return mAudience; }
  s32 getLifeTime() const { return mLifeTime; }
  void setLifeTime(s32 frames) { mLifeTime = frames; }
  s32 getPriority() const { return mPriority; }
  s32 getCount() const { return mCount; }
  u32 getPrepareCount() const { return mPrepareCount; }
  f32 getFadeIntensity() const { return mFader.mIntensity; }
  const JAISoundReplacementSlot& getReplacementSlot() const { return mReplacementSlot; }
  JAISoundStatus_& getStatus() { return mStatus; }
  JAISoundParams& getParams() { return mParams; }
  JAISoundParamsMove& getAuxiliary() { return mParams.mMove; }
  u64 getUserData() const { return mStatus.mUserData; }
  void setUserData(u64 data) { mStatus.mUserData = data; }
  void pause(bool on) {
    mStatus.mPauseMute = static_cast<u8>(on ? (mStatus.mPauseMute | JAISoundStatus_::PAUSE_PAUSED)
                                            : (mStatus.mPauseMute & ~JAISoundStatus_::PAUSE_PAUSED));
  }
  void mute(bool on) {
    mStatus.mPauseMute = static_cast<u8>(on ? (mStatus.mPauseMute | JAISoundStatus_::PAUSE_MUTE)
                                            : (mStatus.mPauseMute & ~JAISoundStatus_::PAUSE_MUTE));
  }

  JAISoundHandle* mHandle = nullptr;
  JAIAudible* mAudible = nullptr;
  JAIAudience* mAudience = nullptr;
  s32 mLifeTime = 0;
  u32 mPrepareCount = 0;
  JAISoundID mSoundID;
  JAISoundStatus_ mStatus{};
  JAISoundFader mFader;
  s32 mPriority = 0;
  s32 mCount = 0;
  JAISoundParams mParams;
  JAISoundReplacementSlot mReplacementSlot;

 protected:
  JAISound() = default;
  ~JAISound() = default;
  JAISound(const JAISound&) = delete;
  JAISound& operator=(const JAISound&) = delete;
};
