#pragma once
// The OpenGL 4.5 core backend of our WebGPU layer, on EGL: headless on the surfaceless platform, or on the X11
// platform display when a window surface is wanted.

namespace dadaza::webgpu::gl {

// Adds the backend to the layer, before the null device in the automatic order. Call it before the first
// adapter request; calling it again changes nothing.
void register_backend();

}  // namespace dadaza::webgpu::gl
