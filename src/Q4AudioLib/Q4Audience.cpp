#include "Q4AudioLib/Q4Audience.h"

#include <algorithm>
#include <cmath>

#include "Q4AudioLib/Q4Calc.h"
#include "Q4AudioLib/Q4SoundInfo.h"
#include "vesk/settings/settings.hpp"

namespace q4_audience {

// Distances in world units.
constexpr f32 kDistanceMax = 2000.0f;
constexpr f32 kMaxVolumeDistance = 300.0f;
constexpr f32 kNearFarRatio = kMaxVolumeDistance / kDistanceMax;
constexpr f32 kDolbyCenter = 0.3f;
constexpr f32 kDolbyFront = -300.0f;
constexpr f32 kDolbyBehind = 600.0f;
constexpr f32 kDistanceFxParam = 10.0f / 127.0f;
constexpr f32 kSonicSpeed = 360.0f;
constexpr f32 kMinDistanceVolume = 0.0f;
// 1 / tan(25 degrees): where a 50-degree view shows what a narrower one does.
constexpr f32 kZoomDistance = 2.144507f;
constexpr f32 kTiny = 1.0f / 262144.0f;
constexpr f32 kClassFactors[Q4Audience3DSetting::kClasses] = {1.0f, 1.25f, 1.5f, 2.0f, 3.0f, 4.0f, 6.0f, 8.0f,
                                                               0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f};

f32 length(const Vec& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vec sub(const Vec& a, const Vec& b) { return Vec{a.x - b.x, a.y - b.y, a.z - b.z}; }
f32 dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
f32 clamp01(f32 v) { return std::min(1.0f, std::max(0.0f, v)); }

}  // namespace q4_audience

Vec Q4Audience::sEye = {0.0f, 0.0f, 0.0f};
Vec Q4Audience::sCenter = {0.0f, 0.0f, 0.0f};
s32 Q4Audience::sCameraId = -1;

// ---------------------------------------------------------------------------------------------------------
// Distance curves

void Q4Audience3DSetting::init() {
  using namespace q4_audience;
  mMinVolume = kMinDistanceVolume;
  mDolbyCenter = kDolbyCenter;
  mMinFxMix = 0.0f;
  mMaxFxMix = kDistanceFxParam;
  mPanSpread = 0.5f;
  mSonicSpeed = kSonicSpeed;
  mMaxPitchRatio = 1.5f;
  mMaxPriority = 255;
  mVolumeDistInit = false;
  mDolbyDistInit = false;
  initVolumeDist();
  initDolbyDist();
}

void Q4Audience3DSetting::setVolumeDist_(f32 base, f32 full) {
  mMaxVolumeDistance = full;
  for (int i = 0; i < kClasses; ++i) {
    mDistance[i] = base * q4_audience::kClassFactors[i];
    const f32 span = mDistance[i] - full;
    mVolumeSlope[i] = (mMinVolume - 1.0f) / span;
    mPrioritySlope[i] = 255.0f / span;
    mFxMixSlope[i] = (mMaxFxMix - mMinFxMix) / span;
  }
}

void Q4Audience3DSetting::initVolumeDist() {
  if (mVolumeDistInit) {
    return;
  }
  mVolumeDistInit = true;
  setVolumeDist_(q4_audience::kDistanceMax, q4_audience::kMaxVolumeDistance);
}

void Q4Audience3DSetting::updateVolumeDist(f32 baseDistance) {
  using namespace q4_audience;
  setVolumeDist_(baseDistance, baseDistance > kDistanceMax ? baseDistance * kNearFarRatio : kMaxVolumeDistance);
  mVolumeDistInit = false;
}

void Q4Audience3DSetting::initDolbyDist() {
  if (mDolbyDistInit) {
    return;
  }
  mDolbyDistInit = true;
  mDolbyFront = q4_audience::kDolbyFront;
  mDolbyBehind = q4_audience::kDolbyBehind;
  mDolbySlopeFront = mDolbyCenter / -mDolbyFront;
  mDolbySlopeBehind = (1.0f - mDolbyCenter) / mDolbyBehind;
}

void Q4Audience3DSetting::updateDolbyDist(f32 front, f32 behind) {
  mDolbyFront = front > 300.0f ? -front : -300.0f;
  mDolbyBehind = std::max({2.0f * mDolbyFront, behind, q4_audience::kDolbyBehind});
  mDolbySlopeFront = mDolbyCenter / -mDolbyFront;
  mDolbySlopeBehind = (1.0f - mDolbyCenter) / mDolbyBehind;
  mDolbyDistInit = false;
}

f32 Q4Audience3DSetting::calcVolume_(f32 distance, int cls) const {
  if (distance > mDistance[cls]) {
    return mMinVolume;
  }
  if (distance < mMaxVolumeDistance) {
    return 1.0f;
  }
  return q4_audience::clamp01(1.0f + (distance - mMaxVolumeDistance) * mVolumeSlope[cls]);
}

f32 Q4Audience3DSetting::calcFxMix_(f32 distance, int cls) const {
  if (distance > mDistance[cls]) {
    return mMaxFxMix;
  }
  if (distance < mMaxVolumeDistance) {
    return mMinFxMix;
  }
  return mMinFxMix + (distance - mMaxVolumeDistance) * mFxMixSlope[cls];
}

u32 Q4Audience3DSetting::calcDeltaPriority_(f32 distance, int cls, bool drop) const {
  if (distance > mDistance[cls]) {
    return drop ? 0xFFFFFFFFu : mMaxPriority;
  }
  if (distance < mMaxVolumeDistance) {
    return 0;
  }
  return static_cast<u32>((distance - mMaxVolumeDistance) * mPrioritySlope[cls]);
}

// ---------------------------------------------------------------------------------------------------------
// The listener camera

void Q4AudioCamera::init() {
  Mtx identity = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
  setCameraState(identity, Vec{100000.0f, 100000.0f, 100000.0f}, true);
}

void Q4AudioCamera::setCameraState(const Mtx view, const Vec& pos, const Vec& target, f32 fovy, f32 aspect,
                                   bool lockedOn, bool reset, Q4Audience3DSetting* setting) {
  using namespace q4_audience;
  const Vec toTarget = sub(target, pos);
  const f32 t = length(toTarget);
  const f32 halfDeg = fovy * 0.5f;
  const f32 half = halfDeg * 3.14159265f / 180.0f;
  const f32 s = std::sin(half);
  const f32 c = std::cos(half);
  mFovySin = s;
  mSightSlopeY = s / c;
  mSightSlopeX = aspect * s / c;
  f32 e = t;
  if (fovy >= 50.0f) {
    mListeningOffset = 0.0f;
  } else {
    e = (s / c) * t * kZoomDistance;
    mListeningOffset = t - e;
    if (mListeningOffset < kTiny) {
      mListeningOffset = 0.0f;
    }
  }
  mTargetDistance = t;
  const bool driving = mDrivesSetting && setting != nullptr;
  if (driving && mTargetVolume > 0.0f) {
    if (e <= kDistanceMax * (1.0f - mTargetVolume)) {
      setting->initVolumeDist();
    } else {
      setting->updateVolumeDist(e / (1.0f - mTargetVolume));
    }
  }
  if (lockedOn || toTarget.y >= 0.0f) {
    mDolbyOffset = -100.0f;
    if (driving) {
      setting->updateDolbyDist(t, t);
    }
  } else {
    // The camera's x axis, turned by minus half the field of view.
    Vec axis{view[0][0], view[0][1], view[0][2]};
    const f32 axisLength = length(axis);
    if (axisLength > 0.0f) {
      axis = Vec{axis.x / axisLength, axis.y / axisLength, axis.z / axisLength};
    }
    const f32 cr = std::cos(-half);
    const f32 sr = std::sin(-half);
    const Vec cross{axis.y * toTarget.z - axis.z * toTarget.y, axis.z * toTarget.x - axis.x * toTarget.z,
                    axis.x * toTarget.y - axis.y * toTarget.x};
    const f32 along = dot(axis, toTarget) * (1.0f - cr);
    Vec turned{toTarget.x * cr + cross.x * sr + axis.x * along, toTarget.y * cr + cross.y * sr + axis.y * along,
               toTarget.z * cr + cross.z * sr + axis.z * along};
    if (turned.y != 0.0f) {
      const f32 scale = toTarget.y / turned.y;
      turned = Vec{turned.x * scale, turned.y * scale, turned.z * scale};
    }
    mDolbyOffset = c * length(turned);
    if (driving) {
      setting->updateDolbyDist(t - mDolbyOffset, mDolbyOffset + t);
    }
  }
  setCameraState(view, pos, reset);
}

void Q4AudioCamera::setCameraState(const Mtx view, const Vec& pos, bool reset) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      mMatrix[r][c] = view[r][c];
    }
  }
  if (reset) {
    mPos = pos;
    mPrevPos = pos;
    mVelocity = Vec{0.0f, 0.0f, 0.0f};
  } else {
    mPrevPos = mPos;
    mPos = pos;
    mVelocity = q4_audience::sub(mPos, mPrevPos);
  }
}

