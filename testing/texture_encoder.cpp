#include "testing/texture_encoder.hpp"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>

namespace testing_support {
namespace texture_encoder {

struct EncoderTile {
  uint32_t width;
  uint32_t height;
  uint32_t bytes;
};

EncoderTile encoder_tile(uint32_t format) {
  switch (format) {
    case 0:
    case 8:
    case 14: return {8, 8, 32};
    case 1:
    case 2:
    case 9: return {8, 4, 32};
    case 3:
    case 4:
    case 5:
    case 10: return {4, 4, 32};
    case 6: return {4, 4, 64};
    default: throw std::invalid_argument("encode_texture: no tiles for this format");
  }
}

uint8_t expand_bits(uint32_t value, uint32_t bits) {
  switch (bits) {
    case 3: return static_cast<uint8_t>((value << 5) | (value << 2) | (value >> 1));
    case 4: return static_cast<uint8_t>(value * 17);
    case 5: return static_cast<uint8_t>((value << 3) | (value >> 2));
    case 6: return static_cast<uint8_t>((value << 2) | (value >> 4));
    default: return static_cast<uint8_t>(value);
  }
}

uint16_t pack565(const uint8_t* rgba) {
  return static_cast<uint16_t>(((rgba[0] >> 3) << 11) | ((rgba[1] >> 2) << 5) | (rgba[2] >> 3));
}

uint16_t pack5a3(const uint8_t* rgba) {
  if (rgba[3] == 255) {
    return static_cast<uint16_t>(0x8000 | ((rgba[0] >> 3) << 10) | ((rgba[1] >> 3) << 5) | (rgba[2] >> 3));
  }
  return static_cast<uint16_t>(((rgba[3] >> 5) << 12) | ((rgba[0] >> 4) << 8) | ((rgba[1] >> 4) << 4) |
                               (rgba[2] >> 4));
}

void put_be16(uint8_t* out, uint16_t v) {
  out[0] = static_cast<uint8_t>(v >> 8);
  out[1] = static_cast<uint8_t>(v);
}

// Writes one texel of a colour format at (x, y) inside its tile.
void write_texel(uint32_t format, uint8_t* tile, uint32_t x, uint32_t y, const uint8_t* rgba) {
  switch (format) {
    case 0: {
      uint8_t& byte = tile[(y * 8 + x) / 2];
      uint8_t n = rgba[0] >> 4;
      byte = (x & 1) == 0 ? static_cast<uint8_t>((byte & 0x0F) | (n << 4)) : static_cast<uint8_t>((byte & 0xF0) | n);
      return;
    }
    case 1: tile[y * 8 + x] = rgba[0]; return;
    case 2: tile[y * 8 + x] = static_cast<uint8_t>(((rgba[3] >> 4) << 4) | (rgba[0] >> 4)); return;
    case 3:
      tile[(y * 4 + x) * 2] = rgba[3];
      tile[(y * 4 + x) * 2 + 1] = rgba[0];
      return;
    case 4: put_be16(tile + (y * 4 + x) * 2, pack565(rgba)); return;
    case 5: put_be16(tile + (y * 4 + x) * 2, pack5a3(rgba)); return;
    case 6: {
      uint32_t k = (y * 4 + x) * 2;
      tile[k] = rgba[3];
      tile[k + 1] = rgba[0];
      tile[32 + k] = rgba[1];
      tile[32 + k + 1] = rgba[2];
      return;
    }
    default: throw std::invalid_argument("encode_texture: not a colour format");
  }
}

using BlockColours = std::array<std::array<int, 4>, 4>;

BlockColours block_colours(uint16_t c0, uint16_t c1, bool transparentBlack) {
  auto expand = [](uint16_t v) {
    return std::array<int, 4>{expand_bits(v >> 11, 5), expand_bits((v >> 5) & 0x3F, 6), expand_bits(v & 0x1F, 5), 255};
  };
  BlockColours colours{expand(c0), expand(c1), {}, {}};
  for (int ch = 0; ch < 3; ++ch) {
    int a = colours[0][ch];
    int b = colours[1][ch];
    if (c0 > c1) {
      colours[2][ch] = (5 * a + 3 * b) >> 3;
      colours[3][ch] = (3 * a + 5 * b) >> 3;
    } else {
      colours[2][ch] = (a + b) >> 1;
      colours[3][ch] = transparentBlack ? 0 : colours[2][ch];
    }
  }
  colours[2][3] = 255;
  colours[3][3] = c0 > c1 ? 255 : 0;
  return colours;
}

struct EncodedBlock {
  uint16_t c0;
  uint16_t c1;
  std::array<uint8_t, 16> indices;  // row-major
};

// Picks the two most distant texels as end points; a block with a transparent texel (alpha below 128) uses the
// three-colour mode with index 3 for it. `texels` holds 16 RGBA texels (outside ones repeat a neighbour).
EncodedBlock encode_block(const std::array<std::array<uint8_t, 4>, 16>& texels, bool transparentBlack) {
  bool transparent = false;
  uint16_t best0 = 0;
  uint16_t best1 = 0;
  int bestDistance = -1;
  for (size_t i = 0; i < 16; ++i) {
    transparent = transparent || texels[i][3] < 128;
    for (size_t j = i; j < 16; ++j) {
      if (texels[i][3] < 128 || texels[j][3] < 128) {
        continue;
      }
      int distance = 0;
      for (int ch = 0; ch < 3; ++ch) {
        int d = texels[i][ch] - texels[j][ch];
        distance += d * d;
      }
      if (distance > bestDistance) {
        bestDistance = distance;
        best0 = pack565(texels[i].data());
        best1 = pack565(texels[j].data());
      }
    }
  }
  EncodedBlock block{};
  bool fourColour = !transparent && best0 != best1;
  if (fourColour) {
    block.c0 = std::max(best0, best1);
    block.c1 = std::min(best0, best1);
  } else {
    block.c0 = std::min(best0, best1);
    block.c1 = std::max(best0, best1);
  }
  BlockColours colours = block_colours(block.c0, block.c1, transparentBlack);
  for (size_t i = 0; i < 16; ++i) {
    if (texels[i][3] < 128) {
      block.indices[i] = 3;
      continue;
    }
    int best = 0;
    int bestError = -1;
    for (int k = 0; k < (fourColour ? 4 : 3); ++k) {
      int error = 0;
      for (int ch = 0; ch < 3; ++ch) {
        int d = colours[k][ch] - texels[i][ch];
        error += d * d;
      }
      if (bestError < 0 || error < bestError) {
        bestError = error;
        best = k;
      }
    }
    block.indices[i] = static_cast<uint8_t>(best);
  }
  return block;
}

std::array<std::array<uint8_t, 4>, 16> gather_block(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height,
                                                    uint32_t bx, uint32_t by) {
  std::array<std::array<uint8_t, 4>, 16> texels{};
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 4; ++x) {
      uint32_t px = std::min(bx + x, width - 1);
      uint32_t py = std::min(by + y, height - 1);
      const uint8_t* p = rgba.data() + (size_t{py} * width + px) * 4;
      texels[y * 4 + x] = {p[0], p[1], p[2], p[3]};
    }
  }
  return texels;
}

