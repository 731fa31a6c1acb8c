#pragma once
// XXH3-64 with a seed over the bytes of a value: pipeline keys, shader labels.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace dadaza {

uint64_t xxh3_bytes(const void* data, size_t size, uint64_t seed);

template <typename T>
uint64_t xxh3_hash(const T& value, uint64_t seed) {
  static_assert(std::is_trivially_copyable_v<T>);
  return xxh3_bytes(&value, sizeof(T), seed);
}

}  // namespace dadaza
