#include "gfx/texture_convert.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "dadaza/logging.hpp"
#include "webgpu/gpu.hpp"

namespace dadaza::gfx {
namespace texture_convert {

const Module ConvertLog("dadaza::gfx");

enum ConvertFormat : uint32_t {
  kI4 = 0,
  kI8 = 1,
  kIA4 = 2,
  kIA8 = 3,
  kRGB565 = 4,
  kRGB5A3 = 5,
  kRGBA8 = 6,
  kC4 = 8,
  kC8 = 9,
  kC14X2 = 10,
  kCMPR = 14,
  kR8PC = 65,
  kRG8PC = 67,
  kRGBA8PC = 70,
  kBC1PC = 78,
};

struct TileShape {
  uint32_t width;
  uint32_t height;
  uint32_t bytes;
};

// Tile (or block) geometry of the stored formats; the linear host formats are one texel per "tile".
bool tile_shape(uint32_t format, TileShape& out) {
  switch (format) {
    case kI4:
    case kC4:
    case kCMPR: out = {8, 8, 32}; return true;
    case kI8:
    case kIA4:
    case kC8: out = {8, 4, 32}; return true;
    case kIA8:
    case kRGB565:
    case kRGB5A3:
    case kC14X2: out = {4, 4, 32}; return true;
    case kRGBA8: out = {4, 4, 64}; return true;
    case kBC1PC: out = {4, 4, 8}; return true;
    case kR8PC: out = {1, 1, 1}; return true;
    case kRG8PC: out = {1, 1, 2}; return true;
    case kRGBA8PC: out = {1, 1, 4}; return true;
    default: return false;
  }
}

uint32_t level_dim(uint32_t size, uint32_t level) { return level >= 32 ? 1 : std::max(size >> level, 1u); }

uint64_t level_source_size(const TileShape& tile, uint32_t width, uint32_t height) {
  return uint64_t{(width + tile.width - 1) / tile.width} * ((height + tile.height - 1) / tile.height) * tile.bytes;
}

// Bytes the chain needs, stopping as soon as it passes `limit`.
uint64_t chain_source_size(const TileShape& tile, uint32_t width, uint32_t height, uint32_t mips, uint64_t limit) {
  uint64_t total = 0;
  for (uint32_t level = 0; level < mips && total <= limit; ++level) {
    total += level_source_size(tile, level_dim(width, level), level_dim(height, level));
  }
  return total;
}

uint16_t read_be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint16_t read_le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint8_t expand5(uint32_t c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); }
uint8_t expand6(uint32_t c) { return static_cast<uint8_t>((c << 2) | (c >> 4)); }
uint8_t expand4(uint32_t c) { return static_cast<uint8_t>(c * 17); }
uint8_t expand3(uint32_t c) { return static_cast<uint8_t>((c << 5) | (c << 2) | (c >> 1)); }

void put4(uint8_t* out, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  out[0] = r;
  out[1] = g;
  out[2] = b;
  out[3] = a;
}

void put_rgb565(uint8_t* out, uint16_t v) { put4(out, expand5(v >> 11), expand6((v >> 5) & 0x3F), expand5(v & 0x1F), 255); }

void put_rgb5a3(uint8_t* out, uint16_t v) {
  if ((v & 0x8000) != 0) {
    put4(out, expand5((v >> 10) & 0x1F), expand5((v >> 5) & 0x1F), expand5(v & 0x1F), 255);
  } else {
    put4(out, expand4((v >> 8) & 0xF), expand4((v >> 4) & 0xF), expand4(v & 0xF), expand3((v >> 12) & 7));
  }
}

void put_index(uint8_t* out, uint32_t index) {
  out[0] = static_cast<uint8_t>(index);
  out[1] = static_cast<uint8_t>(index >> 8);
}

// One texel of a tile at (x, y) inside the tile into `out`.
void decode_tiled_texel(uint32_t format, const uint8_t* tile, uint32_t x, uint32_t y, uint8_t* out) {
  switch (format) {
    case kI4:
    case kC4: {
      uint8_t byte = tile[(y * 8 + x) / 2];
      uint32_t n = (x & 1) == 0 ? byte >> 4 : byte & 0xF;
      if (format == kC4) {
        put_index(out, n);
      } else {
        uint8_t i = expand4(n);
        put4(out, i, i, i, i);
      }
      return;
    }
    case kI8: {
      uint8_t i = tile[y * 8 + x];
      put4(out, i, i, i, i);
      return;
    }
    case kC8: put_index(out, tile[y * 8 + x]); return;
    case kIA4: {
      uint8_t byte = tile[y * 8 + x];
      uint8_t i = expand4(byte & 0xF);
      put4(out, i, i, i, expand4(byte >> 4));
      return;
    }
    case kIA8: {
      const uint8_t* p = tile + (y * 4 + x) * 2;
      put4(out, p[1], p[1], p[1], p[0]);
      return;
    }
    case kRGB565: put_rgb565(out, read_be16(tile + (y * 4 + x) * 2)); return;
    case kRGB5A3: put_rgb5a3(out, read_be16(tile + (y * 4 + x) * 2)); return;
    case kC14X2: put_index(out, read_be16(tile + (y * 4 + x) * 2) & 0x3FFF); return;
    case kRGBA8: {
      uint32_t k = (y * 4 + x) * 2;
      put4(out, tile[k + 1], tile[32 + k], tile[32 + k + 1], tile[k]);
      return;
    }
    default: return;
  }
}

void decode_tiled_level(uint32_t format, const TileShape& shape, const uint8_t* src, uint32_t width, uint32_t height,
                        uint32_t outBytes, uint8_t* dst) {
  uint32_t tilesX = (width + shape.width - 1) / shape.width;
  uint32_t tilesY = (height + shape.height - 1) / shape.height;
  for (uint32_t ty = 0; ty < tilesY; ++ty) {
    for (uint32_t tx = 0; tx < tilesX; ++tx) {
      const uint8_t* tile = src + (uint64_t{ty} * tilesX + tx) * shape.bytes;
      for (uint32_t y = 0; y < shape.height; ++y) {
        uint32_t py = ty * shape.height + y;
        if (py >= height) {
          break;
        }
        for (uint32_t x = 0; x < shape.width; ++x) {
          uint32_t px = tx * shape.width + x;
          if (px >= width) {
            break;
          }
          decode_tiled_texel(format, tile, x, y, dst + (uint64_t{py} * width + px) * outBytes);
        }
      }
    }
  }
}

// Four colours of a block from its two RGB565 end points (already in host order).
std::array<std::array<uint8_t, 4>, 4> block_palette(uint16_t c0, uint16_t c1, bool transparentBlack) {
  std::array<std::array<uint8_t, 4>, 4> colours{};
  put_rgb565(colours[0].data(), c0);
  put_rgb565(colours[1].data(), c1);
  for (int ch = 0; ch < 3; ++ch) {
    uint32_t a = colours[0][ch];
    uint32_t b = colours[1][ch];
    if (c0 > c1) {
      colours[2][ch] = static_cast<uint8_t>((5 * a + 3 * b) >> 3);
      colours[3][ch] = static_cast<uint8_t>((3 * a + 5 * b) >> 3);
    } else {
      colours[2][ch] = static_cast<uint8_t>((a + b) >> 1);
      colours[3][ch] = transparentBlack ? 0 : colours[2][ch];
    }
  }
  colours[2][3] = 255;
  colours[3][3] = c0 > c1 ? 255 : 0;
  return colours;
}

// Console CMPR: 8×8 tiles of four 4×4 sub-blocks, big-endian colours, one index byte per row.
void decode_cmpr_level(const uint8_t* src, uint32_t width, uint32_t height, uint8_t* dst) {
  uint32_t tilesX = (width + 7) / 8;
  uint32_t tilesY = (height + 7) / 8;
  for (uint32_t ty = 0; ty < tilesY; ++ty) {
    for (uint32_t tx = 0; tx < tilesX; ++tx) {
      const uint8_t* tile = src + (uint64_t{ty} * tilesX + tx) * 32;
      for (uint32_t sub = 0; sub < 4; ++sub) {
        const uint8_t* block = tile + sub * 8;
        auto colours = block_palette(read_be16(block), read_be16(block + 2), false);
        uint32_t bx = tx * 8 + (sub & 1) * 4;
        uint32_t by = ty * 8 + (sub >> 1) * 4;
        for (uint32_t y = 0; y < 4 && by + y < height; ++y) {
          uint8_t row = block[4 + y];
          for (uint32_t x = 0; x < 4 && bx + x < width; ++x) {
            uint32_t index = (row >> (6 - 2 * x)) & 3;
            std::memcpy(dst + (uint64_t{by + y} * width + bx + x) * 4, colours[index].data(), 4);
          }
        }
      }
    }
  }
}

// Host BC1: row-major 4×4 blocks, little-endian colours and index word.
void decode_bc1_level(const uint8_t* src, uint32_t width, uint32_t height, uint8_t* dst) {
  uint32_t blocksX = (width + 3) / 4;
  uint32_t blocksY = (height + 3) / 4;
  for (uint32_t by = 0; by < blocksY; ++by) {
    for (uint32_t bx = 0; bx < blocksX; ++bx) {
      const uint8_t* block = src + (uint64_t{by} * blocksX + bx) * 8;
      auto colours = block_palette(read_le16(block), read_le16(block + 2), true);
      uint32_t indices = uint32_t{block[4]} | (uint32_t{block[5]} << 8) | (uint32_t{block[6]} << 16) |
                         (uint32_t{block[7]} << 24);
      for (uint32_t y = 0; y < 4 && by * 4 + y < height; ++y) {
        for (uint32_t x = 0; x < 4 && bx * 4 + x < width; ++x) {
          uint32_t index = (indices >> (2 * (4 * y + x))) & 3;
          std::memcpy(dst + (uint64_t{by * 4 + y} * width + bx * 4 + x) * 4, colours[index].data(), 4);
        }
      }
    }
  }
}

ConvertedTexture empty_result() { return {}; }

ConvertedTexture host_result(wgpu::TextureFormat format, uint32_t width, uint32_t height, uint32_t mips) {
  ConvertedTexture out;
  out.format = format;
  out.width = width;
  out.height = height;
  out.mips = mips;
  return out;
}

// Source ended before the chain (one log line); true when the data hold it.
bool check_source(const char* what, uint32_t format, const TileShape& shape, uint32_t width, uint32_t height,
                  uint32_t mips, size_t given) {
  uint64_t needed = chain_source_size(shape, width, height, mips, given);
  if (needed <= given) {
    return true;
  }
  ConvertLog.report(DADAZA_LOG_ERROR, "{}: format {} at {}x{} with {} levels needs more than the {} bytes given", what,
                    format, width, height, mips, given);
  return false;
}

std::vector<uint8_t> downscale(const uint8_t* src, uint32_t w, uint32_t h, uint32_t dw, uint32_t dh) {
  std::vector<uint8_t> out(uint64_t{dw} * dh * 4);
  for (uint32_t y = 0; y < dh; ++y) {
    uint32_t y0 = std::min(h - 1, 2 * y);
    uint32_t y1 = std::min(h - 1, y0 + 1);
    for (uint32_t x = 0; x < dw; ++x) {
      uint32_t x0 = std::min(w - 1, 2 * x);
      uint32_t x1 = std::min(w - 1, x0 + 1);
      for (uint32_t c = 0; c < 4; ++c) {
        uint32_t sum = src[(uint64_t{y0} * w + x0) * 4 + c] + src[(uint64_t{y0} * w + x1) * 4 + c] +
                       src[(uint64_t{y1} * w + x0) * 4 + c] + src[(uint64_t{y1} * w + x1) * 4 + c];
        out[(uint64_t{y} * dw + x) * 4 + c] = static_cast<uint8_t>((sum + 2) >> 2);
      }
    }
  }
  return out;
}

float avg_diff(const uint8_t* a, const uint8_t* b, uint64_t bytes) {
  double sum = 0.0;
  for (uint64_t i = 0; i < bytes; ++i) {
    double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
    sum += d * d;
  }
  return static_cast<float>(std::sqrt(sum / static_cast<double>(bytes)) / 2.56);
}

}  // namespace texture_convert

