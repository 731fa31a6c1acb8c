#include "d/d_vibration.h"

#include <cmath>

#include "JUtility/JUTGamePad.h"
#include "Morvex/SComponent/c_math.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "d/d_kankyo.h"
#include "m_Do/m_Do_controller_pad.h"

const vib_pattern dVibration_c::CS_patt[12] = {
    {0, 0, 0x00000000}, {0, 3, 0xC0000000},  {0, 4, 0xE0000000}, {0, 6, 0xE8000000},
    {0, 7, 0xEC000000}, {0, 8, 0xF6000000},  {0, 9, 0xFB000000}, {0, 10, 0xF6800000},
    {0, 11, 0xFB400000}, {0, 8, 0xC2000000}, {0, 2, 0xC0000000}, {0, 0, 0x00000000},
};
const vib_pattern dVibration_c::MS_patt[12] = {
    {0, 0, 0x00000000}, {0, 3, 0xC0000000},  {0, 4, 0xE0000000}, {0, 6, 0xE8000000},
    {0, 7, 0xEC000000}, {0, 8, 0xF6000000},  {0, 9, 0xFB000000}, {0, 10, 0xF6800000},
    {0, 11, 0xFB400000}, {0, 8, 0xC2000000}, {0, 2, 0xC0000000}, {0, 0, 0x00000000},
};
const vib_pattern dVibration_c::CQ_patt[10] = {
    {0, 0, 0x00000000},  {1, 32, 0x10202020}, {1, 32, 0x42104208}, {2, 32, 0x22222222}, {2, 32, 0x22492249},
    {3, 32, 0x52525252}, {3, 32, 0x4A94AA95}, {4, 32, 0x36555655}, {4, 32, 0x6B6D6B6D}, {0, 27, 0x20201000},
};
const vib_pattern dVibration_c::MQ_patt[10] = {
    {0, 0, 0x00000000},  {1, 32, 0x10202020}, {1, 32, 0x42104208}, {2, 32, 0x22222222}, {2, 32, 0x22492249},
    {3, 32, 0x52525252}, {3, 32, 0x4A94AA95}, {4, 32, 0x36555655}, {4, 32, 0x6B6D6B6D}, {1, 27, 0x20201000},
};

namespace d_vibration {

// The top n bits of `bits` (n modulo 32; 32 keeps all), repeated below themselves until `total` bits are filled.
u32 repeat(u32 bits, s32 n, s32 total) {
  const u32 m = static_cast<u32>(n) & 31;
  const u32 kept = m == 0 ? bits : bits & ~(0xFFFFFFFFu >> m);
  if (n <= 0) {
    return kept;
  }
  u32 out = kept;
  for (s32 filled = n; filled < total && filled < 32; filled += n) {
    out |= kept >> filled;
  }
  return out;
}

u32 rotate(u32 bits, s32 n, u32 k) {
  if (n == 0) {
    return bits;
  }
  const u32 right = k & 31;
  const u32 left = static_cast<u32>(n - static_cast<s32>(k)) & 31;
  return (bits >> right) | (bits << left);
}

u32 random(s32 count, s32 n) {
  u32 out = 0;
  for (s32 i = 0; i < count; ++i) {
    const u32 shift = static_cast<u32>(static_cast<s32>(std::floor(cM_rnd() * static_cast<f32>(n)))) & 31;
    out |= 0x40000000u >> shift;
  }
  return out;
}

u32 shiftLeft(u32 bits, s32 n) { return n <= 0 ? bits : n >= 32 ? 0 : bits << n; }

bool running(const dVibration_c::channel_c& c) { return c.mFrame != dVibration_c::kIdle; }

void makeIdle(dVibration_c::channel_c& c) {
  c.mFrame = dVibration_c::kIdle;
  c.mBits = 0;
  c.mLength = 0;
  c.mRandom = 0;
}

void resetChannel(dVibration_c::channel_c& c) {
  c.mStop = 0;
  c.mPatternNo = -1;
  c.mBits = 0;
  c.mLength = 0;
  c.mRandom = 0;
  c.mFrame = dVibration_c::kIdle;
  c.mFlags = 0;
  c.mDir = cXyz(0.0f, 0.0f, 0.0f);
  c.mLengthInUse = dVibration_c::kIdle;
}

// A stop request on a channel that is not idle: frame 0, no pattern. Whether it applied.
bool applyStop(dVibration_c::channel_c& c) {
  if (c.mStop != 0 && running(c)) {
    c.mFrame = 0;
    c.mPatternNo = -1;
    return true;
  }
  return false;
}

JUTGamePad* pad() { return mDoCPd_c::m_gamePad[0]; }

void stopPadSoft() {
  if (JUTGamePad* p = pad()) {
    p->mRumble.stopPatternedRumbleAtThePeriod();
    JUTGamePad::CRumble::stopMotor(0, false);
  }
}

void stopPadHard() {
  if (JUTGamePad* p = pad()) {
    p->mRumble.stopPatternedRumble(0);
    JUTGamePad::CRumble::stopMotor(0, true);
  }
}

bool optionOn() { return dComIfGs_checkOptVibration() == 1; }

// The shadow realm of the current stage and room.
bool inDarkWorld() { return dKy_darkworld_check(); }

}  // namespace d_vibration