bool Q4AudioCamera::convertAbsToRel(const Vec& pos, Vec* out) const {
  out->x = mMatrix[0][0] * pos.x + mMatrix[0][1] * pos.y + mMatrix[0][2] * pos.z + mMatrix[0][3];
  out->y = mMatrix[1][0] * pos.x + mMatrix[1][1] * pos.y + mMatrix[1][2] * pos.z + mMatrix[1][3];
  out->z = mMatrix[2][0] * pos.x + mMatrix[2][1] * pos.y + mMatrix[2][2] * pos.z + mMatrix[2][3];
  return isInSight(*out);
}

void Q4AudioCamera::convertAbsToRel(Q4Audible* audible, int channel) const {
  Q4AudibleChannel* ch = audible->getChannel(channel);
  if (ch == nullptr) {
    return;
  }
  convertAbsToRel(audible->mPos, &ch->mRelPos);
  ch->mDistance = q4_audience::length(ch->mRelPos);
  ch->mListenDistance = q4_audience::length(Vec{ch->mRelPos.x, ch->mRelPos.y, ch->mRelPos.z + mListeningOffset});
}

bool Q4AudioCamera::isInSight(const Vec& rel) const {
  const f32 depth = std::fabs(rel.z);
  return rel.z < 0.0f && std::fabs(rel.x) <= mSightSlopeX * depth && std::fabs(rel.y) <= mSightSlopeY * depth;
}

