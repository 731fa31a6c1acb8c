#include "webgpu/gpu_cache.hpp"

namespace dadaza::webgpu {

// Nothing is kept across runs yet: every load misses and stores are dropped.
size_t load_from_cache(const void*, size_t, void*, size_t, void*) { return 0; }

void store_to_cache(const void*, size_t, const void*, size_t, void*) {}

void cache_shutdown() {}

}  // namespace dadaza::webgpu
