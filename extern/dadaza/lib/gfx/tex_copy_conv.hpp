#pragma once
// Frame-buffer copies in console formats: which copy formats are produced by a conversion pass, and the
// uniform block such a pass reads.
#include <cstdint>

namespace dadaza::gfx::tex_copy_conv {

// Maps the destination's 0…1 coordinates onto the copied rectangle of the EFB.
struct Uniforms {
  float offset[2] = {0.0f, 0.0f};
  float scale[2] = {1.0f, 1.0f};
  uint32_t opaqueAlpha = 0;  // non-zero: the EFB has no alpha, alpha reads as one
  uint32_t padding[3] = {0, 0, 0};
};
static_assert(sizeof(Uniforms) == 32);

// True when copies into that GX format go through a conversion pass instead of a plain resolve; the depth
// conversions only on devices with the core features.
bool needs_conversion(uint32_t format);
// True when depth snapshots can be taken on this device.
bool snapshot_depth_supported();

}  // namespace dadaza::gfx::tex_copy_conv
