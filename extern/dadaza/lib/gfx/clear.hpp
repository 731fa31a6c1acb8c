#pragma once
// Clearing a rectangle of the current render targets by drawing inside the open pass: the selected colour
// channels get the clear colour, depth gets the clear depth and the scene normals get zero.
#include <array>
#include <cstdint>
#include <string>

#include "gfx/gfx.hpp"
#include "webgpu/webgpu_cpp.h"

namespace dadaza::gfx::clear {

// Stored by the pipeline cache byte for byte: keep the padding zero.
struct PipelineConfig {
  uint32_t version = 5;
  bool color = false;
  bool alpha = false;
  bool depth = false;
  uint8_t padding = 0;
};
static_assert(sizeof(PipelineConfig) == 8);

struct DrawData {
  uint64_t pipeline = 0;
  std::array<double, 4> color{};
  float depth = 0;  // already reversed: near is 1
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};
static_assert(sizeof(DrawData) == 64);

std::string shader_source(const PipelineConfig& config, const RenderTargetLayout& layout);
wgpu::ColorWriteMask clear_write_mask(bool color, bool alpha);
wgpu::RenderPipeline create_pipeline(const PipelineConfig& config, const RenderTargetLayout& layout);
// Records the clear draw with the pipeline of `data.pipeline` (a key from the pipeline cache); nothing while
// that pipeline is still compiling.
void render(const DrawData& data, const wgpu::RenderPassEncoder& pass, const wgpu::Extent3D& targetSize);
// Records the clear draw with an already bound-ready pipeline; a null pipeline (still compiling) records
// nothing, so the area stays as it was this frame.
void encode(const DrawData& data, const wgpu::RenderPipeline& pipeline, const wgpu::RenderPassEncoder& pass,
            const wgpu::Extent3D& targetSize);

}  // namespace dadaza::gfx::clear
