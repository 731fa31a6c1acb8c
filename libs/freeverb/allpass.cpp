#include "freeverb/allpass.h"

void allpass::setbuffer(float* buf, int size) {
  buffer = buf;
  bufsize = size;
}

void allpass::mute() {
  for (int i = 0; i < bufsize; ++i) {
    buffer[i] = 0.0f;
  }
}
