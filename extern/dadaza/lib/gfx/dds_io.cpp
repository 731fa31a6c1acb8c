#include "gfx/dds_io.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include <SDL_rwops.h>

#include "dadaza/io.hpp"
#include "webgpu/gpu.hpp"

namespace dadaza::gfx::dds {
namespace dds_io {

constexpr uint32_t kMagic = 0x20534444;  // "DDS "
constexpr uint64_t kHeaderEnd = 128;
constexpr uint64_t kDx10HeaderEnd = 148;
constexpr uint32_t kFlagMipMapCount = 0x20000;
constexpr uint32_t kPixelFourCC = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kCapsComplex = 0x8;
constexpr uint32_t kCapsMipMap = 0x400000;
constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2Volume = 0x200000;
// The WebGPU ceiling, for when no device says otherwise.
constexpr uint32_t kDefaultMaxDimension = 16384;

constexpr uint32_t four_cc(const char (&text)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
         (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24);
}

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void put_le32(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}

// Sizes of huge dimensions would wrap; nothing larger than the device takes is read.
uint32_t max_texture_dimension() {
  if (webgpu::g_device) {
    wgpu::Limits limits;
    if (webgpu::g_device.GetLimits(&limits) == wgpu::Status::Success && limits.maxTextureDimension2D != 0 &&
        limits.maxTextureDimension2D != wgpu::kLimitU32Undefined) {
      return limits.maxTextureDimension2D;
    }
  }
  return kDefaultMaxDimension;
}

DDSHeader read_header(const uint8_t* p) {
  DDSHeader h;
  uint32_t words[31];
  for (size_t i = 0; i < 31; ++i) {
    words[i] = le32(p + i * 4);
  }
  h.size = words[0];
  h.flags = words[1];
  h.height = words[2];
  h.width = words[3];
  h.pitchOrLinearSize = words[4];
  h.depth = words[5];
  h.mipMapCount = words[6];
  std::copy(words + 7, words + 18, h.reserved1);
  h.pixelFormatSize = words[18];
  h.pixelFormatFlags = words[19];
  h.fourCC = words[20];
  h.rgbBitCount = words[21];
  h.redMask = words[22];
  h.greenMask = words[23];
  h.blueMask = words[24];
  h.alphaMask = words[25];
  h.caps = words[26];
  h.caps2 = words[27];
  h.caps3 = words[28];
  h.caps4 = words[29];
  h.reserved2 = words[30];
  return h;
}

uint32_t level_dimension(uint32_t base, uint32_t level) { return level >= 32 ? 1 : std::max(base >> level, 1u); }

}  // namespace dds_io

bool validate_dds_header(const DDSHeader& header) {
  if (header.size != 124 || header.pixelFormatSize != 32 || header.width == 0 || header.height == 0) {
    return false;
  }
  if ((header.caps2 & (dds_io::kCaps2CubeMap | dds_io::kCaps2Volume)) != 0) {
    return false;
  }
  uint32_t limit = dds_io::max_texture_dimension();
  return header.width <= limit && header.height <= limit;
}

uint32_t max_mip_count(uint32_t width, uint32_t height) {
  uint32_t largest = std::max(width, height);
  uint32_t count = 1;
  while (largest > 1) {
    largest >>= 1;
    ++count;
  }
  return count;
}

std::optional<uint32_t> resolve_mip_count(const DDSHeader& header) {
  if (header.mipMapCount <= 1) {
    return 1u;
  }
  bool flagged = (header.flags & dds_io::kFlagMipMapCount) != 0 && (header.caps & dds_io::kCapsComplex) != 0 &&
                 (header.caps & dds_io::kCapsMipMap) != 0;
  if (!flagged || header.mipMapCount > max_mip_count(header.width, header.height)) {
    return std::nullopt;
  }
  return header.mipMapCount;
}

std::optional<wgpu::TextureFormat> resolve_dx10_format(uint32_t dxgiFormat) {
  switch (dxgiFormat) {
    case 28: return wgpu::TextureFormat::RGBA8Unorm;
    case 71: return wgpu::TextureFormat::BC1RGBAUnorm;
    case 77: return wgpu::TextureFormat::BC3RGBAUnorm;
    case 83: return wgpu::TextureFormat::BC5RGUnorm;
    case 87: return wgpu::TextureFormat::BGRA8Unorm;
    case 98: return wgpu::TextureFormat::BC7RGBAUnorm;
    default: break;
  }
  // ASTC: block sizes 4x4 to 12x12 four values apart, unorm then sRGB; the WebGPU formats pair up the same way.
  if (dxgiFormat >= 134 && dxgiFormat <= 187 && (dxgiFormat - 134) % 4 < 2) {
    uint32_t block = (dxgiFormat - 134) / 4;
    uint32_t srgb = (dxgiFormat - 134) % 4;
    return static_cast<wgpu::TextureFormat>(static_cast<uint32_t>(wgpu::TextureFormat::ASTC4x4Unorm) + block * 2 +
                                            srgb);
  }
  return std::nullopt;
}

std::optional<ParsedDDSLayout> resolve_dds_layout(std::span<const uint8_t> file, const DDSHeader& header) {
  if ((header.pixelFormatFlags & dds_io::kPixelFourCC) != 0) {
    switch (header.fourCC) {
      case dds_io::four_cc("DXT1"): return ParsedDDSLayout{wgpu::TextureFormat::BC1RGBAUnorm, dds_io::kHeaderEnd};
      case dds_io::four_cc("DXT5"): return ParsedDDSLayout{wgpu::TextureFormat::BC3RGBAUnorm, dds_io::kHeaderEnd};
      case dds_io::four_cc("ATI2"): return ParsedDDSLayout{wgpu::TextureFormat::BC5RGUnorm, dds_io::kHeaderEnd};
      case dds_io::four_cc("DX10"): {
        if (file.size() < dds_io::kDx10HeaderEnd) {
          return std::nullopt;
        }
        const uint8_t* ext = file.data() + dds_io::kHeaderEnd;
        auto format = resolve_dx10_format(dds_io::le32(ext));
        if (!format || dds_io::le32(ext + 4) != 3 || dds_io::le32(ext + 12) != 1) {
          return std::nullopt;
        }
        return ParsedDDSLayout{*format, dds_io::kDx10HeaderEnd};
      }
      default: return std::nullopt;
    }
  }
  if ((header.pixelFormatFlags & dds_io::kPixelRgb) == 0 || header.rgbBitCount != 32 ||
      header.alphaMask != 0xFF000000 || header.greenMask != 0x0000FF00) {
    return std::nullopt;
  }
  if (header.redMask == 0x000000FF && header.blueMask == 0x00FF0000) {
    return ParsedDDSLayout{wgpu::TextureFormat::RGBA8Unorm, dds_io::kHeaderEnd};
  }
  if (header.redMask == 0x00FF0000 && header.blueMask == 0x000000FF) {
    return ParsedDDSLayout{wgpu::TextureFormat::BGRA8Unorm, dds_io::kHeaderEnd};
  }
  return std::nullopt;
}

std::optional<ParsedDDS> parse_dds_header(std::span<const uint8_t> file) {
  if (file.size() < dds_io::kHeaderEnd || dds_io::le32(file.data()) != dds_io::kMagic) {
    return std::nullopt;
  }
  DDSHeader header = dds_io::read_header(file.data() + 4);
  if (!validate_dds_header(header)) {
    return std::nullopt;
  }
  auto layout = resolve_dds_layout(file, header);
  auto mips = resolve_mip_count(header);
  if (!layout || !mips) {
    return std::nullopt;
  }
  return ParsedDDS{layout->format, layout->dataOffset, header.width, header.height, *mips};
}

std::optional<ConvertedTexture> parse_dds_bytes(std::span<const uint8_t> file) {
  auto dds = parse_dds_header(file);
  if (!dds) {
    return std::nullopt;
  }
  uint64_t size = calc_texture_size(dds->format, dds->width, dds->height, dds->mipCount);
  if (size == 0 || dds->dataOffset > file.size() || file.size() - dds->dataOffset < size) {
    return std::nullopt;
  }
  ConvertedTexture texture;
  texture.format = dds->format;
  texture.width = dds->width;
  texture.height = dds->height;
  texture.mips = dds->mipCount;
  texture.hasArbitraryMips = false;
  const uint8_t* begin = file.data() + dds->dataOffset;
  texture.data.append(begin, size);
  return texture;
}

std::optional<ConvertedTexture> load_dds_file(const std::filesystem::path& path) {
  auto bytes = io::read_file(path);
  if (!bytes) {
    return std::nullopt;
  }
  return parse_dds_bytes(*bytes);
}

std::optional<uint32_t> mip_tail_start(const ParsedDDS& dds, uint32_t maxDimension) {
  if (maxDimension == 0) {
    return std::nullopt;
  }
  for (uint32_t level = 0; level < dds.mipCount; ++level) {
    if (dds_io::level_dimension(dds.width, level) <= maxDimension &&
        dds_io::level_dimension(dds.height, level) <= maxDimension) {
      return level;
    }
  }
  return std::nullopt;
}

std::optional<MipTailLayout> mip_tail_layout(const ParsedDDS& dds, uint32_t maxDimension) {
  auto start = mip_tail_start(dds, maxDimension);
  if (!start) {
    return std::nullopt;
  }
  MipTailLayout layout;
  layout.width = dds_io::level_dimension(dds.width, *start);
  layout.height = dds_io::level_dimension(dds.height, *start);
  layout.mips = dds.mipCount - *start;
  layout.size = calc_texture_size(dds.format, layout.width, layout.height, layout.mips);
  uint64_t skipped = *start == 0 ? 0 : calc_texture_size(dds.format, dds.width, dds.height, *start);
  if (layout.size == 0 || skipped > std::numeric_limits<uint64_t>::max() - dds.dataOffset) {
    return std::nullopt;
  }
  layout.offset = dds.dataOffset + skipped;
  layout.startsAtBase = *start == 0;
  return layout;
}

namespace dds_io {

MipTail make_tail(const ParsedDDS& dds, const MipTailLayout& layout, std::vector<uint8_t> bytes) {
  MipTail tail;
  tail.texture.format = dds.format;
  tail.texture.width = layout.width;
  tail.texture.height = layout.height;
  tail.texture.mips = layout.mips;
  tail.texture.hasArbitraryMips = false;
  tail.texture.data.append(bytes.data(), bytes.size());
  tail.startsAtBase = layout.startsAtBase;
  return tail;
}

}  // namespace dds_io

std::optional<MipTail> slice_mip_tail(std::span<const uint8_t> file, const ParsedDDS& dds, uint32_t maxDimension) {
  auto layout = mip_tail_layout(dds, maxDimension);
  if (!layout || layout->offset > file.size() || file.size() - layout->offset < layout->size) {
    return std::nullopt;
  }
  const uint8_t* begin = file.data() + layout->offset;
  return dds_io::make_tail(dds, *layout, std::vector<uint8_t>(begin, begin + layout->size));
}

std::optional<MipTail> parse_dds_mip_tail(std::span<const uint8_t> file, uint32_t maxDimension) {
  auto dds = parse_dds_header(file);
  if (!dds) {
    return std::nullopt;
  }
  return slice_mip_tail(file, *dds, maxDimension);
}

std::optional<MipTail> load_dds_mip_tail(const std::filesystem::path& path, uint32_t maxDimension) {
  io::StreamPtr stream = io::open_file(path, "rb");
  if (!stream) {
    return std::nullopt;
  }
  Sint64 fileSize = SDL_RWsize(stream.get());
  if (fileSize <= 0) {
    return std::nullopt;
  }
  auto size = static_cast<uint64_t>(fileSize);
  std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(size, dds_io::kDx10HeaderEnd)));
  if (!io::read_at(stream.get(), 0, head.data(), head.size())) {
    return std::nullopt;
  }
  auto dds = parse_dds_header(head);
  if (!dds) {
    return std::nullopt;
  }
  auto layout = mip_tail_layout(*dds, maxDimension);
  if (!layout || layout->offset > size || size - layout->offset < layout->size) {
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(layout->size));
  if (!io::read_at(stream.get(), layout->offset, bytes.data(), bytes.size())) {
    return std::nullopt;
  }
  return dds_io::make_tail(*dds, *layout, std::move(bytes));
}