uint64_t texture_convert::mipped_texel_count(uint32_t width, uint32_t height, uint32_t mips) {
  uint64_t total = 0;
  for (uint32_t level = 0; level < mips; ++level) {
    total += uint64_t{level_dim(width, level)} * level_dim(height, level);
  }
  return total;
}

uint64_t texture_convert::source_size(uint32_t format, uint32_t width, uint32_t height, uint32_t mips) {
  TileShape shape{};
  if (!tile_shape(format, shape)) {
    return 0;
  }
  return chain_source_size(shape, width, height, mips, UINT64_MAX);
}

float texture_convert::mip_chain_error(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t mips) {
  if (mips < 2) {
    return 0.0f;
  }
  std::vector<uint64_t> offsets(mips);
  uint64_t offset = 0;
  for (uint32_t level = 0; level < mips; ++level) {
    offsets[level] = offset;
    offset += uint64_t{level_dim(width, level)} * level_dim(height, level) * 4;
  }
  float sum = 0.0f;
  std::vector<uint8_t> reference(rgba, rgba + uint64_t{width} * height * 4);
  for (uint32_t level = 1; level < mips; ++level) {
    uint32_t pw = level_dim(width, level - 1);
    uint32_t ph = level_dim(height, level - 1);
    uint32_t w = level_dim(width, level);
    uint32_t h = level_dim(height, level);
    reference = downscale(reference.data(), pw, ph, w, h);
    sum += avg_diff(rgba + offsets[level], reference.data(), uint64_t{w} * h * 4);
  }
  return sum / static_cast<float>(mips - 1);
}