// ---------------------------------------------------------------------------------------------------------
// The spot microphone

Q4SpotMic::Q4SpotMic() : mPrioritySlope(255.0f / (mFar - mNear)) { calcVolumeFactor(0); }

void Q4SpotMic::clearMicState(int channel) {
  mCamera[channel] = nullptr;
  mVolume[channel] = mFarCameraVolume;
  mInSight[channel] = false;
  calcVolumeFactor(channel);
}

void Q4SpotMic::calcVolumeFactor(int channel) {
  mVolumeSlope[channel] = (mMinVolume - mVolume[channel]) / (mFar - mNear);
}

void Q4SpotMic::setMicState(Q4AudioCamera* camera, int channel, const Q4Audience3DSetting& setting) {
  if (!mEnabled || camera == nullptr || mPos == nullptr || channel != 0) {
    return;
  }
  clearMicState(channel);
  Vec rel;
  mInSight[channel] = camera->convertAbsToRel(*mPos, &rel);
  if (!mInSight[channel] && mInSightOnly) {
    return;
  }
  mCamera[channel] = camera;
  const f32 b = q4_audience::length(Vec{rel.x, rel.y, rel.z + camera->mListeningOffset});
  const f32 far = setting.mDistance[0];
  const f32 full = setting.mMaxVolumeDistance;
  if (b > far) {
    mVolume[channel] = 0.2f;
  } else if (b < full) {
    mVolume[channel] = 1.0f;
  } else {
    mVolume[channel] = q4_audience::clamp01((b - full) * (0.2f - 1.0f) / (far - full) + 1.0f);
  }
  calcVolumeFactor(channel);
}

