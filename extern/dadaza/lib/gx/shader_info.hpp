#pragma once
// The facts a shader configuration implies (which registers, colours, channels, textures, coordinates and
// matrices it reads) and the uniform block those facts lay out. The shader generator declares the members
// and the draw path fills them from the GX state, in one order that both take from here.
#include <cstdint>

#include "dadaza/math.hpp"
#include "gfx/recording.hpp"
#include "gfx/texture.hpp"
#include "gx/pipeline.hpp"

namespace dadaza::gx {

inline constexpr uint32_t MaxUniformSize = 3840;

struct ShaderInfo {
  uint32_t usedTexCoords = 0;
  uint32_t usedTextures = 0;
  uint32_t usedKonstColors = 0;
  uint32_t usedColorChannels = 0;
  uint32_t tevRegsFromUniform = 0;  // bit 0 previous value, bits 1-3 registers 0-2
  uint32_t tevRegsWritten = 0;
  uint32_t usedPostTexMtxs = 0;
  uint32_t usedVtxAttrs = 0;
  uint32_t usedIndStages = 0;
  uint32_t indStageTextures = 0;
  uint32_t usedIndTexMtxs = 0;
  uint32_t uniformSize = 0;  // aligned
  uint8_t usesFog : 1 = 0;
  uint8_t usesLights : 1 = 0;
  uint8_t lineMode : 2 = 0;
};

ShaderInfo build_shader_info(const ShaderConfig& config);
// Fills the uniform block for the current GX state and pushes it; {0, 0} outside a frame.
gfx::Range build_uniform(const ShaderInfo& info);
// Appends the members of the block to the uniform byte buffer.
void fill_uniform(const ShaderInfo& info);
// The byte buffer that build_uniform fills.
const ByteBuffer& uniform_buffer();

bool is_alpha_bump_channel(uint32_t channel);
float tex_offset(uint32_t code);
uint32_t point_texcoord_mask();
uint32_t line_texcoord_mask();
// (width, height, LOD bias, 0) of a bound texture.
Vec4<float> texture_size_bias(const gfx::TextureBind& bind);
// Stops the program when a block is larger than MaxUniformSize.
void check_uniform_size(uint32_t size);

}  // namespace dadaza::gx
