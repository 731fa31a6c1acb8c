#pragma once
// GX draws on the GPU: render pipelines from pipeline keys, the texture bind group of a draw, the fixed GPU
// objects of the GX layer, and the encoding of one recorded draw into a render pass.
#include <cstdint>
#include <span>
#include <string_view>

#include "gfx/pipeline_cache.hpp"
#include "gfx/recording.hpp"
#include "gfx/resource_cache.hpp"
#include "gx/pipeline.hpp"
#include "gx/shader.hpp"
#include "webgpu/webgpu_cpp.h"

namespace dadaza::gx {

struct ShaderInfo;

struct PipelineOptions {
  uint8_t dstAlphaMode = 0;  // DstAlphaMode
  bool colorUpdate = false;
  bool alphaUpdate = false;
  bool depthUpdate = false;
};

// The renderer's id of a draw's texture bind group; 0 = none.
struct GXBindGroups {
  uint64_t textureBindGroup = 0;
};

// One recorded GX draw, kept by the renderer and handed back to render().
struct DrawData {
  uint64_t pipeline = 0;
  uint64_t textureBindGroup = 0;
  gfx::Range vertRange;
  gfx::Range idxRange;  // size 0: not indexed
  gfx::Range uniformRange;
  // vtx_start, current_pnmtx, fog_range_base, pad, then the array starts of POS..TEX7.
  uint32_t immediate[16]{};
  uint32_t vtxCount = 0;
  uint32_t idxCount = 0;
  uint32_t instanceCount = 0;
  int32_t dstAlpha = -1;
  uint8_t stencilRef = 0;
};
static_assert(sizeof(DrawData) == 128);

// The default texture group, bound as group 2 at the start of every pass.
extern wgpu::BindGroup g_emptyTextureBindGroup;

void initialize();
// Releases the texture layout, the texture bindings and records of the GX state and the texture caches.
void shutdown();
// Releases the objects that live until exit (the empty texture, view, sampler and group, the pipeline layout).
void release_gpu_objects();

gfx::CompiledPipeline create_pipeline(const PipelineConfig& config, const gfx::RenderTargetLayout& layout);
wgpu::RenderPipeline build_pipeline(const PipelineConfig& config, const gfx::RenderTargetLayout& layout,
                                    const PipelineOptions& options,
                                    std::span<const wgpu::VertexBufferLayout> vertexBuffers,
                                    const wgpu::ShaderModule& module, std::string_view label);
GXBindGroups build_bind_groups(const ShaderInfo& info);
void render(const DrawData& data, const wgpu::RenderPassEncoder& pass);

// The GX compare function as the reversed-depth WebGPU function; the stencil operation; the blend state.
wgpu::CompareFunction to_compare_function(uint32_t func);
wgpu::StencilOperation to_stencil_op(uint32_t op);
wgpu::BlendState to_blend_state(const PipelineConfig& config, DstAlphaMode mode);

}  // namespace dadaza::gx
