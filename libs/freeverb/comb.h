#pragma once
// A comb filter with a low-pass in its feedback path.
class comb {
 public:
  void setbuffer(float* buffer, int size);
  void mute();
  void setdamp(float value);
  float getdamp() const { return damp1; }
  void setfeedback(float value) { feedback = value; }
  float getfeedback() const { return feedback; }

  float process(float input) {
    const float output = buffer[bufidx];
    filterstore = output * damp2 + filterstore * damp1;
    buffer[bufidx] = input + filterstore * feedback;
    if (++bufidx >= bufsize) {
      bufidx = 0;
    }
    return output;
  }

 private:
  float feedback = 0.0f;
  float filterstore = 0.0f;
  float damp1 = 0.0f;
  float damp2 = 0.0f;
  float* buffer = nullptr;
  int bufsize = 0;
  int bufidx = 0;
};
