#pragma once
// Body of the 2D layout fuzz target. The libFuzzer entry point in fuzz/ calls it; the ordinary tests
// replay it over seeds and mutations.
#include <cstddef>
#include <cstdint>

namespace j2dgraph_fuzz {

// Loads the bytes as a screen layout, plain and extended, and walks the tree and reference lists; returns 0.
int layout(const uint8_t* data, size_t size);

}  // namespace j2dgraph_fuzz
