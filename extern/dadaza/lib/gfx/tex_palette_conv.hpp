#pragma once
// Indexed textures whose indices live on the GPU (frame-buffer copies sampled through a palette): drawn through
// their palette into an RGBA8 conversion texture with one full-screen triangle before the pass that samples them.
#include <cstdint>
#include <memory>
#include <string>

#include "webgpu/webgpu_cpp.h"

namespace dadaza::gfx {
struct TextureRef;
}  // namespace dadaza::gfx

namespace dadaza::gfx::tex_palette_conv {

// How the index is read from the source's red channel.
enum Variant : uint8_t {
  Direct = 0,      // an integer texture: the value itself
  FromFloat8 = 1,  // a normalised texture: r × 255, truncated
  FromFloat4 = 2,  // a normalised texture: r × 15, truncated
};

struct ConvRequest {
  uint8_t variant = Direct;
  std::shared_ptr<TextureRef> src;   // the indices; its sample view is read
  std::shared_ptr<TextureRef> dst;   // written through its render view
  std::shared_ptr<TextureRef> tlut;  // the palette as one RGBA8 row
};

struct VariantPipeline {
  wgpu::RenderPipeline pipeline;
  wgpu::BindGroupLayout layout;
};

// Builds the three pipelines and the sampler (again: the previous ones are released).
void initialize();
void shutdown();
// The WGSL module of a variant (fatal for an unknown variant).
std::string shader_source(uint8_t variant);
const VariantPipeline& pipeline_for_variant(uint8_t variant);
// Encodes one conversion pass.
void run(const wgpu::CommandEncoder& encoder, const ConvRequest& request);

}  // namespace dadaza::gfx::tex_palette_conv
