#pragma once
// The device's blob cache: the WebGPU implementation keeps compiled blobs under opaque keys across runs.
#include <cstddef>

namespace dadaza::webgpu {

// The device's load callback: the stored value's size (copied into `value` when it is large enough), 0 when
// nothing is stored under the key.
size_t load_from_cache(const void* key, size_t keySize, void* value, size_t valueSize, void* userdata);
// The device's store callback.
void store_to_cache(const void* key, size_t keySize, const void* value, size_t valueSize, void* userdata);
// Releases everything; the last step of the device shutdown.
void cache_shutdown();

}  // namespace dadaza::webgpu
