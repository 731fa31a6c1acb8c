#pragma once
// The renderer's texture records as the GX emulation sees them: the shared texture handle and the texture
// bound to one GX texture map.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "gfx/texture_convert.hpp"
#include "narwick/gx_struct.h"
#include "webgpu/webgpu_cpp.h"

namespace dadaza::gfx {

// One GPU texture, always held through std::shared_ptr; the last handle releases the GPU objects.
struct TextureRef {
  wgpu::Texture texture;
  wgpu::TextureView sampleView;
  wgpu::TextureView renderView;
  wgpu::Extent3D size{0, 1, 1};
  wgpu::TextureFormat format = wgpu::TextureFormat::Undefined;
  uint32_t mipCount = 1;
  uint32_t gxFormat = 0xFFFFFFFF;  // 0xFFFFFFFF: the data needed no conversion
  bool hasArbitraryMips = false;   // the mip chain is not a reduction of level 0
  bool isReplacement = false;
  bool isFullFrameCopy = false;  // a copy of the whole render target

  ~TextureRef() {
    renderView = nullptr;
    sampleView = nullptr;
    texture = nullptr;
  }
};

// The texture and sampler state bound to one GX texture map. Default: nothing bound.
struct TextureBind {
  std::shared_ptr<TextureRef> texture;
  // The texture object loaded in the map, with the resolved format.
  GXTexObj_ texObj{};
  uint64_t generation = 0;

  // Sampler from the object's mode words and the texture's mip chain.
  wgpu::SamplerDescriptor get_descriptor() const;
};

// A texture with every mip level uploaded. Host formats (R8, RG8, RGBA8 and BC1 of the host) go up as they
// are; with `palette` the bytes are a palette of `width` big-endian entries in TLUT format `format`'s texture
// format and become RGBA. Other console formats make a texture of the right size whose texels are not filled.
std::shared_ptr<TextureRef> new_static_texture_2d(uint32_t width, uint32_t height, uint32_t mipCount, uint32_t format,
                                                  std::span<const uint8_t> data, bool palette, std::string_view label);
// A texture a conversion pass renders into and shaders sample.
std::shared_ptr<TextureRef> new_conv_texture(uint32_t width, uint32_t height, uint32_t format, std::string_view label);
// Bytes of a GPU texture with all its levels.
uint64_t calc_texture_size(wgpu::TextureFormat format, uint32_t width, uint32_t height, uint32_t mipCount);

namespace tex_palette_conv {
struct ConvRequest {
  uint8_t variant = 0;  // 0 direct, 1 from an 8-bit index, 2 from a 4-bit index
  std::shared_ptr<TextureRef> source;
  std::shared_ptr<TextureRef> destination;
  std::shared_ptr<TextureRef> tlut;
};
}  // namespace tex_palette_conv
// Appends a GPU palette conversion that runs before the draws of the pass being recorded.
void queue_palette_conv(const tex_palette_conv::ConvRequest& request);

namespace detail {
// The palette conversions queued in the open frame, oldest first.
const std::vector<tex_palette_conv::ConvRequest>& queued_palette_conversions();
void clear_palette_conversions();
}  // namespace detail

}  // namespace dadaza::gfx
