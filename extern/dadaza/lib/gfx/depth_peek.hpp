#pragma once
// Depth read-back for the console's depth peek: a request arms a snapshot of the scene depth, and reads are
// answered from the latest completed snapshot without waiting for the GPU.
#include <cstdint>

namespace dadaza::gfx::depth_peek {

void initialize();
void shutdown();
// Any thread; the GX FIFO worker calls it for the console's peek command.
void request_snapshot();
// The 24-bit GX depth at (x, y) of the latest snapshot (0xFFFFFF far); false when there is none or the point
// lies outside it.
bool read_latest(uint16_t x, uint16_t y, uint32_t& out);
// Render worker, right after a frame's command buffer was submitted: starts reading back finished snapshots.
void after_submit();

namespace detail {
bool snapshot_requested();
}  // namespace detail

}  // namespace dadaza::gfx::depth_peek
