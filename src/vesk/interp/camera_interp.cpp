// The camera's part of frame interpolation, with interpolation off: nothing is recorded or blended.
#include "vesk/interp/frame_interpolation.hpp"

namespace vesk::interp {

void record_camera(camera_process_class*, int) {}

void add_interpolation_callback(InterpolationCallback, void*) {}

void interp_view(view_class*) {}

float get_interpolation_step() { return 1.0f; }

}  // namespace vesk::interp
