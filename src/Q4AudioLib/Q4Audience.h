#pragma once
// The listener of 3D sound.
#include "narwick/mtx.h"
#include "narwick/types.h"

class Q4Audience {
 public:
  // Places the listener at a camera. No sound is positioned yet: the last camera given is kept.
  static void setAudioCamera(const Mtx view, const Vec& eye, const Vec& center, f32 fovy, f32 aspect, bool flag,
                             s32 cameraId, s32 unused);

  static Vec sEye;
  static Vec sCenter;
  static s32 sCameraId;
};
