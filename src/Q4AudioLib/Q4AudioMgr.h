#pragma once
// The game's sound manager.
#include "narwick/types.h"

class Q4AudioMgr {
 public:
  // The sound output mode: 0 mono, 1 stereo, 2 surround.
  static void setOutputMode(u32 mode);
  static u32 getOutputMode() { return sOutputMode; }

 private:
  static u32 sOutputMode;
};
