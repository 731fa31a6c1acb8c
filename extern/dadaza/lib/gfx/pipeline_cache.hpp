#pragma once
// Pipelines by configuration: a configuration and the render-target layout name a pipeline id; the pipeline
// is compiled on first use through the configuration's own `create_pipeline(config, layout)`.
#include <cstdint>
#include <functional>

#include "gfx/gfx.hpp"
#include "gfx/hash.hpp"
#include "webgpu/webgpu_cpp.h"

namespace dadaza::gfx {

// A compiled pipeline; `alpha` is an optional first pass that writes only alpha.
struct CompiledPipeline {
  wgpu::RenderPipeline main;
  wgpu::RenderPipeline alpha;
};

RenderTargetLayout get_render_target_layout();
// The layout draws recorded from now on are built for (the scene layout when none was set).
void set_render_target_layout(const RenderTargetLayout& layout);

namespace detail {
using PipelineFactory = std::function<CompiledPipeline()>;
// Remembers how to compile the pipeline of `id` unless it is known already.
void register_pipeline(uint64_t id, PipelineFactory factory);
// The id of a configuration under a layout: the layout's hash seeded with the configuration's hash.
template <typename Config>
uint64_t pipeline_id(const Config& config, const RenderTargetLayout& layout) {
  return xxh3_hash(layout.hash, xxh3_hash(config, 1));
}
size_t known_pipeline_count();
}  // namespace detail

template <typename Config>
uint64_t pipeline_ref(const Config& config) {
  RenderTargetLayout layout = get_render_target_layout();
  uint64_t id = detail::pipeline_id(config, layout);
  detail::register_pipeline(id, [config, layout]() { return create_pipeline(config, layout); });
  return id;
}

// True with new references in `out` once the pipeline is compiled; false when it failed or is unknown.
bool get_pipeline(uint64_t id, CompiledPipeline& out);
// Sets the pipeline unless it is the pass's current one.
void bind_pipeline(const wgpu::RenderPipeline& pipeline, const wgpu::RenderPassEncoder& pass);
// Forgets every pipeline (shutdown).
void clear_pipelines();

// Bind groups by content: the id is the hash of the layout and the entries; the group is made on first use.
uint64_t bind_group_ref(const wgpu::BindGroupDescriptor& descriptor);
wgpu::BindGroup find_bind_group(uint64_t id);
// Samplers by their parameters; the cache keeps its own reference.
wgpu::Sampler sampler_ref(const wgpu::SamplerDescriptor& descriptor);
void clear_bind_groups();
size_t cached_bind_group_count();

}  // namespace dadaza::gfx
