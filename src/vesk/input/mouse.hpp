#pragma once
// Mouse look for the game camera and mouse aiming, with relative-mode capture of the host window, the
// cursor's visibility, and the accumulator through which the touch controls turn the camera.
// Main thread only.
namespace dadaza::sdl3 {
union Event;
}

namespace vesk::mouse {

// Once per game step, after the pads are read.
void read();
// Radians for the current game step.
void get_aim_deltas(float* x, float* y);
void get_camera_deltas(float* x, float* y);
void handle_event(const dadaza::sdl3::Event& event);
void on_focus_lost();
void on_focus_gained();

namespace internal {
// Back to the state of a fresh process (tests); the last motion counts as now.
void reset();
}  // namespace internal

}  // namespace vesk::mouse

namespace vesk::touch_camera {

void add_delta(float dx, float dy);
// Hands out and clears the accumulated motion; true when either part was non-zero.
bool consume_delta(float* x, float* y);
void clear();

}  // namespace vesk::touch_camera