ConvertedTexture convert_texture(uint32_t format, uint32_t width, uint32_t height, uint32_t mips,
                                 std::span<const uint8_t> data) {
  using namespace texture_convert;
  TileShape shape{};
  if (!tile_shape(format, shape)) {
    ConvertLog.report(DADAZA_LOG_ERROR, "convert_texture: unknown texture format {}", format);
    return empty_result();
  }
  if (width == 0 || height == 0 || mips == 0) {
    ConvertLog.report(DADAZA_LOG_ERROR, "convert_texture: format {} has an empty size {}x{} with {} levels", format,
                      width, height, mips);
    return empty_result();
  }
  bool swizzles = webgpu::g_textureComponentSwizzleSupported;
  switch (format) {
    case kRGBA8PC: return host_result(wgpu::TextureFormat::RGBA8Unorm, width, height, mips);
    case kR8PC:
      if (swizzles) {
        return host_result(wgpu::TextureFormat::R8Unorm, width, height, mips);
      }
      break;
    case kRG8PC:
      if (swizzles) {
        return host_result(wgpu::TextureFormat::RG8Unorm, width, height, mips);
      }
      break;
    case kBC1PC:
      if (webgpu::g_bcTexturesSupported) {
        return host_result(wgpu::TextureFormat::BC1RGBAUnorm, width, height, mips);
      }
      break;
    default: break;
  }
  if (!check_source("convert_texture", format, shape, width, height, mips, data.size())) {
    return empty_result();
  }
  bool indexed = format == kC4 || format == kC8 || format == kC14X2;
  uint32_t outBytes = indexed ? 2 : 4;
  ConvertedTexture out = host_result(indexed ? wgpu::TextureFormat::R16Sint : wgpu::TextureFormat::RGBA8Unorm, width,
                                     height, mips);
  out.data.append_zeroes(mipped_texel_count(width, height, mips) * outBytes);
  const uint8_t* src = data.data();
  uint8_t* dst = out.data.data();
  for (uint32_t level = 0; level < mips; ++level) {
    uint32_t w = level_dim(width, level);
    uint32_t h = level_dim(height, level);
    uint64_t texels = uint64_t{w} * h;
    switch (format) {
      case kCMPR: decode_cmpr_level(src, w, h, dst); break;
      case kBC1PC: decode_bc1_level(src, w, h, dst); break;
      case kR8PC:
        for (uint64_t i = 0; i < texels; ++i) {
          put4(dst + i * 4, src[i], src[i], src[i], src[i]);
        }
        break;
      case kRG8PC:
        for (uint64_t i = 0; i < texels; ++i) {
          put4(dst + i * 4, src[i * 2], src[i * 2], src[i * 2], src[i * 2 + 1]);
        }
        break;
      default: decode_tiled_level(format, shape, src, w, h, outBytes, dst); break;
    }
    src += level_source_size(shape, w, h);
    dst += texels * outBytes;
  }
  bool checked = !indexed && format != kR8PC && format != kRG8PC && format != kBC1PC;
  if (checked && mips >= 2) {
    out.hasArbitraryMips = mip_chain_error(out.data.data(), width, height, mips) > 15.0f;
  }
  return out;
}

