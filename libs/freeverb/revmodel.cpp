#include "freeverb/revmodel.h"

#include <xmmintrin.h>

namespace revmodel_tuning {

constexpr float kFixedGain = 0.015f;
constexpr float kScaleWet = 3.0f;
constexpr float kScaleDry = 2.0f;
constexpr float kScaleDamp = 0.4f;
constexpr float kScaleRoom = 0.28f;
constexpr float kOffsetRoom = 0.7f;
constexpr float kFreezeMode = 0.5f;
constexpr float kAllpassFeedback = 0.5f;

// Flushes denormal results and reads denormal inputs as zero for a scope, then restores the old setting.
class DenormalsAreZero {
 public:
  DenormalsAreZero() : mSaved(_mm_getcsr()) { _mm_setcsr(mSaved | 0x8040u); }
  ~DenormalsAreZero() { _mm_setcsr(mSaved); }
  DenormalsAreZero(const DenormalsAreZero&) = delete;
  DenormalsAreZero& operator=(const DenormalsAreZero&) = delete;

 private:
  unsigned mSaved;
};

}  // namespace revmodel_tuning

revmodel::revmodel() {
  using namespace freeverb_tuning;
  float* next = buffers;
  for (int i = 0; i < kCombs; ++i) {
    combL[i].setbuffer(next, kCombLeft[i]);
    next += kCombLeft[i];
    combR[i].setbuffer(next, kCombLeft[i] + kStereoSpread);
    next += kCombLeft[i] + kStereoSpread;
  }
  for (int i = 0; i < kAllpasses; ++i) {
    allpassL[i].setbuffer(next, kAllpassLeft[i]);
    next += kAllpassLeft[i];
    allpassR[i].setbuffer(next, kAllpassLeft[i] + kStereoSpread);
    next += kAllpassLeft[i] + kStereoSpread;
    allpassL[i].setfeedback(revmodel_tuning::kAllpassFeedback);
    allpassR[i].setfeedback(revmodel_tuning::kAllpassFeedback);
  }
  setwet(1.0f / revmodel_tuning::kScaleWet);
  setroomsize(0.5f);
  setdry(0.0f);
  setdamp(0.5f);
  setwidth(1.0f);
  setmode(0.0f);
  for (float& value : buffers) {
    value = 0.0f;
  }
  mute();
}

void revmodel::mute() {
  if (getmode() >= revmodel_tuning::kFreezeMode) {
    return;
  }
  for (int i = 0; i < freeverb_tuning::kCombs; ++i) {
    combL[i].mute();
    combR[i].mute();
  }
  for (int i = 0; i < freeverb_tuning::kAllpasses; ++i) {
    allpassL[i].mute();
    allpassR[i].mute();
  }
}

template <bool Mix>
float revmodel::process(const float* inputL, const float* inputR, float* outputL, float* outputR, long count,
                        int skip, float inputGain) {
  revmodel_tuning::DenormalsAreZero flush;
  float energy = 0.0f;
  for (long n = 0; n < count; ++n) {
    const float input = (*inputL + *inputR) * gain * inputGain;
    float outL = 0.0f;
    float outR = 0.0f;
    for (int i = 0; i < freeverb_tuning::kCombs; ++i) {
      outL += combL[i].process(input);
      outR += combR[i].process(input);
    }
    for (int i = 0; i < freeverb_tuning::kAllpasses; ++i) {
      outL = allpassL[i].process(outL);
      outR = allpassR[i].process(outR);
    }
    const float wetL = outL * wet1 + outR * wet2;
    const float wetR = outR * wet1 + outL * wet2;
    if constexpr (Mix) {
      *outputL += wetL + *inputL * dry;
      *outputR += wetR + *inputR * dry;
    } else {
      *outputL = wetL + *inputL * dry;
      *outputR = wetR + *inputR * dry;
    }
    energy += wetL * wetL + wetR * wetR;
    inputL += skip;
    inputR += skip;
    outputL += skip;
    outputR += skip;
  }
  return energy;
}

float revmodel::processreplace(const float* inputL, const float* inputR, float* outputL, float* outputR,
                               long count, int skip, float inputGain) {
  return process<false>(inputL, inputR, outputL, outputR, count, skip, inputGain);
}

float revmodel::processmix(const float* inputL, const float* inputR, float* outputL, float* outputR, long count,
                           int skip, float inputGain) {
  return process<true>(inputL, inputR, outputL, outputR, count, skip, inputGain);
}

void revmodel::update() {
  wet1 = wet * (width / 2.0f + 0.5f);
  wet2 = wet * ((1.0f - width) / 2.0f);
  if (mode >= revmodel_tuning::kFreezeMode) {
    roomsize1 = 1.0f;
    damp1 = 0.0f;
    gain = 0.0f;
  } else {
    roomsize1 = roomsize;
    damp1 = damp;
    gain = revmodel_tuning::kFixedGain;
  }
  for (int i = 0; i < freeverb_tuning::kCombs; ++i) {
    combL[i].setfeedback(roomsize1);
    combR[i].setfeedback(roomsize1);
    combL[i].setdamp(damp1);
    combR[i].setdamp(damp1);
  }
}

void revmodel::setroomsize(float value) {
  roomsize = value * revmodel_tuning::kScaleRoom + revmodel_tuning::kOffsetRoom;
  update();
}

float revmodel::getroomsize() const {
  return (roomsize - revmodel_tuning::kOffsetRoom) / revmodel_tuning::kScaleRoom;
}

void revmodel::setdamp(float value) {
  damp = value * revmodel_tuning::kScaleDamp;
  update();
}

float revmodel::getdamp() const { return damp / revmodel_tuning::kScaleDamp; }

void revmodel::setwet(float value) {
  wet = value * revmodel_tuning::kScaleWet;
  update();
}

float revmodel::getwet() const { return wet / revmodel_tuning::kScaleWet; }

void revmodel::setdry(float value) { dry = value * revmodel_tuning::kScaleDry; }

float revmodel::getdry() const { return dry / revmodel_tuning::kScaleDry; }

void revmodel::setwidth(float value) {
  width = value;
  update();
}

float revmodel::getwidth() const { return width; }

void revmodel::setmode(float value) {
  mode = value;
  update();
}

float revmodel::getmode() const { return mode >= revmodel_tuning::kFreezeMode ? 1.0f : 0.0f; }
