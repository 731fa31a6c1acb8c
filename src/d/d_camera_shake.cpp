// The camera's screen effects: the patterned shake, the motion blur and the focus lines.
#include <cstring>

#include "Morvex/SComponent/c_math.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "d/d_drawlist.h"
#include "f_op/f_op_actor.h"
#include "m_Do/m_Do_graphic.h"
#include "m_Do/m_Do_lib.h"
#include "m_Do/m_Do_mtx.h"
#include "narwick/mtx.h"

namespace d_camera_shake {
bool bit(u32 bits16, int index) { return (bits16 >> (15 - index) & 1u) != 0; }
}  // namespace d_camera_shake

// ---- Shake

int dCamera_c::StartShake(s32 length, const u32* pattern, s32 flags, cXyz direction) {
  // The caller's value stays as it is; its bits are laid out most significant byte first here.
  const u32 value = pattern != nullptr ? *pattern : 0;
  const u8 bytes[4] = {static_cast<u8>(value >> 24), static_cast<u8>(value >> 16), static_cast<u8>(value >> 8),
                       static_cast<u8>(value)};
  const u32 steps = static_cast<u32>(length) > 32u ? 32u : static_cast<u32>(length);
  std::memset(mShakePattern, 0, sizeof(mShakePattern));
  std::memset(mShakePlay, 0, sizeof(mShakePlay));
  const u32 whole = steps / 8;
  const u32 rest = steps % 8;
  for (u32 i = 0; i < whole; ++i) {
    mShakePattern[i] = mShakePlay[i] = bytes[i];
  }
  if (rest != 0) {
    const u8 kept = static_cast<u8>(bytes[whole] & (0xFF << (8 - rest)));
    mShakePattern[whole] = mShakePlay[whole] = kept;
  }
  if (steps >= 32) {
    // The look-ahead of the last steps wraps to the start.
    mShakePlay[4] = static_cast<u8>(bytes[0] >> rest);
  }
  mShakeLength = static_cast<s32>(steps);
  if ((flags & 0x20) != 0) {
    mBlureRemaining = mBlureDuration;
  }
  mShakeDir = direction.normZP();
  mShakePos = 0;
  mShakeFlags = static_cast<u32>(flags);
  return 1;
}

int dCamera_c::StopShake() {
  mShakeLength = 0;
  mShakePos = 0;
  mShakeFlags = 0;
  return 1;
}

f32 dCamera_c::shakeCamera() {
  if (mShakePos >= mShakeLength) {
    mShakeCenterOffset = mShakeCenterOffset * 0.9f;
    mShakeEyeOffset = mShakeEyeOffset * 0.9f;
    mShakeFovyOffset *= 0.9f;
    mShakeBankOffset -= mShakeBankOffset * 0.1f;
    return 0.0f;
  }
  const int byte = mShakePos / 8;
  const u32 bits = static_cast<u32>(mShakePlay[byte]) << 8 | mShakePlay[byte + 1];
  const int at = mShakePos % 8;
  const bool b0 = d_camera_shake::bit(bits, at);
  f32 e = b0 ? 1.0f : 0.43f;
  f32 d = b0 ? 0.4f : 0.0f;
  if (d_camera_shake::bit(bits, at + 1)) {
    d += 0.9f * e;
  } else {
    e *= 0.43f;
  }
  if (d_camera_shake::bit(bits, at + 2)) {
    d += 2.1f * e;
  } else {
    e *= 0.43f;
  }
  if (d_camera_shake::bit(bits, at + 3)) {
    d += 3.2f * e;
  }
  ++mShakePos;
  const f32 f = (0.95f + cM_rndFX(0.05f)) * d;
  const f32 result = (mShakePos & 1) != 0 ? -f : f;
  cXyz v = mShakeDir;
  v.x += cM_rndFX(0.045f);
  v.z += cM_rndFX(0.045f);
  const cXyz offset = v * result;
  if ((mShakeFlags & 0x2) != 0) {
    mShakeCenterOffset = mShakeEyeOffset = offset;
  }
  if ((mShakeFlags & 0x40) != 0) {
    mShakeCenterOffset = mShakeEyeOffset = offset * 10.0f;
  }
  if ((mShakeFlags & 0x4) != 0) {
    mShakeFovyOffset = cM_rndFX(0.12f) * result;
  }
  if ((mShakeFlags & 0x8) != 0) {
    mShakeBankOffset = cSAngle(cM_rndFX(0.15f) * result);
  }
  if ((mShakeFlags & 0x10) != 0) {
    mDoGph_gInf_c::setBlureRate(static_cast<u8>(static_cast<s32>(f * 30.0f)));
    mDoGph_gInf_c::onBlure();
  }
  return result;
}

