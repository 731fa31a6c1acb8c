#pragma once
// A streamed sound: its channels' parameter blocks are its children. The stream manager makes them.
#include "JAudio2/JAISound.h"

class JAIStream : public JAISound {
 public:
  JAIStream* asStream() override { return this; }

 protected:
  JAIStream() = default;
  ~JAIStream() = default;
};
