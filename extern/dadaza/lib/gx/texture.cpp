#include "gx/texture.hpp"

#include <algorithm>
#include <atomic>
#include <list>
#include <span>
#include <vector>

#include <xxhash.h>

#include "dadaza/logging.hpp"
#include "gx/data_check.hpp"
#include "gx/gx.hpp"
#include "gx/shader_info.hpp"

namespace dadaza::gx {
namespace texture_caches {

const Module TextureCacheLog("dadaza::gx");

using texture::CachedTextureEntry;
using texture::DynamicPaletteKey;
using texture::TextureContentKey;
using texture::TexturePtr;
using texture::TlutObjectCache;

struct SourceKeyCacheKey {
  uint64_t dataHashLow = 0;
  uint64_t dataHashHigh = 0;
  bool operator==(const SourceKeyCacheKey&) const = default;
  template <typename H>
  friend H AbslHashValue(H h, const SourceKeyCacheKey& k) {
    return H::combine(std::move(h), k.dataHashLow, k.dataHashHigh);
  }
};

struct SourceKeyCacheEntry {
  dadaza::texture::TextureSourceKey sourceKey;
  uint32_t minIndex = 0xFFFFFFFF;
  uint32_t maxIndex = 0;
};

struct ContentCacheEntry {
  TexturePtr texture;
  uint64_t byteSize = 0;
  std::list<TextureContentKey>::iterator lruPosition;
};

absl::flat_hash_map<uint32_t, CachedTextureEntry> s_textureObjectCaches;
absl::flat_hash_map<uint32_t, TlutObjectCache> s_tlutObjectCaches;
absl::flat_hash_map<uint64_t, absl::flat_hash_set<uint32_t>> s_replacementUsers;
absl::flat_hash_map<TextureContentKey, ContentCacheEntry> s_contentCache;
std::list<TextureContentKey> s_contentLru;
absl::flat_hash_map<SourceKeyCacheKey, SourceKeyCacheEntry> s_sourceKeyCache;
uint64_t s_contentCacheBytes = 0;
uint64_t s_contentCacheBudgetBytes = texture::kDefaultContentBudget;
uint64_t s_frameCount = 0;
uint64_t s_bindGeneration = 1;
std::atomic<uint64_t> s_pendingInvalidations{0};
std::atomic<uint64_t> s_pendingCacheClears{0};
TextureStats s_stats;

constexpr uint8_t kEvicted = 0x80;

bool is_colour_indexed(uint32_t format) { return format >= 8 && format <= 10; }

std::span<const uint8_t> bytes_at(const void* data, uint64_t size) {
  if (data == nullptr) {
    return {};
  }
  return {static_cast<const uint8_t*>(data), static_cast<size_t>(size)};
}

bool is_stale(uint64_t lastUsed) { return s_frameCount > lastUsed && s_frameCount - lastUsed >= texture::kStaleFrames; }

void update_content_stats() {
  s_stats.contentCacheBytes = s_contentCacheBytes;
  s_stats.contentCacheEntries = s_contentCache.size();
}

// Evicts from the least recently used end until the cache fits its budget.
void evict_content_to_budget(bool count) {
  while (s_contentCacheBytes > s_contentCacheBudgetBytes && !s_contentLru.empty()) {
    auto it = s_contentCache.find(s_contentLru.back());
    if (it != s_contentCache.end()) {
      s_contentCacheBytes -= it->second.byteSize;
      s_contentCache.erase(it);
      if (count) {
        s_stats.contentCacheEvictions += 1;
      }
    }
    s_contentLru.pop_back();
  }
  update_content_stats();
}

void apply_pending_invalidations();

void do_clear_static_texture_cache() {
  s_textureObjectCaches.clear();
  s_replacementUsers.clear();
  for (auto& [id, cache] : s_tlutObjectCaches) {
    cache.dependents.clear();
  }
}

void apply_pending_invalidations() {
  uint64_t clears = s_pendingCacheClears.exchange(0);
  uint64_t invalidations = s_pendingInvalidations.exchange(0);
  if (clears > 0) {
    do_clear_static_texture_cache();
  }
  s_bindGeneration += clears + invalidations;
  if (s_bindGeneration == 0) {
    s_bindGeneration = 1;
  }
}

// Removes an object-cache entry and its links.
void drop_cached_texture(uint32_t id, bool keepTlutLink) {
  auto it = s_textureObjectCaches.find(id);
  if (it == s_textureObjectCaches.end()) {
    return;
  }
  TexturePtr held = std::move(it->second.texture);
  uint32_t tlutId = keepTlutLink ? 0 : it->second.tlutId;
  uint64_t replacementKey = it->second.replacementKey;
  s_textureObjectCaches.erase(it);
  texture::clear_texture_dependency(id, tlutId, replacementKey);
}

uint32_t resolved_format_for_handle(const gfx::TextureRef* texture) {
  if (texture == nullptr) {
    return 6;
  }
  return texture->gxFormat == 0xFFFFFFFF ? 0x46 : texture->gxFormat;
}

void touch_bound_texture(const GXTexObj_& obj) {
  auto it = s_textureObjectCaches.find(obj.objId);
  if (it != s_textureObjectCaches.end()) {
    it->second.lastUsedFrame = s_frameCount;
    if (it->second.tlutId != 0) {
      auto tlut = s_tlutObjectCaches.find(it->second.tlutId);
      if (tlut != s_tlutObjectCaches.end()) {
        tlut->second.lastUsedFrame = s_frameCount;
      }
    }
  }
  if (!is_colour_indexed(effective_format(obj)) || obj.tlut > 19) {
    return;
  }
  auto copy = g_gxState.copyTextureRefs.find(obj.data);
  if (copy == g_gxState.copyTextureRefs.end()) {
    return;
  }
  auto tlut = s_tlutObjectCaches.find(g_gxState.tluts[obj.tlut].objId);
  if (tlut == s_tlutObjectCaches.end()) {
    return;
  }
  tlut->second.lastUsedFrame = s_frameCount;
  auto palette = tlut->second.dynamicPalettes.find(texture::make_dynamic_palette_key(obj, copy->second.texture.get()));
  if (palette != tlut->second.dynamicPalettes.end()) {
    palette->second.lastUsedFrame = s_frameCount;
  }
}

// Scans the base level for the smallest and largest palette index.
void scan_indices(uint32_t format, std::span<const uint8_t> base, uint32_t& minIndex, uint32_t& maxIndex) {
  minIndex = 0xFFFFFFFF;
  maxIndex = 0;
  auto note = [&](uint32_t index) {
    minIndex = std::min(minIndex, index);
    maxIndex = std::max(maxIndex, index);
  };
  switch (format) {
    case 8:
      for (uint8_t byte : base) {
        note(byte & 0xF);
        note(byte >> 4);
      }
      break;
    case 9:
      for (uint8_t byte : base) {
        note(byte);
      }
      break;
    case 10:
      for (size_t i = 0; i + 1 < base.size(); i += 2) {
        note(((base[i] << 8) | base[i + 1]) & 0x3FFF);
      }
      break;
    default: break;
  }
}

}  // namespace texture_caches

uint32_t effective_width(const GXTexObj_& obj) {
  if (obj.width != 0) {
    return obj.width;
  }
  return obj.image0 == 0xFFFFFFFF ? 0 : (obj.image0 & 0x3FF) + 1;
}

uint32_t effective_height(const GXTexObj_& obj) {
  if (obj.height != 0) {
    return obj.height;
  }
  return obj.image0 == 0xFFFFFFFF ? 0 : ((obj.image0 >> 10) & 0x3FF) + 1;
}

uint32_t effective_format(const GXTexObj_& obj) {
  return obj.format != 0xFFFFFFFF ? obj.format : (obj.image0 >> 20) & 0xF;
}

uint32_t effective_mip_count(const GXTexObj_& obj) {
  return (obj.flags & 1) != 0 ? ((obj.mode1 >> 8) & 0xFF) / 16 + 1 : 1;
}

void evict_texture_object(uint32_t id) {
  texture_caches::drop_cached_texture(id, false);
  for (TexMapState& map : g_gxState.textures) {
    if (map.objId == id) {
      map.flags |= kObjEvicted;
    }
  }
}

void evict_tlut_object(uint32_t id) {
  using namespace texture_caches;
  auto it = s_tlutObjectCaches.find(id);
  if (it != s_tlutObjectCaches.end()) {
    std::vector<uint32_t> dependents(it->second.dependents.begin(), it->second.dependents.end());
    for (uint32_t dependent : dependents) {
      drop_cached_texture(dependent, true);
    }
    s_tlutObjectCaches.erase(id);
  }
  for (TlutState& tlut : g_gxState.tluts) {
    if (tlut.objId == id) {
      tlut.flags |= kObjEvicted;
    }
  }
  texture::invalidate_bindings();
}

void evict_copy_texture(const void* destination) {
  absl::flat_hash_set<const gfx::TextureRef*> removed;
  auto ref = g_gxState.copyTextureRefs.find(destination);
  if (ref != g_gxState.copyTextureRefs.end()) {
    if (ref->second.texture) {
      removed.insert(ref->second.texture.get());
    }
    g_gxState.copyTextureRefs.erase(ref);
  }
  // Textures stay alive until the palettes made from them are gone, so their addresses stay unique here.
  std::vector<texture::TexturePtr> held;
  std::vector<GXState::CopyTextureKey> keys;
  for (const auto& [key, entry] : g_gxState.copyTextures) {
    if (key.dest == destination) {
      keys.push_back(key);
      if (entry.texture) {
        removed.insert(entry.texture.get());
        held.push_back(entry.texture);
      }
    }
  }
  for (const GXState::CopyTextureKey& key : keys) {
    g_gxState.copyTextures.erase(key);
  }
  if (!removed.empty()) {
    for (auto& [id, cache] : texture_caches::s_tlutObjectCaches) {
      absl::erase_if(cache.dynamicPalettes, [&](const auto& item) { return removed.contains(item.first.source); });
    }
  }
  texture::invalidate_bindings();
}

void clear_static_texture_cache() { texture_caches::s_pendingCacheClears.fetch_add(1); }

void clear_copy_texture_cache() {
  g_gxState.copyTextureRefs.clear();
  g_gxState.copyTextures.clear();
  for (auto& [id, cache] : texture_caches::s_tlutObjectCaches) {
    cache.dynamicPalettes.clear();
  }
  texture::invalidate_bindings();
}

void resolve_sampled_textures(const ShaderInfo& info) {
  using namespace texture_caches;
  apply_pending_invalidations();
  for (uint32_t i = 0; i < 8; ++i) {
    if ((info.usedTextures >> i & 1) == 0) {
      continue;
    }
    GXTexObj_ obj = g_gxState.textures[i];
    gfx::TextureBind& bind = g_gxState.textureBinds[i];
    if (bind.generation == s_bindGeneration && obj.objId != 0 && obj.objId == bind.texObj.objId &&
        obj.objGen == bind.texObj.objGen) {
      touch_bound_texture(obj);
      continue;
    }
    auto copy = g_gxState.copyTextureRefs.find(obj.data);
    bool hasCopy = copy != g_gxState.copyTextureRefs.end();
    uint32_t format = effective_format(obj);
    TexturePtr texture;
    bool gameMemory = reinterpret_cast<uintptr_t>(obj.data) >= 0x10000;
    if (!is_colour_indexed(format)) {
      if (hasCopy) {
        texture = copy->second.texture;
      } else if (gameMemory) {
        texture = texture::resolve_static_texture(obj);
      }
    } else if (obj.tlut <= 19 && g_gxState.tluts[obj.tlut].data != nullptr) {
      const GXTlutObj_& tlut = g_gxState.tluts[obj.tlut];
      if (tlut.format > 3) {
        // Palette formats come from file data: an unknown one binds no texture.
        texture_caches::TextureCacheLog.report(DADAZA_LOG_ERROR, "palette object {} has unknown format {}",
                                               tlut.objId, static_cast<uint32_t>(tlut.format));
      } else if (hasCopy) {
        texture = texture::resolve_dynamic_palette_texture(obj, copy->second, tlut);
      } else if (gameMemory) {
        texture = texture::resolve_static_palette_texture(obj, tlut);
      }
    }
    obj.format = resolved_format_for_handle(texture.get());
    bind.texture = std::move(texture);
    bind.texObj = obj;
    bind.generation = s_bindGeneration;
  }
}

const TextureStats& texture_stats() { return texture_caches::s_stats; }

namespace texture {

uint64_t texture_source_size(uint32_t format, uint32_t width, uint32_t height, uint32_t mipCount) {
  if (width == 0 || height == 0 || mipCount == 0) {
    return 0;
  }
  auto tiles = [](uint32_t w, uint32_t h, uint32_t tw, uint32_t th, uint64_t bytes) {
    return uint64_t{(w + tw - 1) / tw} * ((h + th - 1) / th) * bytes;
  };
  uint64_t total = 0;
  for (uint32_t i = 0; i < mipCount; ++i) {
    uint32_t w = std::max(width >> std::min(i, 31u), 1u);
    uint32_t h = std::max(height >> std::min(i, 31u), 1u);
    switch (format) {
      case 0:
      case 8:
      case 14: total += tiles(w, h, 8, 8, 32); break;
      case 1:
      case 2:
      case 9: total += tiles(w, h, 8, 4, 32); break;
      case 3:
      case 4:
      case 5:
      case 10: total += tiles(w, h, 4, 4, 32); break;
      case 6: total += tiles(w, h, 4, 4, 64); break;
      case 0x41: total += uint64_t{w} * h; break;
      case 0x43: total += 2 * uint64_t{w} * h; break;
      case 0x46: total += 4 * uint64_t{w} * h; break;
      case 0x4E: total += tiles(w, h, 4, 4, 8); break;
      default: return 0;
    }
  }
  return total;
}

uint64_t tlut_source_size(uint16_t entries, uint32_t format) {
  return uint64_t{entries} * (format == 3 ? 4 : 2);
}

TextureHashes hash_texture_source(const GXTexObj_& obj, const GXTlutObj_* tlut, bool buildSourceKey) {
  using namespace texture_caches;
  uint32_t width = effective_width(obj);
  uint32_t height = effective_height(obj);
  uint32_t format = effective_format(obj);
  uint32_t mips = effective_mip_count(obj);
  uint64_t imageBytes = texture_source_size(format, width, height, mips);
  std::span<const uint8_t> image = bytes_at(obj.data, imageBytes);
  if constexpr (data_check::kEnabled) {
    data_check::verify(data_check::Kind::Texture, obj.data, imageBytes);
  }

  TextureHashes out;
  XXH128_hash_t imageHash = XXH3_128bits(image.data(), image.size());
  out.contentKey = {imageHash.low64, imageHash.high64, width, height, format, mips, 0, 0, 0, 0};
  s_stats.hashedBytes += image.size();

  uint32_t minIndex = 0xFFFFFFFF;
  uint32_t maxIndex = 0;
  if (buildSourceKey) {
    SourceKeyCacheKey cacheKey{imageHash.low64, imageHash.high64};
    auto hit = s_sourceKeyCache.find(cacheKey);
    if (hit != s_sourceKeyCache.end()) {
      out.sourceKey = hit->second.sourceKey;
      minIndex = hit->second.minIndex;
      maxIndex = hit->second.maxIndex;
    } else {
      uint64_t baseBytes = std::min<uint64_t>(texture_source_size(format, width, height, 1), image.size());
      std::span<const uint8_t> base = image.first(static_cast<size_t>(baseBytes));
      out.sourceKey.textureHash = XXH64(base.data(), base.size(), 0);
      out.sourceKey.tlutHash = 0;
      out.sourceKey.width = width;
      out.sourceKey.height = height;
      out.sourceKey.format = format;
      out.sourceKey.hasTlut = is_colour_indexed(format);
      scan_indices(format, base, minIndex, maxIndex);
      if (s_sourceKeyCache.size() >= kSourceKeyCacheLimit) {
        s_sourceKeyCache.clear();
      }
      s_sourceKeyCache.emplace(cacheKey, SourceKeyCacheEntry{out.sourceKey, minIndex, maxIndex});
    }
    out.hasSourceKey = true;
  }

  if (tlut != nullptr) {
    uint64_t tlutBytes = tlut_source_size(tlut->count, tlut->format);
    std::span<const uint8_t> entries = bytes_at(tlut->data, tlutBytes);
    if constexpr (data_check::kEnabled) {
      data_check::verify(data_check::Kind::Tlut, tlut->data, tlutBytes);
    }
    XXH128_hash_t tlutHash = XXH3_128bits(entries.data(), entries.size());
    out.contentKey.tlutHashLow = tlutHash.low64;
    out.contentKey.tlutHashHigh = tlutHash.high64;
    out.contentKey.tlutFormat = tlut->format;
    out.contentKey.tlutEntries = tlut->count;
    s_stats.hashedBytes += entries.size();
    if (buildSourceKey && minIndex != 0xFFFFFFFF) {
      uint32_t shift = tlut->format == 3 ? 2 : 1;
      uint64_t start = uint64_t{minIndex} << shift;
      uint64_t length = uint64_t{maxIndex - minIndex + 1} << shift;
      if (start + length <= entries.size()) {
        out.sourceKey.tlutHash = XXH64(entries.data() + start, length, 0);
      }
    }
  }
  return out;
}

bool use_replacement(std::optional<gfx::texture_replacement::ReplacementResult>& found, TexturePtr& out,
                     uint64_t& replacementKey) {
  if (!found.has_value()) {
    return false;
  }
  out = std::move(found->texture);
  replacementKey = found->replacementId;
  if (out) {
    texture_caches::s_stats.replacementHits += 1;
  }
  return true;
}

uint64_t texture_handle_size(const gfx::TextureRef* texture) {
  if (texture == nullptr) {
    return 0;
  }
  return gfx::calc_texture_size(texture->format, texture->size.width, texture->size.height, texture->mipCount);
}

TexturePtr find_content_texture(const TextureContentKey& key) {
  using namespace texture_caches;
  auto it = s_contentCache.find(key);
  if (it == s_contentCache.end()) {
    return nullptr;
  }
  if (it->second.lruPosition != s_contentLru.begin()) {
    s_contentLru.splice(s_contentLru.begin(), s_contentLru, it->second.lruPosition);
    it->second.lruPosition = s_contentLru.begin();
  }
  s_stats.contentCacheHits += 1;
  return it->second.texture;
}

void cache_content_texture(const TextureContentKey& key, const TexturePtr& texture) {
  using namespace texture_caches;
  uint64_t size = texture_handle_size(texture.get());
  if (size == 0 || !texture || size > s_contentCacheBudgetBytes) {
    return;
  }
  s_contentLru.push_front(key);
  auto [it, inserted] = s_contentCache.try_emplace(key, ContentCacheEntry{texture, size, s_contentLru.begin()});
  if (!inserted) {
    s_contentLru.pop_front();
    if (it->second.lruPosition != s_contentLru.begin()) {
      s_contentLru.splice(s_contentLru.begin(), s_contentLru, it->second.lruPosition);
      it->second.lruPosition = s_contentLru.begin();
    }
    return;
  }
  s_contentCacheBytes += size;
  evict_content_to_budget(true);
}

void set_content_cache_budget_for_testing(uint64_t bytes) {
  texture_caches::s_contentCacheBudgetBytes = bytes;
  texture_caches::evict_content_to_budget(false);
}

void store_cached_texture(const GXTexObj_& obj, TexturePtr texture, uint32_t tlutId, uint32_t tlutRevision,
                          uint64_t replacementKey) {
  using namespace texture_caches;
  if (obj.objId == 0) {
    return;
  }
  CachedTextureEntry& entry = s_textureObjectCaches[obj.objId];
  if (entry.tlutId != tlutId || entry.replacementKey != replacementKey) {
    uint32_t oldTlut = entry.tlutId;
    uint64_t oldKey = entry.replacementKey;
    entry.tlutId = 0;
    entry.replacementKey = 0;
    clear_texture_dependency(obj.objId, oldTlut, oldKey);
  }
  CachedTextureEntry& stored = s_textureObjectCaches[obj.objId];
  stored.texture = std::move(texture);
  stored.revision = obj.objGen;
  stored.tlutId = tlutId;
  stored.tlutRevision = tlutRevision;
  stored.replacementKey = replacementKey;
  stored.lastUsedFrame = s_frameCount;
  if (tlutId != 0) {
    TlutObjectCache& cache = s_tlutObjectCaches[tlutId];
    cache.dependents.insert(obj.objId);
    cache.lastUsedFrame = s_frameCount;
  }
  if (replacementKey != 0) {
    s_replacementUsers[replacementKey].insert(obj.objId);
  }
}

void clear_texture_dependency(uint32_t id, uint32_t tlutId, uint64_t replacementKey) {
  using namespace texture_caches;
  if (id == 0) {
    return;
  }
  if (tlutId != 0) {
    auto it = s_tlutObjectCaches.find(tlutId);
    if (it != s_tlutObjectCaches.end()) {
      it->second.dependents.erase(id);
      if (!it->second.texture && it->second.dynamicPalettes.empty() && it->second.dependents.empty()) {
        s_tlutObjectCaches.erase(it);
      }
    }
  }
  if (replacementKey != 0) {
    auto it = s_replacementUsers.find(replacementKey);
    if (it != s_replacementUsers.end()) {
      it->second.erase(id);
      if (it->second.empty()) {
        s_replacementUsers.erase(it);
      }
    }
  }
}

TexturePtr resolve_static_texture(const GXTexObj_& obj) {
  using namespace texture_caches;
  if (obj.objId != 0) {
    auto it = s_textureObjectCaches.find(obj.objId);
    if (it != s_textureObjectCaches.end() && it->second.texture && it->second.revision == obj.objGen &&
        it->second.tlutId == 0) {
      it->second.lastUsedFrame = s_frameCount;
      s_stats.objectCacheHits += 1;
      return it->second.texture;
    }
  }
  TexturePtr texture;
  uint64_t replacementKey = 0;
  std::optional<TextureHashes> hashes;
  auto pointer = gfx::texture_replacement::find_pointer_replacement(obj);
  if (!use_replacement(pointer, texture, replacementKey)) {
    bool build = gfx::texture_replacement::should_build_source_key();
    hashes = hash_texture_source(obj, nullptr, build);
    if (hashes->hasSourceKey) {
      auto source = gfx::texture_replacement::find_source_replacement(obj, hashes->sourceKey);
      use_replacement(source, texture, replacementKey);
    }
  }
  if (!texture) {
    if (!hashes) {
      hashes = hash_texture_source(obj, nullptr, false);
    }
    texture = find_content_texture(hashes->contentKey);
  }
  if (!texture) {
    uint32_t width = effective_width(obj);
    uint32_t height = effective_height(obj);
    uint32_t format = effective_format(obj);
    uint32_t mips = effective_mip_count(obj);
    std::span<const uint8_t> image = bytes_at(obj.data, texture_source_size(format, width, height, mips));
    texture = gfx::new_static_texture_2d(width, height, mips, format, image, false, "GX Static Texture");
    s_stats.texturesCreated += 1;
    s_stats.createdBytes += texture_handle_size(texture.get());
    cache_content_texture(hashes->contentKey, texture);
  }
  if ((obj.flags & kEvicted) == 0) {
    store_cached_texture(obj, texture, 0, 0, replacementKey);
  }
  return texture;
}

TexturePtr resolve_static_palette_texture(const GXTexObj_& obj, const GXTlutObj_& tlut) {
  using namespace texture_caches;
  if (obj.objId != 0) {
    auto it = s_textureObjectCaches.find(obj.objId);
    if (it != s_textureObjectCaches.end() && it->second.texture && it->second.revision == obj.objGen &&
        it->second.tlutId == tlut.objId && it->second.tlutRevision == tlut.objGen) {
      it->second.lastUsedFrame = s_frameCount;
      auto cache = s_tlutObjectCaches.find(tlut.objId);
      if (cache != s_tlutObjectCaches.end()) {
        cache->second.lastUsedFrame = s_frameCount;
      }
      s_stats.objectCacheHits += 1;
      return it->second.texture;
    }
  }
  TexturePtr texture;
  uint64_t replacementKey = 0;
  std::optional<TextureHashes> hashes;
  auto pointer = gfx::texture_replacement::find_pointer_replacement(obj);
  if (!use_replacement(pointer, texture, replacementKey)) {
    bool build = gfx::texture_replacement::should_build_source_key();
    hashes = hash_texture_source(obj, &tlut, build);
    if (hashes->hasSourceKey) {
      auto source = gfx::texture_replacement::find_source_replacement(obj, hashes->sourceKey);
      use_replacement(source, texture, replacementKey);
    }
  }
  if (!texture) {
    if (!hashes) {
      hashes = hash_texture_source(obj, &tlut, false);
    }
    texture = find_content_texture(hashes->contentKey);
  }
  if (!texture) {
    uint32_t width = effective_width(obj);
    uint32_t height = effective_height(obj);
    uint32_t format = effective_format(obj);
    uint32_t mips = effective_mip_count(obj);
    gfx::ConvertedTexture converted = gfx::convert_texture_palette(
        format, width, height, mips, bytes_at(obj.data, texture_source_size(format, width, height, mips)),
        tlut.format, tlut.count, bytes_at(tlut.data, tlut_source_size(tlut.count, tlut.format)));
    if (converted.data.size() == 0) {
      return nullptr;
    }
    texture = gfx::new_static_texture_2d(width, height, mips, 0xFFFFFFFF,
                                          std::span<const uint8_t>(converted.data.data(), converted.data.size()),
                                          false, "GX Static Palette Texture");
    texture->hasArbitraryMips = converted.hasArbitraryMips;
    s_stats.texturesCreated += 1;
    s_stats.createdBytes += texture_handle_size(texture.get());
    cache_content_texture(hashes->contentKey, texture);
  }
  if ((obj.flags & kEvicted) == 0 && (tlut.flags & kEvicted) == 0) {
    store_cached_texture(obj, texture, tlut.objId, tlut.objGen, replacementKey);
  }
  return texture;
}

TexturePtr get_tlut_texture(const GXTlutObj_& tlut) {
  using namespace texture_caches;
  if (tlut.objId != 0) {
    TlutObjectCache& cache = s_tlutObjectCaches[tlut.objId];
    cache.lastUsedFrame = s_frameCount;
    if (cache.texture && cache.revision == tlut.objGen) {
      return cache.texture;
    }
    cache.dynamicPalettes.clear();
    std::vector<uint32_t> dependents(cache.dependents.begin(), cache.dependents.end());
    cache.dependents.clear();
    for (uint32_t id : dependents) {
      drop_cached_texture(id, true);
    }
  }
  if constexpr (data_check::kEnabled) {
    data_check::verify(data_check::Kind::Tlut, tlut.data, tlut_source_size(tlut.count, tlut.format));
  }
  TexturePtr texture = gfx::new_static_texture_2d(tlut.count, 1, 1, gfx::tlut_texture_format(tlut.format),
                                                  bytes_at(tlut.data, tlut_source_size(tlut.count, tlut.format)),
                                                  true, "Loaded TLUT");
  if (tlut.objId != 0) {
    TlutObjectCache& cache = s_tlutObjectCaches[tlut.objId];
    cache.texture = texture;
    cache.revision = tlut.objGen;
    cache.lastUsedFrame = s_frameCount;
  }
  return texture;
}

DynamicPaletteKey make_dynamic_palette_key(const GXTexObj_& obj, const gfx::TextureRef* source) {
  return {source, effective_width(obj), effective_height(obj), effective_format(obj)};
}

TexturePtr resolve_dynamic_palette_texture(const GXTexObj_& obj, const GXState::CopyTextureRef& copy,
                                           const GXTlutObj_& tlut) {
  using namespace texture_caches;
  TexturePtr tlutTexture = get_tlut_texture(tlut);
  TlutObjectCache& cache = s_tlutObjectCaches[tlut.objId];
  cache.lastUsedFrame = s_frameCount;
  texture::DynamicPaletteEntry& entry = cache.dynamicPalettes[make_dynamic_palette_key(obj, copy.texture.get())];
  entry.lastUsedFrame = s_frameCount;
  if (!entry.texture) {
    uint32_t width = copy.texture ? copy.texture->size.width : effective_width(obj);
    uint32_t height = copy.texture ? copy.texture->size.height : effective_height(obj);
    entry.texture = gfx::new_conv_texture(width, height, 6, "GX Dynamic Palette Texture");
  }
  if (entry.copyGeneration != copy.copyCount || entry.tlutRevision != tlut.objGen) {
    gfx::tex_palette_conv::ConvRequest request;
    request.variant = effective_format(obj) == 8 ? 2 : 1;
    request.src = copy.texture;
    request.dst = entry.texture;
    request.tlut = tlutTexture;
    gfx::queue_palette_conv(request);
    entry.copyGeneration = copy.copyCount;
    entry.tlutRevision = tlut.objGen;
  }
  return entry.texture;
}

const CachedTextureEntry* find_cached_texture(uint32_t id) {
  auto it = texture_caches::s_textureObjectCaches.find(id);
  return it == texture_caches::s_textureObjectCaches.end() ? nullptr : &it->second;
}

const TlutObjectCache* find_tlut_cache(uint32_t id) {
  auto it = texture_caches::s_tlutObjectCaches.find(id);
  return it == texture_caches::s_tlutObjectCaches.end() ? nullptr : &it->second;
}

size_t content_cache_size() { return texture_caches::s_contentCache.size(); }
uint64_t content_cache_bytes() { return texture_caches::s_contentCacheBytes; }
uint64_t content_cache_budget() { return texture_caches::s_contentCacheBudgetBytes; }
size_t source_key_cache_size() { return texture_caches::s_sourceKeyCache.size(); }

size_t replacement_user_count(uint64_t replacementKey) {
  auto it = texture_caches::s_replacementUsers.find(replacementKey);
  return it == texture_caches::s_replacementUsers.end() ? 0 : it->second.size();
}

void invalidate_bindings() { texture_caches::s_pendingInvalidations.fetch_add(1); }

bool get_loaded_tlut(uint32_t name, GXTlutObj_& out) {
  if (name >= g_gxState.tluts.size() || g_gxState.tluts[name].data == nullptr) {
    return false;
  }
  out = g_gxState.tluts[name];
  return true;
}

uint64_t current_bind_generation() {
  texture_caches::apply_pending_invalidations();
  return texture_caches::s_bindGeneration;
}

void invalidate_replacement(uint64_t replacementKey) {
  using namespace texture_caches;
  auto it = s_replacementUsers.find(replacementKey);
  if (it == s_replacementUsers.end()) {
    return;
  }
  absl::flat_hash_set<uint32_t> ids = std::move(it->second);
  s_replacementUsers.erase(it);
  for (uint32_t id : ids) {
    auto entry = s_textureObjectCaches.find(id);
    if (entry == s_textureObjectCaches.end()) {
      continue;
    }
    TexturePtr held = std::move(entry->second.texture);
    uint32_t tlutId = entry->second.tlutId;
    s_textureObjectCaches.erase(entry);
    clear_texture_dependency(id, tlutId, 0);
  }
}

void end_frame() {
  using namespace texture_caches;
  gfx::texture_replacement::StreamingStats streaming = gfx::texture_replacement::process_streaming();
  s_stats.createdBytes = 0;
  s_stats.hashedBytes = 0;
  s_stats.objectCacheHits = 0;
  s_stats.contentCacheHits = 0;
  s_stats.replacementHits = 0;
  s_stats.texturesCreated = 0;
  s_stats.contentCacheEvictions = 0;
  update_content_stats();
  s_stats.pendingReplacementLoads = streaming.pendingFullLoads;
  s_stats.replacementLoadsCompleted = streaming.publishedCount;
  s_stats.replacementBytesUploaded = streaming.publishedBytes;
  s_frameCount += 1;
  apply_pending_invalidations();

  // Entries no draw used for more than 600 frames leave.
  std::vector<uint32_t> stale;
  for (const auto& [id, entry] : s_textureObjectCaches) {
    if (is_stale(entry.lastUsedFrame)) {
      stale.push_back(id);
    }
  }
  for (uint32_t id : stale) {
    drop_cached_texture(id, false);
  }
  std::vector<uint32_t> staleTluts;
  for (auto& [id, cache] : s_tlutObjectCaches) {
    absl::erase_if(cache.dynamicPalettes, [](const auto& item) { return is_stale(item.second.lastUsedFrame); });
    if (is_stale(cache.lastUsedFrame) && cache.dependents.empty() && cache.dynamicPalettes.empty()) {
      staleTluts.push_back(id);
    }
  }
  for (uint32_t id : staleTluts) {
    s_tlutObjectCaches.erase(id);
  }
}

void shutdown() {
  using namespace texture_caches;
  s_textureObjectCaches.clear();
  s_tlutObjectCaches.clear();
  s_replacementUsers.clear();
  s_contentCache.clear();
  s_contentLru.clear();
  s_sourceKeyCache.clear();
  s_contentCacheBytes = 0;
  s_contentCacheBudgetBytes = kDefaultContentBudget;
  s_frameCount = 0;
  s_bindGeneration = 1;
  s_pendingInvalidations = 0;
  s_pendingCacheClears = 0;
  s_stats = TextureStats{};
}

uint64_t frame_count() { return texture_caches::s_frameCount; }
void set_frame_count_for_testing(uint64_t frame) { texture_caches::s_frameCount = frame; }
void set_bind_generation_for_testing(uint64_t generation) { texture_caches::s_bindGeneration = generation; }

}  // namespace texture

}  // namespace dadaza::gx
