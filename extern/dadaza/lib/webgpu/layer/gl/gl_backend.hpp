#pragma once
// The OpenGL 4.5 core backend of our WebGPU layer, on EGL: headless on the surfaceless platform, or on the X11
// platform display when a window surface is wanted.
#include <cstdint>
#include <vector>

namespace dadaza::webgpu::gl {

// Adds the backend to the layer, before the null device in the automatic order. Call it before the first
// adapter request; calling it again changes nothing.
void register_backend();

namespace testing {

struct PresentedFrame {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;  // rows top first, packed
};

// While on, every present keeps an RGBA8 copy of the texture it shows, also for headless surfaces (which
// show nothing). Off again drops the copy.
void keep_presented_frames(bool enabled);
// The last copy kept; empty when none was.
PresentedFrame last_presented_frame();

}  // namespace testing

}  // namespace dadaza::webgpu::gl
