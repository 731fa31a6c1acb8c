// GPU textures of replacements: made from decoded textures, published once per frame within an upload budget,
// cached per key with least-recently-used eviction; and dumps of textures that have no replacement.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "dadaza/config.h"
#include "gfx/dds_io.hpp"
#include "gfx/texture.hpp"
#include "gfx/texture_convert.hpp"
#include "gfx/texture_format.hpp"
#include "gfx/texture_replacement_internal.hpp"
#include "webgpu/gpu.hpp"

namespace dadaza::texture::detail {
namespace replacement_cache {

constexpr uint64_t kPublishBudgetBytes = 0xC00000;

uint32_t dump_width(const GXTexObj_& obj) {
  if (obj.width != 0) {
    return obj.width;
  }
  return obj.image0 == 0xFFFFFFFF ? 0 : (obj.image0 & 0x3FF) + 1;
}

uint32_t dump_height(const GXTexObj_& obj) {
  if (obj.height != 0) {
    return obj.height;
  }
  return obj.image0 == 0xFFFFFFFF ? 0 : ((obj.image0 >> 10) & 0x3FF) + 1;
}

uint32_t dump_format(const GXTexObj_& obj) { return obj.format != 0xFFFFFFFF ? obj.format : (obj.image0 >> 20) & 0xF; }

}  // namespace replacement_cache

void touch_cached_replacement(Registry& r, const ReplacementKey& key) {
  auto found = r.cacheByKey.find(key);
  if (found == r.cacheByKey.end() || found->second.lruPosition == r.lru.begin()) {
    return;
  }
  r.lru.splice(r.lru.begin(), r.lru, found->second.lruPosition);
  found->second.lruPosition = r.lru.begin();
}

void erase_cache_locked(Registry& r, const ReplacementKey& key) {
  auto found = r.cacheByKey.find(key);
  if (found == r.cacheByKey.end()) {
    return;
  }
  r.cacheBytes -= std::min(r.cacheBytes, found->second.bytes);
  r.lru.erase(found->second.lruPosition);
  r.cacheByKey.erase(found);
}

void evict_replacement_cache_if_needed(Registry& r) {
  while (r.cacheBytes > r.cacheLimit && !r.lru.empty()) {
    ReplacementKey key = r.lru.back();
    auto found = r.cacheByKey.find(key);
    uint64_t id = found == r.cacheByKey.end() ? 0 : found->second.entryId;
    if (found == r.cacheByKey.end()) {
      r.lru.pop_back();
      continue;
    }
    erase_cache_locked(r, key);
    if (id != 0) {
      notify_replacement_changed(id);
    }
  }
}

void cache_replacement_locked(Registry& r, const ReplacementKey& key, uint64_t id,
                              std::shared_ptr<gfx::TextureRef> texture, bool full) {
  erase_cache_locked(r, key);
  if (!texture) {
    return;
  }
  uint64_t bytes = gfx::calc_texture_size(texture->format, texture->size.width, texture->size.height,
                                          texture->mipCount);
  r.lru.push_front(key);
  r.cacheByKey[key] = SelectedCache{std::move(texture), id, bytes, r.lru.begin(), full};
  r.cacheBytes += bytes;
  evict_replacement_cache_if_needed(r);
}

std::shared_ptr<gfx::TextureRef> create_converted_texture_handle(std::string_view name, uint64_t id,
                                                                 const gfx::ConvertedTexture& converted) {
  std::string label = name.empty() ? fmt::format("TextureReplacement {}", id) : std::string(name);
  auto ref = std::make_shared<gfx::TextureRef>();
  ref->size = {converted.width, converted.height, 1};
  ref->format = converted.format;
  ref->mipCount = std::max(converted.mips, 1u);
  ref->gxFormat = 0xFFFFFFFF;
  ref->isReplacement = true;
  ref->hasArbitraryMips = converted.hasArbitraryMips;
  if (!webgpu::g_device || converted.width == 0 || converted.height == 0) {
    return ref;
  }
  wgpu::TextureDescriptor descriptor{};
  descriptor.label = label.c_str();
  descriptor.usage = wgpu::TextureUsage::TextureBinding | wgpu::TextureUsage::CopyDst;
  descriptor.dimension = wgpu::TextureDimension::e2D;
  descriptor.size = ref->size;
  descriptor.format = ref->format;
  descriptor.mipLevelCount = ref->mipCount;
  descriptor.sampleCount = 1;
  ref->texture = webgpu::g_device.CreateTexture(&descriptor);
  std::string viewLabel = fmt::format("{} view", label);
  wgpu::TextureViewDescriptor view{};
  view.label = viewLabel.c_str();
  view.format = ref->format;
  view.dimension = wgpu::TextureViewDimension::e2D;
  view.baseMipLevel = 0;
  view.mipLevelCount = ref->mipCount;
  view.baseArrayLayer = 0;
  view.arrayLayerCount = 1;
  view.aspect = wgpu::TextureAspect::All;
  ref->sampleView = ref->texture.CreateView(&view);
  // On the thread that records the frame the rows go into the frame; any other thread writes to the device
  // queue and leaves the frame alone.
  gfx::write_texture(*ref, std::span(converted.data.data(), converted.data.size()));
  return ref;
}

void dump_editable_texture_dds(const TextureSourceKey& key, const GXTexObj_& obj) {
  using namespace replacement_cache;
  if (g_config.cacheDir == nullptr || g_config.cacheDir[0] == '\0') {
    return;
  }
  uint32_t width = dump_width(obj);
  uint32_t height = dump_height(obj);
  uint32_t format = dump_format(obj);
  uint32_t baseSize = texture_base_level_size(obj);
  if (reinterpret_cast<uintptr_t>(obj.data) < 0x10000 || baseSize == 0 || width == 0 || height == 0) {
    return;
  }
  std::span<const uint8_t> image(static_cast<const uint8_t*>(obj.data), baseSize);
  gfx::ConvertedTexture converted;
  if (format >= 8 && format <= 10) {
    std::optional<GXTlutObj_> tlut = loaded_tlut(obj.tlut);
    if (!tlut || tlut->format > 3) {
      return;
    }
    std::span<const uint8_t> palette(static_cast<const uint8_t*>(tlut->data),
                                     size_t{tlut->count} * (tlut->format == 3 ? 4 : 2));
    converted = gfx::convert_texture_palette(format, width, height, 1, image, tlut->format, tlut->count, palette);
  } else {
    converted = gfx::convert_texture(format, width, height, 1, image);
  }
  if (converted.format != wgpu::TextureFormat::RGBA8Unorm ||
      converted.data.size() != uint64_t{width} * height * 4) {
    return;
  }
  std::filesystem::path folder = std::filesystem::path(g_config.cacheDir) / "texture_dumps";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  gfx::dds::write_rgba8_dds(folder / format_replacement_filename(key), width, height,
                            std::span(converted.data.data(), converted.data.size()));
}

}  // namespace dadaza::texture::detail

