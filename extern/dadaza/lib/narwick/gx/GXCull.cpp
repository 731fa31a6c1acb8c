#include <cstdint>

#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"

// The scissor registers hold the box offset by 342 with inclusive right and bottom edges.
extern "C" void GXSetScissor(u32 left, u32 top, u32 width, u32 height) {
  using dadaza::gx::api::set_field;
  __gx->scissorTL = set_field(__gx->scissorTL, 0, 11, top + 342);
  __gx->scissorTL = set_field(__gx->scissorTL, 12, 11, left + 342);
  __gx->scissorBR = set_field(__gx->scissorBR, 0, 11, top + height - 1 + 342);
  __gx->scissorBR = set_field(__gx->scissorBR, 12, 11, left + width - 1 + 342);
  dadaza::gx::api::write_bp(__gx->scissorTL);
  dadaza::gx::api::write_bp(__gx->scissorBR);
  __gx->lastCmdWasBp = 1;
}

// The register swaps front and back relative to the API; it goes out with the next gen-mode flush.
extern "C" void GXSetCullMode(GXCullMode mode) {
  uint32_t code = mode == GX_CULL_FRONT ? 2 : mode == GX_CULL_BACK ? 1 : static_cast<uint32_t>(mode);
  __gx->genMode = dadaza::gx::api::set_field(__gx->genMode, 14, 2, code);
  __gx->dirtyFlags |= kGXDirtyGenMode;
}

extern "C" void GXSetClipMode(u32 mode) {
  dadaza::gx::api::write_xf(0x1005, mode);
  __gx->lastCmdWasBp = 1;
}

extern "C" void GXSetCoPlanar(u8 enable) {
  __gx->genMode = dadaza::gx::api::set_field(__gx->genMode, 19, 1, enable);
  dadaza::gx::api::write_bp(0xFE080000u);
  dadaza::gx::api::write_bp(__gx->genMode);
}
