// VI calls: the render mode decides the game's frame-buffer size; the host additions drive the window.
#include <cstring>

#include "dadaza/window.hpp"
#include "narwick/vi.h"
#include "narwick/vi/vi_mode.hpp"

using dadaza::vi::configured_fb_size;
using dadaza::vi::g_renderMode;

extern "C" {

void VIInit(void) {}

void VIConfigure(const GXRenderModeObj* mode) {
  auto before = configured_fb_size();
  if (mode != nullptr) {
    GXRenderModeObj copy;
    std::memcpy(&copy, mode, sizeof(copy));
    g_renderMode = copy;
  } else {
    g_renderMode.reset();
  }
  if (configured_fb_size() != before) {
    dadaza::window::request_frame_buffer_resize();
  }
}

void VIConfigurePan(u16, u16, u16, u16) {}

void VIFlush(void) {}

u32 VIGetTvFormat(void) { return 0; }

void VISetWindowTitle(const char* title) { dadaza::window::set_title(title); }

void VISetWindowFullscreen(BOOL fullscreen) { dadaza::window::set_fullscreen(fullscreen != 0); }

BOOL VIGetWindowFullscreen(void) { return dadaza::window::get_fullscreen() ? TRUE : FALSE; }

void VISetWindowSize(u32 width, u32 height) { dadaza::window::set_window_size(width, height); }

void VISetWindowPosition(s32 x, s32 y) { dadaza::window::set_window_position(x, y); }

void VICenterWindow(void) { dadaza::window::center_window(); }

void VISetFrameBufferScale(float scale) { dadaza::window::set_frame_buffer_scale(scale); }

}  // extern "C"
