#include "gfx/recording.hpp"

#include <cstring>

#include "dadaza/logging.hpp"
#include "dadaza/window.hpp"

namespace dadaza::gfx {
namespace {

const Module RecordingLog("dadaza::gfx");

constexpr uint32_t kDefaultUniformAlignment = 256;

struct Recorder {
  bool recording = false;
  bool offscreenActive = false;
  Vec2<uint32_t> offscreenSize;
  webgpu::Viewport viewport;
  ClipRect scissor;
  ByteBuffer uniforms;
};

Recorder g_recorder;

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
  if (same_viewport(viewport, g_recorder.viewport)) {
    return;
  }
  g_recorder.viewport = viewport;
  check_pass("SetViewport");
}

void set_scissor(const ClipRect& scissor) {
  if (std::memcmp(&scissor, &g_recorder.scissor, sizeof(ClipRect)) == 0) {
    return;
  }
  g_recorder.scissor = scissor;
  check_pass("SetScissor");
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
  if (width == 0 || height == 0) {
    RecordingLog.fatal("begin_offscreen requires nonzero dimensions ({}x{})", width, height);
  }
  if (!g_recorder.recording) {
    RecordingLog.fatal("begin_offscreen called outside of an active recording frame");
  }
  // An active offscreen pass is finished first; passes do not nest.
  g_recorder.offscreenActive = true;
  g_recorder.offscreenSize = {width, height};
}

void end_offscreen() {
  if (!g_recorder.recording) {
    RecordingLog.fatal("finish_current_offscreen called outside of an active recording frame");
  }
  if (!g_recorder.offscreenActive) {
    RecordingLog.fatal("finish_current_offscreen called without an active offscreen pass");
  }
  g_recorder.offscreenActive = false;
  g_recorder.offscreenSize = {};
}

void push_debug_group(std::string label) { (void)label; }
void insert_debug_marker(std::string label) { (void)label; }
void pop_debug_group() {}

Range push_uniform(const void* data, uint64_t size) {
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

void begin_recording() {
  g_recorder.recording = true;
  g_recorder.offscreenActive = false;
  g_recorder.offscreenSize = {};
  g_recorder.uniforms.clear();
}

void end_recording() {
  if (g_recorder.offscreenActive) {
    RecordingLog.fatal("end_frame called while offscreen rendering is active");
  }
  g_recorder.recording = false;
  g_recorder.uniforms.clear();
}

bool recording() { return g_recorder.recording; }
const webgpu::Viewport& recorded_viewport() { return g_recorder.viewport; }
const ClipRect& recorded_scissor() { return g_recorder.scissor; }
const ByteBuffer& uniform_data() { return g_recorder.uniforms; }

}  // namespace detail

}  // namespace dadaza::gfx