f32 Q4SpotMic::calcMicDist(const Q4Audible* audible) const {
  if (!mEnabled || mPos == nullptr) {
    return 0.0f;
  }
  return q4_audience::length(q4_audience::sub(audible->mPos, *mPos));
}

u32 Q4SpotMic::calcMicPriority(f32 distance) const {
  if (distance > mFar) {
    return 255;
  }
  if (distance < mNear) {
    return 0;
  }
  return static_cast<u32>((distance - mNear) * mPrioritySlope);
}

f32 Q4SpotMic::calcMicVolume(f32 distance, int channel, f32 volume) const {
  if (!mEnabled || mPos == nullptr || channel != 0 || mCamera[channel] == nullptr ||
      (mInSightOnly && !mInSight[channel])) {
    return volume;
  }
  if (distance > mFar) {
    return -1.0f;
  }
  const f32 micVolume = mVolume[channel];
  if (volume >= micVolume) {
    return volume;
  }
  if (distance < mNear) {
    return micVolume;
  }
  const f32 v = std::max(volume, micVolume + (distance - mNear) * mVolumeSlope[channel]);
  return std::min(micVolume, std::max(mMinVolume, v));
}

// ---------------------------------------------------------------------------------------------------------
// Audibles

void Q4AudibleChannel::init() {
  mOutput.init();
  mRelPos = Vec{0.0f, 0.0f, 0.0f};
  mDistance = 0.0f;
  mListenDistance = 0.0f;
  mVolumeFactor = -1.0f;
  mPan = 0.5f;
  mDolby = 0.0f;
  mLastPitch = 1.0f;
}

Q4Audible::Q4Audible(const Vec& pos, const Vec* prev, u32 channelMask) {
  mChannel.init();
  mPos = pos;
  if (prev != nullptr) {
    mAbsPos.mLastPos = *prev;
    mAbsPos.mVelocity = q4_audience::sub(pos, *prev);
  } else {
    mAbsPos.mLastPos = pos;
    mAbsPos.mVelocity = Vec{0.0f, 0.0f, 0.0f};
  }
  if ((channelMask & 1) == 0) {
    mChannel.init();
  }
}

JASSoundParams* Q4Audible::getOuterParams(int channel) {
  Q4AudibleChannel* ch = getChannel(channel);
  return ch != nullptr ? &ch->mOutput : nullptr;
}

void Q4Audible::calc() {
  if (mParam.mBytes[0] >= 16) {
    mAbsPos.mVelocity = q4_audience::sub(mPos, mAbsPos.mLastPos);
    mAbsPos.mLastPos = mPos;
  }
}

int Q4Audible::getDistVolBit() const {
  const u8 b2 = mParam.mBytes[2];
  const u8 b3 = mParam.mBytes[3];
  if (b2 == 0 && b3 == 0) {
    return 0;
  }
  if ((b3 & 7) != 0) {
    return b3 & 7;
  }
  if (((b3 >> 4) & 7) != 0) {
    return 7 + ((b3 >> 4) & 7);
  }
  return 0;
}

