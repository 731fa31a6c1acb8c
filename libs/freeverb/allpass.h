#pragma once
// An all-pass filter: spreads the echoes without colouring them.
class allpass {
 public:
  void setbuffer(float* buffer, int size);
  void mute();
  void setfeedback(float value) { feedback = value; }
  float getfeedback() const { return feedback; }

  float process(float input) {
    const float buffered = buffer[bufidx];
    const float output = buffered - input;
    buffer[bufidx] = input + buffered * feedback;
    if (++bufidx >= bufsize) {
      bufidx = 0;
    }
    return output;
  }

 private:
  float feedback = 0.0f;
  float* buffer = nullptr;
  int bufsize = 0;
  int bufidx = 0;
};