bool dVibration_c::StartShock(int pattern, int flags, cXyz direction) {
  if (pattern < 0 || pattern >= 12) {
    return false;
  }
  bool started = false;
  if ((flags & kCameraFlags) != 0) {
    mCamShock.mPatternNo = pattern;
    mCamShock.mFrame = 0;
    mCamShock.mFlags = flags;
    mCamShock.mDir = direction;
    mCamShock.mBits = CS_patt[pattern].bits;
    mCamShock.mLength = CS_patt[pattern].length;
    mCamShock.mRandom = CS_patt[pattern].rnd;
    started = true;
  }
  if ((flags & kPadFlag) != 0 && d_vibration::optionOn()) {
    mPadShock.mPatternNo = pattern;
    mPadShock.mFrame = 0;
    mPadShock.mBits = MS_patt[pattern].bits;
    mPadShock.mLength = MS_patt[pattern].length;
    started = true;
  }
  return started;
}

bool dVibration_c::StartQuake(int pattern, int flags, cXyz direction) {
  if (pattern < 0 || pattern >= 10) {
    return false;
  }
  bool started = false;
  if ((flags & kCameraFlags) != 0) {
    mCamQuake.mPatternNo = pattern;
    mCamQuake.mFrame = 0;
    mCamQuake.mFlags = flags;
    mCamQuake.mDir = direction;
    mCamQuake.mBits = CQ_patt[pattern].bits;
    mCamQuake.mLength = CQ_patt[pattern].length;
    mCamQuake.mRandom = CQ_patt[pattern].rnd;
    started = true;
  }
  if ((flags & kPadFlag) != 0 && d_vibration::optionOn()) {
    mPadQuake.mPatternNo = pattern;
    mPadQuake.mFrame = 0;
    mPadQuake.mBits = MQ_patt[pattern].bits;
    mPadQuake.mLength = MQ_patt[pattern].length;
    mPadQuake.mRandom = CQ_patt[pattern].rnd;
    started = true;
  }
  return started;
}

bool dVibration_c::StartQuake(const u8* custom, int random, int flags, cXyz direction) {
  if (custom == nullptr) {
    return false;
  }
  const u16 count = static_cast<u16>(custom[0] << 8 | custom[1]);
  u32 bits = 0;
  if (count != 0) {
    const u8 fill = custom[0];
    bits = u32(custom[2]) << 24 | u32(count >= 9 ? custom[3] : fill) << 16 | u32(count >= 17 ? custom[4] : fill) << 8 |
           u32(count >= 25 ? custom[5] : fill);
    bits = d_vibration::repeat(bits, count & 0xFF, 32);
  }
  bool started = false;
  if ((flags & kCameraFlags) != 0) {
    mCamQuake.mPatternNo = 0;
    mCamQuake.mFrame = 0;
    mCamQuake.mFlags = flags;
    mCamQuake.mDir = direction;
    mCamQuake.mBits = bits;
    mCamQuake.mLength = 32;
    mCamQuake.mRandom = random;
    started = true;
  }
  if ((flags & kPadFlag) != 0 && d_vibration::optionOn()) {
    mPadQuake.mPatternNo = 0;
    mPadQuake.mFrame = 0;
    mPadQuake.mBits = bits;
    mPadQuake.mLength = 32;
    mPadQuake.mRandom = random;
    started = true;
  }
  return started;
}

bool dVibration_c::StopQuake(int flags) {
  bool applied = false;
  if ((flags & kCameraFlags) != 0 && mCamQuake.mPatternNo != -1) {
    mCamQuake.mFlags &= ~(flags & kCameraFlags);
    if ((mCamQuake.mFlags & kCameraFlags) == 0) {
      mCamQuake.mStop = 1;
    }
    applied = true;
  }
  if ((flags & kPadFlag) != 0 && mPadQuake.mPatternNo != -1) {
    mPadQuake.mStop = 1;
    applied = true;
  }
  return applied;
}

