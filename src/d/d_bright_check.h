#pragma once
// The television brightness check. Its layout is not part of the program yet: the check is confirmed
// after the number of game steps its script names.
#include "narwick/types.h"

class JKRArchive;

class dBrightCheck_c {
 public:
  explicit dBrightCheck_c(JKRArchive* archive) : mArchive(archive) {}
  virtual ~dBrightCheck_c() {}

  // One game step.
  void _move();
  void _draw() {}

  JKRArchive* mArchive;
  u8 mMode = 1;  // 0 wait, 1 move
  u8 mDone = 0;
  u8 mSteps = 0;

  // Game steps until the check is confirmed.
  static u8 sStepsToConfirm;
};
