// Event cameras. No event camera kind runs yet: the event engine produces no view.
#include "d/d_camera.h"
#include "vesk/interp/frame_interpolation.hpp"

bool dCamera_c::eventCamera(s32) { return false; }

void dCamera_c::EventRecoverNotime() { vesk::interp::request_presentation_sync(); }

void dCamera_c::runEventRecoveryTrans() {}
