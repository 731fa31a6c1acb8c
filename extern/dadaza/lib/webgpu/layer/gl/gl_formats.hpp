#pragma once
// WebGPU texture and vertex formats in OpenGL's terms.
#include "webgpu/layer/gl/gl.hpp"
#include "webgpu/webgpu.h"

namespace dadaza::wgpu_impl::gl {

struct TextureFormatGl {
  GLenum internal = 0;  // 0: not supported by this backend
  GLenum format = 0;    // pixel transfer format
  GLenum type = 0;      // pixel transfer type
  bool integer = false;
  bool signedInteger = false;
  bool compressed = false;  // block-compressed: moved with the compressed-image calls
};
TextureFormatGl texture_format_gl(WGPUTextureFormat format);

struct VertexFormatGl {
  GLint components = 0;  // 0: not supported
  GLenum type = 0;
  bool normalized = false;
  bool integer = false;  // read as integers (glVertexAttribIFormat)
};
VertexFormatGl vertex_format_gl(WGPUVertexFormat format);

GLenum compare_gl(WGPUCompareFunction compare);
GLenum blend_factor_gl(WGPUBlendFactor factor);
GLenum blend_operation_gl(WGPUBlendOperation operation);
GLenum stencil_operation_gl(WGPUStencilOperation operation);
GLenum address_mode_gl(WGPUAddressMode mode);

}  // namespace dadaza::wgpu_impl::gl
