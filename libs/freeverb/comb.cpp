#include "freeverb/comb.h"

void comb::setbuffer(float* buf, int size) {
  buffer = buf;
  bufsize = size;
}

void comb::mute() {
  for (int i = 0; i < bufsize; ++i) {
    buffer[i] = 0.0f;
  }
}

void comb::setdamp(float value) {
  damp1 = value;
  damp2 = 1.0f - value;
}
