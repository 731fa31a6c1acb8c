#pragma once
// A WebGPU surface for an SDL window (the game's window, or extra windows that mods open).
#include "webgpu/webgpu.h"

struct SDL_Window;

namespace dadaza::webgpu {

// None with a null instance or window. The surface source is the window's X11 or Wayland window when SDL
// reports one, else the SDL window itself (headless drivers).
WGPUSurface create_window_surface(WGPUInstance instance, SDL_Window* window, const char* label);

}  // namespace dadaza::webgpu
