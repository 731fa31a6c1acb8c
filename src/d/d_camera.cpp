#include "d/d_camera.h"

namespace {
dCamera_c* l_body = nullptr;
}  // namespace

dCamera_c::dCamera_c()
    : mEye(0.0f, 0.0f, 0.0f), mCenter(0.0f, 0.0f, 0.0f), mAimActive(false), mDebugFlyCamActive(false) {}

bool dCamera_c::Reset(cXyz center, cXyz eye) {
  mCenter = center;
  mEye = eye;
  return true;
}

dCamera_c* dCam_getBody() { return l_body; }

void dCam_setBody(dCamera_c* body) { l_body = body; }
