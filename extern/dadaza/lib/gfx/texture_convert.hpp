#pragma once
// Console texture data turned into what the device samples: RGBA8 for almost every format, 16-bit palette
// indices for the indexed formats, or the host formats left as they are. Pure functions, safe on any thread.
// Short or unknown input (it comes from file data) gives an empty result with one log line.
#include <cstdint>
#include <span>

#include "dadaza/byte_buffer.hpp"
#include "webgpu/webgpu_cpp.h"

namespace dadaza::gfx {

// Decoded texture data. An empty `data` with a known format means the source bytes go up unchanged; format
// Undefined with empty data means nothing could be converted.
struct ConvertedTexture {
  wgpu::TextureFormat format = wgpu::TextureFormat::Undefined;
  uint32_t width = 0;   // entries for a palette
  uint32_t height = 0;  // 1 for a palette
  uint32_t mips = 1;
  ByteBuffer data;
  bool hasArbitraryMips = false;  // the lower levels are not a box-filtered reduction of the base

  bool failed() const { return format == wgpu::TextureFormat::Undefined; }
};

// `format` is a GX texture format; levels follow each other with no gap.
ConvertedTexture convert_texture(uint32_t format, uint32_t width, uint32_t height, uint32_t mips,
                                 std::span<const uint8_t> data);
// A palette of `entries` entries in GX texture format IA8, RGB565, RGB5A3 or RGBA8 of the host, as one RGBA8 row.
ConvertedTexture convert_tlut(uint32_t format, uint32_t entries, std::span<const uint8_t> data);
// The GX texture format of a palette's entries; a TLUT format above 3 stops the program.
uint32_t tlut_texture_format(uint32_t tlutFormat);
// An indexed texture resolved against its palette on the CPU, as RGBA8; an index at or above `entries` gives
// transparent black.
ConvertedTexture convert_texture_palette(uint32_t format, uint32_t width, uint32_t height, uint32_t mips,
                                         std::span<const uint8_t> data, uint32_t tlutFormat, uint16_t entries,
                                         std::span<const uint8_t> tlut);

namespace texture_convert {
// Texels of a chain whose level sizes halve while above 1.
uint64_t mipped_texel_count(uint32_t width, uint32_t height, uint32_t mips);
// Bytes of a console-format chain as stored: whole tiles (or blocks) per level; 0 for an unknown format.
uint64_t source_size(uint32_t format, uint32_t width, uint32_t height, uint32_t mips);
// Mean root-mean-square error, in percent of 256, of levels 1 and up against box reductions of level 0 in an
// RGBA8 chain; over 15 means the levels are images of their own.
float mip_chain_error(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t mips);
}  // namespace texture_convert

}  // namespace dadaza::gfx
