#pragma once
// The game's listener: turns a sound's world position into volume, pan, surround, Doppler pitch, effect
// mix and priority as heard from the camera, with a second listening point at the player (the spot
// microphone) that keeps sounds near the player audible when the camera is far away.
#include "JAudio2/JAISound.h"
#include "JAudio2/JASGlobalInstance.h"
#include "JAudio2/JASMemPool.h"
#include "JAudio2/JASSoundParams.h"
#include "JAudio2/JAUSoundInfo.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class Q4AudioCamera;

// The distance curves, per distance class 0 to 14.
class Q4Audience3DSetting {
 public:
  static constexpr int kClasses = 15;

  void init();
  void initVolumeDist();
  void updateVolumeDist(f32 baseDistance);
  void initDolbyDist();
  void updateDolbyDist(f32 front, f32 behind);

  f32 calcVolume_(f32 distance, int cls) const;
  f32 calcFxMix_(f32 distance, int cls) const;
  u32 calcDeltaPriority_(f32 distance, int cls, bool drop) const;

  f32 mDistance[kClasses];
  f32 mMaxVolumeDistance;
  f32 mMinVolume;
  f32 mDolbyFront;
  f32 mDolbyBehind;
  f32 mDolbyCenter;
  f32 mMinFxMix;
  f32 mMaxFxMix;
  f32 mPanSpread;
  f32 mSonicSpeed;
  f32 mMaxPitchRatio;
  u32 mMaxPriority;
  f32 mDolbySlopeFront;
  f32 mDolbySlopeBehind;
  f32 mVolumeSlope[kClasses];
  f32 mPrioritySlope[kClasses];
  f32 mFxMixSlope[kClasses];
  bool mVolumeDistInit = false;
  bool mDolbyDistInit = false;

 private:
  void setVolumeDist_(f32 base, f32 full);
};

class Q4Audible;

class Q4AudioCamera {
 public:
  void init();
  void setCameraState(const Mtx view, const Vec& pos, const Vec& target, f32 fovy, f32 aspect, bool lockedOn,
                      bool reset, Q4Audience3DSetting* setting);
  void setCameraState(const Mtx view, const Vec& pos, bool reset);
  void convertAbsToRel(Q4Audible* audible, int channel) const;
  // Into camera space; whether the point is in sight.
  bool convertAbsToRel(const Vec& pos, Vec* out) const;
  bool isInSight(const Vec& rel) const;

  Mtx mMatrix;
  Vec mVelocity;
  Vec mPos;
  Vec mPrevPos;
  f32 mFovySin = 1.0f;
  f32 mListeningOffset = 0.0f;
  f32 mTargetVolume = 0.0f;
  f32 mDolbyOffset = 0.0f;
  f32 mTargetDistance = 0.0f;
  f32 mSightSlopeX = 1.0f;
  f32 mSightSlopeY = 1.0f;
  bool mDrivesSetting = true;
};

class Q4SpotMic {
 public:
  Q4SpotMic();
  void setMicState(Q4AudioCamera* camera, int channel, const Q4Audience3DSetting& setting);
  void clearMicState(int channel);
  void calcVolumeFactor(int channel);
  f32 calcMicDist(const Q4Audible* audible) const;
  u32 calcMicPriority(f32 distance) const;
  f32 calcMicVolume(f32 distance, int channel, f32 volume) const;
  void setMicPos(const Vec* pos) { mPos = pos; }

  f32 mNear = 200.0f;
  f32 mFar = 400.0f;
  f32 mMinVolume = 0.0f;
  f32 mFarCameraVolume = 0.2f;
  Q4AudioCamera* mCamera[1] = {};
  const Vec* mPos = nullptr;
  f32 mVolume[1] = {0.2f};
  f32 mPrioritySlope;
  f32 mVolumeSlope[1] = {0.0f};
  bool mInSightOnly = true;
  bool mEnabled = true;
  bool mInSight[1] = {false};
};

struct Q4AudibleChannel {
  void init();

  JASSoundParams mOutput;
  Vec mRelPos;
  f32 mDistance;
  f32 mListenDistance;
  f32 mVolumeFactor;
  f32 mPan;
  f32 mDolby;
  f32 mLastPitch;
};

struct Q4AudibleAbsPos {
  Vec mLastPos;
  Vec mVelocity;
};

class Q4Audible : public JAIAudible, public JASPoolAllocObject<Q4Audible> {
 public:
  Q4Audible(const Vec& pos, const Vec* prev, u32 channelMask);
  ~Q4Audible() override = default;

  JASSoundParams* getOuterParams(int channel) override;
  void calc() override;
  Q4AudibleChannel* getChannel(int channel) { return channel == 0 ? &mChannel : nullptr; }
  void setOuterParams(const JASSoundParams& engine, const JASSoundParams& computed, int channel);
  int getDistVolBit() const;

  JAUAudibleParam mParam;
  Q4AudibleAbsPos mAbsPos;
  Q4AudibleChannel mChannel;
  f32 mMicDistance = 0.0f;
};

class Q4Audience : public JAIAudience, public JASGlobalInstance<Q4Audience> {
 public:
  Q4Audience();
  ~Q4Audience() override = default;

  JAIAudible* newAudible(const Vec& pos, JAISoundID id, const Vec* prev, u32 channelMask,
                         const JAISoundReplacementSlot& slot) override;
  int getMaxChannels() override { return mChannelCount; }
  void deleteAudible(JAIAudible* audible) override;
  u32 calcPriority(JAIAudible* audible) override;
  void mixChannelOut(const JASSoundParams& params, JAIAudible* audible, int channel) override;

  // The camera's listener state; called by the camera whenever the view changes. The last camera given
  // is kept even without a listener.
  static void setAudioCamera(const Mtx view, const Vec& eye, const Vec& center, f32 fovy, f32 aspect, bool lockedOn,
                             s32 channel, s32 reset);
  void setTargetVolume(f32 value, int channel);
  bool convertAbsToRel(const Vec& pos, Vec* out, int channel);
  f32 calcRelPosVolume(const Vec& rel, f32 distanceScale, int channel);
  f32 calcRelPosPan(const Vec& rel, int channel);
  f32 calcRelPosDolby(const Vec& rel, int channel);
  f32 calcOffMicSound(f32 volume) const { return mOffMicOn ? volume * mOffMicFactor : volume; }
  f32 calcPitch_(Q4AudibleChannel* channel, const Q4Audible* audible, const Q4AudioCamera* camera) const;
  f32 calcPitchDoppler_(const Vec& dir, const Vec& sourceVelocity, const Vec& cameraVelocity, f32 strength) const;
  bool isActive() const;

  Q4Audience3DSetting& getSetting() { return mSetting; }
  Q4AudioCamera& getCamera() { return mCamera; }
  Q4SpotMic& getSpotMic() { return mSpotMic; }

  f32 mOffMicFactor = 1.0f;
  Q4Audience3DSetting mSetting;
  Q4AudioCamera mCamera;
  Q4SpotMic mSpotMic;
  Q4SpotMic* mSpotMicPtr;
  s32 mChannelCount = 1;
  bool mOffMicOn = false;

  static Vec sEye;
  static Vec sCenter;
  static s32 sCameraId;
};
