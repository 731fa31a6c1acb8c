#pragma once
// The renderer's texture records as the GX emulation sees them: the shared texture handle and the texture
// bound to one GX texture map.
#include <cstdint>
#include <memory>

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

}  // namespace dadaza::gfx
