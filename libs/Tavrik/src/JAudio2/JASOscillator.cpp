#include "JAudio2/JASOscillator.h"

#include <cmath>

namespace jas_oscillator {

constexpr int kModeJump = 13;
constexpr int kModeHold = 14;
constexpr int kModeEnd = 15;

const float* curve_table(u8 curve) {
  switch (curve) {
    case 1:
      return JASOscillator::sCurveTableSquare;
    case 2:
      return JASOscillator::sCurveTableSqRoot;
    case 3:
      return JASOscillator::sCurveTableSampleCell;
    default:
      return JASOscillator::sCurveTableLinear;
  }
}

}  // namespace jas_oscillator

const float JASOscillator::sCurveTableLinear[17] = {1.0f,    0.9375f, 0.875f,  0.8125f, 0.75f,  0.6875f,
                                                     0.625f,  0.5625f, 0.5f,    0.4375f, 0.375f, 0.3125f,
                                                     0.25f,   0.1875f, 0.125f,  0.0625f, 0.0f};
const float JASOscillator::sCurveTableSquare[17] = {
    1.0f,       0.9682458f, 0.9354143f, 0.9013878f, 0.8660254f, 0.8291562f, 0.7905694f, 0.75f,     0.7071068f,
    0.6614378f, 0.6123724f, 0.5590170f, 0.5f,       0.4330127f, 0.3535534f, 0.25f,       0.0f};
const float JASOscillator::sCurveTableSqRoot[17] = {
    1.0f,        0.87890625f, 0.765625f,   0.66015625f, 0.5625f,   0.47265625f, 0.390625f,   0.31640625f, 0.25f,
    0.19140625f, 0.140625f,   0.09765625f, 0.0625f,     0.03515625f, 0.015625f, 0.00390625f, 0.0f};
const float JASOscillator::sCurveTableSampleCell[17] = {
    1.0f,      0.970489f,  0.781274f,  0.546281f,  0.399792f,  0.289315f,  0.212104f,   0.157476f, 0.112613f,
    0.0817896f, 0.0579852f, 0.0436415f, 0.0308237f, 0.0237129f, 0.0152593f, 0.00915555f, 0.0f};

JASOscillator::JASOscillator()
    : mData(nullptr),
      mCounter(0.0f),
      mValue(0.0f),
      mStartValue(0.0f),
      mTargetValue(0.0f),
      mPointIndex(0),
      mDirectRelease(0),
      mCurve(0),
      mState(STATE_STOP) {}

void JASOscillator::initStart(const Data* data) {
  mData = data;
  mCounter = 0.0f;
  mValue = 0.0f;
  mStartValue = 0.0f;
  mPointIndex = 0;
  mDirectRelease = 0;
  if (data == nullptr) {
    mState = STATE_STOP;
    return;
  }
  if (data->mAttack != nullptr) {
    mTargetValue = data->mAttack[0].mValue / 32768.0f;
    mCurve = static_cast<u8>(data->mAttack[0].mMode & 0xFF);
    mState = STATE_ATTACK;
  } else {
    mState = STATE_SUSTAIN;
    mValue = 1.0f;
  }
}

void JASOscillator::incCounter(float step) {
  if (mState != STATE_ATTACK && mState != STATE_RELEASE && mState != STATE_DIRECT_RELEASE) {
    return;
  }
  mCounter += step * mData->mRate;
  update();
}

void JASOscillator::update() {
  if (mState == STATE_SUSTAIN || mState == STATE_STOP) {
    return;
  }
  if (mState == STATE_DIRECT_RELEASE) {
    const float time = static_cast<float>(mDirectRelease & 0x3FFF);
    if (mCounter < time) {
      updateCurrentValue(time);
    } else {
      mValue = mTargetValue;
      mState = STATE_STOP;
    }
    return;
  }
  const Point* table = mState == STATE_ATTACK ? mData->mAttack : mData->mRelease;
  if (table == nullptr) {
    mState = STATE_SUSTAIN;
    return;
  }
  // Bounded so that a table whose jumps lead round points of time 0 cannot hang the update.
  for (int guard = 0; guard < 4096; ++guard) {
    const float time = table[mPointIndex].mTime;
    if (mCounter < time) {
      updateCurrentValue(time);
      return;
    }
    mCounter -= time;
    mValue = mStartValue = mTargetValue;
    ++mPointIndex;
    const Point& point = table[mPointIndex];
    switch (point.mMode) {
      case jas_oscillator::kModeJump:
        mPointIndex = static_cast<u16>(point.mValue);
        break;
      case jas_oscillator::kModeHold:
        mState = STATE_SUSTAIN;
        return;
      case jas_oscillator::kModeEnd:
        mState = STATE_STOP;
        return;
      default:
        if (point.mMode < 0 || point.mMode > 3) {
          // Modes 4 to 12 are not curves: the table ends here.
          mState = STATE_STOP;
          return;
        }
        mCurve = static_cast<u8>(point.mMode & 0xFF);
        mTargetValue = point.mValue / 32768.0f;
        break;
    }
  }
  mState = STATE_SUSTAIN;
}

void JASOscillator::updateCurrentValue(float segmentTime) {
  const float x = mCounter / segmentTime * 16.0f;
  int i = static_cast<int>(x);
  i = i < 0 ? 0 : (i > 15 ? 15 : i);
  const float f = x - static_cast<float>(i);
  const float* curve = jas_oscillator::curve_table(mCurve);
  const float c = (1.0f - f) * curve[i] + f * curve[i + 1];
  mValue = c * mStartValue + (1.0f - c) * mTargetValue;
}

void JASOscillator::release() {
  if (mData == nullptr) {
    mState = STATE_STOP;
    return;
  }
  if (mData->mRelease == nullptr && mDirectRelease == 0) {
    mState = STATE_STOP;
    return;
  }
  if (mDirectRelease != 0) {
    mCounter = 0.0f;
    mStartValue = mValue;
    mTargetValue = 0.0f;
    mPointIndex = 0;
    mCurve = static_cast<u8>(mDirectRelease >> 14);
    mState = STATE_DIRECT_RELEASE;
    update();
    return;
  }
  if (mData->mRelease != mData->mAttack) {
    mCounter = 0.0f;
    mStartValue = mValue;
    mTargetValue = mData->mRelease[0].mValue / 32768.0f;
    mPointIndex = 0;
    mCurve = static_cast<u8>(mData->mRelease[0].mMode & 0xFF);
  }
  mState = STATE_RELEASE;
  update();
}
