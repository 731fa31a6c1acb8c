#pragma once
// DDS texture files: the uploadable subset (RGBA8, BGRA8, BC1, BC3, BC5, BC7 and ASTC, with mip chains, no
// arrays, cube maps or volumes), the small end of a mip chain for thumbnails, and plain RGBA8 files as written
// by texture dumps. Every reader returns nothing for a file it refuses and logs nothing. Stateless; any thread.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "dadaza/byte_buffer.hpp"
#include "gfx/texture.hpp"
#include "webgpu/webgpu_cpp.h"

namespace dadaza::gfx::dds {

// The 124 bytes after the magic, field by field.
struct DDSHeader {
  uint32_t size = 0;
  uint32_t flags = 0;
  uint32_t height = 0;
  uint32_t width = 0;
  uint32_t pitchOrLinearSize = 0;
  uint32_t depth = 0;
  uint32_t mipMapCount = 0;
  uint32_t reserved1[11] = {};
  uint32_t pixelFormatSize = 0;
  uint32_t pixelFormatFlags = 0;
  uint32_t fourCC = 0;
  uint32_t rgbBitCount = 0;
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
  uint32_t alphaMask = 0;
  uint32_t caps = 0;
  uint32_t caps2 = 0;
  uint32_t caps3 = 0;
  uint32_t caps4 = 0;
  uint32_t reserved2 = 0;
};

struct ParsedDDSLayout {
  wgpu::TextureFormat format = wgpu::TextureFormat::Undefined;
  uint64_t dataOffset = 0;
};

struct ParsedDDS {
  wgpu::TextureFormat format = wgpu::TextureFormat::Undefined;
  uint64_t dataOffset = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t mipCount = 0;
};

struct MipTailLayout {
  uint64_t offset = 0;  // from the start of the file
  uint64_t size = 0;
  uint32_t width = 0;  // of the tail's first level
  uint32_t height = 0;
  uint32_t mips = 0;
  bool startsAtBase = false;
};

struct MipTail {
  ConvertedTexture texture;
  bool startsAtBase = false;
};

bool validate_dds_header(const DDSHeader& header);
// Levels of a full chain: floor(log2(max(width, height))) + 1.
uint32_t max_mip_count(uint32_t width, uint32_t height);
std::optional<uint32_t> resolve_mip_count(const DDSHeader& header);
std::optional<wgpu::TextureFormat> resolve_dx10_format(uint32_t dxgiFormat);
std::optional<ParsedDDSLayout> resolve_dds_layout(std::span<const uint8_t> file, const DDSHeader& header);
std::optional<ParsedDDS> parse_dds_header(std::span<const uint8_t> file);
std::optional<ConvertedTexture> parse_dds_bytes(std::span<const uint8_t> file);
std::optional<ConvertedTexture> load_dds_file(const std::filesystem::path& path);

// The end of the chain whose levels fit within maxDimension in both directions.
std::optional<uint32_t> mip_tail_start(const ParsedDDS& dds, uint32_t maxDimension);
std::optional<MipTailLayout> mip_tail_layout(const ParsedDDS& dds, uint32_t maxDimension);
std::optional<MipTail> slice_mip_tail(std::span<const uint8_t> file, const ParsedDDS& dds, uint32_t maxDimension);
std::optional<MipTail> parse_dds_mip_tail(std::span<const uint8_t> file, uint32_t maxDimension);
// Reads only the header and the tail itself.
std::optional<MipTail> load_dds_mip_tail(const std::filesystem::path& path, uint32_t maxDimension);

// A 128-byte RGBA8 header followed by the bytes as given.
ByteBuffer encode_rgba8_dds(uint32_t width, uint32_t height, std::span<const uint8_t> rgba);
bool write_rgba8_dds(const std::filesystem::path& path, uint32_t width, uint32_t height,
                     std::span<const uint8_t> rgba);

}  // namespace dadaza::gfx::dds