ConvertedTexture convert_tlut(uint32_t format, uint32_t entries, std::span<const uint8_t> data) {
  using namespace texture_convert;
  if (format != kIA8 && format != kRGB565 && format != kRGB5A3 && format != kRGBA8PC) {
    ConvertLog.report(DADAZA_LOG_ERROR, "convert_tlut: unsupported tlut format {}", format);
    return empty_result();
  }
  if (entries == 0) {
    ConvertLog.report(DADAZA_LOG_ERROR, "convert_tlut: a palette of format {} has no entries", format);
    return empty_result();
  }
  ConvertedTexture out = host_result(wgpu::TextureFormat::RGBA8Unorm, entries, 1, 1);
  if (format == kRGBA8PC) {
    size_t used = std::min<uint64_t>(data.size(), uint64_t{entries} * 4);
    out.data.append(data.data(), used);
    out.data.append_zeroes(uint64_t{entries} * 4 - used);
    return out;
  }
  if (data.size() / 2 < entries) {
    ConvertLog.report(DADAZA_LOG_ERROR, "convert_tlut: {} bytes hold fewer than the {} entries of format {}",
                      data.size(), entries, format);
    return empty_result();
  }
  out.data.append_zeroes(uint64_t{entries} * 4);
  uint8_t* dst = out.data.data();
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* p = data.data() + uint64_t{i} * 2;
    switch (format) {
      case kIA8: put4(dst + uint64_t{i} * 4, p[1], p[1], p[1], p[0]); break;
      case kRGB565: put_rgb565(dst + uint64_t{i} * 4, read_be16(p)); break;
      default: put_rgb5a3(dst + uint64_t{i} * 4, read_be16(p)); break;
    }
  }
  return out;
}

