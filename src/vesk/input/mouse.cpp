#include "vesk/input/mouse.hpp"

#include <cstdint>

#include "d/d_camera.h"
#include "dadaza/sdl3.hpp"
#include "vesk/input/host_input.hpp"
#include "vesk/input/menu_pointer.hpp"
#include "vesk/settings/settings.hpp"

namespace vesk::mouse {
namespace {

constexpr float kRadiansPerUnit = 0.0025f;
constexpr int64_t kCursorIdleNanoseconds = 999'999'999;

struct Deltas {
  float aimX = 0.0f;
  float aimY = 0.0f;
  float cameraX = 0.0f;
  float cameraY = 0.0f;
};

Deltas s_deltas;
bool s_motionTimeSet = false;
int64_t s_lastMotion = 0;

GameSettings& game() { return getSettings().game; }

int64_t last_motion_time() {
  if (!s_motionTimeSet) {
    s_lastMotion = input::host().now_ns();
    s_motionTimeSet = true;
  }
  return s_lastMotion;
}

void reset_deltas() { s_deltas = Deltas{}; }

bool query_mouse_aim_context() {
  if (!game().enableMouseAim.getValue()) {
    return false;
  }
  dCamera_c* camera = dCam_getBody();
  return camera != nullptr && camera->isAimActive();
}

bool want_mouse_capture() { return game().enableMouseCamera.getValue() || query_mouse_aim_context(); }

bool imgui_windows_visible() { return input::host().overlay_window_count() > 0; }

bool is_window_focused() { return input::host().window_focused(); }

bool controller_detected() { return input::host().controller_count() > 0; }

bool mouse_input_enabled() { return game().enableMouseAim.getValue() || game().enableMouseCamera.getValue(); }

bool cursor_idle() { return input::host().now_ns() - last_motion_time() > kCursorIdleNanoseconds; }

bool should_capture_mouse() {
  input::HostInput& h = input::host();
  if (!h.has_window()) {
    return false;
  }
  if (h.any_document_visible() || imgui_windows_visible() || menu_pointer::active() || !want_mouse_capture()) {
    return false;
  }
  return is_window_focused();
}

bool sync_capture_state(bool wanted) {
  input::HostInput& h = input::host();
  if (!h.has_window()) {
    reset_deltas();
    return false;
  }
  const bool before = h.relative_mouse_mode();
  if (before != wanted) {
    h.set_mouse_grab(wanted);
    h.set_relative_mouse_mode(wanted);
  }
  const bool after = h.relative_mouse_mode();
  if (!before && after) {
    // Start from the centre, and drop the jump that the warp itself reports.
    input::WindowSize size = h.window_size();
    h.warp_mouse(static_cast<float>(size.width) / 2.0f, static_cast<float>(size.height) / 2.0f);
    float dx = 0.0f;
    float dy = 0.0f;
    h.relative_mouse_state(&dx, &dy);
  }
  if (after) {
    return true;
  }
  reset_deltas();
  return false;
}

bool should_show_cursor(bool captured) {
  if (captured || controller_detected()) {
    return false;
  }
  if (input::host().any_document_visible() || imgui_windows_visible() ||
      (game().enableMenuPointer.getValue() && menu_pointer::active())) {
    return true;
  }
  if (mouse_input_enabled()) {
    return false;
  }
  return !cursor_idle();
}

void set_cursor_visible(bool visible) {
  input::HostInput& h = input::host();
  h.set_overlay_cursor_change(visible);
  if (visible) {
    if (!h.cursor_visible()) {
      h.show_cursor();
    }
  } else if (h.cursor_visible()) {
    h.hide_cursor();
  }
}

void update_cursor_visibility(bool captured) {
  if (is_window_focused()) {
    set_cursor_visible(should_show_cursor(captured));
  }
}

void accumulate_deltas(bool aim, bool camera, float dx, float dy) {
  const bool mirror = game().enableMirrorMode.getValue();
  const bool invert = game().invertMouseY.getValue();
  if (aim) {
    const float s = game().mouseAimSensitivity.getValue();
    s_deltas.aimX = -kRadiansPerUnit * dx * s;
    s_deltas.aimY = kRadiansPerUnit * dy * s;
    if (mirror) s_deltas.aimX = -s_deltas.aimX;
    if (invert) s_deltas.aimY = -s_deltas.aimY;
  } else {
    s_deltas.aimX = 0.0f;
    s_deltas.aimY = 0.0f;
  }
  if (camera) {
    const float s = game().mouseCameraSensitivity.getValue();
    s_deltas.cameraX = -kRadiansPerUnit * dx * s;
    s_deltas.cameraY = -kRadiansPerUnit * dy * s;
    if (mirror) s_deltas.cameraX = -s_deltas.cameraX;
    if (invert) s_deltas.cameraY = -s_deltas.cameraY;
  } else {
    s_deltas.cameraX = 0.0f;
    s_deltas.cameraY = 0.0f;
  }
}

}  // namespace

void read() {
  const bool captured = sync_capture_state(should_capture_mouse());
  update_cursor_visibility(captured);
  if (!captured) {
    return;
  }
  const bool aim = query_mouse_aim_context();
  const bool camera = game().enableMouseCamera.getValue();
  float dx = 0.0f;
  float dy = 0.0f;
  input::host().relative_mouse_state(&dx, &dy);
  accumulate_deltas(aim, camera, dx, dy);
}

void get_aim_deltas(float* x, float* y) {
  *x = s_deltas.aimX;
  *y = s_deltas.aimY;
}

void get_camera_deltas(float* x, float* y) {
  *x = 0.0f;
  *y = 0.0f;
  if (game().enableMouseCamera.getValue()) {
    *x = s_deltas.cameraX;
    *y = s_deltas.cameraY;
  }
}

void handle_event(const dadaza::sdl3::Event& event) {
  switch (event.type) {
    case dadaza::sdl3::EVENT_WINDOW_FOCUS_GAINED:
      on_focus_gained();
      break;
    case dadaza::sdl3::EVENT_WINDOW_FOCUS_LOST:
      on_focus_lost();
      break;
    case dadaza::sdl3::EVENT_MOUSE_MOTION:
      s_lastMotion = input::host().now_ns();
      s_motionTimeSet = true;
      break;
    default:
      break;
  }
}

void on_focus_lost() {
  if (input::host().has_window()) {
    sync_capture_state(false);
  }
  set_cursor_visible(true);
}

void on_focus_gained() {
  const bool captured = sync_capture_state(should_capture_mouse());
  update_cursor_visibility(captured);
}

namespace internal {
void reset() {
  reset_deltas();
  s_lastMotion = input::host().now_ns();
  s_motionTimeSet = true;
  touch_camera::clear();
}
}  // namespace internal

}  // namespace vesk::mouse

namespace vesk::touch_camera {
namespace {
float s_x = 0.0f;
float s_y = 0.0f;
}  // namespace

void add_delta(float dx, float dy) {
  s_x += getSettings().game.enableMirrorMode.getValue() ? -dx : dx;
  s_y += dy;
}

bool consume_delta(float* x, float* y) {
  *x = s_x;
  *y = s_y;
  s_x = 0.0f;
  s_y = 0.0f;
  return *x != 0.0f || *y != 0.0f;
}

void clear() {
  s_x = 0.0f;
  s_y = 0.0f;
}

}  // namespace vesk::touch_camera
