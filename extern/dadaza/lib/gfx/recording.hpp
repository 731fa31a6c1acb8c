#pragma once
// What the GX emulation records into the renderer's current frame: viewport and scissor changes, offscreen
// passes, uniform data and debug labels.
//
// Recording takes no locks: it has one owner thread at a time. The thread that begins the frame owns it; the
// GX FIFO worker takes it over while it executes published commands, and the FIFO drain hands it back to the
// draining thread. So the main thread records (custom draws, encoder tasks, its own passes) only after a
// drain. Recording on any other thread ends the process.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <type_traits>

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

// Append to the frame's vertex, index and storage data. A non-zero alignment first pads the buffer with zero
// bytes to a multiple of it; 0 appends directly behind the previous data. Storage data is aligned to the
// storage offset alignment. Outside a frame: a warning and {0, 0}.
Range push_verts(const uint8_t* data, uint64_t size, uint64_t alignment);
Range push_indices(const uint8_t* data, uint64_t size, uint64_t alignment);
Range push_storage(const void* data, uint64_t size);

namespace detail {
// The encode step of one recorded draw; the payload is a copy of the caller's record.
using DrawEncodeFn = void (*)(const void* payload, const wgpu::RenderPassEncoder& pass);
inline constexpr size_t kMaxDrawPayload = 128;
void push_draw(DrawEncodeFn encode, const void* payload, size_t size);
// The payload of the open pass's last command when it is a draw encoded by `encode`, else null.
void* last_draw(DrawEncodeFn encode);
void increment_merged_draw_count();
template <typename T>
void encode_recorded_draw(const void* payload, const wgpu::RenderPassEncoder& pass) {
  render(*static_cast<const T*>(payload), pass);  // the draw type's own encode function
}
}  // namespace detail

// Records a draw in the open pass; at encode time `render(data, pass)` of the data's namespace runs.
template <typename T>
void push_draw_command(const T& data) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= detail::kMaxDrawPayload);
  detail::push_draw(&detail::encode_recorded_draw<T>, &data, sizeof(T));
}
// The open pass's last command when it is a draw of T (changeable in place until the pass is encoded).
template <typename T>
T* get_last_draw_command() {
  return static_cast<T*>(detail::last_draw(&detail::encode_recorded_draw<T>));
}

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
// The calling thread becomes the owner of recording (the FIFO worker before it executes, the drain after).
void take_recording_ownership();
// The owner; none outside a frame.
std::thread::id recording_owner();
const ByteBuffer& vertex_data();
const ByteBuffer& index_data();
const ByteBuffer& storage_data();
// Commands of the open frame: draws and the pass and state changes between them.
size_t recorded_command_count();
size_t recorded_draw_count();
uint32_t merged_draw_count();
// Encodes the recorded draws of the frame into `pass`, in order.
void encode_recorded_draws(const wgpu::RenderPassEncoder& pass);
}  // namespace detail

}  // namespace dadaza::gfx
