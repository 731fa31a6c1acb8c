#pragma once
// Texture bookkeeping of the GX worker: source sizes and content hashes of texture and palette images, the
// object, palette and content caches that turn texture objects into GPU textures, the per-draw resolution of
// sampled maps, the binding generation that tells the draw path when bindings may be stale, eviction of
// destroyed objects and the per-frame end. Worker thread only, except where a function says "any thread".
#include <cstdint>
#include <memory>
#include <optional>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "gfx/texture.hpp"
#include "gfx/texture_replacement.hpp"
#include "gx/gx.hpp"
#include "narwick/gx_struct.h"

namespace dadaza::gx {

struct ShaderInfo;

// Size and format of a texture object: the explicit field, else from image0 (0 without an image register).
uint32_t effective_width(const GXTexObj_& obj);
uint32_t effective_height(const GXTexObj_& obj);
uint32_t effective_format(const GXTexObj_& obj);
// Levels of a texture object: max LOD / 16 + 1 with mipmaps, else 1.
uint32_t effective_mip_count(const GXTexObj_& obj);

// Run by the decoder for the destroy subcommands.
void evict_texture_object(uint32_t id);
void evict_tlut_object(uint32_t id);
void evict_copy_texture(const void* destination);
// Any thread: the next resolution starts from an empty object cache.
void clear_static_texture_cache();
void clear_copy_texture_cache();
// Resolves the binding of every texture map the draw samples.
void resolve_sampled_textures(const ShaderInfo& info);

struct TextureStats {
  uint64_t createdBytes = 0;
  uint64_t hashedBytes = 0;
  uint64_t objectCacheHits = 0;
  uint64_t contentCacheHits = 0;
  uint64_t replacementHits = 0;
  uint64_t texturesCreated = 0;
  uint64_t contentCacheEvictions = 0;
  uint64_t contentCacheBytes = 0;
  uint64_t contentCacheEntries = 0;
  uint64_t pendingReplacementLoads = 0;
  uint64_t replacementLoadsCompleted = 0;
  uint64_t replacementBytesUploaded = 0;
};
const TextureStats& texture_stats();

namespace texture {

using TexturePtr = std::shared_ptr<gfx::TextureRef>;

inline constexpr uint64_t kDefaultContentBudget = 134217728;
inline constexpr size_t kSourceKeyCacheLimit = 16384;
inline constexpr uint64_t kStaleFrames = 601;

struct TextureContentKey {
  uint64_t dataHashLow = 0;
  uint64_t dataHashHigh = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t format = 0;
  uint32_t mipCount = 0;
  uint64_t tlutHashLow = 0;
  uint64_t tlutHashHigh = 0;
  uint32_t tlutFormat = 0;
  uint16_t tlutEntries = 0;
  bool operator==(const TextureContentKey&) const = default;
  template <typename H>
  friend H AbslHashValue(H h, const TextureContentKey& k) {
    return H::combine(std::move(h), k.dataHashLow, k.dataHashHigh, k.width, k.height, k.format, k.mipCount,
                      k.tlutHashLow, k.tlutHashHigh, k.tlutFormat, k.tlutEntries);
  }
};

struct TextureHashes {
  TextureContentKey contentKey;
  dadaza::texture::TextureSourceKey sourceKey;
  bool hasSourceKey = false;
};

struct CachedTextureEntry {
  TexturePtr texture;
  uint32_t revision = 0;
  uint32_t tlutId = 0;
  uint32_t tlutRevision = 0;
  uint64_t replacementKey = 0;
  uint64_t lastUsedFrame = 0;
};

struct DynamicPaletteKey {
  const gfx::TextureRef* source = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t format = 0;
  bool operator==(const DynamicPaletteKey&) const = default;
  template <typename H>
  friend H AbslHashValue(H h, const DynamicPaletteKey& k) {
    return H::combine(std::move(h), k.source, k.width, k.height, k.format);
  }
};

struct DynamicPaletteEntry {
  TexturePtr texture;
  uint32_t copyGeneration = 0;
  uint32_t tlutRevision = 0;
  uint64_t lastUsedFrame = 0;
};

struct TlutObjectCache {
  TexturePtr texture;
  uint32_t revision = 0;
  absl::flat_hash_map<DynamicPaletteKey, DynamicPaletteEntry> dynamicPalettes;
  absl::flat_hash_set<uint32_t> dependents;
  uint64_t lastUsedFrame = 0;
};

uint64_t texture_source_size(uint32_t format, uint32_t width, uint32_t height, uint32_t mipCount);
uint64_t tlut_source_size(uint16_t entries, uint32_t format);
// `tlut` is null for textures that are not colour-indexed.
TextureHashes hash_texture_source(const GXTexObj_& obj, const GXTlutObj_* tlut, bool buildSourceKey);

TexturePtr resolve_static_texture(const GXTexObj_& obj);
TexturePtr resolve_static_palette_texture(const GXTexObj_& obj, const GXTlutObj_& tlut);
TexturePtr resolve_dynamic_palette_texture(const GXTexObj_& obj, const GXState::CopyTextureRef& copy,
                                           const GXTlutObj_& tlut);
TexturePtr get_tlut_texture(const GXTlutObj_& tlut);
DynamicPaletteKey make_dynamic_palette_key(const GXTexObj_& obj, const gfx::TextureRef* source);

void store_cached_texture(const GXTexObj_& obj, TexturePtr texture, uint32_t tlutId, uint32_t tlutRevision,
                          uint64_t replacementKey);
void clear_texture_dependency(uint32_t id, uint32_t tlutId, uint64_t replacementKey);
bool use_replacement(std::optional<gfx::texture_replacement::ReplacementResult>& found, TexturePtr& out,
                     uint64_t& replacementKey);
TexturePtr find_content_texture(const TextureContentKey& key);
void cache_content_texture(const TextureContentKey& key, const TexturePtr& texture);
uint64_t texture_handle_size(const gfx::TextureRef* texture);
void set_content_cache_budget_for_testing(uint64_t bytes);

// Inspection.
const CachedTextureEntry* find_cached_texture(uint32_t id);
const TlutObjectCache* find_tlut_cache(uint32_t id);
size_t content_cache_size();
uint64_t content_cache_bytes();
uint64_t content_cache_budget();
size_t source_key_cache_size();
size_t replacement_user_count(uint64_t replacementKey);

// Any thread: texture bindings resolved so far may be stale.
void invalidate_bindings();
// The palette the decoder has loaded under a TLUT name; false when the slot holds none.
bool get_loaded_tlut(uint32_t name, GXTlutObj_& out);
// Applies pending invalidations; never 0.
uint64_t current_bind_generation();
void invalidate_replacement(uint64_t replacementKey);
// Once per frame, after the FIFO was drained.
void end_frame();
void shutdown();
uint64_t frame_count();
// Sets the frame counter (tests of ageing).
void set_frame_count_for_testing(uint64_t frame);
void set_bind_generation_for_testing(uint64_t generation);

}  // namespace texture

}  // namespace dadaza::gx
