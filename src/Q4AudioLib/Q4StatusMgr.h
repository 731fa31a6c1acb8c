#pragma once
// The game status the sound reads: which story events have happened.
#include "narwick/mtx.h"
#include "narwick/types.h"

class Q4StatusMgr {
 public:
  // The save data's event bits, read by the music choice.
  static void setEventBit(const u8* eventBits) { sEventBits = eventBits; }
  static const u8* getEventBit() { return sEventBits; }
  // How deep the camera's eye is under water (0 above it).
  static void setCameraInWaterDepth(f32 depth) { sCameraInWaterDepth = depth; }
  static f32 getCameraInWaterDepth() { return sCameraInWaterDepth; }
  // The ground below the camera's eye, or none.
  static void setCameraPolygonPos(const Vec* pos) {
    sCameraPolygonSet = pos != nullptr;
    if (pos != nullptr) {
      sCameraPolygonPos = *pos;
    }
  }
  static bool getCameraPolygonPos(Vec* out) {
    if (sCameraPolygonSet) {
      *out = sCameraPolygonPos;
    }
    return sCameraPolygonSet;
  }

  // A talk began or ended (the music ducks while it lasts).
  static void talkIn() { sTalking = true; }
  static void talkOut() { sTalking = false; }
  static bool isTalking() { return sTalking; }

 private:
  static const u8* sEventBits;
  static f32 sCameraInWaterDepth;
  static bool sCameraPolygonSet;
  static Vec sCameraPolygonPos;
  static bool sTalking;
};