void Q4Audible::setOuterParams(const JASSoundParams& engine, const JASSoundParams& computed, int channel) {
  using Q4Calc::getParamByExp;
  Q4AudibleChannel* ch = getChannel(channel);
  if (ch == nullptr) {
    return;
  }
  const int n = mParam.mBytes[2] & 0x0F;
  if (n == 0) {
    ch->mOutput.combine(engine, computed);
    return;
  }
  if (ch->mVolumeFactor < 0.0f) {
    ch->mVolumeFactor = 1.0f;
    ch->mPan = computed.mPan;
    ch->mDolby = computed.mDolby;
    ch->mOutput.combine(engine, computed);
    return;
  }
  const f32 dp = computed.mPan - ch->mPan;
  const f32 ds = computed.mDolby - ch->mDolby;
  const f32 jump = std::sqrt(dp * dp + ds * ds) * computed.mVolume;
  const f32 floor = Q4Calc::linearTransform(static_cast<f32>(n), 0.0f, 15.0f, 1.0f, 0.3f, true);
  f32 target = 1.0f;
  if (computed.mVolume > floor && jump > 0.001f) {
    target = std::max(0.0f, getParamByExp(jump, 0.3f, 0.001f, 0.1f, floor, 1.0f, Q4Calc::CURVE_SIGN_1));
  }
  const f32 delta = target - ch->mVolumeFactor;
  const f32 gain = delta > 0.0f ? getParamByExp(delta, 1.0f, 0.0f, 0.1f, 0.1f, 0.5f, Q4Calc::CURVE_SIGN_1) : 0.5f;
  ch->mVolumeFactor = q4_audience::clamp01(ch->mVolumeFactor + delta * gain);
  const f32 volume = computed.mVolume * ch->mVolumeFactor;
  const f32 third = 1.0f / 3.0f;
  ch->mPan += dp * std::min(third, getParamByExp(std::fabs(dp) * volume, 1.0f, 0.0f, 0.1f, 1.0f / 30.0f, third,
                                                 Q4Calc::CURVE_SIGN_1));
  ch->mDolby += ds * std::min(third, getParamByExp(std::fabs(ds) * volume, 1.0f, 0.0f, 0.1f, 1.0f / 30.0f, third,
                                                   Q4Calc::CURVE_SIGN_1));
  JASSoundParams smoothed;
  smoothed.mVolume = volume;
  smoothed.mFxMix = computed.mFxMix;
  smoothed.mPitch = computed.mPitch;
  smoothed.mPan = ch->mPan;
  smoothed.mDolby = ch->mDolby;
  smoothed.clamp();
  ch->mOutput.combine(engine, smoothed);
}

// ---------------------------------------------------------------------------------------------------------
// The listener

Q4Audience::Q4Audience() : JASGlobalInstance<Q4Audience>(true), mSpotMicPtr(&mSpotMic) {
  mSetting.init();
  mCamera.init();
  mCamera.mDrivesSetting = true;
}

JAIAudible* Q4Audience::newAudible(const Vec& pos, JAISoundID id, const Vec* prev, u32 channelMask,
                                   const JAISoundReplacementSlot& slot) {
  channelMask |= ~((1u << mChannelCount) - 1u);
  if (channelMask == 0xFFFFFFFFu) {
    return nullptr;
  }
  const auto* info = dynamic_cast<const Q4SoundInfo*>(JAISoundInfo::getInstance());
  const JAUAudibleParam param = info != nullptr ? info->getAudibleSwFull(id, slot) : JAUAudibleParam::fromSwBits(0);
  Q4Audible* audible = new Q4Audible(pos, prev, channelMask);
  if (audible == nullptr) {
    return nullptr;
  }
  audible->mParam = param;
  for (int channel = 0; channel < mChannelCount; ++channel) {
    mCamera.convertAbsToRel(audible, channel);
  }
  if (mSpotMic.mEnabled) {
    audible->mMicDistance = mSpotMic.calcMicDist(audible);
  }
  return audible;
}

void Q4Audience::deleteAudible(JAIAudible* audible) { delete static_cast<Q4Audible*>(audible); }