std::vector<uint8_t> encode_cmpr(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
  uint32_t tilesX = (width + 7) / 8;
  uint32_t tilesY = (height + 7) / 8;
  std::vector<uint8_t> out(size_t{tilesX} * tilesY * 32);
  for (uint32_t ty = 0; ty < tilesY; ++ty) {
    for (uint32_t tx = 0; tx < tilesX; ++tx) {
      for (uint32_t sub = 0; sub < 4; ++sub) {
        uint32_t bx = tx * 8 + (sub & 1) * 4;
        uint32_t by = ty * 8 + (sub >> 1) * 4;
        uint8_t* p = out.data() + (size_t{ty} * tilesX + tx) * 32 + sub * 8;
        if (bx >= width || by >= height) {
          continue;
        }
        EncodedBlock block = encode_block(gather_block(rgba, width, height, bx, by), false);
        put_be16(p, block.c0);
        put_be16(p + 2, block.c1);
        for (uint32_t y = 0; y < 4; ++y) {
          p[4 + y] = static_cast<uint8_t>((block.indices[y * 4] << 6) | (block.indices[y * 4 + 1] << 4) |
                                          (block.indices[y * 4 + 2] << 2) | block.indices[y * 4 + 3]);
        }
      }
    }
  }
  return out;
}

std::vector<uint8_t> encode_bc1(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
  uint32_t blocksX = (width + 3) / 4;
  uint32_t blocksY = (height + 3) / 4;
  std::vector<uint8_t> out(size_t{blocksX} * blocksY * 8);
  for (uint32_t by = 0; by < blocksY; ++by) {
    for (uint32_t bx = 0; bx < blocksX; ++bx) {
      EncodedBlock block = encode_block(gather_block(rgba, width, height, bx * 4, by * 4), true);
      uint8_t* p = out.data() + (size_t{by} * blocksX + bx) * 8;
      p[0] = static_cast<uint8_t>(block.c0);
      p[1] = static_cast<uint8_t>(block.c0 >> 8);
      p[2] = static_cast<uint8_t>(block.c1);
      p[3] = static_cast<uint8_t>(block.c1 >> 8);
      uint32_t word = 0;
      for (uint32_t i = 0; i < 16; ++i) {
        word |= uint32_t{block.indices[i]} << (2 * i);
      }
      for (int b = 0; b < 4; ++b) {
        p[4 + b] = static_cast<uint8_t>(word >> (8 * b));
      }
    }
  }
  return out;
}

