#pragma once
// What the GX emulation records into the renderer's current frame: viewport and scissor changes, offscreen
// passes, uniform data and debug labels. Called on the thread that records the frame (the GX FIFO worker
// while it executes the stream; the renderer drains the FIFO before it changes passes itself).
#include <cstdint>
#include <string>

#include "dadaza/byte_buffer.hpp"
#include "dadaza/math.hpp"
#include "webgpu/gpu.hpp"

namespace dadaza::gfx {

// Bytes pushed into one of the frame's upload buffers; {0, 0} means nothing was pushed.
struct Range {
  uint32_t offset = 0;
  uint32_t size = 0;
  bool operator==(const Range&) const = default;
};

// A rectangle in render-target pixels.
struct ClipRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const ClipRect&) const = default;
};

void set_viewport(const webgpu::Viewport& viewport);
void set_scissor(const ClipRect& scissor);

// Width and height of the target that draws go to: the offscreen target while one is active, else the scene
// target; the window's frame-buffer size outside a frame.
Vec2<uint32_t> get_render_target_size();
bool is_offscreen();
void begin_offscreen(uint32_t width, uint32_t height);
void end_offscreen();

// Labels are accepted and not recorded.
void push_debug_group(std::string label);
void insert_debug_marker(std::string label);
void pop_debug_group();

// Appends to the frame's uniform data at the uniform offset alignment; outside a frame a warning and {0, 0}.
Range push_uniform(const void* data, uint64_t size);
// `size` rounded up to the uniform offset alignment.
uint32_t align_uniform(uint32_t size);

namespace detail {
// Recording of one frame. Until the frame packets record passes, an open frame means one scene pass.
void begin_recording();
void end_recording();
bool recording();
// The change filters of the open pass: the viewport and scissor recorded last.
const webgpu::Viewport& recorded_viewport();
const ClipRect& recorded_scissor();
// The uniform bytes pushed in this frame.
const ByteBuffer& uniform_data();
}  // namespace detail

}  // namespace dadaza::gfx
