#pragma once
// The game's debug pad.
class dDebugPad_c {
 public:
  dDebugPad_c();

  bool mIsActive;
};

extern dDebugPad_c dDebugPad;