u32 Q4Audience::calcPriority(JAIAudible* base) {
  Q4Audible* audible = static_cast<Q4Audible*>(base);
  const u8 b0 = audible->mParam.mBytes[0];
  if ((b0 & 0x10) == 0) {
    for (int channel = 0; channel < mChannelCount; ++channel) {
      mCamera.convertAbsToRel(audible, channel);
    }
    return 0;
  }
  u32 result = 0xFFFFFFFFu;
  const int cls = audible->getDistVolBit();
  for (int channel = 0; channel < mChannelCount; ++channel) {
    mCamera.convertAbsToRel(audible, channel);
    const Q4AudibleChannel* ch = audible->getChannel(channel);
    result = std::min(result, mSetting.calcDeltaPriority_(ch->mListenDistance, cls, (b0 & 0x80) != 0));
  }
  // Without a microphone position (no player) the distance 0 would make every sound most important.
  if (mSpotMic.mEnabled && mSpotMic.mPos != nullptr) {
    audible->mMicDistance = mSpotMic.calcMicDist(audible);
    result = std::min(result, mSpotMic.calcMicPriority(audible->mMicDistance));
  }
  return result;
}

void Q4Audience::mixChannelOut(const JASSoundParams& params, JAIAudible* base, int channel) {
  Q4Audible* audible = static_cast<Q4Audible*>(base);
  Q4AudibleChannel* ch = audible->getChannel(channel);
  if (ch == nullptr) {
    return;
  }
  const u8 b0 = audible->mParam.mBytes[0];
  const u8 b1 = audible->mParam.mBytes[1];
  const int cls = audible->getDistVolBit();
  JASSoundParams computed;
  computed.init();
  if ((b0 & 0x20) != 0) {
    const f32 v = mSetting.calcVolume_(ch->mListenDistance, cls);
    f32 m = mSpotMic.calcMicVolume(audible->mMicDistance, channel, v);
    if (m < 0.0f) {
      m = calcOffMicSound(v);
    }
    if ((b1 & 0x20) != 0 && m <= 0.2f) {
      m = 0.2f;
    }
    computed.mVolume = m;
  }
  computed.mDolby = (b1 & 0x02) != 0 && mChannelCount == 1 ? calcRelPosDolby(ch->mRelPos, channel) : 0.5f;
  if ((b1 & 0x01) != 0) {
    computed.mPan = mChannelCount >= 3 ? ((channel & 1) != 0 ? 1.0f : 0.0f) : calcRelPosPan(ch->mRelPos, channel);
  } else {
    computed.mPan = 0.5f;
  }
  computed.mPitch = calcPitch_(ch, audible, &mCamera);
  computed.mFxMix = (b0 & 0x40) != 0 ? mSetting.calcFxMix_(ch->mDistance, cls) : 0.0f;
  computed.clamp();
  audible->setOuterParams(params, computed, channel);
}

void Q4Audience::setAudioCamera(const Mtx view, const Vec& eye, const Vec& center, f32 fovy, f32 aspect, bool lockedOn,
                                s32 channel, s32 reset) {
  sEye = eye;
  sCenter = center;
  sCameraId = channel;
  Q4Audience* self = getInstance();
  if (self == nullptr || channel < 0 || channel >= self->mChannelCount) {
    return;
  }
  self->mCamera.setCameraState(view, eye, center, fovy, aspect, lockedOn, reset != 0, &self->mSetting);
  self->mSpotMic.setMicState(&self->mCamera, channel, self->mSetting);
}

void Q4Audience::setTargetVolume(f32 value, int) { mCamera.mTargetVolume = std::max(0.0f, value); }

bool Q4Audience::convertAbsToRel(const Vec& pos, Vec* out, int) { return mCamera.convertAbsToRel(pos, out); }

f32 Q4Audience::calcRelPosVolume(const Vec& rel, f32 distanceScale, int) {
  const f32 d = q4_audience::length(Vec{rel.x, 1.5f * rel.y, rel.z + mCamera.mListeningOffset});
  const f32 far = distanceScale * mSetting.mDistance[0];
  const f32 full = mSetting.mMaxVolumeDistance;
  if (d > far) {
    return mSetting.mMinVolume;
  }
  if (d < full) {
    return 1.0f;
  }
  return q4_audience::clamp01(1.0f + (d - full) * (mSetting.mMinVolume - 1.0f) / (far - full));
}

