#pragma once
// The device's blob cache: the WebGPU implementation keeps compiled blobs under opaque keys across runs, in
// "dawn_cache.db" in the cache directory.
#include <cstddef>

namespace dadaza::webgpu {

// The device's load callback: the stored value's size (copied into `value` when `valueSize` is exactly that
// size), 0 when nothing usable is stored under the key.
size_t load_from_cache(const void* key, size_t keySize, void* value, size_t valueSize, void* userdata);
// The device's store callback.
void store_to_cache(const void* key, size_t keySize, const void* value, size_t valueSize, void* userdata);
// Deletes the rows this run has neither loaded nor stored.
void cache_prune();
// Releases everything; the last step of the device shutdown.
void cache_shutdown();

namespace testing {
// Lets a test open the cache again after a failed start.
void reset_cache_failure();
}  // namespace testing

}  // namespace dadaza::webgpu