bool dVibration_c::CheckQuake() const { return mCamQuake.mPatternNo != -1 || mPadQuake.mPatternNo != -1; }

int dVibration_c::Run() {
  mState = 1;
  if (!d_vibration::optionOn()) {
    bool dropped = false;
    for (channel_c* c : {&mPadShock, &mPadQuake}) {
      if (c->mPatternNo != -1) {
        c->mPatternNo = -1;
        c->mStop = 1;
        dropped = true;
      }
      c->mFrame = kIdle;
    }
    // Idle channels are not looked at again, so a looping rumble would go on with the option off.
    if (dropped) {
      d_vibration::stopPadSoft();
      mPadShock.mLengthInUse = kIdle;
      mPadQuake.mLengthInUse = kIdle;
    }
  }
  runCamera();
  runPad();
  endFrame();
  return 1;
}

void dVibration_c::runCamera() {
  bool stopped = d_vibration::applyStop(mCamShock);
  stopped = d_vibration::applyStop(mCamQuake) || stopped;
  if (!stopped && mCamShock.mFrame != 0 && mCamQuake.mFrame != 0) {
    return;
  }
  for (channel_c* c : {&mCamShock, &mCamQuake}) {
    if (c->mStop != 0 || c->mPatternNo == -1) {
      d_vibration::makeIdle(*c);
    }
  }
  const bool shock = d_vibration::running(mCamShock);
  const bool quake = d_vibration::running(mCamQuake);
  s32 length;
  u32 pattern;
  s32 flags;
  cXyz dir;
  if (shock && quake) {
    length = mCamShock.mLength - mCamShock.mFrame;
    pattern = d_vibration::shiftLeft(mCamShock.mBits, mCamShock.mFrame) |
              d_vibration::rotate(d_vibration::repeat(mCamQuake.mBits, mCamQuake.mLength, length), length, mFrameCounter) |
              d_vibration::random(mCamShock.mRandom > mCamQuake.mRandom ? mCamShock.mRandom : mCamQuake.mRandom, length);
    flags = mCamQuake.mFlags | mCamShock.mFlags;
    dir = (mCamShock.mDir + mCamQuake.mDir).normZP();
    mCamShock.mFrame = 0;
    mCamQuake.mFrame = 0;
  } else if (quake) {
    length = mCamQuake.mLength;
    pattern = d_vibration::rotate(mCamQuake.mBits, length, mFrameCounter) | d_vibration::random(mCamQuake.mRandom, length);
    flags = mCamQuake.mFlags;
    dir = mCamQuake.mDir.normZP();
  } else if (shock) {
    length = mCamShock.mLength;
    pattern = mCamShock.mBits | d_vibration::random(mCamShock.mRandom, length);
    flags = mCamShock.mFlags;
    dir = mCamShock.mDir.normZP();
  } else {
    stopCameraShake();
    return;
  }
  if (d_vibration::inDarkWorld()) {
    flags &= ~0x30;
  }
  issueCameraShake(length, pattern, flags, dir);
}

void dVibration_c::runPad() {
  bool stopped = d_vibration::applyStop(mPadShock);
  stopped = d_vibration::applyStop(mPadQuake) || stopped;
  if (!stopped && mPadShock.mFrame != 0 && mPadQuake.mFrame != 0) {
    return;
  }
  for (channel_c* c : {&mPadShock, &mPadQuake}) {
    if (c->mStop != 0 || c->mPatternNo == -1) {
      d_vibration::makeIdle(*c);
    }
  }
  const bool shock = d_vibration::running(mPadShock);
  const bool quake = d_vibration::running(mPadQuake);
  if (shock && quake) {
    const s32 length = mPadShock.mLength - mPadShock.mFrame;
    const u32 pattern =
        d_vibration::shiftLeft(mPadShock.mBits, mPadShock.mFrame) |
        d_vibration::rotate(d_vibration::repeat(mPadQuake.mBits, mPadQuake.mLength, length), length, mFrameCounter) |
        d_vibration::random(mPadShock.mRandom > mPadQuake.mRandom ? mPadShock.mRandom : mPadQuake.mRandom, length);
    mPadShock.mLengthInUse = length;
    mPadQuake.mLengthInUse = length;
    mPadShock.mFrame = 0;
    mPadQuake.mFrame = 0;
    issuePad(length, pattern, false);
  } else if (quake) {
    const s32 length = mPadQuake.mLength;
    mPadQuake.mLengthInUse = kUnlimited;
    issuePad(length,
             d_vibration::rotate(mPadQuake.mBits, length, mFrameCounter) | d_vibration::random(mPadQuake.mRandom, length),
             true);
  } else if (shock) {
    const s32 length = mPadShock.mLength;
    mPadShock.mLengthInUse = length;
    issuePad(length, mPadShock.mBits | d_vibration::random(mPadShock.mRandom, length), false);
  } else {
    d_vibration::stopPadSoft();
    mPadShock.mLengthInUse = kIdle;
    mPadQuake.mLengthInUse = kIdle;
  }
}

