#include "webgpu/surface.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

namespace dadaza::webgpu {

WGPUSurface create_window_surface(WGPUInstance instance, SDL_Window* window, const char* label) {
  if (instance == nullptr || window == nullptr) {
    return nullptr;
  }
  WGPUSurfaceDescriptor descriptor{};
  descriptor.label = {label, label != nullptr ? std::strlen(label) : 0};

  WGPUSurfaceSourceXlibWindow xlib{};
  WGPUSurfaceSourceWaylandSurface wayland{};
  WGPUSurfaceSourceSDLWindow sdl{};
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  bool known = SDL_GetWindowWMInfo(window, &info) == SDL_TRUE;
  if (known && info.subsystem == SDL_SYSWM_X11) {
    xlib.chain.sType = WGPUSType_SurfaceSourceXlibWindow;
    xlib.display = info.info.x11.display;
    xlib.window = static_cast<uint64_t>(info.info.x11.window);
    descriptor.nextInChain = &xlib.chain;
  } else if (known && info.subsystem == SDL_SYSWM_WAYLAND) {
    wayland.chain.sType = WGPUSType_SurfaceSourceWaylandSurface;
    wayland.display = info.info.wl.display;
    wayland.surface = info.info.wl.surface;
    descriptor.nextInChain = &wayland.chain;
  } else {
    sdl.chain.sType = WGPUSType_SurfaceSourceSDLWindow;
    sdl.window = window;
    descriptor.nextInChain = &sdl.chain;
  }
  return wgpuInstanceCreateSurface(instance, &descriptor);
}

}  // namespace dadaza::webgpu
