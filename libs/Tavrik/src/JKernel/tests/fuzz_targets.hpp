#pragma once
// Bodies of the engine kernel's fuzz targets: resource archives over memory, and Yaz0/Yay0 blocks. The
// libFuzzer entry points in fuzz/ call them; the ordinary tests replay them over seeds and mutations.
#include <cstddef>
#include <cstdint>

namespace jkernel_fuzz {

// Mounts the bytes as a memory archive and walks every lookup; returns 0.
int archive(const uint8_t* data, size_t size);
// Decodes the bytes as a compressed block into a bounded buffer, whole and with a skip; returns 0.
int decoder(const uint8_t* data, size_t size);

}  // namespace jkernel_fuzz
