#pragma once
// Camera shake and pad rumble: short shocks and continuous quakes that actors ask for, merged each frame into
// one 32-frame bit pattern per output (one bit per frame, the first frame in the most significant bit).
#include "Morvex/SComponent/c_xyz.h"
#include "narwick/types.h"

struct vib_pattern {
  u16 rnd;     // random bits added per period
  u16 length;  // frames
  u32 bits;
};

class dVibration_c {
 public:
  // Request flags: bit 0 rumbles the pad, bits 1-6 shake the camera (passed on as its shake flags).
  static constexpr s32 kPadFlag = 0x01;
  static constexpr s32 kCameraFlags = 0x7E;
  static constexpr s32 kIdle = -99;

  static const vib_pattern CS_patt[12];
  static const vib_pattern MS_patt[12];
  static const vib_pattern CQ_patt[10];
  static const vib_pattern MQ_patt[10];

  struct channel_c {
    u8 mStop;
    s32 mPatternNo;  // -1 none
    u32 mBits;
    s32 mLength;
    s32 mRandom;
    s32 mFrame;  // kIdle while idle
    s32 mFlags;  // camera channels
    cXyz mDir;   // camera channels
    s32 mLengthInUse;  // pad channels; kUnlimited for a looping quake
  };
  static constexpr s32 kUnlimited = 0x7FFFFFFF;

  // What the camera was last told: a shake of `length` frames along `pattern`, or a stop.
  struct camera_shake_c {
    bool mActive = false;
    s32 mLength = 0;
    u32 mPattern = 0;
    s32 mFlags = 0;
    cXyz mDir{};
    u32 mIssued = 0;  // count of starts and stops handed to the camera
  };

  dVibration_c() { setDefault(); }

  bool StartShock(int pattern, int flags, cXyz direction);
  bool StartQuake(int pattern, int flags, cXyz direction);
  // A custom quake: bit count (big-endian u16), then up to four pattern bytes.
  bool StartQuake(const u8* custom, int random, int flags, cXyz direction);
  bool StopQuake(int flags);
  bool CheckQuake() const;
  int Run();
  void Pause();
  void Kill();
  void Init();
  void Remove();
  void setDefault();

  const camera_shake_c& getCameraShake() const { return mCameraShake; }
  // The pad's current rumble record: frames, pattern high and low half, 0 (big-endian words).
  const u8* getPadRecord() const { return mPadRecord; }

  channel_c mCamShock;
  channel_c mCamQuake;
  channel_c mPadShock;
  channel_c mPadQuake;
  u32 mFrameCounter;
  s8 mState;  // 1 running, -1 paused, 0 reset

 private:
  void runCamera();
  void runPad();
  void endFrame();
  void issueCameraShake(s32 length, u32 pattern, s32 flags, const cXyz& dir);
  void stopCameraShake();
  void issuePad(s32 length, u32 pattern, bool looping);

  camera_shake_c mCameraShake;
  u8 mPadRecord[8] = {};
};

dVibration_c& dComIfGp_getVibration();
