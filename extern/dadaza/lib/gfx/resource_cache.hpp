#pragma once
// Bind groups and samplers by value. Draw code describes them every time it draws; a bind group becomes a
// 64-bit key while recording and is fetched by key when the draw is encoded. Bind groups expire when unused;
// samplers live until shutdown.
#include <cstddef>
#include <cstdint>

#include "webgpu/webgpu_cpp.h"

namespace dadaza::gfx {

// The key of the descriptor's bind group (labels do not count), made if needed and marked used this frame.
uint64_t bind_group_ref(const wgpu::BindGroupDescriptor& descriptor);
// The bind group of a key handed out while the frame being encoded was recorded; null (with a log line) for a
// key that is not cached, whose draw is then skipped.
wgpu::BindGroup find_bind_group(uint64_t id);
// The cached sampler for these parameters (labels do not count).
wgpu::Sampler sampler_ref(const wgpu::SamplerDescriptor& descriptor);
// Releases every bind group and sampler.
void clear_bind_groups();
size_t cached_bind_group_count();

namespace detail {
uint64_t bind_group_key(const wgpu::BindGroupDescriptor& descriptor);
uint64_t sampler_key(const wgpu::SamplerDescriptor& descriptor);
// Every 16th frame, releases bind groups unused for more than 32 frames.
void expire_cached_bind_groups();
void clear_bind_group_cache();
void shutdown_resource_cache();
size_t cached_sampler_count();
}  // namespace detail

}  // namespace dadaza::gfx
