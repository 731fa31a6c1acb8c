#pragma once
// The terrain collision system of the game.
#include "Morvex/SComponent/c_bg_s.h"

class dBgS : public cBgS {
 public:
  // Moves the registered backgrounds; clears their moved flags.
  void Move() {}
  void ClrMoveFlag() {}
};
