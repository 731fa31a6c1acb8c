#include "d/d_menu_save.h"

void dMenu_save_c::_create() { mState = 0; }

bool dMenu_save_c::_open() {
  if (mState == 0) {
    mState = 1;
  }
  return mState == 1;
}

void dMenu_save_c::_move() {
  if (mState == 1) {
    mState = kClosed;
  }
}
