#include "gx/viewport.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "dadaza/window.hpp"
#include "gfx/depth_peek.hpp"
#include "gx/gx.hpp"
#include "narwick/vi/vi_mode.hpp"

namespace dadaza::gx {
namespace {

std::atomic<int32_t> sPendingViewportPolicy{-1};

struct Scale {
  bool identity = true;
  float sx = 1.0f;
  float sy = 1.0f;
  Vec2<uint32_t> render;
};

Scale current_scale() {
  Scale scale;
  if (g_gxState.viewportPolicy == 2) {
    return scale;
  }
  Vec2<uint32_t> logical = logical_fb_size();
  Vec2<uint32_t> render = gfx::get_render_target_size();
  if (logical.x == 0 || logical.y == 0 || render.x == 0 || render.y == 0) {
    return scale;
  }
  scale.identity = false;
  scale.sx = static_cast<float>(render.x) / static_cast<float>(logical.x);
  scale.sy = static_cast<float>(render.y) / static_cast<float>(logical.y);
  scale.render = render;
  return scale;
}

// The uniform block reads only left, width and height of a viewport.
bool uniform_fields_differ(const webgpu::Viewport& a, const webgpu::Viewport& b) {
  return a.left != b.left || a.width != b.width || a.height != b.height;
}

}  // namespace

void set_viewport_policy(uint32_t policy) { sPendingViewportPolicy.store(static_cast<int32_t>(policy)); }

uint32_t viewport_policy() { return g_gxState.viewportPolicy; }

void update() {
  int32_t pending = sPendingViewportPolicy.exchange(-1);
  if (pending == -1) {
    return;
  }
  g_gxState.viewportPolicy = static_cast<uint32_t>(pending);
  gfx::depth_peek::set_viewport_policy(g_gxState.viewportPolicy);
  window::set_frame_buffer_aspect_fit(pending == 0);
}

Vec2<uint32_t> logical_fb_size() {
  if (gfx::is_offscreen()) {
    return gfx::get_render_target_size();
  }
  auto [width, height] = vi::configured_fb_size();
  return {width, height};
}

webgpu::Viewport map_logical_viewport(const webgpu::Viewport& viewport) {
  Scale scale = current_scale();
  if (scale.identity) {
    return viewport;
  }
  return {viewport.left * scale.sx,  viewport.top * scale.sy, viewport.width * scale.sx,
          viewport.height * scale.sy, viewport.znear,          viewport.zfar};
}

gfx::ClipRect map_logical_scissor(const gfx::ClipRect& scissor) {
  Scale scale = current_scale();
  if (scale.identity) {
    return scissor;
  }
  auto rx = static_cast<int64_t>(scale.render.x);
  auto ry = static_cast<int64_t>(scale.render.y);
  // Rounding outward keeps every pixel the console scissor covers.
  int64_t x0 = std::clamp<int64_t>(static_cast<int64_t>(std::floor(static_cast<float>(scissor.x) * scale.sx)), 0, rx);
  int64_t y0 = std::clamp<int64_t>(static_cast<int64_t>(std::floor(static_cast<float>(scissor.y) * scale.sy)), 0, ry);
  auto x1 = static_cast<int64_t>(
      std::ceil(static_cast<float>(static_cast<int64_t>(scissor.x) + scissor.width) * scale.sx));
  auto y1 = static_cast<int64_t>(
      std::ceil(static_cast<float>(static_cast<int64_t>(scissor.y) + scissor.height) * scale.sy));
  x1 = x1 > rx ? rx : std::max(x1, x0);
  y1 = y1 > ry ? ry : std::max(y1, y0);
  return {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
          static_cast<int32_t>(y1 - y0)};
}

void set_logical_viewport(const webgpu::Viewport& viewport) {
  if (uniform_fields_differ(viewport, g_gxState.logicalViewport)) {
    g_gxState.dirty |= kDirtyUniform;
  }
  g_gxState.logicalViewport = viewport;
  set_render_viewport(map_logical_viewport(viewport));
}

void set_render_viewport(const webgpu::Viewport& viewport) {
  if (uniform_fields_differ(viewport, g_gxState.renderViewport)) {
    g_gxState.dirty |= kDirtyUniform;
  }
  g_gxState.renderViewport = viewport;
  gfx::set_viewport(viewport);
}

void set_logical_scissor(const gfx::ClipRect& scissor) {
  g_gxState.logicalScissor = scissor;
  set_render_scissor(map_logical_scissor(g_gxState.logicalScissor));
}

void set_render_scissor(const gfx::ClipRect& scissor) {
  g_gxState.renderScissor = scissor;
  gfx::set_scissor(scissor);
}

}  // namespace dadaza::gx
