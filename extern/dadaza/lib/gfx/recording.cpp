#include "gfx/recording.hpp"

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "dadaza/logging.hpp"
#include "dadaza/window.hpp"

namespace dadaza::gfx {
namespace {

const Module RecordingLog("dadaza::gfx");

constexpr uint32_t kDefaultUniformAlignment = 256;

constexpr uint32_t kDefaultStorageAlignment = 256;

// One recorded command: a draw with its payload, or a marker for anything else (which ends merging).
struct RecordedCommand {
  detail::DrawEncodeFn encode = nullptr;
  alignas(8) std::array<uint8_t, detail::kMaxDrawPayload> payload{};
};

struct Recorder {
  bool recording = false;
  bool offscreenActive = false;
  Vec2<uint32_t> offscreenSize;
  webgpu::Viewport viewport;
  ClipRect scissor;
  ByteBuffer uniforms;
  ByteBuffer vertices;
  ByteBuffer indices;
  ByteBuffer storage;
  std::vector<RecordedCommand> commands;
  uint32_t mergedDraws = 0;
};

Recorder g_recorder;
std::atomic<std::thread::id> g_recordingOwner{};

// A second thread recording at once would corrupt the frame: end the process with the culprit named.
void check_recording_owner(const char* what) {
  std::thread::id owner = g_recordingOwner.load(std::memory_order_acquire);
  if (owner != std::thread::id{} && owner != std::this_thread::get_id()) {
    RecordingLog.fatal("{} recorded on a thread that does not own recording", what);
  }
}

bool same_viewport(const webgpu::Viewport& a, const webgpu::Viewport& b) {
  // Ordered comparison: a NaN field always counts as a change.
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height && a.znear == b.znear &&
         a.zfar == b.zfar;
}

// Commands need an open pass; outside a frame they are dropped.
bool check_pass(const char* command) {
  if (!g_recorder.recording) {
    RecordingLog.report(DADAZA_LOG_WARNING, "Dropping command {}", command);
    return false;
  }
  return true;
}

void push_marker() {
  if (g_recorder.recording) {
    g_recorder.commands.push_back(RecordedCommand{});
  }
}

Range push_aligned(ByteBuffer& buffer, const void* data, uint64_t size, uint64_t alignment, const char* what) {
  check_recording_owner("push_data");
  if (!g_recorder.recording) {
    RecordingLog.report(DADAZA_LOG_WARNING, "{}: called outside an active frame", what);
    return {};
  }
  size_t start = buffer.size();
  if (alignment != 0) {
    start = (start + alignment - 1) / alignment * alignment;
    buffer.append_zeroes(start - buffer.size());
  }
  if (size != 0) {
    buffer.append(data, size);
  }
  return {static_cast<uint32_t>(start), static_cast<uint32_t>(size)};
}

uint32_t storage_alignment() {
  if (webgpu::g_device) {
    wgpu::Limits limits{};
    if (webgpu::g_device.GetLimits(&limits) == wgpu::Status::Success && limits.minStorageBufferOffsetAlignment != 0 &&
        limits.minStorageBufferOffsetAlignment != wgpu::kLimitU32Undefined) {
      return limits.minStorageBufferOffsetAlignment;
    }
  }
  return kDefaultStorageAlignment;
}

uint32_t uniform_alignment() {
  if (webgpu::g_device) {
    wgpu::Limits limits{};
    if (webgpu::g_device.GetLimits(&limits) == wgpu::Status::Success && limits.minUniformBufferOffsetAlignment != 0 &&
        limits.minUniformBufferOffsetAlignment != wgpu::kLimitU32Undefined) {
      return limits.minUniformBufferOffsetAlignment;
    }
  }
  return kDefaultUniformAlignment;
}

}  // namespace

void set_viewport(const webgpu::Viewport& viewport) {
  check_recording_owner("SetViewport");
  if (same_viewport(viewport, g_recorder.viewport)) {
    return;
  }
  g_recorder.viewport = viewport;
  if (check_pass("SetViewport")) {
    push_marker();
  }
}

void set_scissor(const ClipRect& scissor) {
  check_recording_owner("SetScissor");
  if (std::memcmp(&scissor, &g_recorder.scissor, sizeof(ClipRect)) == 0) {
    return;
  }
  g_recorder.scissor = scissor;
  if (check_pass("SetScissor")) {
    push_marker();
  }
}

Vec2<uint32_t> get_render_target_size() {
  if (g_recorder.recording) {
    if (g_recorder.offscreenActive) {
      return g_recorder.offscreenSize;
    }
    return {webgpu::g_frameBuffer.size.width, webgpu::g_frameBuffer.size.height};
  }
  DadazaWindowSize size = window::get_window_size();
  return {size.fbWidth, size.fbHeight};
}

bool is_offscreen() { return g_recorder.offscreenActive; }

void begin_offscreen(uint32_t width, uint32_t height) {
  check_recording_owner("begin_offscreen");
  if (width == 0 || height == 0) {
    RecordingLog.fatal("begin_offscreen requires nonzero dimensions ({}x{})", width, height);
  }
  if (!g_recorder.recording) {
    RecordingLog.fatal("begin_offscreen called outside of an active recording frame");
  }
  // An active offscreen pass is finished first; passes do not nest.
  g_recorder.offscreenActive = true;
  g_recorder.offscreenSize = {width, height};
  push_marker();
}

void end_offscreen() {
  check_recording_owner("end_offscreen");
  if (!g_recorder.recording) {
    RecordingLog.fatal("finish_current_offscreen called outside of an active recording frame");
  }
  if (!g_recorder.offscreenActive) {
    RecordingLog.fatal("finish_current_offscreen called without an active offscreen pass");
  }
  g_recorder.offscreenActive = false;
  g_recorder.offscreenSize = {};
  push_marker();
}

void push_debug_group(std::string label) { (void)label; }
void insert_debug_marker(std::string label) { (void)label; }
void pop_debug_group() {}

Range push_verts(const uint8_t* data, uint64_t size, uint64_t alignment) {
  return push_aligned(g_recorder.vertices, data, size, alignment, "push_verts");
}

Range push_indices(const uint8_t* data, uint64_t size, uint64_t alignment) {
  return push_aligned(g_recorder.indices, data, size, alignment, "push_indices");
}

Range push_storage(const void* data, uint64_t size) {
  return push_aligned(g_recorder.storage, data, size, storage_alignment(), "push_storage");
}

Range push_uniform(const void* data, uint64_t size) {
  check_recording_owner("push_uniform");
  if (!g_recorder.recording) {
    RecordingLog.report(DADAZA_LOG_WARNING, "{}: called outside an active frame", "push_uniform");
    return {};
  }
  ByteBuffer& buffer = g_recorder.uniforms;
  size_t alignment = uniform_alignment();
  size_t start = (buffer.size() + alignment - 1) / alignment * alignment;
  buffer.append_zeroes(start - buffer.size());
  buffer.append(data, size);
  return {static_cast<uint32_t>(start), static_cast<uint32_t>(size)};
}

uint32_t align_uniform(uint32_t size) {
  uint32_t alignment = uniform_alignment();
  return (size + alignment - 1) / alignment * alignment;
}

namespace detail {

void push_draw(DrawEncodeFn encode, const void* payload, size_t size) {
  check_recording_owner("Draw");
  if (!check_pass("Draw")) {
    return;
  }
  RecordedCommand command;
  command.encode = encode;
  std::memcpy(command.payload.data(), payload, size < kMaxDrawPayload ? size : kMaxDrawPayload);
  g_recorder.commands.push_back(command);
}

void* last_draw(DrawEncodeFn encode) {
  if (!g_recorder.recording || g_recorder.commands.empty() || g_recorder.commands.back().encode != encode) {
    return nullptr;
  }
  return g_recorder.commands.back().payload.data();
}

void increment_merged_draw_count() {
  if (g_recorder.recording) {
    g_recorder.mergedDraws += 1;
  }
}

void begin_recording() {
  g_recordingOwner.store(std::this_thread::get_id(), std::memory_order_release);
  g_recorder.recording = true;
  g_recorder.offscreenActive = false;
  g_recorder.offscreenSize = {};
  g_recorder.uniforms.clear();
  g_recorder.vertices.clear();
  g_recorder.indices.clear();
  g_recorder.storage.clear();
  g_recorder.commands.clear();
  g_recorder.mergedDraws = 0;
}

void end_recording() {
  if (g_recorder.offscreenActive) {
    RecordingLog.fatal("end_frame called while offscreen rendering is active");
  }
  // Ending the frame is the lifecycle's act; whoever owned recording, nobody does now.
  g_recordingOwner.store(std::thread::id{}, std::memory_order_release);
  g_recorder.recording = false;
  g_recorder.uniforms.clear();
  g_recorder.vertices.clear();
  g_recorder.indices.clear();
  g_recorder.storage.clear();
  g_recorder.commands.clear();
}

bool recording() { return g_recorder.recording; }
const webgpu::Viewport& recorded_viewport() { return g_recorder.viewport; }
const ClipRect& recorded_scissor() { return g_recorder.scissor; }
const ByteBuffer& uniform_data() { return g_recorder.uniforms; }

void take_recording_ownership() {
  // Outside a frame nobody owns recording.
  if (g_recordingOwner.load(std::memory_order_acquire) != std::thread::id{}) {
    g_recordingOwner.store(std::this_thread::get_id(), std::memory_order_release);
  }
}

std::thread::id recording_owner() { return g_recordingOwner.load(std::memory_order_acquire); }
const ByteBuffer& vertex_data() { return g_recorder.vertices; }
const ByteBuffer& index_data() { return g_recorder.indices; }
const ByteBuffer& storage_data() { return g_recorder.storage; }
size_t recorded_command_count() { return g_recorder.commands.size(); }

size_t recorded_draw_count() {
  size_t count = 0;
  for (const RecordedCommand& command : g_recorder.commands) {
    count += command.encode != nullptr ? 1 : 0;
  }
  return count;
}

uint32_t merged_draw_count() { return g_recorder.mergedDraws; }

void encode_recorded_draws(const wgpu::RenderPassEncoder& pass) {
  for (const RecordedCommand& command : g_recorder.commands) {
    if (command.encode != nullptr) {
      command.encode(command.payload.data(), pass);
    }
  }
}

}  // namespace detail

}  // namespace dadaza::gfx
