// libFuzzer entry point: a DDS file read whole, as a thumbnail tail, and written back as RGBA8 when it is one.
#include <cstddef>
#include <cstdint>
#include <span>

#include "gfx/dds_io.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> file(data, size);
  auto texture = dadaza::gfx::dds::parse_dds_bytes(file);
  dadaza::gfx::dds::parse_dds_mip_tail(file, 64);
  dadaza::gfx::dds::parse_dds_mip_tail(file, 1);
  if (texture && texture->format == wgpu::TextureFormat::RGBA8Unorm) {
    auto encoded = dadaza::gfx::dds::encode_rgba8_dds(texture->width, texture->height,
                                                      std::span<const uint8_t>(texture->data.data(), texture->data.size()));
    dadaza::gfx::dds::parse_dds_bytes(std::span<const uint8_t>(encoded.data(), encoded.size()));
  }
  return 0;
}
