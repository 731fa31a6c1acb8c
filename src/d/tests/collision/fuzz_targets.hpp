#pragma once
// Body of the collision image fuzz target. The libFuzzer entry point in fuzz/ calls it; the ordinary
// tests replay it over the seeds, the kept failures and mutations of a good image.
#include <cstddef>
#include <cstdint>

namespace collision_fuzz {

// Converts the bytes as a polygon collision image, builds a mesh from it when accepted and reads every
// triangle's codes; reads the same bytes as a code table. Returns 0.
int dzb(const uint8_t* data, size_t size);

}  // namespace collision_fuzz
