#pragma once
// Viewport and scissor in two views: logical (the console's frame buffer, e.g. 640 x 480) and render-target
// pixels, mapped under the viewport policy. The setters run on the FIFO worker.
#include <cstdint>

#include "dadaza/math.hpp"
#include "gfx/recording.hpp"
#include "webgpu/gpu.hpp"

namespace dadaza::gx {

// The logical frame buffer: the render target while rendering offscreen, else the console's video mode.
Vec2<uint32_t> logical_fb_size();
webgpu::Viewport map_logical_viewport(const webgpu::Viewport& viewport);
gfx::ClipRect map_logical_scissor(const gfx::ClipRect& scissor);
void set_logical_viewport(const webgpu::Viewport& viewport);
void set_render_viewport(const webgpu::Viewport& viewport);
void set_logical_scissor(const gfx::ClipRect& scissor);
void set_render_scissor(const gfx::ClipRect& scissor);

}  // namespace dadaza::gx
