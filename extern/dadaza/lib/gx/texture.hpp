#pragma once
// Texture bookkeeping of the GX worker: effective sizes of texture objects, the binding generation that tells
// the draw path when texture bindings may be stale, eviction of destroyed objects and the per-frame end.
#include <cstdint>

#include "narwick/gx_struct.h"

namespace dadaza::gx {

// Size and format of a texture object: the explicit field, else from image0 (0 without an image register).
uint32_t effective_width(const GXTexObj_& obj);
uint32_t effective_height(const GXTexObj_& obj);
uint32_t effective_format(const GXTexObj_& obj);

// Run by the decoder for the destroy subcommands.
void evict_texture_object(uint32_t id);
void evict_tlut_object(uint32_t id);
void evict_copy_texture(const void* destination);
// Any thread: the next resolution starts from an empty object cache.
void clear_static_texture_cache();
void clear_copy_texture_cache();

namespace texture {
// Any thread: texture bindings resolved so far may be stale.
void invalidate_bindings();
// Applies pending invalidations; never 0.
uint64_t current_bind_generation();
void invalidate_replacement(uint64_t replacementKey);
// Once per frame, after the FIFO was drained.
void end_frame();
void shutdown();
uint64_t frame_count();
}  // namespace texture

}  // namespace dadaza::gx
