#pragma once
// The window layer: the program's one SDL window, the optional SDL 2D renderer, the event pump that turns
// SDL events into the SDK layer's event list, the pause state and the frame-buffer size. Main thread, except
// where noted.
#include <cstdint>
#include <optional>

#include "dadaza/config.h"
#include "dadaza/dadaza.h"

struct SDL_Window;
struct SDL_Renderer;

namespace dadaza::window {

enum class CustomEvent : uint32_t {
  FrameBufferResize = 0,  // resize the swapchain at the next event pump
  SurfaceRecreate = 1,    // re-create the renderer's surface
};

// Start-up and shutdown.
bool initialize();
bool initialize_event_watch();
void shutdown();
bool create_window(DadazaBackend backend);
bool create_renderer();
void destroy_window();
void show_window();

// The event list of this frame, ended by an event of type 0; valid until the next call.
const DadazaEvent* poll_events();

bool is_paused();
bool is_presentable();  // any thread
void set_surface_ready(bool ready);

DadazaWindowSize get_window_size();
SDL_Window* get_sdl_window();
SDL_Renderer* get_sdl_renderer();

bool push_custom_event(CustomEvent event);  // any thread

void set_title(const char* title);
void set_fullscreen(bool fullscreen);
bool get_fullscreen();
void set_window_size(uint32_t width, uint32_t height);
void set_window_position(int32_t x, int32_t y);
void center_window();

void request_frame_buffer_resize();
void set_frame_buffer_scale(float scale);
void set_frame_buffer_aspect_fit(bool enabled);
void set_background_input(bool enabled);

// Brackets surface creation, configuration, acquisition, presentation and release, which happen on the main
// thread and on the render worker. Recursive; never held while waiting for the render worker.
class SurfaceLock {
 public:
  SurfaceLock();
  ~SurfaceLock();
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;
};

namespace detail {

struct Size {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const Size&) const = default;
};

// The frame buffer for a reference size (the VI's) at a scale, keeping the window's aspect.
Size scaled_size(int32_t width, int32_t height, double scale, double windowAspect);
// A size cut down to an aspect ratio.
Size fitted_size(int32_t width, int32_t height, double aspect);

struct WindowParams {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t flags = 0;  // SDL window flags
};
// Where and how big the window is created for a configuration.
WindowParams window_params(const DadazaConfig& config);

// Owned by the host part of the window layer.
void set_window(SDL_Window* window);
void set_renderer(SDL_Renderer* renderer);
bool surface_ready();
float frame_buffer_scale();
bool frame_buffer_aspect_fit();

}  // namespace detail

namespace internal {
// Tests stand in for window flags that the dummy video driver never reports (focus, minimised).
void override_window_flags(std::optional<uint32_t> flags);
uint32_t window_flags();
// Back to a fresh process (tests).
void reset();
}  // namespace internal

}  // namespace dadaza::window