// ---- Motion blur

void dCamera_c::StartBlure(s32 duration, fopAc_ac_c* actor, f32 alpha, f32 scale) {
  mBlureDuration = mBlureRemaining = duration;
  mBlureAlpha = alpha;
  mBlureScale.set(scale, scale, 0.0f);
  mBlureActor = actor;
  mBlurePosition.set(0.5f, 0.5f, 0.0f);
  mBlureRotation[0] = mBlureRotation[1] = mBlureRotation[2] = 0;
}

void dCamera_c::ResetBlure() {
  mBlureActor = nullptr;
  mBlureAlpha = 0.75f;
  mBlurePosition.set(0.5f, 0.5f, 0.0f);
  mBlureScale.set(1.0f, 1.0f, 0.0f);
  mBlureRemaining = 0;
  mBlureRotation[0] = mBlureRotation[1] = mBlureRotation[2] = 0;
  mBlureDuration = 1;
}

s32 dCamera_c::blureCamera() {
  if (mBlureRemaining <= 0) {
    mDoGph_gInf_c::offBlure();
    mBlureRemaining = 0;
    return 0;
  }
  if (mBlureActor != nullptr) {
    const dDlst_window_c* window = dComIfGp_getWindow(dComIfGp_getCameraWinID(mCameraId));
    if (window != nullptr && window->mScissor[2] != 0.0f && window->mScissor[3] != 0.0f) {
      Vec screen;
      mDoLib_project(&mBlureActor->eye_pos, &screen);
      mBlurePosition.set(screen.x / window->mScissor[2], screen.y / window->mScissor[3], 0.0f);
    }
  }
  --mBlureRemaining;
  const f32 c = mBlureDuration != 0 ? static_cast<f32>(mBlureRemaining) / static_cast<f32>(mBlureDuration) : 0.0f;
  Mtx mtx;
  Mtx step;
  C_MTXTrans(mtx, mBlurePosition.x, mBlurePosition.y, mBlurePosition.z);
  C_MTXScale(step, mBlureScale.x + (1.0f - mBlureScale.x) * c, mBlureScale.y + (1.0f - mBlureScale.y) * c, 0.0f);
  C_MTXConcat(mtx, step, mtx);
  mDoMtx_XrotS(step, mBlureRotation[0]);
  C_MTXConcat(mtx, step, mtx);
  mDoMtx_YrotS(step, mBlureRotation[1]);
  C_MTXConcat(mtx, step, mtx);
  mDoMtx_ZrotS(step, mBlureRotation[2]);
  C_MTXConcat(mtx, step, mtx);
  C_MTXTrans(step, -mBlurePosition.x, -mBlurePosition.y, -mBlurePosition.z);
  C_MTXConcat(mtx, step, mtx);
  mDoGph_gInf_c::onBlure(mtx);
  mDoGph_gInf_c::setBlureRate(static_cast<u8>(static_cast<s32>(mBlureAlpha * 230.0f * c)));
  return mBlureRemaining;
}

// ---- Focus lines

void dCamForcusLine::Init() {
  mKeepRandom = 1;
  mOn = false;
  mCenter.set(320.0f, 240.0f, 0.0f);
  mColor = {255, 255, 255, 96};
  mSeed[0] = mSeed[1] = mSeed[2] = 100;
  mCountBase = 80;
  mCountRange = 0;
  mWidthBase = 4;
  mWidthRange = 4;
  mRadiusBase = 180.0f;
  mRadiusRange = 60.0f;
  mLengthBase = 180.0f;
  mLengthRange = 0.0f;
}

void dCamForcusLine::Draw() {
  if (!mOn) {
    return;
  }
  if (mKeepRandom == 0) {
    mLine.mRnd.init(mSeed[0], mSeed[1], mSeed[2]);
  }
  mLine.update(mCenter, mColor, mCountBase, mCountRange, mWidthBase, mWidthRange, mRadiusBase, mRadiusRange,
               mLengthBase, mLengthRange);
}
