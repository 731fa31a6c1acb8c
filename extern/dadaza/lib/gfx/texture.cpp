#include "gfx/texture.hpp"

#include <algorithm>

#include "dadaza/logging.hpp"
#include "webgpu/gpu.hpp"

namespace dadaza::gfx {
namespace {

const Module TextureLog("dadaza::gfx");

enum GXTexFilter : uint32_t {
  GX_NEAR,
  GX_LINEAR,
  GX_NEAR_MIP_NEAR,
  GX_LIN_MIP_NEAR,
  GX_NEAR_MIP_LIN,
  GX_LIN_MIP_LIN,
};

struct FilterModes {
  wgpu::FilterMode filter;
  wgpu::MipmapFilterMode mipmap;
};

FilterModes wgpu_filter_mode(uint32_t filter) {
  switch (filter) {
    case GX_NEAR: return {wgpu::FilterMode::Nearest, wgpu::MipmapFilterMode::Undefined};
    case GX_LINEAR: return {wgpu::FilterMode::Linear, wgpu::MipmapFilterMode::Undefined};
    case GX_NEAR_MIP_NEAR: return {wgpu::FilterMode::Nearest, wgpu::MipmapFilterMode::Nearest};
    case GX_LIN_MIP_NEAR: return {wgpu::FilterMode::Linear, wgpu::MipmapFilterMode::Nearest};
    case GX_NEAR_MIP_LIN: return {wgpu::FilterMode::Nearest, wgpu::MipmapFilterMode::Linear};
    case GX_LIN_MIP_LIN: return {wgpu::FilterMode::Linear, wgpu::MipmapFilterMode::Linear};
    default: TextureLog.fatal("invalid filter mode {}", filter);
  }
}

// The hardware minification code of the texture mode word.
uint32_t min_filter_from_code(uint32_t code) {
  switch (code) {
    case 1: return GX_NEAR_MIP_NEAR;
    case 2: return GX_NEAR_MIP_LIN;
    case 4: return GX_LINEAR;
    case 5: return GX_LIN_MIP_NEAR;
    case 6: return GX_LIN_MIP_LIN;
    default: return GX_NEAR;
  }
}

uint16_t wgpu_aniso(uint32_t aniso) {
  uint16_t configured = webgpu::g_graphicsConfig.textureAnisotropy;
  switch (aniso) {
    case 0: return 1;
    case 1: return std::max<uint16_t>(1, configured / 2);
    case 2: return std::max<uint16_t>(1, configured);
    case 3: return 1;
    default: TextureLog.fatal("invalid aniso {}", aniso);
  }
}

wgpu::AddressMode wgpu_address_mode(uint32_t wrap) {
  switch (wrap) {
    case 0: return wgpu::AddressMode::ClampToEdge;
    case 1: return wgpu::AddressMode::Repeat;
    case 2: return wgpu::AddressMode::MirrorRepeat;
    default: TextureLog.fatal("invalid wrap mode {}", wrap);
  }
}

}  // namespace

wgpu::SamplerDescriptor TextureBind::get_descriptor() const {
  uint32_t mode0 = texObj.mode0;
  uint32_t mode1 = texObj.mode1;
  FilterModes mag = wgpu_filter_mode((mode0 >> 4) & 1 ? GX_LINEAR : GX_NEAR);
  FilterModes min = wgpu_filter_mode(min_filter_from_code((mode0 >> 5) & 7));
  uint16_t aniso = wgpu_aniso((mode0 >> 19) & 3);

  wgpu::SamplerDescriptor desc{};
  desc.label = "Generated Filtering Sampler";
  desc.addressModeU = wgpu_address_mode(mode0 & 3);
  desc.addressModeV = wgpu_address_mode((mode0 >> 2) & 3);
  desc.addressModeW = wgpu::AddressMode::Repeat;
  desc.magFilter = mag.filter;
  desc.minFilter = min.filter;
  desc.mipmapFilter = min.mipmap;
  desc.compare = wgpu::CompareFunction::Undefined;
  bool usesMips = min.mipmap != wgpu::MipmapFilterMode::Undefined;

  if (texture && texture->isReplacement) {
    desc.lodMinClamp = 0.0f;
    desc.lodMaxClamp = 1000.0f;
    if (!usesMips) {
      if (texture->mipCount < 2) {
        desc.mipmapFilter = wgpu::MipmapFilterMode::Nearest;
        desc.maxAnisotropy = 1;
        return desc;
      }
      desc.mipmapFilter = desc.minFilter == wgpu::FilterMode::Linear ? wgpu::MipmapFilterMode::Linear
                                                                      : wgpu::MipmapFilterMode::Nearest;
    }
  } else if (!usesMips) {
    desc.lodMinClamp = 0.0f;
    desc.lodMaxClamp = 0.0f;
    desc.maxAnisotropy = 1;
    return desc;
  } else {
    desc.lodMinClamp = static_cast<float>(mode1 & 0xFF) / 16.0f;
    desc.lodMaxClamp = static_cast<float>((mode1 >> 8) & 0xFF) / 16.0f;
  }

  if (texture && texture->hasArbitraryMips) {
    desc.maxAnisotropy = 1;
  } else if (aniso >= 2) {
    desc.magFilter = wgpu::FilterMode::Linear;
    desc.minFilter = wgpu::FilterMode::Linear;
    desc.mipmapFilter = wgpu::MipmapFilterMode::Linear;
    desc.maxAnisotropy = aniso;
  } else {
    desc.maxAnisotropy = 1;
  }
  return desc;
}

}  // namespace dadaza::gfx
