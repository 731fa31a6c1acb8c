#pragma once
// Depth read-back for the console's depth peek: a request arms a snapshot of the final scene pass's depth,
// converted on the GPU to the console's 24-bit depth at the console's frame-buffer size, and reads are answered
// from the latest completed snapshot without waiting for the GPU.
#include <cstdint>
#include <string_view>
#include <vector>

#include "webgpu/webgpu_cpp.h"

namespace dadaza::gfx::depth_peek {

// The uniform block of the snapshot shader.
struct Params {
  uint32_t dstSize[2] = {0, 0};
  uint32_t srcSize[2] = {0, 0};
  float offset[2] = {0.0f, 0.0f};
  float scale[2] = {1.0f, 1.0f};
};
static_assert(sizeof(Params) == 32);

// Builds the compute pipeline on devices with the core features; elsewhere depth peek stays off.
void initialize();
void shutdown();
// Any thread; the GX FIFO worker calls it for the console's peek command.
void request_snapshot();
// The 24-bit GX depth at (x, y) of the latest snapshot (0xFFFFFF far); false when there is none or the point
// lies outside it.
bool read_latest(uint16_t x, uint16_t y, uint32_t& out);
// Render worker, after the pass that ends the scene: converts and copies its depth when a request is due.
void encode_frame_snapshot(const wgpu::CommandEncoder& encoder, const wgpu::TextureView& depthView,
                           const wgpu::Extent3D& size, uint32_t sampleCount);
// Render worker, right after a frame's command buffer was submitted: starts reading back finished snapshots.
void after_submit();
// The GX viewport policy (0 fit, 1 stretch, 2 native) that maps the console frame buffer onto the target.
void set_viewport_policy(uint32_t policy);

// How a console frame buffer of `dst` pixels samples a depth target of `src` pixels under `policy`.
Params snapshot_params(uint32_t dstWidth, uint32_t dstHeight, uint32_t srcWidth, uint32_t srcHeight, uint32_t policy);
// The compute module's text.
std::string_view shader_source();

namespace testing {
void reset();
bool snapshot_requested();
void set_latest(uint32_t width, uint32_t height, std::vector<uint32_t> values);
// Depth peek on as if the device had built its pipeline (for callers' tests without a device).
void set_initialized(bool initialized);
// The steady clock in nanoseconds; null restores the real one.
void set_clock(int64_t (*now)());
// Slot states: 0 free, 1 encoded, 2 mapping.
uint8_t slot_state(uint32_t slot);
// The mapping result of a slot, as its callback would report it.
void complete_slot(uint32_t slot, wgpu::MapAsyncStatus status, std::string_view message);
}  // namespace testing

}  // namespace dadaza::gfx::depth_peek
