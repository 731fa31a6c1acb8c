#pragma once
// Small services of the machine layer: the view-volume clipper shared by the game, the projection of world
// positions to the screen and to camera space, and the binding of texture headers to GX texture objects.
#include "J3DU/J3DUClipper.h"
#include "narwick/gx.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

struct ResTIMG;

class mDoLib_clipper {
 public:
  // Stores the four values and recomputes the frustum; `far` is also kept as the normal far distance.
  static void setup(f32 fovy, f32 aspect, f32 nearDist, f32 farDist);

  static J3DUClipper mClipper;
  static f32 mSystemFar;
  // cos / sin of the whole field of view.
  static f32 mFovyRate;
};

// Projects a world position with the current view into the game's virtual screen (0 to 608 by 0 to 448 on
// a 4:3 screen); z is the projected depth, pulled to 0 in front of the near plane. Without a view every
// position lands at the screen's origin.
void mDoLib_project(const Vec* world, Vec* screen);
// The world position in the current view's camera space; (0, 0, 0) without a view.
void mDoLib_pos2camera(const Vec* world, Vec* out);
// A projection-times-view matrix that mDoLib_project uses in place of the current view's; null goes back
// to the view's.
void mDoLib_setProjectView(const Mtx44* projView);
// Initialises texObj (and tlutObj for a palette texture, under palette name tlutName) from the texture
// header and the image and palette that follow it; returns the header's palette flag.
u32 mDoLib_setResTimgObj(const ResTIMG* header, GXTexObj* texObj, u32 tlutName, GXTlutObj* tlutObj);
