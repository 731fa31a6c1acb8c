#include "gfx/hash.hpp"

#include <xxhash.h>

namespace dadaza {

uint64_t xxh3_bytes(const void* data, size_t size, uint64_t seed) { return XXH3_64bits_withSeed(data, size, seed); }

}  // namespace dadaza
