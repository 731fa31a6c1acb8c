#include "gfx/tex_copy_conv.hpp"

#include "narwick/gx_enum.h"
#include "webgpu/gpu.hpp"

namespace dadaza::gfx::tex_copy_conv {

bool needs_conversion(uint32_t format) {
  switch (format) {
    case GX_TF_I4:
    case GX_TF_I8:
    case GX_TF_IA4:
    case GX_TF_IA8:
    case GX_TF_RGB565:
    case GX_CTF_R4:
    case GX_CTF_RA4:
    case GX_CTF_RA8:
    case GX_CTF_A8:
    case GX_CTF_R8:
    case GX_CTF_G8:
    case GX_CTF_B8:
    case GX_CTF_RG8:
    case GX_CTF_GB8: return true;
    case GX_TF_Z8:
    case GX_TF_Z16: return webgpu::g_hasCoreFeatures;
    default: return false;
  }
}

// The depth snapshot pipelines are not built on any device yet.
bool snapshot_depth_supported() { return false; }

}  // namespace dadaza::gfx::tex_copy_conv