f32 Q4Audience::calcRelPosPan(const Vec& rel, int) {
  f32 x = rel.x;
  if (vesk::getSettings().game.enableMirrorMode.getValue()) {
    x = -x;
  }
  const f32 len = std::sqrt(x * x + rel.z * rel.z);
  if (len < 0.1f) {
    return 0.5f;
  }
  f32 p = x / len * mSetting.mPanSpread + 0.5f;
  if (rel.z <= 0.0f) {
    const f32 k = mCamera.mFovySin;
    p = p < 0.5f ? Q4Calc::getParamByExp(p, 0.0f, 0.5f, k, 0.0f, 0.5f, Q4Calc::CURVE_SIGN_1)
                 : Q4Calc::getParamByExp(p, 0.5f, 1.0f, k, 0.5f, 1.0f, Q4Calc::CURVE_SIGN_0);
  }
  return q4_audience::clamp01(p);
}

f32 Q4Audience::calcRelPosDolby(const Vec& rel, int) {
  if (vesk::getSettings().audio.outputMode.getValue() == vesk::AudioOutputMode::Surround51) {
    const f32 q = rel.x * rel.x + rel.z * rel.z;
    if (q < 0.0001f) {
      return 0.5f;
    }
    return (rel.z / std::sqrt(q) + 1.0f) * 0.5f;
  }
  const f32 z = rel.z + mCamera.mDolbyOffset;
  if (z > mSetting.mDolbyBehind) {
    return 1.0f;
  }
  if (z < mSetting.mDolbyFront) {
    return 0.0f;
  }
  if (z < 0.0f) {
    return Q4Calc::getParamByExp(z, mSetting.mDolbyFront, 0.0f, 0.3f, 0.0f, mSetting.mDolbyCenter, Q4Calc::CURVE_SIGN_1);
  }
  return Q4Calc::getParamByExp(z, 0.0f, mSetting.mDolbyBehind, 0.3f, mSetting.mDolbyCenter, 1.0f, Q4Calc::CURVE_SIGN_0);
}

f32 Q4Audience::calcPitchDoppler_(const Vec& dir, const Vec& sourceVelocity, const Vec& cameraVelocity,
                                  f32 strength) const {
  const f32 speed = mSetting.mSonicSpeed;
  return (speed + strength * q4_audience::dot(dir, cameraVelocity)) /
         (speed + strength * q4_audience::dot(dir, sourceVelocity));
}

f32 Q4Audience::calcPitch_(Q4AudibleChannel* channel, const Q4Audible* audible, const Q4AudioCamera* camera) const {
  const int strength = audible->mParam.mBytes[0] & 0x0F;
  if (strength == 0) {
    return 1.0f;
  }
  Vec dir = channel->mRelPos;
  const f32 squared = q4_audience::dot(dir, dir);
  if (squared <= q4_audience::kTiny) {
    dir = Vec{0.0f, 0.0f, 0.0f};
  } else {
    const f32 len = std::sqrt(squared);
    dir = Vec{dir.x / len, dir.y / len, dir.z / len};
  }
  const f32 ratio = calcPitchDoppler_(dir, audible->mAbsPos.mVelocity, camera->mVelocity,
                                      static_cast<f32>(strength) / 15.0f);
  if (channel->mLastPitch > 0.0f) {
    if (channel->mLastPitch > ratio * mSetting.mMaxPitchRatio || ratio > channel->mLastPitch * mSetting.mMaxPitchRatio) {
      return channel->mLastPitch;
    }
    channel->mLastPitch = ratio;
    return ratio;
  }
  if (ratio > 0.0f) {
    channel->mLastPitch = ratio;
    return ratio;
  }
  return 1.0f;
}

bool Q4Audience::isActive() const { return Q4Audible::getFreeMemCount() != Q4Audible::getTotalMemCount(); }
