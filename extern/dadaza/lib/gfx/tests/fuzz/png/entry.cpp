// libFuzzer entry point: a PNG file decoded to RGBA8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "gfx/png_io.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto texture = dadaza::gfx::png::parse_png_bytes(std::span<const uint8_t>(data, size));
  if (texture && texture->data.size() != uint64_t{texture->width} * texture->height * 4) {
    std::abort();
  }
  return 0;
}
