#pragma once
// The collection menu's 3D view.
#include "narwick/types.h"

class dMenu_Collect3D_c {
 public:
  // Vertical offset of the menu's 3D view.
  static f32 mViewOffsetY;
};