namespace dadaza::gfx::texture_replacement {

uint64_t converted_upload_bytes(const ConvertedTexture& texture) {
  TextureFormatInfo info = format_info(texture.format);
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  uint64_t total = 0;
  for (uint32_t level = 0; level < std::max(texture.mips, 1u); ++level) {
    uint32_t w = level >= 32 ? 1 : std::max(1u, texture.width >> level);
    uint32_t h = level >= 32 ? 1 : std::max(1u, texture.height >> level);
    uint64_t row = (uint64_t{w} + info.blockWidth - 1) / info.blockWidth * info.blockBytes;
    row = (row + 255) / 256 * 256;
    uint64_t rows = (uint64_t{h} + info.blockHeight - 1) / info.blockHeight;
    uint64_t cost = row * rows;
    if (total > kMax - cost) {
      return kMax;
    }
    total += cost;
  }
  return total;
}

bool publish_fits_budget(uint64_t publishedCount, uint64_t publishedBytes, uint64_t newBytes) {
  if (publishedCount == 0) {
    return true;
  }
  return publishedBytes <= texture::detail::replacement_cache::kPublishBudgetBytes &&
         newBytes <= texture::detail::replacement_cache::kPublishBudgetBytes - publishedBytes;
}

StreamingStats process_streaming() {
  namespace detail = texture::detail;
  detail::Registry& r = detail::registry();
  std::vector<detail::LoadCompletion> previews = detail::take_worker_completions();
  for (const detail::LoadCompletion& preview : previews) {
    if (!preview.applied) {
      continue;
    }
    bool changed = false;
    {
      std::lock_guard lock(r.mutex);
      auto found = r.entriesByKey.find(preview.snapshot.key);
      detail::Entry* selected = found == r.entriesByKey.end() ? nullptr : detail::select_entry(found->second);
      auto cached = r.cacheByKey.find(preview.snapshot.key);
      changed = selected != nullptr && selected->id == preview.snapshot.id &&
                (cached == r.cacheByKey.end() || cached->second.entryId != preview.snapshot.id);
    }
    if (changed) {
      detail::notify_replacement_changed(preview.snapshot.id);
    }
  }

  StreamingStats stats;
  std::vector<detail::LoadCompletion> kept;
  for (detail::LoadCompletion& ready : detail::take_ready_publishes()) {
    uint64_t id = ready.snapshot.id;
    {
      std::lock_guard lock(r.mutex);
      auto found = r.entriesByKey.find(ready.snapshot.key);
      detail::Entry* selected = found == r.entriesByKey.end() ? nullptr : detail::select_entry(found->second);
      if (selected == nullptr || selected->id != id) {
        ready.texture.reset();
      } else if (!ready.texture) {
        r.failedIds.insert(id);
      }
    }
    if (!ready.texture) {
      detail::finish_full_load(id);
      continue;
    }
    uint64_t bytes = converted_upload_bytes(*ready.texture);
    if (!publish_fits_budget(stats.publishedCount, stats.publishedBytes, bytes)) {
      kept.push_back(std::move(ready));
      continue;
    }
    std::shared_ptr<TextureRef> texture =
        detail::create_converted_texture_handle(ready.snapshot.name, id, *ready.texture);
    bool cached = false;
    {
      std::lock_guard lock(r.mutex);
      auto found = r.entriesByKey.find(ready.snapshot.key);
      detail::Entry* selected = found == r.entriesByKey.end() ? nullptr : detail::select_entry(found->second);
      if (selected != nullptr && selected->id == id) {
        detail::cache_replacement_locked(r, ready.snapshot.key, id, texture, true);
        r.failedIds.erase(id);
        cached = true;
      }
    }
    detail::finish_full_load(id);
    if (cached) {
      detail::notify_replacement_changed(id);
      stats.publishedCount += 1;
      stats.publishedBytes += bytes;
    }
  }
  detail::keep_ready_publishes(std::move(kept));
  stats.pendingFullLoads = detail::pending_full_load_count();
  return stats;
}

namespace testing {

void set_cache_limit(uint64_t bytes) {
  texture::detail::Registry& r = texture::detail::registry();
  std::lock_guard lock(r.mutex);
  r.cacheLimit = bytes;
  texture::detail::evict_replacement_cache_if_needed(r);
}

uint64_t cached_bytes() {
  texture::detail::Registry& r = texture::detail::registry();
  std::lock_guard lock(r.mutex);
  return r.cacheBytes;
}

bool is_cached(const dadaza::texture::ReplacementKey& key) {
  texture::detail::Registry& r = texture::detail::registry();
  std::lock_guard lock(r.mutex);
  return r.cacheByKey.contains(key);
}

}  // namespace testing

}  // namespace dadaza::gfx::texture_replacement
