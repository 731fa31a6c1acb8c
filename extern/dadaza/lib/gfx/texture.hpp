#pragma once
// The renderer's texture records as the GX emulation sees them: the shared texture handle and the texture
// bound to one GX texture map.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "gfx/texture_convert.hpp"
#include "gfx/texture_format.hpp"
#include "gfx/tex_palette_conv.hpp"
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

// The WebGPU format of a texture holding data of a GX format (0xFFFFFFFF: no GX format, RGBA8).
wgpu::TextureFormat gx_texture_wgpu_format(uint32_t gxFormat);
// A texture without data, sampled and copied into.
std::shared_ptr<TextureRef> new_dynamic_texture_2d(uint32_t width, uint32_t height, uint32_t mips, uint32_t format,
                                                   std::string_view label);
// A dynamic texture with every level uploaded from `data`, converted from GX format `format` first (0xFFFFFFFF:
// the bytes are RGBA8 already). With `tlut` the data is a palette of `width` entries in `format`. Data that do
// not cover every level are refused with a warning; the texture stays empty.
std::shared_ptr<TextureRef> new_static_texture_2d(uint32_t width, uint32_t height, uint32_t mips, uint32_t format,
                                                  std::span<const uint8_t> data, bool tlut, std::string_view label);
// A single-level texture in the scene colour format that is rendered to, copied into and sampled; `format` is
// only recorded.
std::shared_ptr<TextureRef> new_render_texture(uint32_t width, uint32_t height, uint32_t format,
                                               std::string_view label);
// A target of the GPU conversions, in the format GX format `format` maps to.
std::shared_ptr<TextureRef> new_conv_texture(uint32_t width, uint32_t height, uint32_t format, std::string_view label);
// Converts `data` from the texture's GX format and uploads every level again.
void write_texture(TextureRef& ref, std::span<const uint8_t> data);

// Appends a GPU palette conversion that runs before the draws of the pass being recorded (fatal for a sealed
// pass; outside a pass a warning and nothing queued).
void queue_palette_conv(const tex_palette_conv::ConvRequest& request);

}  // namespace dadaza::gfx
