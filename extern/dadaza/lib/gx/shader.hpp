#pragma once
// The shader generator: one WGSL module per shader key, written as text from the shader part of the pipeline
// key. Its building blocks below are exposed for the pipeline builder and for tests.
//
// The generator never stops the program on a configuration value: keys can come from game data or be read
// back from the pipeline cache, so a value outside its table gets a neutral stand-in and one error line
// (module "dadaza::gfx::gx", each message once per module built).
#include <cstdint>
#include <string>
#include <string_view>

#include "gx/pipeline.hpp"
#include "webgpu/webgpu_cpp.h"

namespace dadaza::gfx {
struct RenderTargetLayout;
}

namespace dadaza::gx {

// How the fragment's alpha reaches the frame buffer.
enum class DstAlphaMode : uint8_t {
  None = 0,
  ForceOne = 1,    // alpha written as 1.0
  DualSource = 2,  // colour and blend source as two outputs
};

inline constexpr uint32_t kNoNormalOutput = 0xFFFFFFFF;

// Builds the text and creates the module, labelled "GX Shader <hash>". The caller owns the module.
wgpu::ShaderModule build_shader(const ShaderConfig& config, const gfx::RenderTargetLayout& layout, DstAlphaMode mode);
// The WGSL text; depends on its three arguments only.
std::string build_shader_source(const ShaderConfig& config, DstAlphaMode mode, uint32_t normalLocation);
// The module label's hash: configuration, then normal location, then mode, each seeding the next.
uint64_t shader_hash(const ShaderConfig& config, DstAlphaMode mode, uint32_t normalLocation);
// Index of the last colour target that receives normals, or kNoNormalOutput.
uint32_t normal_output_location(const gfx::RenderTargetLayout& layout);

// Vertex attribute fetch expressions. `vidx` names the vertex being fetched.
struct AttrAddress {
  std::string expr;    // u32 byte offset of the first component
  std::string buffer;  // "vbuf" or "abuf"
  bool littleEndian = false;
};

std::string attr_load(const ShaderConfig& config, GXAttr attr, std::string_view vidx);
std::string vtx_attr(const ShaderConfig& config, GXAttr attr);
// Binormal (slice 1) or tangent (slice 2) of a normal with binormal and tangent.
std::string attr_load_nbt_slice(const ShaderConfig& config, uint32_t slice, std::string_view vidx);
AttrAddress attr_address(const AttrConfig& attr, GXAttr id, std::string_view vidx, uint32_t vertexSize,
                         uint32_t indexOffset, uint32_t dataOffset);
std::string imm_array_start(GXAttr attr);
std::string fetch_attr(const AttrConfig& attr, const AttrAddress& address);
std::string fetch_fixed16_attr(std::string_view function, const AttrConfig& attr, const AttrAddress& address);
std::string fetch_color_attr(GXCompType type, const AttrAddress& address);

}  // namespace dadaza::gx
