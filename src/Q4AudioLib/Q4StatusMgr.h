#pragma once
// The game status the sound reads: which story events have happened.
#include "narwick/types.h"

class Q4StatusMgr {
 public:
  // The save data's event bits, read by the music choice.
  static void setEventBit(const u8* eventBits) { sEventBits = eventBits; }
  static const u8* getEventBit() { return sEventBits; }

 private:
  static const u8* sEventBits;
};
