#include "Q4AudioLib/Q4Audience.h"

Vec Q4Audience::sEye = {0.0f, 0.0f, 0.0f};
Vec Q4Audience::sCenter = {0.0f, 0.0f, 0.0f};
s32 Q4Audience::sCameraId = -1;

void Q4Audience::setAudioCamera(const Mtx, const Vec& eye, const Vec& center, f32, f32, bool, s32 cameraId, s32) {
  sEye = eye;
  sCenter = center;
  sCameraId = cameraId;
}