ByteBuffer encode_rgba8_dds(uint32_t width, uint32_t height, std::span<const uint8_t> rgba) {
  ByteBuffer out;
  out.append_zeroes(dds_io::kHeaderEnd);
  uint8_t* h = out.data();
  dds_io::put_le32(h + 0, dds_io::kMagic);
  dds_io::put_le32(h + 4, 124);
  dds_io::put_le32(h + 8, 0x100F);
  dds_io::put_le32(h + 12, height);
  dds_io::put_le32(h + 16, width);
  dds_io::put_le32(h + 20, width * 4);
  dds_io::put_le32(h + 28, 1);
  dds_io::put_le32(h + 76, 32);
  dds_io::put_le32(h + 80, 0x41);
  dds_io::put_le32(h + 88, 32);
  dds_io::put_le32(h + 92, 0x000000FF);
  dds_io::put_le32(h + 96, 0x0000FF00);
  dds_io::put_le32(h + 100, 0x00FF0000);
  dds_io::put_le32(h + 104, 0xFF000000);
  dds_io::put_le32(h + 108, 0x1000);
  out.append(rgba.data(), rgba.size());
  return out;
}

bool write_rgba8_dds(const std::filesystem::path& path, uint32_t width, uint32_t height,
                     std::span<const uint8_t> rgba) {
  ByteBuffer encoded = encode_rgba8_dds(width, height, rgba);
  return io::write_file(path, std::span<const uint8_t>(encoded.data(), encoded.size()));
}

}  // namespace dadaza::gfx::dds
