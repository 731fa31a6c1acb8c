// The window's state and the operations on it that the renderer, GX and the VI calls use. The event pump and
// start-up live with the rest of the window layer in the host library.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "dadaza/logging.hpp"
#include "dadaza/time.hpp"
#include "dadaza/window.hpp"
#include "narwick/vi/vi_mode.hpp"

namespace dadaza::window {
namespace {

const Module Log("dadaza::window");

SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;
float g_frameBufferScale = 0.0f;
bool g_frameBufferAspectFit = false;
std::atomic<bool> g_backgrounded{false};  // nothing sets it on the desktop
std::atomic<bool> g_surfaceReady{true};
std::optional<uint32_t> g_flagsOverride;

int32_t round_half_away(double v) { return static_cast<int32_t>(std::round(v)); }

std::recursive_mutex& surface_mutex() {
  static auto& mutex = *new std::recursive_mutex;
  return mutex;
}

}  // namespace

SurfaceLock::SurfaceLock() { surface_mutex().lock(); }
SurfaceLock::~SurfaceLock() { surface_mutex().unlock(); }

bool is_presentable() { return g_window != nullptr && !g_backgrounded.load() && g_surfaceReady.load(); }

void set_surface_ready(bool ready) {
  g_surfaceReady.store(ready);
  time::internal::set_pause_reason(time::internal::PauseReason::SurfaceNotReady, !ready);
}

SDL_Window* get_sdl_window() { return g_window; }
SDL_Renderer* get_sdl_renderer() { return g_renderer; }

DadazaWindowSize get_window_size() {
  if (g_window == nullptr) {
    Log.fatal("Failed to get window size: {}", "Invalid window");
  }
  int w = 0;
  int h = 0;
  int pw = 0;
  int ph = 0;
  SDL_GetWindowSize(g_window, &w, &h);
  SDL_GetWindowSizeInPixels(g_window, &pw, &ph);
  detail::Size fb{pw, ph};
  auto [viWidth, viHeight] = vi::configured_fb_size();
  if (g_frameBufferScale > 0.0f) {
    double aspect = ph > 0 ? static_cast<double>(pw) / static_cast<double>(ph) : 0.0;
    fb = detail::scaled_size(static_cast<int32_t>(viWidth), static_cast<int32_t>(viHeight), g_frameBufferScale,
                             aspect);
  }
  if (g_frameBufferAspectFit && viWidth != 0 && viHeight != 0) {
    fb = detail::fitted_size(fb.width, fb.height, static_cast<double>(viWidth) / static_cast<double>(viHeight));
  }
  // SDL2 gives no display scale of its own: it is the window's pixel density.
  float scale = w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
  return DadazaWindowSize{static_cast<uint32_t>(w),        static_cast<uint32_t>(h),
                          static_cast<uint32_t>(fb.width), static_cast<uint32_t>(fb.height),
                          static_cast<uint32_t>(pw),       static_cast<uint32_t>(ph),
                          scale};
}

bool push_custom_event(CustomEvent event) {
  SDL_Event e{};
  e.type = g_sdlCustomEventsStart + static_cast<uint32_t>(event);
  return SDL_PushEvent(&e) == 1;
}

void set_title(const char* title) {
  if (g_window != nullptr) {
    SDL_SetWindowTitle(g_window, title != nullptr ? title : "");
  }
}

void set_fullscreen(bool fullscreen) {
  if (g_window != nullptr && SDL_SetWindowFullscreen(g_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log.report(DADAZA_LOG_WARNING, "Failed to set window fullscreen: {}", SDL_GetError());
  }
}

bool get_fullscreen() { return g_window != nullptr && (SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN) != 0; }

void set_window_size(uint32_t width, uint32_t height) {
  if (g_window == nullptr) {
    return;
  }
  SDL_RestoreWindow(g_window);
  SDL_SetWindowSize(g_window, static_cast<int>(width), static_cast<int>(height));
}

void set_window_position(int32_t x, int32_t y) {
  if (g_window != nullptr) {
    SDL_SetWindowPosition(g_window, x, y);
  }
}

void center_window() {
  if (g_window != nullptr) {
    SDL_SetWindowPosition(g_window, static_cast<int>(SDL_WINDOWPOS_CENTERED_MASK),
                          static_cast<int>(SDL_WINDOWPOS_CENTERED_MASK));
  }
}

void request_frame_buffer_resize() {
  if (g_window == nullptr) {
    return;
  }
  if (!push_custom_event(CustomEvent::FrameBufferResize)) {
    Log.report(DADAZA_LOG_WARNING, "Failed to push SDL event for future resize: {}", SDL_GetError());
  }
}

void set_frame_buffer_scale(float scale) {
  float value = scale > 0.0f ? scale : 0.0f;
  if (value != g_frameBufferScale) {
    g_frameBufferScale = value;
    request_frame_buffer_resize();
  }
}

void set_frame_buffer_aspect_fit(bool enabled) {
  if (enabled != g_frameBufferAspectFit) {
    g_frameBufferAspectFit = enabled;
    request_frame_buffer_resize();
  }
}

void set_background_input(bool enabled) {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, enabled ? "1" : "0");
}

namespace detail {

Size scaled_size(int32_t width, int32_t height, double scale, double windowAspect) {
  if (width <= 0 || height <= 0 || scale <= 0.0 || windowAspect <= 0.0) {
    return {std::max(width, 1), std::max(height, 1)};
  }
  if (windowAspect >= static_cast<double>(width) / static_cast<double>(height)) {
    int32_t h = std::max(round_half_away(height * scale), 1);
    return {std::max(round_half_away(h * windowAspect), 1), h};
  }
  int32_t w = std::max(round_half_away(width * scale), 1);
  return {w, std::max(round_half_away(w / windowAspect), 1)};
}

Size fitted_size(int32_t width, int32_t height, double aspect) {
  if (width <= 0 || height <= 0 || aspect <= 0.0) {
    return {std::max(width, 1), std::max(height, 1)};
  }
  if (aspect < static_cast<double>(width) / static_cast<double>(height)) {
    return {std::max(round_half_away(height * aspect), 1), height};
  }
  return {width, std::max(round_half_away(width / aspect), 1)};
}

WindowParams window_params(const DadazaConfig& config) {
  WindowParams p;
  if (config.windowX < 0 || config.windowY < 0) {
    p.x = static_cast<int32_t>(SDL_WINDOWPOS_UNDEFINED_MASK);
    p.y = static_cast<int32_t>(SDL_WINDOWPOS_UNDEFINED_MASK);
  } else {
    p.x = config.windowX;
    p.y = config.windowY;
  }
  if (config.windowWidth != 0 && config.windowHeight != 0) {
    p.width = static_cast<int32_t>(std::max<uint32_t>(config.windowWidth, 640));
    p.height = static_cast<int32_t>(std::max<uint32_t>(config.windowHeight, 480));
  } else {
    p.width = 1280;
    p.height = 960;
  }
  p.flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.startFullscreen != 0) {
    p.flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  return p;
}

void set_window(SDL_Window* window) { g_window = window; }
void set_renderer(SDL_Renderer* renderer) { g_renderer = renderer; }
bool surface_ready() { return g_surfaceReady.load(); }
float frame_buffer_scale() { return g_frameBufferScale; }
bool frame_buffer_aspect_fit() { return g_frameBufferAspectFit; }

}  // namespace detail

namespace internal {

void override_window_flags(std::optional<uint32_t> flags) { g_flagsOverride = flags; }

uint32_t window_flags() {
  if (g_flagsOverride) {
    return *g_flagsOverride;
  }
  return g_window != nullptr ? SDL_GetWindowFlags(g_window) : 0;
}

void reset() {
  g_window = nullptr;
  g_renderer = nullptr;
  g_frameBufferScale = 0.0f;
  g_frameBufferAspectFit = false;
  g_backgrounded = false;
  g_surfaceReady = true;
  g_flagsOverride.reset();
}

}  // namespace internal
}  // namespace dadaza::window
