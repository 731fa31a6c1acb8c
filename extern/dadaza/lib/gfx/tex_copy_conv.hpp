#pragma once
// Frame-buffer copies in console formats: conversion passes that sample the EFB and write the copy format's
// values into an RGBA8 texture, a plain blit for copies that only scale or force alpha, and depth snapshots
// into R32Float textures.
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/recording.hpp"
#include "webgpu/webgpu_cpp.h"

namespace dadaza::gfx {
struct TextureRef;
}  // namespace dadaza::gfx

namespace dadaza::gfx::tex_copy_conv {

// Maps the destination's 0…1 coordinates onto the copied rectangle of the EFB.
struct Uniforms {
  float offset[2] = {0.0f, 0.0f};
  float scale[2] = {1.0f, 1.0f};
  uint32_t opaqueAlpha = 0;  // non-zero: the EFB has no alpha, alpha reads as one
  uint32_t padding[3] = {0, 0, 0};
};
static_assert(sizeof(Uniforms) == 32);

struct ConvRequest {
  uint32_t format = 0;           // the GX copy format
  wgpu::TextureView srcView;     // the single-sampled EFB colour or depth texture
  Range uniformRange;            // the `Uniforms` in the frame's uniform buffer
  std::shared_ptr<TextureRef> dst;
  bool linearFilter = false;     // sample with the linear sampler (scaled copies)
};

// Builds the pipelines, layouts and samplers; the depth conversions and snapshots only on devices with the
// core features.
void initialize();
void shutdown();

// True when copies into that GX format go through a conversion pass instead of a plain resolve.
bool needs_conversion(uint32_t format);
// The conversion of the request's format (fatal for a format without one).
void run(const wgpu::CommandEncoder& encoder, const ConvRequest& request);
// The unconverted copy: scaled or with alpha forced to one, into the scene colour format.
void blit(const wgpu::CommandEncoder& encoder, const ConvRequest& request);
// True when depth snapshots can be taken on this device.
bool snapshot_depth_supported();
// Copies a depth attachment (sample 0 when multisampled) into an R32Float view of the same size.
void snapshot_depth(const wgpu::CommandEncoder& encoder, const wgpu::TextureView& source, uint32_t sampleCount,
                    const wgpu::TextureView& destination);
// The GX name of a copy format, "GXTexFmt(n)" for others.
std::string format_as(uint32_t format);

// The WGSL modules, for checking: a converted format's, the blit's, and the depth snapshot's.
std::string conversion_shader_source(uint32_t format);
std::string blit_shader_source();
std::string snapshot_shader_source(bool multisampled);

}  // namespace dadaza::gfx::tex_copy_conv