void dVibration_c::endFrame() {
  for (channel_c* c : {&mCamShock, &mCamQuake, &mPadShock, &mPadQuake}) {
    c->mStop = 0;
  }
  if (d_vibration::running(mCamShock)) {
    const s32 old = mCamShock.mFrame++;
    if (old >= mCamShock.mLength) {
      mCamShock.mStop = 1;
    }
  }
  if (d_vibration::running(mPadShock)) {
    const s32 old = mPadShock.mFrame++;
    if (old >= mPadShock.mLengthInUse) {
      mPadShock.mStop = 1;
    }
  }
  if (d_vibration::running(mCamQuake)) {
    if (++mCamQuake.mFrame >= mCamQuake.mLength) {
      mCamQuake.mFrame = 0;
    }
  }
  if (d_vibration::running(mPadQuake)) {
    ++mPadQuake.mFrame;
    if (mPadQuake.mFrame >= 900 && mPadQuake.mFrame < 930) {
      d_vibration::stopPadSoft();
    } else if (mPadQuake.mFrame >= 930) {
      mPadQuake.mFrame = 0;
    } else if (mPadQuake.mLengthInUse != kUnlimited && mPadQuake.mFrame >= mPadQuake.mLengthInUse) {
      mPadQuake.mFrame = 0;
    }
  }
  ++mFrameCounter;
}

void dVibration_c::issueCameraShake(s32 length, u32 pattern, s32 flags, const cXyz& dir) {
  camera_process_class* camera = dCam_getCamera();
  if (camera == nullptr || camera->mReady == 0) {
    return;
  }
  camera->mCamera.StartShake(length, &pattern, flags, dir);
  mCameraShake.mActive = true;
  mCameraShake.mLength = length;
  mCameraShake.mPattern = pattern;
  mCameraShake.mFlags = flags;
  mCameraShake.mDir = dir;
  ++mCameraShake.mIssued;
}

void dVibration_c::stopCameraShake() {
  if (camera_process_class* camera = dCam_getCamera()) {
    camera->mCamera.StopShake();
  }
  if (mCameraShake.mActive) {
    mCameraShake.mActive = false;
    ++mCameraShake.mIssued;
  }
}

void dVibration_c::issuePad(s32 length, u32 pattern, bool looping) {
  JUTGamePad* p = d_vibration::pad();
  if (p == nullptr) {
    return;
  }
  const u16 words[4] = {static_cast<u16>(length), static_cast<u16>(pattern >> 16), static_cast<u16>(pattern), 0};
  for (int i = 0; i < 4; ++i) {
    mPadRecord[i * 2] = static_cast<u8>(words[i] >> 8);
    mPadRecord[i * 2 + 1] = static_cast<u8>(words[i]);
  }
  p->mRumble.startPatternedRumble(mPadRecord,
                                  looping ? JUTGamePad::CRumble::VIBMODE_ENDLESS : JUTGamePad::CRumble::VIBMODE_ONCE, 60);
}

void dVibration_c::Pause() {
  if (mState == -1) {
    return;
  }
  if (mPadShock.mPatternNo != -1 || mPadQuake.mPatternNo != -1) {
    d_vibration::stopPadHard();
  }
  for (channel_c* c : {&mCamShock, &mPadShock}) {
    c->mPatternNo = -1;
    c->mFrame = kIdle;
  }
  for (channel_c* c : {&mCamQuake, &mPadQuake}) {
    if (c->mPatternNo != -1) {
      c->mFrame = 0;
    }
  }
  mState = -1;
}

void dVibration_c::Kill() {
  d_vibration::stopPadHard();
  setDefault();
}

void dVibration_c::Init() {
  Kill();
  setDefault();
}

void dVibration_c::Remove() { Kill(); }

void dVibration_c::setDefault() {
  for (channel_c* c : {&mCamShock, &mCamQuake, &mPadShock, &mPadQuake}) {
    d_vibration::resetChannel(*c);
  }
  mFrameCounter = 0;
  mState = 0;
}

dVibration_c& dComIfGp_getVibration() { return g_dComIfG_gameInfo.play.mVibration; }