uint32_t tlut_texture_format(uint32_t tlutFormat) {
  switch (tlutFormat) {
    case 0: return texture_convert::kIA8;
    case 1: return texture_convert::kRGB565;
    case 2: return texture_convert::kRGB5A3;
    case 3: return texture_convert::kRGBA8PC;
    default: texture_convert::ConvertLog.fatal("tlut_texture_format: unsupported tlut format GXTlutFmt({})", tlutFormat);
  }
}

ConvertedTexture convert_texture_palette(uint32_t format, uint32_t width, uint32_t height, uint32_t mips,
                                         std::span<const uint8_t> data, uint32_t tlutFormat, uint16_t entries,
                                         std::span<const uint8_t> tlut) {
  using namespace texture_convert;
  if (format != kC4 && format != kC8 && format != kC14X2) {
    ConvertLog.report(DADAZA_LOG_ERROR, "convert_texture_palette: format {} is not an indexed format", format);
    return empty_result();
  }
  if (tlutFormat > 3) {
    ConvertLog.report(DADAZA_LOG_ERROR, "convert_texture_palette: unsupported tlut format GXTlutFmt({})", tlutFormat);
    return empty_result();
  }
  ConvertedTexture indices = convert_texture(format, width, height, mips, data);
  if (indices.data.size() == 0) {
    return empty_result();
  }
  ConvertedTexture palette = convert_tlut(tlut_texture_format(tlutFormat), entries, tlut);
  if (palette.data.size() == 0) {
    return empty_result();
  }
  ConvertedTexture out = host_result(wgpu::TextureFormat::RGBA8Unorm, width, height, mips);
  uint64_t texels = indices.data.size() / 2;
  out.data.append_zeroes(texels * 4);
  const uint8_t* in = indices.data.data();
  uint8_t* dst = out.data.data();
  for (uint64_t i = 0; i < texels; ++i) {
    uint32_t index = read_le16(in + i * 2);
    if (index < entries) {
      std::memcpy(dst + i * 4, palette.data.data() + uint64_t{index} * 4, 4);
    }
  }
  if (mips >= 2) {
    out.hasArbitraryMips = mip_chain_error(dst, width, height, mips) > 15.0f;
  }
  return out;
}

}  // namespace dadaza::gfx
