#pragma once
// The stereo reverberator: eight parallel damped combs and four series all-passes per side, fed a mono
// sum and cross-mixed into stereo. All delay lines live inside the object.
#include "freeverb/allpass.h"
#include "freeverb/comb.h"

namespace freeverb_tuning {

constexpr int kCombs = 8;
constexpr int kAllpasses = 4;
constexpr int kStereoSpread = 34;
constexpr int kCombLeft[kCombs] = {1674, 1782, 1915, 2034, 2133, 2236, 2335, 2425};
constexpr int kAllpassLeft[kAllpasses] = {834, 661, 511, 337};

constexpr int total_floats() {
  int total = 0;
  for (int size : kCombLeft) {
    total += 2 * size + kStereoSpread;
  }
  for (int size : kAllpassLeft) {
    total += 2 * size + kStereoSpread;
  }
  return total;
}

}  // namespace freeverb_tuning

class revmodel {
 public:
  revmodel();

  void mute();
  // Reads and writes every `skip`-th float; the result is the block's wet energy.
  float processreplace(const float* inputL, const float* inputR, float* outputL, float* outputR, long count,
                       int skip, float inputGain);
  float processmix(const float* inputL, const float* inputR, float* outputL, float* outputR, long count, int skip,
                   float inputGain);

  void setroomsize(float value);
  float getroomsize() const;
  void setdamp(float value);
  float getdamp() const;
  void setwet(float value);
  float getwet() const;
  void setdry(float value);
  float getdry() const;
  void setwidth(float value);
  float getwidth() const;
  void setmode(float value);
  float getmode() const;

  float getwet1() const { return wet1; }
  float getwet2() const { return wet2; }
  float getgain() const { return gain; }

 private:
  void update();
  template <bool Mix>
  float process(const float* inputL, const float* inputR, float* outputL, float* outputR, long count, int skip,
                float inputGain);

  float gain = 0.0f;
  float roomsize = 0.0f;
  float roomsize1 = 0.0f;
  float damp = 0.0f;
  float damp1 = 0.0f;
  float wet = 0.0f;
  float wet1 = 0.0f;
  float wet2 = 0.0f;
  float dry = 0.0f;
  float width = 0.0f;
  float mode = 0.0f;
  comb combL[freeverb_tuning::kCombs];
  comb combR[freeverb_tuning::kCombs];
  allpass allpassL[freeverb_tuning::kAllpasses];
  allpass allpassR[freeverb_tuning::kAllpasses];
  float buffers[freeverb_tuning::total_floats()];
};
