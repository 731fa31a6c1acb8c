#pragma once
// Small services of the machine layer: the view-volume clipper shared by the game.
#include "J3DU/J3DUClipper.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class mDoLib_clipper {
 public:
  // Stores the four values and recomputes the frustum; `far` is also kept as the normal far distance.
  static void setup(f32 fovy, f32 aspect, f32 nearDist, f32 farDist);

  static J3DUClipper mClipper;
  static f32 mSystemFar;
  // cos / sin of the whole field of view.
  static f32 mFovyRate;
};

// Projects a world position with the current view into 2D screen coordinates (0 to 608 by 0 to 448 on
// screen). Without a view every position lands at the screen's origin.
void mDoLib_project(const Vec* world, Vec* screen);
// The projection-times-view matrix that mDoLib_project uses; null forgets it.
void mDoLib_setProjectView(const Mtx44* projView);