template <typename WriteTexel>
std::vector<uint8_t> write_tiles(uint32_t format, uint32_t width, uint32_t height, WriteTexel write) {
  EncoderTile tile = encoder_tile(format);
  uint32_t tilesX = (width + tile.width - 1) / tile.width;
  uint32_t tilesY = (height + tile.height - 1) / tile.height;
  std::vector<uint8_t> out(size_t{tilesX} * tilesY * tile.bytes);
  for (uint32_t ty = 0; ty < tilesY; ++ty) {
    for (uint32_t tx = 0; tx < tilesX; ++tx) {
      uint8_t* p = out.data() + (size_t{ty} * tilesX + tx) * tile.bytes;
      for (uint32_t y = 0; y < tile.height && ty * tile.height + y < height; ++y) {
        for (uint32_t x = 0; x < tile.width && tx * tile.width + x < width; ++x) {
          write(p, x, y, size_t{ty * tile.height + y} * width + tx * tile.width + x);
        }
      }
    }
  }
  return out;
}

}  // namespace texture_encoder

std::vector<uint8_t> encode_texture(uint32_t format, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
  using namespace texture_encoder;
  if (rgba.size() < size_t{width} * height * 4) {
    throw std::invalid_argument("encode_texture: too few texels");
  }
  switch (format) {
    case 14: return encode_cmpr(width, height, rgba);
    case 78: return encode_bc1(width, height, rgba);
    case 65:
    case 67:
    case 70: {
      std::vector<uint8_t> out;
      for (size_t i = 0; i < size_t{width} * height; ++i) {
        const uint8_t* p = rgba.data() + i * 4;
        if (format == 65) {
          out.push_back(p[0]);
        } else if (format == 67) {
          out.push_back(p[0]);
          out.push_back(p[3]);
        } else {
          out.insert(out.end(), p, p + 4);
        }
      }
      return out;
    }
    default:
      return write_tiles(format, width, height, [&](uint8_t* tile, uint32_t x, uint32_t y, size_t texel) {
        write_texel(format, tile, x, y, rgba.data() + texel * 4);
      });
  }
}

std::vector<uint8_t> encode_indices(uint32_t format, uint32_t width, uint32_t height,
                                    const std::vector<uint16_t>& indices) {
  using namespace texture_encoder;
  if (indices.size() < size_t{width} * height || format < 8 || format > 10) {
    throw std::invalid_argument("encode_indices: bad format or too few indices");
  }
  return write_tiles(format, width, height, [&](uint8_t* tile, uint32_t x, uint32_t y, size_t texel) {
    uint16_t index = indices[texel];
    switch (format) {
      case 8: {
        uint8_t& byte = tile[(y * 8 + x) / 2];
        uint8_t n = index & 0xF;
        byte = (x & 1) == 0 ? static_cast<uint8_t>((byte & 0x0F) | (n << 4)) : static_cast<uint8_t>((byte & 0xF0) | n);
        break;
      }
      case 9: tile[y * 8 + x] = static_cast<uint8_t>(index); break;
      default: put_be16(tile + (y * 4 + x) * 2, index & 0x3FFF); break;
    }
  });
}

std::vector<uint8_t> encode_palette(uint32_t tlutFormat, const std::vector<uint8_t>& rgba) {
  using namespace texture_encoder;
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 4 <= rgba.size(); i += 4) {
    const uint8_t* p = rgba.data() + i;
    uint8_t bytes[2];
    switch (tlutFormat) {
      case 0: out.push_back(p[3]); out.push_back(p[0]); break;
      case 1: put_be16(bytes, pack565(p)); out.insert(out.end(), bytes, bytes + 2); break;
      case 2: put_be16(bytes, pack5a3(p)); out.insert(out.end(), bytes, bytes + 2); break;
      case 3: out.insert(out.end(), p, p + 4); break;
      default: throw std::invalid_argument("encode_palette: unknown TLUT format");
    }
  }
  return out;
}

std::array<uint8_t, 4> representable_texel(uint32_t format, std::array<uint8_t, 4> rgba) {
  using namespace texture_encoder;
  auto [r, g, b, a] = rgba;
  switch (format) {
    case 0: {
      uint8_t i = expand_bits(r >> 4, 4);
      return {i, i, i, i};
    }
    case 1:
    case 65: return {r, r, r, r};
    case 2: {
      uint8_t i = expand_bits(r >> 4, 4);
      return {i, i, i, expand_bits(a >> 4, 4)};
    }
    case 3:
    case 67: return {r, r, r, a};
    case 4: return {expand_bits(r >> 3, 5), expand_bits(g >> 2, 6), expand_bits(b >> 3, 5), 255};
    case 5:
      if (a == 255) {
        return {expand_bits(r >> 3, 5), expand_bits(g >> 3, 5), expand_bits(b >> 3, 5), 255};
      }
      return {expand_bits(r >> 4, 4), expand_bits(g >> 4, 4), expand_bits(b >> 4, 4), expand_bits(a >> 5, 3)};
    case 6:
    case 70: return rgba;
    default: throw std::invalid_argument("representable_texel: not a per-texel format");
  }
}

std::vector<uint8_t> representable_image(uint32_t format, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out(rgba.size());
  for (size_t i = 0; i + 4 <= rgba.size(); i += 4) {
    auto texel = representable_texel(format, {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]});
    std::copy(texel.begin(), texel.end(), out.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return out;
}

}  // namespace testing_support
