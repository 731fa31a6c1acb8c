#pragma once
// The game camera's body.
#include "Morvex/SComponent/c_xyz.h"

class dCamera_c {
 public:
  dCamera_c();

  const cXyz& Eye() const { return mEye; }
  const cXyz& Center() const { return mCenter; }
  // Places the camera at once.
  bool Reset(cXyz center, cXyz eye);
  // The player exists, is in an aiming input context and the attention status says aiming.
  bool isAimActive() const { return mAimActive; }

  cXyz mEye;
  cXyz mCenter;
  bool mAimActive;
  // Set while the debug fly camera drives the camera.
  bool mDebugFlyCamActive;
};

// The camera body of camera process 0, or null; the camera process registers its body while it exists.
dCamera_c* dCam_getBody();
void dCam_setBody(dCamera_c* body);
