#pragma once
// The overlay's renderer back end on our WebGPU layer: textured, vertex-coloured triangles with scissors, one
// pipeline for the presentation target, font atlas and image textures bound by their views.
#include <cstdint>

#include "webgpu/webgpu_cpp.h"

struct ImDrawData;

namespace dadaza::imgui::wgpu_backend {

struct InitInfo {
  wgpu::Device device;
  uint32_t framesInFlight = 3;
  wgpu::TextureFormat renderTargetFormat = wgpu::TextureFormat::Undefined;
  wgpu::TextureFormat depthStencilFormat = wgpu::TextureFormat::Undefined;
  wgpu::MultisampleState multisample{};
};

bool init(const InitInfo& info);
void shutdown();
// Makes the pipeline, sampler, uniforms and the font atlas texture when they are missing.
void new_frame();
void create_device_objects();
void invalidate_device_objects();
// Any thread; the render worker draws while the main thread starts the next frame.
void render_draw_data(const ImDrawData* data, const wgpu::RenderPassEncoder& pass);

}  // namespace dadaza::imgui::wgpu_backend
