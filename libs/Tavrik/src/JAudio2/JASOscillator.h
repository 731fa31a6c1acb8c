#pragma once
// An envelope: runs an attack table of points, holds, then runs a release table or a direct fall to 0.
#include "narwick/types.h"

class JASOscillator {
 public:
  // One point of an envelope table: the curve of the segment ending here (modes 0 to 3), or 13 jump,
  // 14 hold, 15 end; time; value in Q15.
  struct Point {
    s16 mMode;
    s16 mTime;
    s16 mValue;
  };

  struct Data {
    u32 mTarget;
    float mRate;
    const Point* mAttack;
    const Point* mRelease;
    float mScale;
    float mBias;
  };

  // What the envelopes drive, accumulated per update.
  struct EffectParams {
    float mVolume = 1.0f;
    float mPitch = 1.0f;
    float mPan = 0.5f;
    float mFxMix = 0.0f;
    float mDolby = 0.0f;
    float mVibratoDepth = 1.0f;
    float mTremoloDepth = 1.0f;
  };

  enum Target { TARGET_VOLUME, TARGET_PITCH, TARGET_PAN, TARGET_FXMIX, TARGET_DOLBY, TARGET_VIBRATO, TARGET_TREMOLO };
  enum State { STATE_STOP, STATE_ATTACK, STATE_SUSTAIN, STATE_RELEASE, STATE_DIRECT_RELEASE };

  JASOscillator();

  void initStart(const Data* data);
  void incCounter(float step);
  void update();
  float getValue() const { return mValue * mData->mScale + mData->mBias; }
  void release();
  void updateCurrentValue(float segmentTime);
  void setDirectRelease(u16 directRelease) { mDirectRelease = directRelease; }
  bool isValid() const { return mData != nullptr; }
  bool isStop() const { return mState == STATE_STOP; }
  bool isRelease() const { return mState == STATE_RELEASE || mState == STATE_DIRECT_RELEASE; }

  static const float sCurveTableLinear[17];
  static const float sCurveTableSquare[17];
  static const float sCurveTableSqRoot[17];
  static const float sCurveTableSampleCell[17];

  const Data* mData;
  float mCounter;
  float mValue;
  float mStartValue;
  float mTargetValue;
  u16 mPointIndex;
  u16 mDirectRelease;
  u8 mCurve;
  u32 mState;
};
