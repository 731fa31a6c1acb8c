#pragma once
// What the host input features ask of the platform: keyboard, mouse and window through SDL, the pads
// through PAD, the frontend and the developer overlay. The program uses the SDL form; a test installs
// its own. Main thread only.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "narwick/pad.h"

namespace vesk::input {

struct WindowSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// The frontend context's size in pixels and its density-independent pixel ratio.
struct FrontendContext {
  float width = 0.0f;
  float height = 0.0f;
  float dpRatio = 1.0f;
};

class HostInput {
 public:
  virtual ~HostInput() = default;

  // Keyboard and mouse buttons as SDL reports them (mouse mask: bit n - 1 for button n).
  virtual const uint8_t* keyboard_state(int* count) = 0;
  virtual uint32_t mouse_buttons() = 0;
  // A gamepad button (SDL3 numbering) of the pad on a port; none when no gamepad serves the port.
  virtual std::optional<bool> gamepad_button(int port, int button) = 0;
  virtual const PADKeyButtonBinding* key_bindings(uint32_t port, uint32_t* count) = 0;
  virtual size_t controller_count() = 0;

  // Frontend and developer overlay.
  virtual bool any_document_visible() = 0;
  virtual int overlay_window_count() = 0;
  // Lets the developer overlay change the cursor, or forbids it.
  virtual void set_overlay_cursor_change(bool allowed) = 0;
  virtual std::optional<FrontendContext> frontend_context() = 0;

  // The host window and the mouse over it.
  virtual bool has_window() = 0;
  virtual bool window_focused() = 0;
  virtual WindowSize window_size() = 0;
  virtual bool relative_mouse_mode() = 0;
  virtual void set_mouse_grab(bool grab) = 0;
  virtual void set_relative_mouse_mode(bool on) = 0;
  virtual void warp_mouse(float x, float y) = 0;
  // Motion since the previous call, in window units.
  virtual void relative_mouse_state(float* dx, float* dy) = 0;
  virtual bool cursor_visible() = 0;
  virtual void show_cursor() = 0;
  virtual void hide_cursor() = 0;

  // Pad light and motion sensors (SDL sensor types: 1 accelerometer, 2 gyroscope).
  virtual bool pad_has_led(int port) = 0;
  virtual void pad_set_color(int port, uint8_t r, uint8_t g, uint8_t b) = 0;
  virtual bool pad_has_sensor(int port, int type) = 0;
  virtual bool pad_set_sensor_enabled(int port, int type, bool enabled) = 0;
  virtual bool pad_get_sensor_data(int port, int type, float* values, int count) = 0;

  // Monotonic time in nanoseconds.
  virtual int64_t now_ns() = 0;
};

HostInput& host();
// Installs another host; null goes back to the SDL one.
void set_host(HostInput* replacement);

}  // namespace vesk::input
