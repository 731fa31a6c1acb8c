#include "gfx/texture_format.hpp"

#include <algorithm>

#include "dadaza/logging.hpp"
#include "webgpu/webgpu_names.hpp"

namespace dadaza::gfx {
namespace texture_format {

const Module FormatLog("dadaza::gfx");

TextureFormatInfo astc(uint8_t width, uint8_t height) { return {width, height, 16, 1}; }

}  // namespace texture_format

TextureFormatInfo format_info(wgpu::TextureFormat format) {
  using F = wgpu::TextureFormat;
  using texture_format::astc;
  switch (format) {
    case F::R8Unorm: return {1, 1, 1, 0};
    case F::R16Sint:
    case F::RG8Unorm: return {1, 1, 2, 0};
    case F::R32Float:
    case F::RGBA8Unorm:
    case F::BGRA8Unorm: return {1, 1, 4, 0};
    case F::BC1RGBAUnorm: return {4, 4, 8, 1};
    case F::BC3RGBAUnorm:
    case F::BC5RGUnorm:
    case F::BC7RGBAUnorm: return {4, 4, 16, 1};
    case F::ASTC4x4Unorm:
    case F::ASTC4x4UnormSrgb: return astc(4, 4);
    case F::ASTC5x4Unorm:
    case F::ASTC5x4UnormSrgb: return astc(5, 4);
    case F::ASTC5x5Unorm:
    case F::ASTC5x5UnormSrgb: return astc(5, 5);
    case F::ASTC6x5Unorm:
    case F::ASTC6x5UnormSrgb: return astc(6, 5);
    case F::ASTC6x6Unorm:
    case F::ASTC6x6UnormSrgb: return astc(6, 6);
    case F::ASTC8x5Unorm:
    case F::ASTC8x5UnormSrgb: return astc(8, 5);
    case F::ASTC8x6Unorm:
    case F::ASTC8x6UnormSrgb: return astc(8, 6);
    case F::ASTC8x8Unorm:
    case F::ASTC8x8UnormSrgb: return astc(8, 8);
    case F::ASTC10x5Unorm:
    case F::ASTC10x5UnormSrgb: return astc(10, 5);
    case F::ASTC10x6Unorm:
    case F::ASTC10x6UnormSrgb: return astc(10, 6);
    case F::ASTC10x8Unorm:
    case F::ASTC10x8UnormSrgb: return astc(10, 8);
    case F::ASTC10x10Unorm:
    case F::ASTC10x10UnormSrgb: return astc(10, 10);
    case F::ASTC12x10Unorm:
    case F::ASTC12x10UnormSrgb: return astc(12, 10);
    case F::ASTC12x12Unorm:
    case F::ASTC12x12UnormSrgb: return astc(12, 12);
    default:
      texture_format::FormatLog.fatal("unimplemented texture format {}",
                                      wgpu_names::name(static_cast<WGPUTextureFormat>(format)));
  }
}

uint64_t calc_texture_size(wgpu::TextureFormat format, uint32_t width, uint32_t height, uint32_t mips) {
  TextureFormatInfo info = format_info(format);
  uint64_t total = 0;
  for (uint32_t level = 0; level < mips; ++level) {
    uint32_t w = level >= 32 ? 0 : width >> level;
    uint32_t h = level >= 32 ? 0 : height >> level;
    uint64_t blocksX = std::max<uint64_t>(1, (uint64_t{w} + info.blockWidth - 1) / info.blockWidth);
    uint64_t blocksY = std::max<uint64_t>(1, (uint64_t{h} + info.blockHeight - 1) / info.blockHeight);
    total += info.blockBytes * blocksX * blocksY;
  }
  return total;
}

bool is_block_aligned(wgpu::TextureFormat format, uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) {
    return false;
  }
  TextureFormatInfo info = format_info(format);
  if (info.compressed == 0) {
    return true;
  }
  return width % info.blockWidth == 0 && height % info.blockHeight == 0;
}

wgpu::Extent3D physical_size(wgpu::Extent3D size, const TextureFormatInfo& info) {
  uint32_t w = std::max(size.width, 1u);
  uint32_t h = std::max(size.height, 1u);
  return {(w + info.blockWidth - 1) / info.blockWidth * info.blockWidth,
          (h + info.blockHeight - 1) / info.blockHeight * info.blockHeight, size.depthOrArrayLayers};
}

}  // namespace dadaza::gfx
