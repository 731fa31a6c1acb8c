#pragma once
// Block geometry of the texture formats the renderer handles, and the size arithmetic built on it.
#include <cstdint>

#include "webgpu/webgpu_cpp.h"

namespace dadaza::gfx {

struct TextureFormatInfo {
  uint8_t blockWidth = 1;   // texels per block horizontally (1 when uncompressed)
  uint8_t blockHeight = 1;
  uint8_t blockBytes = 4;   // bytes per block (per texel when uncompressed)
  uint8_t compressed = 0;
};

// A format outside the renderer's table stops the program.
TextureFormatInfo format_info(wgpu::TextureFormat format);
// Bytes of a mip chain; a level dimension that shifted to 0 still counts one block.
uint64_t calc_texture_size(wgpu::TextureFormat format, uint32_t width, uint32_t height, uint32_t mips);
bool is_block_aligned(wgpu::TextureFormat format, uint32_t width, uint32_t height);
// A level's extent (each dimension at least 1) rounded up to whole blocks; depth unchanged.
wgpu::Extent3D physical_size(wgpu::Extent3D size, const TextureFormatInfo& info);

}  // namespace dadaza::gfx
