#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <thread>

#include "dadaza/logging.hpp"
#include "fmt/format.h"
#include "gfx/recording.hpp"
#include "gfx/texture.hpp"
#include "gfx/texture_convert.hpp"
#include "gfx/texture_format.hpp"
#include "narwick/gx_enum.h"
#include "webgpu/gpu.hpp"

namespace dadaza::gfx {
namespace texture_upload {

const Module Log("dadaza::gfx");

constexpr uint32_t kUnknownLength = 0xFFFFFFFF;


// R8 and RG8 of the host sample as intensity and intensity-alpha through a view swizzle.
bool setup_swizzle(wgpu::TextureViewDescriptor& view, wgpu::TextureComponentSwizzleDescriptor& swizzle,
                   uint32_t gxFormat) {
  if (!webgpu::g_textureComponentSwizzleSupported || (gxFormat != GX_TF_R8_PC && gxFormat != GX_TF_RG8_PC)) {
    return false;
  }
  using S = wgpu::ComponentSwizzle;
  swizzle.swizzle = {S::R, S::R, S::R, gxFormat == GX_TF_R8_PC ? S::R : S::G};
  view.nextInChain = &swizzle;
  return true;
}

wgpu::TextureView make_view(const wgpu::Texture& texture, wgpu::TextureFormat format, uint32_t mips,
                            const std::string& label, uint32_t swizzleFormat) {
  std::string viewLabel = fmt::format("{} view", label);
  wgpu::TextureViewDescriptor desc{};
  desc.label = viewLabel.c_str();
  desc.format = format;
  desc.dimension = wgpu::TextureViewDimension::e2D;
  desc.baseMipLevel = 0;
  desc.mipLevelCount = mips;
  desc.baseArrayLayer = 0;
  desc.arrayLayerCount = 1;
  desc.aspect = wgpu::TextureAspect::All;
  wgpu::TextureComponentSwizzleDescriptor swizzle{};
  setup_swizzle(desc, swizzle, swizzleFormat);
  return texture.CreateView(&desc);
}

std::shared_ptr<TextureRef> make_texture(uint32_t width, uint32_t height, uint32_t mips, wgpu::TextureFormat format,
                                         wgpu::TextureUsage usage, uint32_t gxFormat, std::string_view label) {
  auto ref = std::make_shared<TextureRef>();
  ref->size = {width, height, 1};
  ref->format = format;
  ref->mipCount = mips;
  ref->gxFormat = gxFormat;
  if (!webgpu::g_device || width == 0 || height == 0) {
    return ref;
  }
  std::string text(label);
  wgpu::TextureDescriptor descriptor{};
  descriptor.label = text.c_str();
  descriptor.usage = usage;
  descriptor.dimension = wgpu::TextureDimension::e2D;
  descriptor.size = ref->size;
  descriptor.format = format;
  descriptor.mipLevelCount = mips;
  descriptor.sampleCount = 1;
  ref->texture = webgpu::g_device.CreateTexture(&descriptor);
  return ref;
}

// One level's rows. A rewrite goes into the frame when the calling thread records one, so that draws recorded
// before it still see the old texels; a new texture, which nothing recorded can use yet, goes straight to the
// queue (as does anything outside a frame).
void upload_level(const TextureRef& ref, uint32_t level, const uint8_t* data, uint32_t bytesPerRow, uint32_t rows,
                  const wgpu::Extent3D& extent, bool rewrite) {
  wgpu::TexelCopyTextureInfo destination{};
  destination.texture = ref.texture;
  destination.mipLevel = level;
  destination.origin = {0, 0, 0};
  destination.aspect = wgpu::TextureAspect::All;
  if (rewrite && detail::recording_packet() != nullptr && detail::recording_owner() == std::this_thread::get_id()) {
    queue_texture_upload_data(data, bytesPerRow, rows, destination, extent);
    return;
  }
  wgpu::TexelCopyBufferLayout layout{};
  layout.bytesPerRow = bytesPerRow;
  layout.rowsPerImage = rows;
  webgpu::g_device.GetQueue().WriteTexture(&destination, data, uint64_t{bytesPerRow} * rows * extent.depthOrArrayLayers,
                                           &layout, &extent);
}

// Converts `data` from the record's GX format and stages every level. `what` names the caller in the warnings.
void upload(TextureRef& ref, std::span<const uint8_t> data, bool tlut, bool rewrite, const std::string& what) {
  ConvertedTexture converted;
  if (ref.gxFormat != kUnknownLength) {
    converted = tlut ? convert_tlut(ref.gxFormat, ref.size.width, data)
                     : convert_texture(ref.gxFormat, ref.size.width, ref.size.height, ref.mipCount, data);
    if (converted.failed()) {
      return;  // the decoder said why
    }
    if (converted.data.size() != 0) {
      data = {converted.data.data(), converted.data.size()};
    }
    ref.hasArbitraryMips = converted.hasArbitraryMips;
  }
  if (!ref.texture) {
    return;
  }
  TextureFormatInfo info = format_info(ref.format);
  uint64_t needed = calc_texture_size(ref.format, ref.size.width, ref.size.height, ref.mipCount);
  if (data.size() != kUnknownLength && data.size() < needed) {
    Log.report(DADAZA_LOG_WARNING, "{}texture used {} bytes, but given {} bytes", what, needed, data.size());
    return;
  }
  uint64_t offset = 0;
  for (uint32_t level = 0; level < ref.mipCount; ++level) {
    wgpu::Extent3D extent{level >= 32 ? 1 : std::max(ref.size.width >> level, 1u),
                          level >= 32 ? 1 : std::max(ref.size.height >> level, 1u), ref.size.depthOrArrayLayers};
    wgpu::Extent3D physical = physical_size(extent, info);
    uint32_t bytesPerRow = physical.width / info.blockWidth * info.blockBytes;
    uint32_t rows = physical.height / info.blockHeight;
    upload_level(ref, level, data.data() + offset, bytesPerRow, rows, physical, rewrite);
    offset += uint64_t{bytesPerRow} * rows * physical.depthOrArrayLayers;
  }
  if (data.size() != kUnknownLength && data.size() > offset) {
    Log.report(DADAZA_LOG_WARNING, "{}texture used {} bytes, but given {} bytes", what, offset, data.size());
  }
}

}  // namespace texture_upload

wgpu::TextureFormat gx_texture_wgpu_format(uint32_t gxFormat) {
  switch (gxFormat) {
    case GX_TF_C4:
    case GX_TF_C8:
    case GX_TF_C14X2: return wgpu::TextureFormat::R16Sint;
    case GX_TF_R8_PC:
      return webgpu::g_textureComponentSwizzleSupported ? wgpu::TextureFormat::R8Unorm : wgpu::TextureFormat::RGBA8Unorm;
    case GX_TF_RG8_PC:
      return webgpu::g_textureComponentSwizzleSupported ? wgpu::TextureFormat::RG8Unorm : wgpu::TextureFormat::RGBA8Unorm;
    case GX_TF_BC1_PC:
      return webgpu::g_bcTexturesSupported ? wgpu::TextureFormat::BC1RGBAUnorm : wgpu::TextureFormat::RGBA8Unorm;
    default: return wgpu::TextureFormat::RGBA8Unorm;
  }
}

std::shared_ptr<TextureRef> new_dynamic_texture_2d(uint32_t width, uint32_t height, uint32_t mips, uint32_t format,
                                                   std::string_view label) {
  using namespace texture_upload;
  mips = std::max(mips, 1u);
  auto ref = make_texture(width, height, mips, gx_texture_wgpu_format(format),
                          wgpu::TextureUsage::TextureBinding | wgpu::TextureUsage::CopyDst, format, label);
  if (ref->texture) {
    ref->sampleView = make_view(ref->texture, ref->format, mips, std::string(label), format);
  }
  return ref;
}

std::shared_ptr<TextureRef> new_static_texture_2d(uint32_t width, uint32_t height, uint32_t mips, uint32_t format,
                                                  std::span<const uint8_t> data, bool tlut, std::string_view label) {
  auto ref = new_dynamic_texture_2d(width, height, mips, format, label);
  texture_upload::upload(*ref, data, tlut, false, fmt::format("new_static_texture_2d[{}]: ", label));
  return ref;
}

std::shared_ptr<TextureRef> new_render_texture(uint32_t width, uint32_t height, uint32_t format,
                                               std::string_view label) {
  using namespace texture_upload;
  auto ref = make_texture(width, height, 1, color_format(),
                          wgpu::TextureUsage::TextureBinding | wgpu::TextureUsage::CopyDst |
                              wgpu::TextureUsage::RenderAttachment,
                          format, label);
  if (ref->texture) {
    ref->sampleView = make_view(ref->texture, ref->format, 1, std::string(label), kUnknownLength);
    ref->renderView = ref->sampleView;
  }
  return ref;
}

std::shared_ptr<TextureRef> new_conv_texture(uint32_t width, uint32_t height, uint32_t format, std::string_view label) {
  using namespace texture_upload;
  auto ref = make_texture(width, height, 1, gx_texture_wgpu_format(format),
                          wgpu::TextureUsage::TextureBinding | wgpu::TextureUsage::RenderAttachment, format, label);
  if (ref->texture) {
    ref->sampleView = make_view(ref->texture, ref->format, 1, std::string(label), kUnknownLength);
    ref->renderView = ref->sampleView;
  }
  return ref;
}

void write_texture(TextureRef& ref, std::span<const uint8_t> data) {
  texture_upload::upload(ref, data, false, true, "write_texture: ");
}


}  // namespace dadaza::gfx
