#include "gfx/pipeline_cache.hpp"

#include <array>
#include <bit>
#include <mutex>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "webgpu/gpu.hpp"

namespace dadaza::gfx {
namespace pipeline_cache {

struct PipelineSlot {
  detail::PipelineFactory factory;
  bool compiled = false;
  CompiledPipeline pipeline;
};

struct BindGroupSlot {
  std::string label;
  wgpu::BindGroupLayout layout;
  std::vector<wgpu::BindGroupEntry> entries;
  // The entries' objects stay referenced while the slot lives.
  std::vector<wgpu::Buffer> buffers;
  std::vector<wgpu::Sampler> samplers;
  std::vector<wgpu::TextureView> views;
  wgpu::BindGroup group;
};

struct SamplerKey {
  std::array<uint32_t, 10> words{};
  bool operator==(const SamplerKey&) const = default;
  template <typename H>
  friend H AbslHashValue(H h, const SamplerKey& key) {
    return H::combine(std::move(h), key.words);
  }
};

std::mutex g_pipelineMutex;
absl::flat_hash_map<uint64_t, PipelineSlot> g_pipelines;
std::mutex g_bindGroupMutex;
absl::flat_hash_map<uint64_t, BindGroupSlot> g_bindGroups;
absl::flat_hash_map<SamplerKey, wgpu::Sampler> g_samplers;
RenderTargetLayout g_layout;
bool g_layoutSet = false;

uint64_t mix(uint64_t seed, uint64_t value) { return xxh3_hash(value, seed); }

}  // namespace pipeline_cache

RenderTargetLayout get_render_target_layout() {
  return pipeline_cache::g_layoutSet ? pipeline_cache::g_layout : scene_render_target_layout();
}

void set_render_target_layout(const RenderTargetLayout& layout) {
  pipeline_cache::g_layout = layout;
  pipeline_cache::g_layoutSet = true;
}

namespace detail {

void register_pipeline(uint64_t id, PipelineFactory factory) {
  std::lock_guard lock(pipeline_cache::g_pipelineMutex);
  auto [it, inserted] = pipeline_cache::g_pipelines.try_emplace(id);
  if (inserted) {
    it->second.factory = std::move(factory);
  }
}

size_t known_pipeline_count() {
  std::lock_guard lock(pipeline_cache::g_pipelineMutex);
  return pipeline_cache::g_pipelines.size();
}

}  // namespace detail

bool get_pipeline(uint64_t id, CompiledPipeline& out) {
  std::lock_guard lock(pipeline_cache::g_pipelineMutex);
  auto it = pipeline_cache::g_pipelines.find(id);
  if (it == pipeline_cache::g_pipelines.end()) {
    return false;
  }
  pipeline_cache::PipelineSlot& slot = it->second;
  if (!slot.compiled) {
    slot.compiled = true;
    if (slot.factory) {
      slot.pipeline = slot.factory();
    }
    slot.factory = nullptr;
  }
  if (!slot.pipeline.main) {
    return false;
  }
  out = slot.pipeline;
  return true;
}

void bind_pipeline(const wgpu::RenderPipeline& pipeline, const wgpu::RenderPassEncoder& pass) {
  // Passes do not report their current pipeline to us; setting it again is harmless.
  pass.SetPipeline(pipeline);
}

void clear_pipelines() {
  std::lock_guard lock(pipeline_cache::g_pipelineMutex);
  pipeline_cache::g_pipelines.clear();
}

uint64_t bind_group_ref(const wgpu::BindGroupDescriptor& descriptor) {
  using pipeline_cache::mix;
  uint64_t id = mix(0, reinterpret_cast<uintptr_t>(descriptor.layout.Get()));
  for (size_t i = 0; i < descriptor.entryCount; ++i) {
    const wgpu::BindGroupEntry& entry = descriptor.entries[i];
    id = mix(id, entry.binding);
    id = mix(id, reinterpret_cast<uintptr_t>(entry.buffer.Get()));
    id = mix(id, entry.offset);
    id = mix(id, entry.size);
    id = mix(id, reinterpret_cast<uintptr_t>(entry.sampler.Get()));
    id = mix(id, reinterpret_cast<uintptr_t>(entry.textureView.Get()));
  }
  std::lock_guard lock(pipeline_cache::g_bindGroupMutex);
  auto [it, inserted] = pipeline_cache::g_bindGroups.try_emplace(id);
  if (inserted) {
    pipeline_cache::BindGroupSlot& slot = it->second;
    if (descriptor.label.data != nullptr) {
      slot.label = descriptor.label.length == WGPU_STRLEN ? std::string(descriptor.label.data)
                                                          : std::string(descriptor.label.data, descriptor.label.length);
    }
    slot.layout = descriptor.layout;
    for (size_t i = 0; i < descriptor.entryCount; ++i) {
      const wgpu::BindGroupEntry& entry = descriptor.entries[i];
      slot.entries.push_back(entry);
      slot.buffers.push_back(entry.buffer);
      slot.samplers.push_back(entry.sampler);
      slot.views.push_back(entry.textureView);
    }
  }
  return id;
}

wgpu::BindGroup find_bind_group(uint64_t id) {
  std::lock_guard lock(pipeline_cache::g_bindGroupMutex);
  auto it = pipeline_cache::g_bindGroups.find(id);
  if (it == pipeline_cache::g_bindGroups.end()) {
    return nullptr;
  }
  pipeline_cache::BindGroupSlot& slot = it->second;
  if (!slot.group && webgpu::g_device) {
    wgpu::BindGroupDescriptor descriptor{};
    descriptor.label = slot.label.c_str();
    descriptor.layout = slot.layout;
    descriptor.entryCount = slot.entries.size();
    descriptor.entries = slot.entries.data();
    slot.group = webgpu::g_device.CreateBindGroup(&descriptor);
  }
  return slot.group;
}

wgpu::Sampler sampler_ref(const wgpu::SamplerDescriptor& descriptor) {
  pipeline_cache::SamplerKey key;
  key.words = {static_cast<uint32_t>(descriptor.addressModeU), static_cast<uint32_t>(descriptor.addressModeV),
               static_cast<uint32_t>(descriptor.addressModeW), static_cast<uint32_t>(descriptor.magFilter),
               static_cast<uint32_t>(descriptor.minFilter),    static_cast<uint32_t>(descriptor.mipmapFilter),
               std::bit_cast<uint32_t>(descriptor.lodMinClamp), std::bit_cast<uint32_t>(descriptor.lodMaxClamp),
               static_cast<uint32_t>(descriptor.compare),      descriptor.maxAnisotropy};
  std::lock_guard lock(pipeline_cache::g_bindGroupMutex);
  wgpu::Sampler& sampler = pipeline_cache::g_samplers[key];
  if (!sampler && webgpu::g_device) {
    sampler = webgpu::g_device.CreateSampler(&descriptor);
  }
  return sampler;
}

void clear_bind_groups() {
  std::lock_guard lock(pipeline_cache::g_bindGroupMutex);
  pipeline_cache::g_bindGroups.clear();
  pipeline_cache::g_samplers.clear();
}

size_t cached_bind_group_count() {
  std::lock_guard lock(pipeline_cache::g_bindGroupMutex);
  return pipeline_cache::g_bindGroups.size();
}

}  // namespace dadaza::gfx
