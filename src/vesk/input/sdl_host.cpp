#include <SDL.h>

#include "dadaza/input.hpp"
#include "dadaza/sdl3.hpp"
#include "dadaza/time.hpp"
#include "dadaza/window.hpp"
#include "vesk/input/host_input.hpp"
#include "vesk/ui/document.hpp"

namespace vesk::input {
namespace {

SDL_Window* host_window() { return dadaza::window::get_sdl_window(); }

class SdlHostInput final : public HostInput {
 public:
  const uint8_t* keyboard_state(int* count) override { return SDL_GetKeyboardState(count); }

  uint32_t mouse_buttons() override { return SDL_GetMouseState(nullptr, nullptr); }

  std::optional<bool> gamepad_button(int port, int button) override {
    dadaza::input::GameController* controller = dadaza::input::get_controller_for_player(port);
    if (controller == nullptr || controller->gamepad == nullptr) {
      return std::nullopt;
    }
    const int sdl2Button = dadaza::sdl3::button_to_sdl2(button);
    if (sdl2Button < 0) {
      return false;
    }
    return SDL_GameControllerGetButton(controller->gamepad, static_cast<SDL_GameControllerButton>(sdl2Button)) != 0;
  }

  const PADKeyButtonBinding* key_bindings(uint32_t port, uint32_t* count) override {
    return PADGetKeyButtonBindings(port, count);
  }

  size_t controller_count() override { return dadaza::input::controller_count(); }

  bool any_document_visible() override { return vesk::ui::any_document_visible(); }

  // The developer overlay has no windows of its own yet.
  int overlay_window_count() override { return 0; }
  void set_overlay_cursor_change(bool) override {}

  // No frontend context exists until the document engine is up.
  std::optional<FrontendContext> frontend_context() override { return std::nullopt; }

  bool has_window() override { return host_window() != nullptr; }

  bool window_focused() override {
    SDL_Window* window = host_window();
    return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  }

  WindowSize window_size() override {
    const DadazaWindowSize size = dadaza::window::get_window_size();
    return WindowSize{size.width, size.height};
  }

  bool relative_mouse_mode() override { return SDL_GetRelativeMouseMode() == SDL_TRUE; }

  void set_mouse_grab(bool grab) override {
    if (SDL_Window* window = host_window()) {
      SDL_SetWindowMouseGrab(window, grab ? SDL_TRUE : SDL_FALSE);
    }
  }

  void set_relative_mouse_mode(bool on) override { SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE); }

  void warp_mouse(float x, float y) override {
    if (SDL_Window* window = host_window()) {
      SDL_WarpMouseInWindow(window, static_cast<int>(x), static_cast<int>(y));
    }
  }

  void relative_mouse_state(float* dx, float* dy) override {
    int x = 0;
    int y = 0;
    SDL_GetRelativeMouseState(&x, &y);
    *dx = static_cast<float>(x);
    *dy = static_cast<float>(y);
  }

  bool cursor_visible() override { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }
  void show_cursor() override { SDL_ShowCursor(SDL_ENABLE); }
  void hide_cursor() override { SDL_ShowCursor(SDL_DISABLE); }

  bool pad_has_led(int port) override { return PADHasLED(port); }
  void pad_set_color(int port, uint8_t r, uint8_t g, uint8_t b) override { PADSetColor(port, r, g, b); }
  bool pad_has_sensor(int port, int type) override { return PADHasSensor(port, type); }
  bool pad_set_sensor_enabled(int port, int type, bool enabled) override {
    return PADSetSensorEnabled(port, type, enabled);
  }
  bool pad_get_sensor_data(int port, int type, float* values, int count) override {
    return PADGetSensorData(port, type, values, count);
  }

  int64_t now_ns() override { return dadaza::time::native_clock::now(); }
};

SdlHostInput s_sdlHost;
HostInput* s_host = &s_sdlHost;

}  // namespace

HostInput& host() { return *s_host; }

void set_host(HostInput* replacement) { s_host = replacement != nullptr ? replacement : &s_sdlHost; }

}  // namespace vesk::input
