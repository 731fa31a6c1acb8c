// The texture caches are not built yet: eviction marks the decoder's records and drops copy textures, and
// the binding generation is kept exactly as the draw path will read it.
#include "gx/texture.hpp"

#include <atomic>
#include <vector>

#include "gx/gx.hpp"

namespace dadaza::gx {
namespace {

uint64_t s_bindGeneration = 1;
std::atomic<uint64_t> s_pendingInvalidations{0};
std::atomic<uint64_t> s_pendingCacheClears{0};
uint64_t s_frameCount = 0;

void apply_pending_invalidations() {
  uint64_t clears = s_pendingCacheClears.exchange(0);
  uint64_t invalidations = s_pendingInvalidations.exchange(0);
  s_bindGeneration += clears + invalidations;
  if (s_bindGeneration == 0) {
    s_bindGeneration = 1;
  }
}

}  // namespace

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

void evict_texture_object(uint32_t id) {
  for (TexMapState& map : g_gxState.textures) {
    if (map.objId == id) {
      map.flags |= kObjEvicted;
    }
  }
}

void evict_tlut_object(uint32_t id) {
  for (TlutState& tlut : g_gxState.tluts) {
    if (tlut.objId == id) {
      tlut.flags |= kObjEvicted;
    }
  }
  texture::invalidate_bindings();
}

void evict_copy_texture(const void* destination) {
  g_gxState.copyTextureRefs.erase(destination);
  std::vector<GXState::CopyTextureKey> keys;
  for (const auto& [key, ref] : g_gxState.copyTextures) {
    if (key.dest == destination) {
      keys.push_back(key);
    }
  }
  for (const GXState::CopyTextureKey& key : keys) {
    g_gxState.copyTextures.erase(key);
  }
  texture::invalidate_bindings();
}

void clear_static_texture_cache() { s_pendingCacheClears.fetch_add(1); }

void clear_copy_texture_cache() {
  g_gxState.copyTextureRefs.clear();
  g_gxState.copyTextures.clear();
  texture::invalidate_bindings();
}

namespace texture {

void invalidate_bindings() { s_pendingInvalidations.fetch_add(1); }

uint64_t current_bind_generation() {
  apply_pending_invalidations();
  return s_bindGeneration;
}

void invalidate_replacement(uint64_t replacementKey) { (void)replacementKey; }

void end_frame() {
  s_frameCount += 1;
  apply_pending_invalidations();
}

void shutdown() {
  s_frameCount = 0;
  s_bindGeneration = 1;
  s_pendingInvalidations = 0;
  s_pendingCacheClears = 0;
}

uint64_t frame_count() { return s_frameCount; }

}  // namespace texture

}  // namespace dadaza::gx
