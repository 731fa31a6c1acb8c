#pragma once
// The collection menu's 3D view.
#include "narwick/mtx.h"
#include "narwick/types.h"

class dMenu_Collect3D_c {
 public:
  // Viewport and projection of the status-window models; `viewMtx` gets their view.
  static void setupItem3D(Mtx viewMtx);

  // Vertical offset of the menu's 3D view.
  static f32 mViewOffsetY;
};
