#include "gfx/resource_cache.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <mutex>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "dadaza/logging.hpp"
#include "gfx/gfx.hpp"
#include "gfx/hash.hpp"
#include "webgpu/gpu.hpp"

namespace dadaza::gfx {
namespace resource_cache {

const Module Log("dadaza::gfx");

constexpr uint32_t kExpiryInterval = 16;
constexpr uint32_t kMaxUnusedFrames = 32;

struct CachedBindGroup {
  wgpu::BindGroup group;
  uint32_t lastUsed = 0;
};

std::mutex g_bindGroupCacheMutex;
absl::flat_hash_map<uint64_t, CachedBindGroup> g_cachedBindGroups;
std::mutex g_samplerCacheMutex;
absl::flat_hash_map<uint64_t, wgpu::Sampler> g_cachedSamplers;

template <typename T>
void put_bytes(uint8_t* out, size_t offset, T value) {
  std::memcpy(out + offset, &value, sizeof(T));
}

// One entry as the C record lays it out, padding zero: chain, binding, buffer, offset, size, sampler, view.
std::array<uint8_t, 56> entry_record(const wgpu::BindGroupEntry& entry) {
  std::array<uint8_t, 56> record{};
  put_bytes(record.data(), 0, reinterpret_cast<uintptr_t>(entry.nextInChain));
  put_bytes(record.data(), 8, entry.binding);
  put_bytes(record.data(), 16, reinterpret_cast<uintptr_t>(entry.buffer.Get()));
  put_bytes(record.data(), 24, entry.offset);
  put_bytes(record.data(), 32, entry.size);
  put_bytes(record.data(), 40, reinterpret_cast<uintptr_t>(entry.sampler.Get()));
  put_bytes(record.data(), 48, reinterpret_cast<uintptr_t>(entry.textureView.Get()));
  return record;
}

}  // namespace resource_cache

namespace detail {

uint64_t bind_group_key(const wgpu::BindGroupDescriptor& descriptor) {
  std::array<uint8_t, 16> head{};
  resource_cache::put_bytes(head.data(), 0, reinterpret_cast<uintptr_t>(descriptor.layout.Get()));
  resource_cache::put_bytes(head.data(), 8, static_cast<uint64_t>(descriptor.entryCount));
  uint64_t seed = xxh3_bytes(head.data(), head.size(), 0);
  std::vector<uint8_t> entries(descriptor.entryCount * 56);
  for (size_t i = 0; i < descriptor.entryCount; ++i) {
    std::array<uint8_t, 56> record = resource_cache::entry_record(descriptor.entries[i]);
    std::memcpy(entries.data() + i * 56, record.data(), record.size());
  }
  return xxh3_bytes(entries.data(), entries.size(), seed);
}

uint64_t sampler_key(const wgpu::SamplerDescriptor& descriptor) {
  // Address modes, filters, LOD clamps, compare function and anisotropy, as the C record lays them out.
  std::array<uint8_t, 38> bytes{};
  const uint32_t words[] = {static_cast<uint32_t>(descriptor.addressModeU),
                            static_cast<uint32_t>(descriptor.addressModeV),
                            static_cast<uint32_t>(descriptor.addressModeW),
                            static_cast<uint32_t>(descriptor.magFilter),
                            static_cast<uint32_t>(descriptor.minFilter),
                            static_cast<uint32_t>(descriptor.mipmapFilter),
                            std::bit_cast<uint32_t>(descriptor.lodMinClamp),
                            std::bit_cast<uint32_t>(descriptor.lodMaxClamp),
                            static_cast<uint32_t>(descriptor.compare)};
  std::memcpy(bytes.data(), words, sizeof(words));
  resource_cache::put_bytes(bytes.data(), 36, descriptor.maxAnisotropy);
  return xxh3_bytes(bytes.data(), bytes.size(), 0);
}

void expire_cached_bind_groups() {
  std::lock_guard lock(resource_cache::g_bindGroupCacheMutex);
  uint32_t frame = current_frame();
  if (frame % resource_cache::kExpiryInterval != 0 || resource_cache::g_cachedBindGroups.empty()) {
    return;
  }
  absl::erase_if(resource_cache::g_cachedBindGroups, [frame](const auto& entry) {
    return frame - entry.second.lastUsed > resource_cache::kMaxUnusedFrames;
  });
}

void clear_bind_group_cache() {
  std::lock_guard lock(resource_cache::g_bindGroupCacheMutex);
  resource_cache::g_cachedBindGroups.clear();
}

void shutdown_resource_cache() {
  clear_bind_group_cache();
  std::lock_guard lock(resource_cache::g_samplerCacheMutex);
  resource_cache::g_cachedSamplers.clear();
}

size_t cached_sampler_count() {
  std::lock_guard lock(resource_cache::g_samplerCacheMutex);
  return resource_cache::g_cachedSamplers.size();
}

}  // namespace detail

uint64_t bind_group_ref(const wgpu::BindGroupDescriptor& descriptor) {
  uint64_t key = detail::bind_group_key(descriptor);
  std::lock_guard lock(resource_cache::g_bindGroupCacheMutex);
  uint32_t frame = current_frame();
  auto [it, inserted] = resource_cache::g_cachedBindGroups.try_emplace(key);
  if (inserted && webgpu::g_device) {
    it->second.group = webgpu::g_device.CreateBindGroup(&descriptor);
  }
  it->second.lastUsed = frame;
  return key;
}

wgpu::BindGroup find_bind_group(uint64_t id) {
  std::lock_guard lock(resource_cache::g_bindGroupCacheMutex);
  auto it = resource_cache::g_cachedBindGroups.find(id);
  if (it == resource_cache::g_cachedBindGroups.end()) {
    resource_cache::Log.report(DADAZA_LOG_ERROR, "Bind group {:x} is not cached; its draw is skipped", id);
    return nullptr;
  }
  return it->second.group;
}

wgpu::Sampler sampler_ref(const wgpu::SamplerDescriptor& descriptor) {
  uint64_t key = detail::sampler_key(descriptor);
  std::lock_guard lock(resource_cache::g_samplerCacheMutex);
  wgpu::Sampler& sampler = resource_cache::g_cachedSamplers[key];
  if (!sampler && webgpu::g_device) {
    sampler = webgpu::g_device.CreateSampler(&descriptor);
  }
  return sampler;
}

void clear_bind_groups() { detail::shutdown_resource_cache(); }

size_t cached_bind_group_count() {
  std::lock_guard lock(resource_cache::g_bindGroupCacheMutex);
  return resource_cache::g_cachedBindGroups.size();
}

}  // namespace dadaza::gfx
