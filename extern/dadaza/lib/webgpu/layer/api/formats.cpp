// What validation needs to know of each texture format.
#include "webgpu/layer/api/objects.hpp"

namespace dadaza::wgpu_impl {
namespace {

// bytes, renderable, blendable, filterable, integer
FormatInfo color(uint32_t bytes, bool renderable, bool blendable, bool filterable, bool integer = false) {
  FormatInfo f;
  f.blockBytes = bytes;
  f.renderable = renderable;
  f.blendable = blendable;
  f.filterable = filterable;
  f.integer = integer;
  return f;
}

FormatInfo depth(uint32_t bytes, bool hasDepth, bool hasStencil, WGPUFeatureName feature = WGPUFeatureName(0)) {
  FormatInfo f;
  f.blockBytes = bytes;
  f.depth = hasDepth;
  f.stencil = hasStencil;
  f.renderable = true;
  f.feature = feature;
  return f;
}

FormatInfo block(uint32_t bytes, uint32_t w, uint32_t h, WGPUFeatureName feature) {
  FormatInfo f;
  f.blockBytes = bytes;
  f.blockWidth = w;
  f.blockHeight = h;
  f.filterable = true;
  f.compressed = true;
  f.feature = feature;
  return f;
}

// The 16-bit normalised formats come with a feature.
FormatInfo norm16(uint32_t bytes, bool isSigned) {
  FormatInfo f = color(bytes, !isSigned, !isSigned, true);
  f.feature = WGPUFeatureName_TextureFormatsTier1;
  return f;
}

FormatInfo with_srgb(FormatInfo f, WGPUTextureFormat pair) {
  f.srgbPair = pair;
  return f;
}

}  // namespace

FormatInfo format_info(WGPUTextureFormat format) {
  switch (format) {
    case WGPUTextureFormat_R8Unorm: return color(1, true, true, true);
    case WGPUTextureFormat_R8Snorm: return color(1, false, false, true);
    case WGPUTextureFormat_R8Uint:
    case WGPUTextureFormat_R8Sint: return color(1, true, false, false, true);
    case WGPUTextureFormat_R16Unorm: return norm16(2, false);
    case WGPUTextureFormat_R16Snorm: return norm16(2, true);
    case WGPUTextureFormat_R16Uint:
    case WGPUTextureFormat_R16Sint: return color(2, true, false, false, true);
    case WGPUTextureFormat_R16Float: return color(2, true, true, true);
    case WGPUTextureFormat_RG8Unorm: return color(2, true, true, true);
    case WGPUTextureFormat_RG8Snorm: return color(2, false, false, true);
    case WGPUTextureFormat_RG8Uint:
    case WGPUTextureFormat_RG8Sint: return color(2, true, false, false, true);
    case WGPUTextureFormat_R32Float: return color(4, true, true, true);
    case WGPUTextureFormat_R32Uint:
    case WGPUTextureFormat_R32Sint: return color(4, true, false, false, true);
    case WGPUTextureFormat_RG16Unorm: return norm16(4, false);
    case WGPUTextureFormat_RG16Snorm: return norm16(4, true);
    case WGPUTextureFormat_RG16Uint:
    case WGPUTextureFormat_RG16Sint: return color(4, true, false, false, true);
    case WGPUTextureFormat_RG16Float: return color(4, true, true, true);
    case WGPUTextureFormat_RGBA8Unorm:
      return with_srgb(color(4, true, true, true), WGPUTextureFormat_RGBA8UnormSrgb);
    case WGPUTextureFormat_RGBA8UnormSrgb:
      return with_srgb(color(4, true, true, true), WGPUTextureFormat_RGBA8Unorm);
    case WGPUTextureFormat_RGBA8Snorm: return color(4, false, false, true);
    case WGPUTextureFormat_RGBA8Uint:
    case WGPUTextureFormat_RGBA8Sint: return color(4, true, false, false, true);
    case WGPUTextureFormat_BGRA8Unorm:
      return with_srgb(color(4, true, true, true), WGPUTextureFormat_BGRA8UnormSrgb);
    case WGPUTextureFormat_BGRA8UnormSrgb:
      return with_srgb(color(4, true, true, true), WGPUTextureFormat_BGRA8Unorm);
    case WGPUTextureFormat_RGB10A2Uint: return color(4, true, false, false, true);
    case WGPUTextureFormat_RGB10A2Unorm: return color(4, true, true, true);
    case WGPUTextureFormat_RG11B10Ufloat: return color(4, true, true, true);
    case WGPUTextureFormat_RGB9E5Ufloat: return color(4, false, false, true);
    case WGPUTextureFormat_RG32Float: return color(8, true, true, true);
    case WGPUTextureFormat_RG32Uint:
    case WGPUTextureFormat_RG32Sint: return color(8, true, false, false, true);
    case WGPUTextureFormat_RGBA16Unorm: return norm16(8, false);
    case WGPUTextureFormat_RGBA16Snorm: return norm16(8, true);
    case WGPUTextureFormat_RGBA16Uint:
    case WGPUTextureFormat_RGBA16Sint: return color(8, true, false, false, true);
    case WGPUTextureFormat_RGBA16Float: return color(8, true, true, true);
    case WGPUTextureFormat_RGBA32Float: return color(16, true, true, true);
    case WGPUTextureFormat_RGBA32Uint:
    case WGPUTextureFormat_RGBA32Sint: return color(16, true, false, false, true);
    case WGPUTextureFormat_Stencil8: return depth(1, false, true);
    case WGPUTextureFormat_Depth16Unorm: return depth(2, true, false);
    case WGPUTextureFormat_Depth24Plus: return depth(4, true, false);
    case WGPUTextureFormat_Depth24PlusStencil8: return depth(4, true, true);
    case WGPUTextureFormat_Depth32Float: return depth(4, true, false);
    case WGPUTextureFormat_Depth32FloatStencil8:
      return depth(8, true, true, WGPUFeatureName_Depth32FloatStencil8);
    default: break;
  }
  if (format >= WGPUTextureFormat_BC1RGBAUnorm && format <= WGPUTextureFormat_BC7RGBAUnormSrgb) {
    bool eightBytes = format <= WGPUTextureFormat_BC1RGBAUnormSrgb ||
                      format == WGPUTextureFormat_BC4RUnorm || format == WGPUTextureFormat_BC4RSnorm;
    return block(eightBytes ? 8 : 16, 4, 4, WGPUFeatureName_TextureCompressionBC);
  }
  if (format >= WGPUTextureFormat_ETC2RGB8Unorm && format <= WGPUTextureFormat_EACRG11Snorm) {
    bool eightBytes = format <= WGPUTextureFormat_ETC2RGB8A1UnormSrgb || format == WGPUTextureFormat_EACR11Unorm ||
                      format == WGPUTextureFormat_EACR11Snorm;
    return block(eightBytes ? 8 : 16, 4, 4, WGPUFeatureName_TextureCompressionETC2);
  }
  if (format >= WGPUTextureFormat_ASTC4x4Unorm && format <= WGPUTextureFormat_ASTC12x12UnormSrgb) {
    static const uint8_t dims[][2] = {{4, 4}, {5, 4}, {5, 5}, {6, 5}, {6, 6}, {8, 5}, {8, 6},
                                      {8, 8}, {10, 5}, {10, 6}, {10, 8}, {10, 10}, {12, 10}, {12, 12}};
    size_t index = (format - WGPUTextureFormat_ASTC4x4Unorm) / 2;
    return block(16, dims[index][0], dims[index][1], WGPUFeatureName_TextureCompressionASTC);
  }
  return {};
}

}  // namespace dadaza::wgpu_impl
