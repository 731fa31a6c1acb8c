#include <cstdint>

#include "gx/command_stream.hpp"
#include "gx/fifo.hpp"
#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"

namespace dadaza::gx::framebuffer_api {
namespace {

void host_command(uint16_t id) {
  fifo::write<uint8_t>(GX_CMD_DADAZA);
  fifo::write<uint16_t>(id);
}

}  // namespace
}  // namespace dadaza::gx::framebuffer_api

namespace framebuffer_api = dadaza::gx::framebuffer_api;

extern "C" void GXSetTexCopySrc(u16 left, u16 top, u16 width, u16 height) {
  namespace fifo = dadaza::gx::fifo;
  framebuffer_api::host_command(dadaza::gx::GX_DADAZA_TEX_COPY_SRC);
  fifo::write<uint32_t>(left);
  fifo::write<uint32_t>(top);
  fifo::write<uint32_t>(width);
  fifo::write<uint32_t>(height);
}

extern "C" void GXSetTexCopyDst(u16 width, u16 height, GXTexFmt format, u8 mipmap) {
  namespace fifo = dadaza::gx::fifo;
  framebuffer_api::host_command(dadaza::gx::GX_DADAZA_TEX_COPY_DST);
  fifo::write<uint32_t>(width);
  fifo::write<uint32_t>(height);
  fifo::write<uint32_t>(static_cast<uint32_t>(format));
  fifo::write<uint8_t>(mipmap);
}

extern "C" void GXSetCopyClear(GXColor color, u32 z) {
  dadaza::gx::api::write_bp(0x4F000000u | color.r | (static_cast<uint32_t>(color.a) << 8));
  dadaza::gx::api::write_bp(0x50000000u | color.b | (static_cast<uint32_t>(color.g) << 8));
  dadaza::gx::api::write_bp(0x51000000u | (z & 0xFFFFFF));
  __gx->lastCmdWasBp = 1;
}

// The copy is taken from what was drawn up to here, so the stream is handed over at once.
extern "C" void GXCopyTex(void* dest, u8 clear) {
  namespace fifo = dadaza::gx::fifo;
  framebuffer_api::host_command(dadaza::gx::GX_DADAZA_COPY_TEX);
  fifo::write<uint64_t>(reinterpret_cast<uintptr_t>(dest));
  __gx->copyControl = (__gx->copyControl & 0xFFB7FFu) + static_cast<uint32_t>(clear) * 2048 + 0x52000000u;
  dadaza::gx::api::write_bp(__gx->copyControl);
  fifo::publish();
}

// Presentation belongs to the renderer: the display copy and its settings do nothing here.
extern "C" void GXSetDispCopySrc(u16, u16, u16, u16) {}
extern "C" void GXSetDispCopyDst(u16, u16) {}
extern "C" f32 GXSetDispCopyYScale(f32) { return 0.0f; }
extern "C" void GXSetCopyFilter(u8, const u8[12][2], u8, const u8[7]) {}
extern "C" void GXSetDispCopyGamma(u32) {}
extern "C" void GXCopyDisp(void*, u8) {}

extern "C" void GXAdjustForOverscan(const GXRenderModeObj* in, GXRenderModeObj* out, u16 hor, u16 ver) {
  GXRenderModeObj mode = *in;
  const u16 efbHeight = in->frameBufferHeight;
  const u16 xfbHeight = in->xfbHeight;
  mode.frameBufferWidth = static_cast<u16>(in->frameBufferWidth - 2 * hor);
  const uint32_t efbCut = xfbHeight == 0 ? 0u : (uint32_t{efbHeight} * 2u * ver) / xfbHeight;
  mode.frameBufferHeight = static_cast<u16>(efbHeight - efbCut);
  if (in->xFBmode != 0 || (in->viTVmode & 2) != 0) {
    mode.xfbHeight = static_cast<u16>(xfbHeight - 2 * ver);
  } else {
    mode.xfbHeight = static_cast<u16>(xfbHeight - ver);
  }
  mode.viXOrigin = static_cast<u16>(in->viXOrigin + hor);
  mode.viYOrigin = static_cast<u16>(in->viYOrigin + ver);
  mode.viWidth = static_cast<u16>(in->viWidth - 2 * hor);
  mode.viHeight = static_cast<u16>(in->viHeight - 2 * ver);
  *out = mode;
}
