#include <bit>
#include <cstdint>
#include <initializer_list>
#include <cstring>

#include "dadaza/logging.hpp"
#include "dadaza/window.hpp"
#include "gx/command_stream.hpp"
#include "gx/fifo.hpp"
#include "gx/gx.hpp"
#include "narwick/gx.h"
#include "webgpu/gpu.hpp"

namespace dadaza::gx::host_api {
namespace {

const Module Log("dadaza::gx");

void host_command(uint16_t id) {
  fifo::write<uint8_t>(GX_CMD_DADAZA);
  fifo::write<uint16_t>(id);
}

void write_f32(float value) { fifo::write<uint32_t>(std::bit_cast<uint32_t>(value)); }

void GXWriteString(const char* label) {
  size_t n = std::strlen(label);
  if (n > 0xFFFF) {
    Log.report(DADAZA_LOG_WARNING, "Debug marker size over u16 max, truncating");
    n = 0xFFFF;
  }
  fifo::write<uint16_t>(static_cast<uint16_t>(n));
  fifo::write_data(label, static_cast<uint32_t>(n));
}

}  // namespace
}  // namespace dadaza::gx::host_api

namespace host_api = dadaza::gx::host_api;

extern "C" void GXPushDebugGroup(const char* label) {
  host_api::host_command(dadaza::gx::GX_DADAZA_PUSH_DEBUG_GROUP);
  host_api::GXWriteString(label);
}

extern "C" void GXPopDebugGroup(void) { host_api::host_command(dadaza::gx::GX_DADAZA_POP_DEBUG_GROUP); }

extern "C" void GXInsertDebugMarker(const char* label) {
  host_api::host_command(dadaza::gx::GX_DADAZA_DEBUG_MARKER);
  host_api::GXWriteString(label);
}

extern "C" void GXSetViewportRender(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ) {
  host_api::host_command(dadaza::gx::GX_DADAZA_VIEWPORT_RENDER);
  for (f32 value : {left, top, width, height, nearZ, farZ}) {
    host_api::write_f32(value);
  }
}

extern "C" void GXSetScissorRender(s32 left, s32 top, s32 width, s32 height) {
  host_api::host_command(dadaza::gx::GX_DADAZA_SCISSOR_RENDER);
  for (s32 value : {left, top, width, height}) {
    dadaza::gx::fifo::write<int32_t>(value);
  }
}

extern "C" void GXSetProjectionFull(const f32 m[16]) {
  host_api::host_command(dadaza::gx::GX_DADAZA_PROJECTION_FULL);
  for (int i = 0; i < 16; ++i) {
    host_api::write_f32(m[i]);
  }
}

extern "C" void GX2SetPolygonOffset(f32 frontBias, f32 frontSlopeScale, f32 backBias, f32 backSlopeScale, f32 clamp) {
  host_api::host_command(dadaza::gx::GX_DADAZA_POLYGON_OFFSET);
  for (f32 value : {frontBias, frontSlopeScale, backBias, backSlopeScale, clamp}) {
    host_api::write_f32(value);
  }
}

extern "C" void GX2SetStencilMask(u8 readMask, u8 writeMask, u8 ref, u8 backReadMask, u8 backWriteMask, u8 backRef) {
  host_api::host_command(dadaza::gx::GX_DADAZA_STENCIL_MASK);
  for (u8 value : {readMask, writeMask, ref, backReadMask, backWriteMask, backRef}) {
    dadaza::gx::fifo::write<uint8_t>(value);
  }
}

extern "C" void GX2SetDepthStencilControl(u8 depthEnable, u8 depthWriteEnable, u8 depthFunc, u8 stencilEnable,
                                          u8 backStencilEnable, u8 frontStencilFunc, u8 frontStencilZPass,
                                          u8 frontStencilZFail, u8 frontStencilFail, u8 backStencilFunc,
                                          u8 backStencilZPass, u8 backStencilZFail, u8 backStencilFail) {
  host_api::host_command(dadaza::gx::GX_DADAZA_DEPTH_STENCIL_CONTROL);
  for (u8 value : {depthEnable, depthWriteEnable, depthFunc, stencilEnable, backStencilEnable, frontStencilFunc,
                   frontStencilZPass, frontStencilZFail, frontStencilFail, backStencilFunc, backStencilZPass,
                   backStencilZFail, backStencilFail}) {
    dadaza::gx::fifo::write<uint8_t>(value);
  }
}

extern "C" BOOL GX2SupportsStencil(void) { return dadaza::webgpu::g_graphicsConfig.depthHasStencil ? TRUE : FALSE; }

// The worker sees the frame-buffer switch at once, not at the next draw.
extern "C" void GXCreateFrameBuffer(u32 width, u32 height) {
  host_api::host_command(dadaza::gx::GX_DADAZA_BEGIN_FRAMEBUFFER);
  dadaza::gx::fifo::write<uint32_t>(width);
  dadaza::gx::fifo::write<uint32_t>(height);
  dadaza::gx::fifo::publish();
}

extern "C" void GXRestoreFrameBuffer(void) {
  host_api::host_command(dadaza::gx::GX_DADAZA_END_FRAMEBUFFER);
  dadaza::gx::fifo::publish();
}

extern "C" void DadazaGetRenderSize(u32* width, u32* height) {
  DadazaWindowSize size = dadaza::window::get_window_size();
  if (width != nullptr) {
    *width = size.fbWidth;
  }
  if (height != nullptr) {
    *height = size.fbHeight;
  }
}

extern "C" void DadazaSetViewportPolicy(DadazaViewportPolicy policy) {
  dadaza::gx::set_viewport_policy(static_cast<uint32_t>(policy));
}

extern "C" void DadazaGXSync(void) {
  GXFlush();
  dadaza::gx::fifo::drain();
}
