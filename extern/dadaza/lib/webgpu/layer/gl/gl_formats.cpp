#include "webgpu/layer/gl/gl_formats.hpp"

namespace dadaza::wgpu_impl::gl {

namespace gl_formats {
TextureFormatGl compressed_format(GLenum internal) {
  TextureFormatGl f;
  f.internal = internal;
  f.compressed = true;
  return f;
}
}  // namespace gl_formats

TextureFormatGl texture_format_gl(WGPUTextureFormat format) {
  using gl_formats::compressed_format;
  switch (format) {
    case WGPUTextureFormat_R8Unorm: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case WGPUTextureFormat_R8Snorm: return {GL_R8_SNORM, GL_RED, GL_BYTE};
    case WGPUTextureFormat_R8Uint: return {GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE, true};
    case WGPUTextureFormat_R8Sint: return {GL_R8I, GL_RED_INTEGER, GL_BYTE, true, true};
    case WGPUTextureFormat_R16Uint: return {GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT, true};
    case WGPUTextureFormat_R16Sint: return {GL_R16I, GL_RED_INTEGER, GL_SHORT, true, true};
    case WGPUTextureFormat_R16Float: return {GL_R16F, GL_RED, GL_HALF_FLOAT};
    case WGPUTextureFormat_RG8Unorm: return {GL_RG8, GL_RG, GL_UNSIGNED_BYTE};
    case WGPUTextureFormat_RG8Snorm: return {GL_RG8_SNORM, GL_RG, GL_BYTE};
    case WGPUTextureFormat_RG8Uint: return {GL_RG8UI, GL_RG_INTEGER, GL_UNSIGNED_BYTE, true};
    case WGPUTextureFormat_RG8Sint: return {GL_RG8I, GL_RG_INTEGER, GL_BYTE, true, true};
    case WGPUTextureFormat_R32Float: return {GL_R32F, GL_RED, GL_FLOAT};
    case WGPUTextureFormat_R32Uint: return {GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, true};
    case WGPUTextureFormat_R32Sint: return {GL_R32I, GL_RED_INTEGER, GL_INT, true, true};
    case WGPUTextureFormat_RG16Uint: return {GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT, true};
    case WGPUTextureFormat_RG16Sint: return {GL_RG16I, GL_RG_INTEGER, GL_SHORT, true, true};
    case WGPUTextureFormat_RG16Float: return {GL_RG16F, GL_RG, GL_HALF_FLOAT};
    case WGPUTextureFormat_RGBA8Unorm: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case WGPUTextureFormat_RGBA8UnormSrgb: return {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case WGPUTextureFormat_RGBA8Snorm: return {GL_RGBA8_SNORM, GL_RGBA, GL_BYTE};
    case WGPUTextureFormat_RGBA8Uint: return {GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, true};
    case WGPUTextureFormat_RGBA8Sint: return {GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE, true, true};
    // Stored as RGBA; the transfers swap the channels.
    case WGPUTextureFormat_BGRA8Unorm: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    case WGPUTextureFormat_BGRA8UnormSrgb: return {GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE};
    case WGPUTextureFormat_RGB10A2Unorm: return {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV};
    case WGPUTextureFormat_RG11B10Ufloat: return {GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV};
    case WGPUTextureFormat_RGB9E5Ufloat: return {GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV};
    case WGPUTextureFormat_RG32Float: return {GL_RG32F, GL_RG, GL_FLOAT};
    case WGPUTextureFormat_RG32Uint: return {GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT, true};
    case WGPUTextureFormat_RG32Sint: return {GL_RG32I, GL_RG_INTEGER, GL_INT, true, true};
    case WGPUTextureFormat_RGBA16Uint: return {GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT, true};
    case WGPUTextureFormat_RGBA16Sint: return {GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT, true, true};
    case WGPUTextureFormat_RGBA16Float: return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
    case WGPUTextureFormat_RGBA32Float: return {GL_RGBA32F, GL_RGBA, GL_FLOAT};
    case WGPUTextureFormat_RGBA32Uint: return {GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, true};
    case WGPUTextureFormat_RGBA32Sint: return {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, true, true};
    case WGPUTextureFormat_Stencil8: return {GL_STENCIL_INDEX8, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE};
    case WGPUTextureFormat_Depth16Unorm: return {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT};
    case WGPUTextureFormat_Depth24Plus: return {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
    case WGPUTextureFormat_Depth24PlusStencil8: return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8};
    case WGPUTextureFormat_Depth32Float: return {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT};
    // S3TC (EXT_texture_compression_s3tc with its sRGB forms), RGTC and BPTC.
    case WGPUTextureFormat_BC1RGBAUnorm: return compressed_format(0x83F1);
    case WGPUTextureFormat_BC1RGBAUnormSrgb: return compressed_format(0x8C4D);
    case WGPUTextureFormat_BC2RGBAUnorm: return compressed_format(0x83F2);
    case WGPUTextureFormat_BC2RGBAUnormSrgb: return compressed_format(0x8C4E);
    case WGPUTextureFormat_BC3RGBAUnorm: return compressed_format(0x83F3);
    case WGPUTextureFormat_BC3RGBAUnormSrgb: return compressed_format(0x8C4F);
    case WGPUTextureFormat_BC4RUnorm: return compressed_format(GL_COMPRESSED_RED_RGTC1);
    case WGPUTextureFormat_BC4RSnorm: return compressed_format(GL_COMPRESSED_SIGNED_RED_RGTC1);
    case WGPUTextureFormat_BC5RGUnorm: return compressed_format(GL_COMPRESSED_RG_RGTC2);
    case WGPUTextureFormat_BC5RGSnorm: return compressed_format(GL_COMPRESSED_SIGNED_RG_RGTC2);
    case WGPUTextureFormat_BC6HRGBUfloat: return compressed_format(GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT);
    case WGPUTextureFormat_BC6HRGBFloat: return compressed_format(GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT);
    case WGPUTextureFormat_BC7RGBAUnorm: return compressed_format(GL_COMPRESSED_RGBA_BPTC_UNORM);
    case WGPUTextureFormat_BC7RGBAUnormSrgb: return compressed_format(GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM);
    case WGPUTextureFormat_Depth32FloatStencil8:
      return {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV};
    default: return {};
  }
}

VertexFormatGl vertex_format_gl(WGPUVertexFormat format) {
  switch (format) {
    case WGPUVertexFormat_Uint8: return {1, GL_UNSIGNED_BYTE, false, true};
    case WGPUVertexFormat_Uint8x2: return {2, GL_UNSIGNED_BYTE, false, true};
    case WGPUVertexFormat_Uint8x4: return {4, GL_UNSIGNED_BYTE, false, true};
    case WGPUVertexFormat_Sint8: return {1, GL_BYTE, false, true};
    case WGPUVertexFormat_Sint8x2: return {2, GL_BYTE, false, true};
    case WGPUVertexFormat_Sint8x4: return {4, GL_BYTE, false, true};
    case WGPUVertexFormat_Unorm8: return {1, GL_UNSIGNED_BYTE, true};
    case WGPUVertexFormat_Unorm8x2: return {2, GL_UNSIGNED_BYTE, true};
    case WGPUVertexFormat_Unorm8x4: return {4, GL_UNSIGNED_BYTE, true};
    case WGPUVertexFormat_Snorm8: return {1, GL_BYTE, true};
    case WGPUVertexFormat_Snorm8x2: return {2, GL_BYTE, true};
    case WGPUVertexFormat_Snorm8x4: return {4, GL_BYTE, true};
    case WGPUVertexFormat_Uint16: return {1, GL_UNSIGNED_SHORT, false, true};
    case WGPUVertexFormat_Uint16x2: return {2, GL_UNSIGNED_SHORT, false, true};
    case WGPUVertexFormat_Uint16x4: return {4, GL_UNSIGNED_SHORT, false, true};
    case WGPUVertexFormat_Sint16: return {1, GL_SHORT, false, true};
    case WGPUVertexFormat_Sint16x2: return {2, GL_SHORT, false, true};
    case WGPUVertexFormat_Sint16x4: return {4, GL_SHORT, false, true};
    case WGPUVertexFormat_Unorm16: return {1, GL_UNSIGNED_SHORT, true};
    case WGPUVertexFormat_Unorm16x2: return {2, GL_UNSIGNED_SHORT, true};
    case WGPUVertexFormat_Unorm16x4: return {4, GL_UNSIGNED_SHORT, true};
    case WGPUVertexFormat_Snorm16: return {1, GL_SHORT, true};
    case WGPUVertexFormat_Snorm16x2: return {2, GL_SHORT, true};
    case WGPUVertexFormat_Snorm16x4: return {4, GL_SHORT, true};
    case WGPUVertexFormat_Float16: return {1, GL_HALF_FLOAT};
    case WGPUVertexFormat_Float16x2: return {2, GL_HALF_FLOAT};
    case WGPUVertexFormat_Float16x4: return {4, GL_HALF_FLOAT};
    case WGPUVertexFormat_Float32: return {1, GL_FLOAT};
    case WGPUVertexFormat_Float32x2: return {2, GL_FLOAT};
    case WGPUVertexFormat_Float32x3: return {3, GL_FLOAT};
    case WGPUVertexFormat_Float32x4: return {4, GL_FLOAT};
    case WGPUVertexFormat_Uint32: return {1, GL_UNSIGNED_INT, false, true};
    case WGPUVertexFormat_Uint32x2: return {2, GL_UNSIGNED_INT, false, true};
    case WGPUVertexFormat_Uint32x3: return {3, GL_UNSIGNED_INT, false, true};
    case WGPUVertexFormat_Uint32x4: return {4, GL_UNSIGNED_INT, false, true};
    case WGPUVertexFormat_Sint32: return {1, GL_INT, false, true};
    case WGPUVertexFormat_Sint32x2: return {2, GL_INT, false, true};
    case WGPUVertexFormat_Sint32x3: return {3, GL_INT, false, true};
    case WGPUVertexFormat_Sint32x4: return {4, GL_INT, false, true};
    case WGPUVertexFormat_Unorm10_10_10_2: return {4, GL_UNSIGNED_INT_2_10_10_10_REV, true};
    default: return {};
  }
}

GLenum compare_gl(WGPUCompareFunction compare) {
  switch (compare) {
    case WGPUCompareFunction_Never: return GL_NEVER;
    case WGPUCompareFunction_Less: return GL_LESS;
    case WGPUCompareFunction_Equal: return GL_EQUAL;
    case WGPUCompareFunction_LessEqual: return GL_LEQUAL;
    case WGPUCompareFunction_Greater: return GL_GREATER;
    case WGPUCompareFunction_NotEqual: return GL_NOTEQUAL;
    case WGPUCompareFunction_GreaterEqual: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

GLenum blend_factor_gl(WGPUBlendFactor factor) {
  switch (factor) {
    case WGPUBlendFactor_Zero: return GL_ZERO;
    case WGPUBlendFactor_Src: return GL_SRC_COLOR;
    case WGPUBlendFactor_OneMinusSrc: return GL_ONE_MINUS_SRC_COLOR;
    case WGPUBlendFactor_SrcAlpha: return GL_SRC_ALPHA;
    case WGPUBlendFactor_OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case WGPUBlendFactor_Dst: return GL_DST_COLOR;
    case WGPUBlendFactor_OneMinusDst: return GL_ONE_MINUS_DST_COLOR;
    case WGPUBlendFactor_DstAlpha: return GL_DST_ALPHA;
    case WGPUBlendFactor_OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case WGPUBlendFactor_SrcAlphaSaturated: return GL_SRC_ALPHA_SATURATE;
    case WGPUBlendFactor_Constant: return GL_CONSTANT_COLOR;
    case WGPUBlendFactor_OneMinusConstant: return GL_ONE_MINUS_CONSTANT_COLOR;
    case WGPUBlendFactor_Src1: return GL_SRC1_COLOR;
    case WGPUBlendFactor_OneMinusSrc1: return GL_ONE_MINUS_SRC1_COLOR;
    case WGPUBlendFactor_Src1Alpha: return GL_SRC1_ALPHA;
    case WGPUBlendFactor_OneMinusSrc1Alpha: return GL_ONE_MINUS_SRC1_ALPHA;
    default: return GL_ONE;
  }
}

GLenum blend_operation_gl(WGPUBlendOperation operation) {
  switch (operation) {
    case WGPUBlendOperation_Subtract: return GL_FUNC_SUBTRACT;
    case WGPUBlendOperation_ReverseSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case WGPUBlendOperation_Min: return GL_MIN;
    case WGPUBlendOperation_Max: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

GLenum stencil_operation_gl(WGPUStencilOperation operation) {
  switch (operation) {
    case WGPUStencilOperation_Zero: return GL_ZERO;
    case WGPUStencilOperation_Replace: return GL_REPLACE;
    case WGPUStencilOperation_Invert: return GL_INVERT;
    case WGPUStencilOperation_IncrementClamp: return GL_INCR;
    case WGPUStencilOperation_DecrementClamp: return GL_DECR;
    case WGPUStencilOperation_IncrementWrap: return GL_INCR_WRAP;
    case WGPUStencilOperation_DecrementWrap: return GL_DECR_WRAP;
    default: return GL_KEEP;
  }
}

GLenum address_mode_gl(WGPUAddressMode mode) {
  switch (mode) {
    case WGPUAddressMode_Repeat: return GL_REPEAT;
    case WGPUAddressMode_MirrorRepeat: return GL_MIRRORED_REPEAT;
    default: return GL_CLAMP_TO_EDGE;
  }
}

}  // namespace dadaza::wgpu_impl::gl
