#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "dadaza/logging.hpp"
#include "gfx/texture.hpp"
#include "webgpu/gpu.hpp"

namespace dadaza::gfx {
namespace texture_upload {

const Module Log("dadaza::gfx");

std::vector<tex_palette_conv::ConvRequest> g_paletteConversions;

struct HostFormat {
  wgpu::TextureFormat format;
  bool host;
};

HostFormat gpu_format(uint32_t gxFormat) {
  switch (gxFormat) {
    case 0x41: return {wgpu::TextureFormat::R8Unorm, true};
    case 0x43: return {wgpu::TextureFormat::RG8Unorm, true};
    case 0x46: return {wgpu::TextureFormat::RGBA8Unorm, true};
    case 0x4E: return {wgpu::TextureFormat::BC1RGBAUnorm, true};
    default: return {wgpu::TextureFormat::RGBA8Unorm, false};
  }
}

// Bytes of one row of blocks and the block height of a GPU format.
struct RowLayout {
  uint32_t bytesPerRow;
  uint32_t rows;
};

RowLayout row_layout(wgpu::TextureFormat format, uint32_t width, uint32_t height) {
  switch (format) {
    case wgpu::TextureFormat::R8Unorm: return {width, height};
    case wgpu::TextureFormat::RG8Unorm: return {width * 2, height};
    case wgpu::TextureFormat::BC1RGBAUnorm: return {(width + 3) / 4 * 8, (height + 3) / 4};
    case wgpu::TextureFormat::R32Float: return {width * 4, height};
    default: return {width * 4, height};
  }
}

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

uint8_t expand(uint32_t value, uint32_t bits) {
  return static_cast<uint8_t>(bits == 8 ? value : (value << (8 - bits)) | (value >> (2 * bits - 8)));
}

// One palette entry as RGBA.
std::array<uint8_t, 4> palette_entry(uint32_t tlutFormat, const uint8_t* entry) {
  switch (tlutFormat) {
    case 0: return {entry[1], entry[1], entry[1], entry[0]};  // alpha, then intensity
    case 1: {
      uint16_t v = be16(entry);
      return {expand(v >> 11, 5), expand((v >> 5) & 0x3F, 6), expand(v & 0x1F, 5), 255};
    }
    case 2: {
      uint16_t v = be16(entry);
      if ((v & 0x8000) != 0) {
        return {expand((v >> 10) & 0x1F, 5), expand((v >> 5) & 0x1F, 5), expand(v & 0x1F, 5), 255};
      }
      return {expand((v >> 8) & 0xF, 4), expand((v >> 4) & 0xF, 4), expand(v & 0xF, 4), expand((v >> 12) & 7, 3)};
    }
    default: return {entry[0], entry[1], entry[2], entry[3]};
  }
}

uint32_t entry_size(uint32_t tlutFormat) { return tlutFormat == 3 ? 4 : 2; }

void write_level(const std::shared_ptr<TextureRef>& ref, uint32_t level, uint32_t width, uint32_t height,
                 const uint8_t* data) {
  RowLayout layout = row_layout(ref->format, width, height);
  wgpu::TexelCopyTextureInfo destination{};
  destination.texture = ref->texture;
  destination.mipLevel = level;
  wgpu::TexelCopyBufferLayout dataLayout{};
  dataLayout.bytesPerRow = layout.bytesPerRow;
  dataLayout.rowsPerImage = layout.rows;
  wgpu::Extent3D size{width, height, 1};
  webgpu::g_device.GetQueue().WriteTexture(&destination, data, uint64_t{layout.bytesPerRow} * layout.rows, &dataLayout,
                                           &size);
}

std::shared_ptr<TextureRef> make_texture(uint32_t width, uint32_t height, uint32_t mipCount,
                                         wgpu::TextureFormat format, wgpu::TextureUsage usage, std::string_view label) {
  auto ref = std::make_shared<TextureRef>();
  ref->size = {width, height, 1};
  ref->format = format;
  ref->mipCount = mipCount;
  if (webgpu::g_device && width != 0 && height != 0) {
    std::string text(label);
    wgpu::TextureDescriptor descriptor{};
    descriptor.label = text.c_str();
    descriptor.usage = usage;
    descriptor.dimension = wgpu::TextureDimension::e2D;
    descriptor.size = ref->size;
    descriptor.format = format;
    descriptor.mipLevelCount = mipCount;
    descriptor.sampleCount = 1;
    ref->texture = webgpu::g_device.CreateTexture(&descriptor);
    ref->sampleView = ref->texture.CreateView();
  }
  return ref;
}

}  // namespace texture_upload

std::shared_ptr<TextureRef> new_static_texture_2d(uint32_t width, uint32_t height, uint32_t mipCount, uint32_t format,
                                                  std::span<const uint8_t> data, bool palette, std::string_view label) {
  using namespace texture_upload;
  mipCount = std::max<uint32_t>(mipCount, 1);
  HostFormat target = palette ? HostFormat{wgpu::TextureFormat::RGBA8Unorm, false} : gpu_format(format);
  auto ref = make_texture(width, height, mipCount, target.format,
                          wgpu::TextureUsage::TextureBinding | wgpu::TextureUsage::CopyDst, label);
  ref->gxFormat = target.host ? 0xFFFFFFFF : format;
  if (!ref->texture) {
    return ref;
  }
  if (palette) {
    // A palette of `width` entries, one row.
    uint32_t tlutFormat = format == 3 ? 0 : format == 4 ? 1 : format == 5 ? 2 : 3;
    uint32_t size = entry_size(tlutFormat);
    std::vector<uint8_t> rgba(uint64_t{width} * 4);
    uint64_t used = std::min<uint64_t>(data.size() / size, width);
    for (uint64_t i = 0; i < used; ++i) {
      auto entry = palette_entry(tlutFormat, data.data() + i * size);
      std::memcpy(rgba.data() + i * 4, entry.data(), 4);
    }
    write_level(ref, 0, width, 1, rgba.data());
    return ref;
  }
  if (!target.host) {
    texture_upload::Log.report(DADAZA_LOG_WARNING, "new_static_texture_2d[{}]: format {} is uploaded without its texels",
                               label, format);
    return ref;
  }
  uint64_t offset = 0;
  for (uint32_t level = 0; level < mipCount; ++level) {
    uint32_t w = std::max(width >> level, 1u);
    uint32_t h = std::max(height >> level, 1u);
    RowLayout layout = row_layout(target.format, w, h);
    uint64_t bytes = uint64_t{layout.bytesPerRow} * layout.rows;
    if (offset + bytes > data.size()) {
      texture_upload::Log.report(DADAZA_LOG_WARNING, "new_static_texture_2d[{}]: {} bytes are too few for level {}",
                                 label, data.size(), level);
      return ref;
    }
    write_level(ref, level, w, h, data.data() + offset);
    offset += bytes;
  }
  if (offset < data.size()) {
    texture_upload::Log.report(DADAZA_LOG_WARNING, "new_static_texture_2d[{}]: texture used {} bytes, but given {} bytes",
                               label, offset, data.size());
  }
  return ref;
}

std::shared_ptr<TextureRef> new_conv_texture(uint32_t width, uint32_t height, uint32_t format, std::string_view label) {
  using namespace texture_upload;
  wgpu::TextureFormat target = format >= 8 && format <= 10 ? wgpu::TextureFormat::R32Float : gpu_format(format).format;
  auto ref = make_texture(width, height, 1, target,
                          wgpu::TextureUsage::TextureBinding | wgpu::TextureUsage::RenderAttachment |
                              wgpu::TextureUsage::CopyDst | wgpu::TextureUsage::CopySrc,
                          label);
  ref->gxFormat = format;
  if (ref->texture) {
    ref->renderView = ref->texture.CreateView();
  }
  return ref;
}

uint64_t calc_texture_size(wgpu::TextureFormat format, uint32_t width, uint32_t height, uint32_t mipCount) {
  uint64_t total = 0;
  for (uint32_t level = 0; level < mipCount; ++level) {
    texture_upload::RowLayout layout =
        texture_upload::row_layout(format, std::max(width >> level, 1u), std::max(height >> level, 1u));
    total += uint64_t{layout.bytesPerRow} * layout.rows;
  }
  return total;
}

void queue_palette_conv(const tex_palette_conv::ConvRequest& request) {
  texture_upload::g_paletteConversions.push_back(request);
}

namespace detail {
const std::vector<tex_palette_conv::ConvRequest>& queued_palette_conversions() {
  return texture_upload::g_paletteConversions;
}
void clear_palette_conversions() { texture_upload::g_paletteConversions.clear(); }
}  // namespace detail

}  // namespace dadaza::gfx
