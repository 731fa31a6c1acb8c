#pragma once
// The save menu as the game-over screen drives it: opened in a mode, moved each step until it closes with
// the player's answer. This program has no save menu screen: the menu opens at once and closes on its
// next move with the answer chosen for it (continue unless another was chosen).
#include "narwick/types.h"

class dMenu_save_c {
 public:
  enum { kClosed = 3 };
  enum { kQuit = 0, kContinue = 1 };

  void setUseType(u8 mode) { mMode = mode; }
  u8 getUseType() const { return mMode; }
  void _create();
  // True once the menu has opened.
  bool _open();
  void _move();
  void _draw() {}
  void _delete() {}
  u8 getState() const { return mState; }
  // The answer once closed: 1 continue, 0 quit.
  u8 getEndStatus() const { return mAnswer; }
  // The answer the menu gives when it closes.
  void selectAnswer(u8 answer) { mAnswer = answer; }

  u8 mMode = 0;
  u8 mState = 0;  // 0 made, 1 open, 3 closed
  u8 mAnswer = kContinue;
};
