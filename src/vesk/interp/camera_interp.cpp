// The camera's part of frame interpolation: nothing of the camera is recorded or blended yet; the blend
// factor of the presented frame is the game clock's.
#include "vesk/interp/frame_interpolation.hpp"

#include "vesk/game_clock/game_clock.hpp"

namespace vesk::interp {

void record_camera(camera_process_class*, int) {}

void add_interpolation_callback(InterpolationCallback, void*) {}

void interp_view(view_class*) {}

float get_interpolation_step() { return is_enabled() ? game_clock::sample_interpolation_step() : 1.0f; }

}  // namespace vesk::interp
