#include "gfx/recording.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "dadaza/logging.hpp"
#include "dadaza/window.hpp"
#include "gfx/encoding.hpp"
#include "gfx/render_worker/render_worker.hpp"
#include "gfx/clear.hpp"
#include "gfx/pipeline_cache.hpp"
#include "gfx/resource_cache.hpp"
#include "gfx/tex_copy_conv.hpp"
#include "gfx/texture.hpp"

namespace dadaza::gfx {
namespace frame_recording {

const Module RecordingLog("dadaza::gfx");

constexpr uint32_t kNoPass = 0xFFFFFFFF;
constexpr uint32_t kDefaultOffsetAlignment = 256;
// The uniform bind group's window: a binding at the last pushed offset must stay inside the frame's data.
constexpr uint64_t kUniformBindingWindow = 3840;
constexpr uint32_t kTextureRowAlignment = 256;
constexpr size_t kLoadingPassCommands = 2048;
constexpr size_t kColorPassCommands = 128;

enum BufferIndex : size_t { kVertexData = 0, kUniformData = 1, kIndexData = 2, kStorageData = 3, kTextureData = 4 };
constexpr std::array<const char*, 5> kBufferNames = {"vertex", "uniform", "index", "storage", "texture data"};

struct Recorder {
  detail::FramePacket* packet = nullptr;
  uint64_t slot = 0;
  uint32_t currentPass = kNoPass;
  uint32_t drawCount = 0;
  uint32_t mergedDrawCount = 0;
  bool offscreenActive = false;
  std::optional<RenderPass> suspendedEfb;
  webgpu::Viewport savedViewport;
  ClipRect savedScissor;
  webgpu::TextureWithSampler offscreenColor;
  webgpu::TextureWithSampler offscreenDepth;
  webgpu::Viewport viewport;
  ClipRect scissor;
  bool suppressRenderWorker = false;
  bool normalBufferRequested = false;
  std::array<bool, 5> overflowReported{};
};

struct OffscreenTargets {
  webgpu::TextureWithSampler color;
  webgpu::TextureWithSampler depth;
};

// Snapshot textures handed out by `resolve_pass`, reused every frame of the same slot.
struct PassSnapshotEntry {
  webgpu::TextureWithSampler color;
  webgpu::TextureWithSampler depth;
  webgpu::TextureWithSampler normal;
};
struct PassSnapshotPool {
  std::vector<PassSnapshotEntry> entries;
  uint64_t used = 0;
};
constexpr size_t kSnapshotSlots = 2;

Recorder g_recorder;
std::atomic<std::thread::id> g_recordingOwner{};
detail::RecordingHooks g_hooks;
absl::flat_hash_map<uint64_t, OffscreenTargets> g_offscreenCache;
std::array<PassSnapshotPool, kSnapshotSlots> g_passSnapshotPools;
// Empty buffers answered outside a frame.
const ByteBuffer g_noData;

// A second thread recording at once would corrupt the frame: end the process with the culprit named.
void check_recording_owner(std::string_view what) {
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

RenderPass* open_pass() {
  if (g_recorder.packet == nullptr || g_recorder.currentPass == kNoPass ||
      g_recorder.currentPass >= g_recorder.packet->passes.size()) {
    return nullptr;
  }
  return &g_recorder.packet->passes[g_recorder.currentPass];
}

template <typename T>
void push_command(CommandType type, const T& payload) {
  static_assert(sizeof(T) <= detail::kCommandPayloadSize);
  RenderPass* pass = open_pass();
  if (pass == nullptr) {
    RecordingLog.report(DADAZA_LOG_WARNING, "Dropping command {}", command_type_name(type));
    return;
  }
  if (pass->sealed) {
    RecordingLog.fatal("Attempted to append command {} to sealed render pass {}", command_type_name(type),
                       g_recorder.currentPass);
  }
  if (type == CommandType::Draw || type == CommandType::CustomDraw) {
    pass->hasDraws = true;
  }
  Command& command = pass->commands.emplace_back();
  command.type = type;
  std::memcpy(command.payload.data(), &payload, sizeof(T));
}

void append_viewport_and_scissor() {
  push_command(CommandType::SetViewport, g_recorder.viewport);
  push_command(CommandType::SetScissor, g_recorder.scissor);
}

void set_single_color_target(RenderPass& pass, wgpu::TextureFormat format, const wgpu::Extent3D& size,
                             wgpu::TextureView view, wgpu::TextureView resolveTarget) {
  RenderPass::ColorAttachment& attachment = pass.colorAttachments[0];
  attachment.kind = ColorTargetKind::SceneColor;
  attachment.format = format;
  attachment.size = size;
  attachment.view = std::move(view);
  attachment.resolveTarget = std::move(resolveTarget);
  pass.colorAttachmentCount = 1;
}

// Binds the scene targets; clears are left to the caller.
void set_efb_targets(RenderPass& pass) {
  RenderTargetLayout layout = scene_render_target_layout();
  pass.colorAttachmentCount = layout.colorCount;
  bool multisampled = layout.sampleCount >= 2;
  RenderPass::ColorAttachment& color = pass.colorAttachments[0];
  color.kind = ColorTargetKind::SceneColor;
  color.format = layout.colors[0].format;
  color.size = webgpu::g_frameBuffer.size;
  color.view = webgpu::g_frameBuffer.view;
  color.resolveTarget = multisampled ? webgpu::g_frameBufferResolved.view : wgpu::TextureView();
  for (uint32_t i = 1; i < layout.colorCount; ++i) {
    if (layout.colors[i].kind != ColorTargetKind::SceneNormals) {
      RecordingLog.fatal("Scene render-target attachment {} has no backing texture", i);
    }
    RenderPass::ColorAttachment& normals = pass.colorAttachments[i];
    normals.kind = ColorTargetKind::SceneNormals;
    normals.format = layout.colors[i].format;
    normals.size = webgpu::g_normalBuffer.size;
    normals.view = webgpu::g_normalBuffer.view;
  }
  pass.depthView = webgpu::g_depthBuffer.view;
  pass.depthFormat = layout.depthFormat;
  const webgpu::TextureWithSampler& sampled =
      webgpu::g_graphicsConfig.msaaSamples >= 2 ? webgpu::g_frameBufferResolved : webgpu::g_frameBuffer;
  pass.colorTexture = sampled.texture;
  pass.colorSampleView = sampled.view;
  pass.depthSampleView = webgpu::g_depthBuffer.sampleView;
  pass.normalTexture = webgpu::g_graphicsConfig.normalBufferEnabled ? webgpu::g_normalBuffer.texture : wgpu::Texture();
  pass.sampleCount = layout.sampleCount;
  pass.hasDepth = true;
  pass.hasStencil = webgpu::g_graphicsConfig.depthHasStencil;
}

void seal_pass(uint32_t index) {
  if (g_recorder.packet != nullptr && index < g_recorder.packet->passes.size()) {
    g_recorder.packet->passes[index].sealed = true;
  }
}

FrameOp capture_frame_op(FrameOpKind kind, uint32_t index) {
  detail::FramePacket& packet = *g_recorder.packet;
  FrameOp op;
  op.kind = kind;
  op.index = index;
  switch (kind) {
    case FrameOpKind::Pass: op.pass = index < packet.passes.size() ? &packet.passes[index] : nullptr; break;
    case FrameOpKind::Copy: op.copy = index < packet.copies.size() ? &packet.copies[index] : nullptr; break;
    case FrameOpKind::Task: op.task = index < packet.tasks.size() ? &packet.tasks[index] : nullptr; break;
  }
  op.highWater = detail::current_high_water();
  op.uploads.reserve(op.highWater.uploadCount);
  for (uint64_t i = 0; i < op.highWater.uploadCount; ++i) {
    op.uploads.push_back(&packet.uploads[i]);
  }
  return op;
}

void enqueue_op(size_t index) {
  detail::FramePacket* packet = g_recorder.packet;
  if (packet == nullptr || index >= packet->ops.size() || g_recorder.suppressRenderWorker) {
    return;
  }
  FrameOp op = packet->ops[index];
  render_worker::enqueue_encode_pass(packet->frameId, static_cast<uint32_t>(index), [packet, op = std::move(op)] {
    if (op.pass != nullptr || op.copy != nullptr || op.task != nullptr) {
      detail::encode_op(packet->encoder, *packet, op);
    }
  });
}

void append_op(FrameOpKind kind, uint32_t index) {
  g_recorder.packet->ops.push_back(capture_frame_op(kind, index));
  enqueue_op(g_recorder.packet->ops.size() - 1);
}

// Seals a pass and hands it on; the caller decides what the current pass becomes.
void enqueue_pass(uint32_t index) {
  seal_pass(index);
  append_op(FrameOpKind::Pass, index);
}

// A pass whose results nobody keeps and that draws and clears nothing.
bool pass_has_no_effect(const RenderPass& pass) {
  if (pass.copyTarget || pass.colorSnapshot || pass.depthSnapshot || pass.normalSnapshot || pass.hasDraws ||
      pass.clearDepth) {
    return false;
  }
  for (uint32_t i = 0; i < pass.colorAttachmentCount; ++i) {
    if (pass.colorAttachments[i].clear) {
      return false;
    }
  }
  return true;
}

// A pass on P's targets that loads everything P stored.
RenderPass loading_pass_after(const RenderPass& previous) {
  RenderPass pass;
  pass.label = "EFB";
  pass.colorAttachments = previous.colorAttachments;
  pass.colorAttachmentCount = previous.colorAttachmentCount;
  for (uint32_t i = 0; i < pass.colorAttachmentCount; ++i) {
    pass.colorAttachments[i].loadOp = wgpu::LoadOp::Undefined;
    pass.colorAttachments[i].clear = false;
  }
  pass.depthView = previous.depthView;
  pass.depthFormat = previous.depthFormat;
  pass.colorTexture = previous.colorTexture;
  pass.colorSampleView = previous.colorSampleView;
  pass.depthSampleView = previous.depthSampleView;
  pass.normalTexture = previous.normalTexture;
  pass.sampleCount = previous.sampleCount;
  pass.depthClearValue = 1.0f;
  pass.depthStoreOp = wgpu::StoreOp::Store;
  pass.hasDepth = previous.hasDepth;
  pass.hasStencil = previous.hasStencil;
  pass.clearDepth = false;
  pass.commands.reserve(kLoadingPassCommands);
  return pass;
}

void append_pass(RenderPass pass) {
  g_recorder.packet->passes.push_back(std::move(pass));
  g_recorder.currentPass = static_cast<uint32_t>(g_recorder.packet->passes.size() - 1);
}

void resume_efb_pass_loading(uint32_t previous) {
  append_pass(loading_pass_after(g_recorder.packet->passes[previous]));
  append_viewport_and_scissor();
}

OffscreenTargets get_offscreen_textures(uint32_t width, uint32_t height) {
  uint64_t key = (uint64_t{width} << 32) | height;
  auto [it, inserted] = g_offscreenCache.try_emplace(key);
  if (!inserted) {
    return it->second;
  }
  auto make = [width, height](const char* label, wgpu::TextureUsage usage, wgpu::TextureFormat format, bool depth) {
    webgpu::TextureWithSampler target;
    target.size = {width, height, 1};
    target.format = format;
    if (webgpu::g_device) {
      wgpu::TextureDescriptor desc;
      desc.label = label;
      desc.usage = usage;
      desc.dimension = wgpu::TextureDimension::e2D;
      desc.size = target.size;
      desc.format = format;
      target.texture = webgpu::g_device.CreateTexture(&desc);
      target.view = target.texture.CreateView();
      if (depth) {
        // Sampling a depth-stencil texture needs a view of the depth aspect alone.
        wgpu::TextureViewDescriptor sampleDesc;
        sampleDesc.label = "Offscreen Depth sample view";
        sampleDesc.aspect = wgpu::TextureAspect::DepthOnly;
        target.sampleView = target.texture.CreateView(&sampleDesc);
      } else {
        target.sampleView = target.view;
      }
    }
    return target;
  };
  it->second.color = make("Offscreen Color",
                          wgpu::TextureUsage::CopySrc | wgpu::TextureUsage::CopyDst |
                              wgpu::TextureUsage::TextureBinding | wgpu::TextureUsage::RenderAttachment,
                          color_format(), false);
  it->second.depth = make("Offscreen Depth", wgpu::TextureUsage::TextureBinding | wgpu::TextureUsage::RenderAttachment,
                          depth_format(), true);
  return it->second;
}

void suspend_efb() {
  RenderPass* pass = open_pass();
  if (pass == nullptr) {
    RecordingLog.fatal("suspend_efb called outside of an active recording frame");
  }
  if (g_recorder.offscreenActive) {
    RecordingLog.fatal("suspend_efb called while offscreen rendering is active");
  }
  if (g_recorder.suspendedEfb) {
    RecordingLog.fatal("suspend_efb called with an EFB pass already suspended");
  }
  if (pass->copyTarget || pass->colorSnapshot || pass->depthSnapshot || pass->normalSnapshot) {
    enqueue_pass(g_recorder.currentPass);  // its results are due now
  } else {
    g_recorder.suspendedEfb = std::move(*pass);
    g_recorder.packet->passes.pop_back();
    g_recorder.currentPass -= 1;
  }
  g_recorder.savedViewport = g_recorder.viewport;
  g_recorder.savedScissor = g_recorder.scissor;
}

void start_offscreen(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) {
    RecordingLog.fatal("start_offscreen requires nonzero dimensions ({}x{})", width, height);
  }
  if (g_recorder.packet == nullptr) {
    RecordingLog.fatal("start_offscreen called outside of an active recording frame");
  }
  OffscreenTargets targets = get_offscreen_textures(width, height);
  g_recorder.offscreenColor = targets.color;
  g_recorder.offscreenDepth = targets.depth;
  RenderPass pass;
  pass.label = "Offscreen";
  set_single_color_target(pass, targets.color.format, {width, height, 1}, targets.color.view, {});
  pass.colorAttachments[0].clear = true;
  pass.depthView = targets.depth.view;
  pass.depthSampleView = targets.depth.sampleView;
  pass.depthFormat = targets.depth.format;
  pass.colorTexture = targets.color.texture;
  pass.colorSampleView = targets.color.view;
  pass.sampleCount = 1;
  pass.depthClearValue = 0.0f;  // far, in reversed depth
  pass.clearDepth = true;
  pass.hasDepth = true;
  pass.hasStencil = false;
  append_pass(std::move(pass));
  g_recorder.offscreenActive = true;
  g_recorder.viewport = {0, 0, static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f};
  g_recorder.scissor = {0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  append_viewport_and_scissor();
}

void finish_current_offscreen() {
  RenderPass* pass = open_pass();
  if (pass == nullptr) {
    RecordingLog.fatal("finish_current_offscreen called outside of an active recording frame");
  }
  if (!g_recorder.offscreenActive) {
    RecordingLog.fatal("finish_current_offscreen called without an active offscreen pass");
  }
  pass->skip = !pass->copyTarget && !pass->colorSnapshot && !pass->depthSnapshot && !pass->normalSnapshot;
  enqueue_pass(g_recorder.currentPass);
  g_recorder.offscreenColor = {};
  g_recorder.offscreenDepth = {};
}

void restore_efb() {
  if (g_recorder.packet == nullptr) {
    RecordingLog.fatal("restore_efb called outside of an active recording frame");
  }
  if (!g_recorder.offscreenActive) {
    RecordingLog.fatal("restore_efb called without a suspended EFB pass");
  }
  g_recorder.offscreenActive = false;
  if (g_recorder.suspendedEfb) {
    append_pass(std::move(*g_recorder.suspendedEfb));
    g_recorder.suspendedEfb.reset();
  } else {
    RenderPass pass;
    pass.label = "EFB";
    set_efb_targets(pass);
    for (uint32_t i = 0; i < pass.colorAttachmentCount; ++i) {
      pass.colorAttachments[i].clear = false;
    }
    pass.clearDepth = false;
    pass.commands.reserve(kLoadingPassCommands);
    append_pass(std::move(pass));
  }
  set_efb_targets(g_recorder.packet->passes[g_recorder.currentPass]);
  g_recorder.viewport = g_recorder.savedViewport;
  g_recorder.scissor = g_recorder.savedScissor;
  append_viewport_and_scissor();
}

uint32_t device_alignment(bool uniform) {
  const wgpu::Limits& limits = detail::resources().limits;
  uint32_t value = uniform ? limits.minUniformBufferOffsetAlignment : limits.minStorageBufferOffsetAlignment;
  if ((value == 0 || value == wgpu::kLimitU32Undefined) && webgpu::g_device) {
    wgpu::Limits device{};
    if (webgpu::g_device.GetLimits(&device) == wgpu::Status::Success) {
      value = uniform ? device.minUniformBufferOffsetAlignment : device.minStorageBufferOffsetAlignment;
    }
  }
  return value == 0 || value == wgpu::kLimitU32Undefined ? kDefaultOffsetAlignment : value;
}

ByteBuffer& frame_buffer(BufferIndex index) {
  detail::FramePacket& packet = *g_recorder.packet;
  switch (index) {
    case kVertexData: return packet.vertices;
    case kUniformData: return packet.uniforms;
    case kIndexData: return packet.indices;
    case kStorageData: return packet.storage;
    case kTextureData: break;
  }
  return packet.textureData;
}

// Whether `needed` bytes fit a buffer: a buffer over the mapped staging region cannot grow.
bool fits(const ByteBuffer& buffer, uint64_t needed) {
  return needed <= 0xFFFFFFFFull && (buffer.owned() || needed <= buffer.capacity());
}

void report_overflow(BufferIndex index, std::string_view what, uint64_t needed) {
  if (!g_recorder.overflowReported[index]) {
    g_recorder.overflowReported[index] = true;
    RecordingLog.report(DADAZA_LOG_ERROR, "{}: the frame's {} buffer is full ({} bytes needed); draws are skipped",
                        what, kBufferNames[index], needed);
  }
}

Range push_aligned(BufferIndex index, const void* data, uint64_t size, uint64_t alignment, std::string_view what) {
  check_recording_owner(what);
  if (g_recorder.packet == nullptr) {
    RecordingLog.report(DADAZA_LOG_WARNING, "{}: called outside an active frame", what);
    return {};
  }
  ByteBuffer& buffer = frame_buffer(index);
  uint64_t start = buffer.size();
  if (alignment != 0) {
    start = (start + alignment - 1) / alignment * alignment;
  }
  if (!fits(buffer, start + size)) {
    report_overflow(index, what, start + size);
    return {kFailedRangeOffset, 0};
  }
  buffer.append_zeroes(start - buffer.size());
  if (size != 0) {
    buffer.append(data, size);
  }
  return {static_cast<uint32_t>(start), static_cast<uint32_t>(size)};
}

uint32_t texture_row_stride(uint32_t bytesPerRow) {
  return (bytesPerRow + kTextureRowAlignment - 1) / kTextureRowAlignment * kTextureRowAlignment;
}

// Checks of a custom draw or an encoder task: type, payload size and pointer, registration; then the drain.
bool check_inline_payload(std::string_view what, std::string_view kind, uint64_t type, const void* payload,
                          uint64_t size, bool registered) {
  if (type == 0) {
    RecordingLog.report(DADAZA_LOG_WARNING, "{}: invalid {}", what, kind);
    return false;
  }
  if (size > kInlineDrawPayloadSize) {
    RecordingLog.report(DADAZA_LOG_WARNING, "{}: payload size {} exceeds inline payload size {}", what, size,
                        kInlineDrawPayloadSize);
    return false;
  }
  if (payload == nullptr && size > 0) {
    RecordingLog.report(DADAZA_LOG_WARNING, "{}: non-zero payload size with null payload", what);
    return false;
  }
  if (!registered) {
    RecordingLog.report(DADAZA_LOG_WARNING, "{}: unregistered {} {:#x}", what, kind, type);
    return false;
  }
  if (g_hooks.drainCommands != nullptr) {
    g_hooks.drainCommands();
  }
  if (open_pass() == nullptr) {
    RecordingLog.report(DADAZA_LOG_WARNING, "{}: called outside an active render pass", what);
    return false;
  }
  return true;
}

// (Re)makes a snapshot texture when it is missing or its size or format differs.
void ensure_snapshot_texture(webgpu::TextureWithSampler& target, const char* label, wgpu::TextureUsage usage,
                             wgpu::TextureFormat format, uint32_t width, uint32_t height) {
  wgpu::Extent3D size{width, height, 1};
  bool current = target.size.width == size.width && target.size.height == size.height && target.format == format &&
                 (target.texture || !webgpu::g_device);
  if (current) {
    return;
  }
  target = {};
  target.size = size;
  target.format = format;
  if (webgpu::g_device) {
    wgpu::TextureDescriptor desc;
    desc.label = label;
    desc.usage = usage;
    desc.dimension = wgpu::TextureDimension::e2D;
    desc.size = size;
    desc.format = format;
    target.texture = webgpu::g_device.CreateTexture(&desc);
    target.view = target.texture.CreateView();
  }
}

PassSnapshotEntry& acquire_pass_snapshot(uint32_t width, uint32_t height, bool color, bool depth, bool normal) {
  PassSnapshotPool& pool = g_passSnapshotPools[g_recorder.slot % kSnapshotSlots];
  if (pool.used == pool.entries.size()) {
    pool.entries.emplace_back();
  }
  PassSnapshotEntry& entry = pool.entries[pool.used++];
  if (color) {
    ensure_snapshot_texture(entry.color, "Pass Snapshot Color",
                            wgpu::TextureUsage::CopySrc | wgpu::TextureUsage::CopyDst |
                                wgpu::TextureUsage::TextureBinding,
                            color_format(), width, height);
  }
  if (depth) {
    ensure_snapshot_texture(entry.depth, "Pass Snapshot Depth",
                            wgpu::TextureUsage::CopySrc | wgpu::TextureUsage::TextureBinding |
                                wgpu::TextureUsage::RenderAttachment,
                            wgpu::TextureFormat::R32Float, width, height);
  }
  if (normal) {
    ensure_snapshot_texture(entry.normal, "Pass Snapshot Normal",
                            wgpu::TextureUsage::CopySrc | wgpu::TextureUsage::CopyDst |
                                wgpu::TextureUsage::TextureBinding,
                            wgpu::TextureFormat::RGB10A2Unorm, width, height);
  }
  return entry;
}

// The pass after an EFB copy: the same targets, cleared by load operations only where the clear covers them.
RenderPass pass_after_copy(const RenderPass& previous, bool fullCover, bool clearColor, bool clearAlpha,
                           bool clearDepth, const std::array<float, 4>& color, float depth) {
  RenderPass next;
  next.label = g_recorder.offscreenActive ? "Offscreen" : "EFB";
  next.colorAttachments = previous.colorAttachments;
  next.colorAttachmentCount = previous.colorAttachmentCount;
  next.depthView = previous.depthView;
  next.depthFormat = previous.depthFormat;
  next.colorTexture = previous.colorTexture;
  next.colorSampleView = previous.colorSampleView;
  next.depthSampleView = previous.depthSampleView;
  next.normalTexture = previous.normalTexture;
  next.sampleCount = previous.sampleCount;
  next.hasDepth = previous.hasDepth;
  next.hasStencil = previous.hasStencil;
  next.depthClearValue = depth;
  next.depthLoadOp = wgpu::LoadOp::Undefined;
  next.stencilLoadOp = wgpu::LoadOp::Undefined;
  next.depthStoreOp = wgpu::StoreOp::Store;
  for (uint32_t i = 0; i < next.colorAttachmentCount; ++i) {
    RenderPass::ColorAttachment& attachment = next.colorAttachments[i];
    attachment.loadOp = wgpu::LoadOp::Undefined;
    attachment.clear = fullCover && clearDepth && attachment.kind == ColorTargetKind::SceneNormals;
  }
  next.clearDepth = fullCover && clearDepth;
  if (fullCover && clearColor && clearAlpha) {
    next.colorAttachments[0].clear = true;
    next.colorAttachments[0].clearColor = color;
  }
  next.commands.reserve(kLoadingPassCommands);
  return next;
}

}  // namespace frame_recording


std::string_view command_type_name(CommandType type) {
  switch (type) {
    case CommandType::SetViewport: return "SetViewport";
    case CommandType::SetScissor: return "SetScissor";
    case CommandType::Draw: return "Draw";
    case CommandType::CustomDraw: return "CustomDraw";
    case CommandType::DebugMarker: return "DebugMarker";
  }
  return "Unknown";
}

namespace detail {

void set_recording_hooks(const RecordingHooks& hooks) { frame_recording::g_hooks = hooks; }

void begin_recording(FramePacket& packet, uint64_t slot) {
  if (frame_recording::g_recorder.normalBufferRequested && webgpu::enable_normal_buffer()) {
    frame_recording::g_recorder.normalBufferRequested = false;
  }
  frame_recording::g_recordingOwner.store(std::this_thread::get_id(), std::memory_order_release);
  frame_recording::g_recorder.packet = &packet;
  frame_recording::g_recorder.slot = slot;
  frame_recording::g_passSnapshotPools[slot % frame_recording::kSnapshotSlots].used = 0;
  frame_recording::g_recorder.drawCount = 0;
  frame_recording::g_recorder.mergedDrawCount = 0;
  frame_recording::g_recorder.overflowReported = {};
  frame_recording::g_recorder.suspendedEfb.reset();
  frame_recording::g_recorder.offscreenActive = false;

  RenderPass efb;
  efb.label = "EFB";
  frame_recording::set_efb_targets(efb);
  frame_recording::append_pass(std::move(efb));
  // Asked with the pass open: the opening viewport is mapped to its target.
  EfbFrameState state = frame_recording::g_hooks.efbFrameState != nullptr ? frame_recording::g_hooks.efbFrameState()
                                                                          : EfbFrameState{};
  RenderPass& opened = packet.passes.back();
  opened.colorAttachments[0].clearColor = state.clearColor;
  // Depth is stored reversed: the GX far value 0xFFFFFF clears to 0.
  opened.depthClearValue = 1.0f - static_cast<float>(state.clearDepth & 0xFFFFFF) / 16777215.0f;

  Vec2<uint32_t> size = get_render_target_size();
  if (state.hasViewport) {
    frame_recording::g_recorder.viewport = state.viewport;
    frame_recording::g_recorder.scissor = state.scissor;
  } else {
    frame_recording::g_recorder.viewport = {0, 0, static_cast<float>(size.x), static_cast<float>(size.y), 0.0f, 1.0f};
    frame_recording::g_recorder.scissor = {0, 0, static_cast<int32_t>(size.x), static_cast<int32_t>(size.y)};
  }
  frame_recording::append_viewport_and_scissor();
}

RecordedFrame end_recording() {
  if (frame_recording::g_recorder.offscreenActive) {
    frame_recording::RecordingLog.fatal("end_frame called while offscreen rendering is active");
  }
  if (frame_recording::g_recorder.currentPass != frame_recording::kNoPass) {
    frame_recording::RecordingLog.fatal("end_frame called before finish finalized the current render pass");
  }
  RecordedFrame frame{frame_recording::g_recorder.packet, frame_recording::g_recorder.slot};
  if (FramePacket* packet = frame_recording::g_recorder.packet) {
    HighWater marks = current_high_water();
    packet->stats = {frame_recording::g_recorder.drawCount, frame_recording::g_recorder.mergedDrawCount, marks.vertex,     marks.uniform,
                     marks.index,          marks.storage,            marks.textureData};
  }
  // Ending the frame is the lifecycle's act; whoever owned recording, nobody does now.
  frame_recording::g_recordingOwner.store(std::thread::id{}, std::memory_order_release);
  frame_recording::g_recorder.packet = nullptr;
  frame_recording::g_recorder.slot = 0;
  return frame;
}

void shutdown_recording() {
  frame_recording::g_recorder.currentPass = frame_recording::kNoPass;
  frame_recording::g_offscreenCache.clear();
  frame_recording::g_passSnapshotPools = {};
  frame_recording::g_recorder.offscreenColor = {};
  frame_recording::g_recorder.offscreenDepth = {};
  frame_recording::g_recorder.suspendedEfb.reset();
  frame_recording::g_recorder.offscreenActive = false;
  frame_recording::g_recorder.suppressRenderWorker = false;
  frame_recording::g_recorder.normalBufferRequested = false;
  frame_recording::g_recorder.packet = nullptr;
  frame_recording::g_recorder.slot = 0;
  frame_recording::g_recordingOwner.store(std::thread::id{}, std::memory_order_release);
}

bool recording() { return frame_recording::g_recorder.packet != nullptr; }

void increment_merged_draw_count() {
  if (frame_recording::g_recorder.packet != nullptr) {
    frame_recording::g_recorder.mergedDrawCount += 1;
  }
}

const webgpu::Viewport& recorded_viewport() { return frame_recording::g_recorder.viewport; }
const ClipRect& recorded_scissor() { return frame_recording::g_recorder.scissor; }

void take_recording_ownership() {
  // Outside a frame nobody owns recording.
  if (frame_recording::g_recordingOwner.load(std::memory_order_acquire) != std::thread::id{}) {
    frame_recording::g_recordingOwner.store(std::this_thread::get_id(), std::memory_order_release);
  }
}

std::thread::id recording_owner() { return frame_recording::g_recordingOwner.load(std::memory_order_acquire); }
FramePacket* recording_packet() { return frame_recording::g_recorder.packet; }
uint32_t current_pass_index() { return frame_recording::g_recorder.currentPass; }

const ByteBuffer& vertex_data() { return frame_recording::g_recorder.packet ? frame_recording::g_recorder.packet->vertices : frame_recording::g_noData; }
const ByteBuffer& uniform_data() { return frame_recording::g_recorder.packet ? frame_recording::g_recorder.packet->uniforms : frame_recording::g_noData; }
const ByteBuffer& index_data() { return frame_recording::g_recorder.packet ? frame_recording::g_recorder.packet->indices : frame_recording::g_noData; }
const ByteBuffer& storage_data() { return frame_recording::g_recorder.packet ? frame_recording::g_recorder.packet->storage : frame_recording::g_noData; }

size_t recorded_draw_count() {
  size_t count = 0;
  if (frame_recording::g_recorder.packet != nullptr) {
    for (const RenderPass& pass : frame_recording::g_recorder.packet->passes) {
      count += std::count_if(pass.commands.begin(), pass.commands.end(),
                             [](const Command& command) { return command.type == CommandType::Draw; });
    }
  }
  return count;
}

uint32_t merged_draw_count() { return frame_recording::g_recorder.mergedDrawCount; }

void push_draw(DrawEncodeFn encode, const void* data, size_t size) {
  frame_recording::check_recording_owner("Draw");
  struct DrawPayload {
    DrawEncodeFn encode;
    std::array<uint8_t, kMaxDrawData> data;
  } payload{encode, {}};
  std::memcpy(payload.data.data(), data, std::min(size, kMaxDrawData));
  frame_recording::push_command(CommandType::Draw, payload);
  frame_recording::g_recorder.drawCount += 1;  // also when dropped
}

void* last_draw(DrawEncodeFn encode) {
  RenderPass* pass = frame_recording::open_pass();
  if (pass == nullptr || pass->sealed || pass->commands.empty() || pass->commands.back().type != CommandType::Draw) {
    return nullptr;
  }
  Command& command = pass->commands.back();
  DrawEncodeFn recorded = nullptr;
  std::memcpy(&recorded, command.payload.data(), sizeof(recorded));
  return recorded == encode ? command.payload.data() + sizeof(DrawEncodeFn) : nullptr;
}

HighWater current_high_water() {
  HighWater marks;
  if (const FramePacket* packet = frame_recording::g_recorder.packet) {
    marks.vertex = static_cast<uint32_t>(packet->vertices.size());
    marks.uniform = static_cast<uint32_t>(packet->uniforms.size());
    marks.index = static_cast<uint32_t>(packet->indices.size());
    marks.storage = static_cast<uint32_t>(packet->storage.size());
    marks.textureData = static_cast<uint32_t>(packet->textureData.size());
    marks.uploadCount = packet->uploads.size();
  }
  return marks;
}

}  // namespace detail

namespace testing {
void suppress_render_worker(bool suppress) { frame_recording::g_recorder.suppressRenderWorker = suppress; }

void seed_offscreen_cache(uint32_t width, uint32_t height, wgpu::TextureFormat colorFormat,
                          wgpu::TextureFormat depthFormat) {
  frame_recording::OffscreenTargets& entry = frame_recording::g_offscreenCache[(uint64_t{width} << 32) | height];
  entry = {};
  entry.color.size = {width, height, 1};
  entry.color.format = colorFormat;
  entry.depth.size = {width, height, 1};
  entry.depth.format = depthFormat;
}

bool normal_buffer_requested() { return frame_recording::g_recorder.normalBufferRequested; }
}  // namespace testing

void set_viewport(const webgpu::Viewport& viewport) {
  frame_recording::check_recording_owner("SetViewport");
  if (frame_recording::same_viewport(viewport, frame_recording::g_recorder.viewport)) {
    return;
  }
  frame_recording::g_recorder.viewport = viewport;
  frame_recording::push_command(CommandType::SetViewport, viewport);
}

void set_scissor(const ClipRect& scissor) {
  frame_recording::check_recording_owner("SetScissor");
  if (std::memcmp(&scissor, &frame_recording::g_recorder.scissor, sizeof(ClipRect)) == 0) {
    return;
  }
  frame_recording::g_recorder.scissor = scissor;
  frame_recording::push_command(CommandType::SetScissor, scissor);
}

Vec2<uint32_t> get_render_target_size() {
  if (const RenderPass* pass = frame_recording::open_pass()) {
    return {pass->colorAttachments[0].size.width, pass->colorAttachments[0].size.height};
  }
  DadazaWindowSize size = window::get_window_size();
  return {size.fbWidth, size.fbHeight};
}

RenderTargetLayout get_render_target_layout() {
  const RenderPass* pass = frame_recording::open_pass();
  if (pass == nullptr) {
    return scene_render_target_layout();
  }
  RenderTargetLayout layout;
  layout.colorCount = pass->colorAttachmentCount;
  for (uint32_t i = 0; i < layout.colors.size(); ++i) {
    if (i < pass->colorAttachmentCount) {
      const RenderPass::ColorAttachment& attachment = pass->colorAttachments[i];
      layout.colors[i] = {attachment.kind, attachment.format, attachment.size.width, attachment.size.height};
    }
  }
  layout.depthFormat = pass->hasDepth || pass->hasStencil ? pass->depthFormat : wgpu::TextureFormat::Undefined;
  layout.sampleCount = pass->sampleCount;
  finalize_render_target_layout(layout);
  return layout;
}

bool has_normal_attachment() {
  const RenderPass* pass = frame_recording::open_pass();
  if (pass == nullptr) {
    return false;
  }
  for (uint32_t i = 0; i < pass->colorAttachmentCount; ++i) {
    if (pass->colorAttachments[i].kind == ColorTargetKind::SceneNormals) {
      return true;
    }
  }
  return false;
}

void begin_color_pass(const ColorPassDescriptor& descriptor) {
  frame_recording::check_recording_owner("begin_color_pass");
  if (frame_recording::g_recorder.packet == nullptr) {
    frame_recording::RecordingLog.report(DADAZA_LOG_WARNING, "begin_color_pass: called outside an active frame");
    return;
  }
  if (frame_recording::open_pass() != nullptr) {
    frame_recording::enqueue_pass(frame_recording::g_recorder.currentPass);
  }
  RenderPass pass;
  pass.label = descriptor.label != nullptr ? descriptor.label : "";
  frame_recording::set_single_color_target(pass, descriptor.colorFormat, descriptor.size, descriptor.colorView,
                                     descriptor.resolveView);
  RenderPass::ColorAttachment& color = pass.colorAttachments[0];
  color.loadOp = descriptor.colorLoadOp;
  color.storeOp = descriptor.colorStoreOp;
  color.clear = descriptor.colorLoadOp == wgpu::LoadOp::Clear;
  for (size_t i = 0; i < 4; ++i) {
    color.clearColor[i] = static_cast<float>(descriptor.clearColor[i]);
  }
  pass.depthView = descriptor.depthView;
  pass.depthFormat = descriptor.depthFormat;
  pass.sampleCount = descriptor.sampleCount;
  pass.hasDepth = descriptor.hasDepth;
  pass.hasStencil = descriptor.hasStencil;
  pass.depthLoadOp = descriptor.depthLoadOp;
  pass.depthStoreOp = descriptor.depthStoreOp;
  pass.stencilLoadOp = descriptor.stencilLoadOp;
  pass.stencilStoreOp = descriptor.stencilStoreOp;
  pass.depthClearValue = descriptor.depthClearValue;
  pass.stencilClearValue = descriptor.stencilClearValue;
  pass.clearDepth = descriptor.depthLoadOp == wgpu::LoadOp::Clear;
  pass.commands.reserve(frame_recording::kColorPassCommands);
  frame_recording::append_pass(std::move(pass));
  frame_recording::g_recorder.viewport = {0, 0, static_cast<float>(descriptor.size.width), static_cast<float>(descriptor.size.height),
                         0.0f, 1.0f};
  frame_recording::g_recorder.scissor = {0, 0, static_cast<int32_t>(descriptor.size.width),
                        static_cast<int32_t>(descriptor.size.height)};
  frame_recording::append_viewport_and_scissor();
}

void end_color_pass() {
  frame_recording::check_recording_owner("end_color_pass");
  if (frame_recording::open_pass() != nullptr) {
    frame_recording::enqueue_pass(frame_recording::g_recorder.currentPass);
    frame_recording::g_recorder.currentPass = frame_recording::kNoPass;
  }
}

void finish() {
  if (frame_recording::g_recorder.packet == nullptr) {
    return;
  }
  if (frame_recording::g_recorder.offscreenActive) {
    frame_recording::RecordingLog.fatal("finish called while offscreen rendering is active");
  }
  RenderPass* pass = frame_recording::open_pass();
  if (pass == nullptr) {
    return;
  }
  ByteBuffer& uniforms = frame_recording::g_recorder.packet->uniforms;
  uint64_t window = std::min<uint64_t>(frame_recording::kUniformBindingWindow,
                                       uniforms.owned() ? frame_recording::kUniformBindingWindow
                                                        : uniforms.capacity() - uniforms.size());
  uniforms.append_zeroes(window);
  pass->depthPeek = true;
  frame_recording::enqueue_pass(frame_recording::g_recorder.currentPass);
  frame_recording::g_recorder.currentPass = frame_recording::kNoPass;
}

bool is_offscreen() { return frame_recording::g_recorder.offscreenActive; }

void begin_offscreen(uint32_t width, uint32_t height) {
  frame_recording::check_recording_owner("begin_offscreen");
  if (width == 0 || height == 0) {
    frame_recording::RecordingLog.fatal("begin_offscreen requires nonzero dimensions ({}x{})", width, height);
  }
  if (frame_recording::open_pass() == nullptr) {
    frame_recording::RecordingLog.fatal("begin_offscreen called outside of an active recording frame");
  }
  if (frame_recording::g_recorder.offscreenActive) {
    frame_recording::finish_current_offscreen();  // offscreen passes chain; the EFB stays suspended
  } else {
    frame_recording::suspend_efb();
  }
  frame_recording::start_offscreen(width, height);
}

void end_offscreen() {
  frame_recording::check_recording_owner("end_offscreen");
  frame_recording::finish_current_offscreen();
  frame_recording::restore_efb();
}

void resolve_pass_into(std::shared_ptr<TextureRef> target, const ClipRect& rect, bool clearColor, bool clearAlpha,
                       bool clearDepth, const std::array<float, 4>& color, float depth, uint32_t copyFormat,
                       uint32_t pixelFormat) {
  using namespace frame_recording;
  check_recording_owner("resolve_pass_into");
  RenderPass* pass = open_pass();
  if (pass == nullptr || pass->sealed) {
    RecordingLog.report(DADAZA_LOG_WARNING, "resolve_pass_into: called outside an active render pass");
    return;
  }
  uint32_t index = g_recorder.currentPass;
  pass->copyTarget = std::move(target);
  pass->copyRect = rect;
  pass->copyFormat = copyFormat;
  pass->copyPixelFormat = pixelFormat;
  const wgpu::Extent3D target0 = pass->colorAttachments[0].size;
  auto w = static_cast<int64_t>(target0.width);
  auto h = static_cast<int64_t>(target0.height);
  tex_copy_conv::Uniforms uniforms;
  float fw = w == 0 ? 1.0f : static_cast<float>(w);
  float fh = h == 0 ? 1.0f : static_cast<float>(h);
  uniforms.offset[0] = static_cast<float>(rect.x) / fw;
  uniforms.offset[1] = static_cast<float>(rect.y) / fh;
  uniforms.scale[0] = static_cast<float>(rect.width) / fw;
  uniforms.scale[1] = static_cast<float>(rect.height) / fh;
  uniforms.opaqueAlpha = pixelFormat != 1 ? 1 : 0;
  pass->copyUniforms = push_uniform(&uniforms, sizeof(uniforms));
  enqueue_pass(index);

  int64_t x0 = std::clamp<int64_t>(rect.x, 0, w);
  int64_t y0 = std::clamp<int64_t>(rect.y, 0, h);
  int64_t x1 = std::clamp<int64_t>(int64_t{rect.x} + rect.width, x0, w);
  int64_t y1 = std::clamp<int64_t>(int64_t{rect.y} + rect.height, y0, h);
  bool fullCover = x0 == 0 && y0 == 0 && x1 == w && y1 == h;

  append_pass(pass_after_copy(g_recorder.packet->passes[index], fullCover, clearColor, clearAlpha, clearDepth, color,
                              depth));

  if (x1 > x0 && y1 > y0) {
    bool colourDone = fullCover && clearColor && clearAlpha;
    bool depthByDraw = clearDepth && !fullCover;
    bool drawColour = clearColor ? !colourDone : clearAlpha;
    if (drawColour || depthByDraw) {
      clear::PipelineConfig config;
      config.color = clearColor && !colourDone;
      config.alpha = clearAlpha && !colourDone;
      config.depth = depthByDraw;
      clear::DrawData draw;
      draw.pipeline = pipeline_ref(config);
      draw.color = {color[0], color[1], color[2], color[3]};
      draw.depth = depth;
      draw.x = static_cast<uint32_t>(x0);
      draw.y = static_cast<uint32_t>(y0);
      draw.width = static_cast<uint32_t>(x1 - x0);
      draw.height = static_cast<uint32_t>(y1 - y0);
      push_draw_command(draw);
    }
  }
  append_viewport_and_scissor();
}

bool create_pass(uint32_t width, uint32_t height) {
  using namespace frame_recording;
  if (width == 0 || height == 0) {
    RecordingLog.report(DADAZA_LOG_WARNING, "create_pass: invalid size {}x{}", width, height);
    return false;
  }
  if (g_hooks.drainCommands != nullptr) {
    g_hooks.drainCommands();
  }
  if (open_pass() == nullptr) {
    RecordingLog.report(DADAZA_LOG_WARNING, "create_pass: called outside an active render pass");
    return false;
  }
  if (g_recorder.offscreenActive) {
    RecordingLog.report(DADAZA_LOG_WARNING, "create_pass: an offscreen pass is already active (nesting is unsupported)");
    return false;
  }
  begin_offscreen(width, height);
  return true;
}

bool resolve_pass(const ResolveDesc& desc, ResolvedTargets& out) {
  using namespace frame_recording;
  out = {};
  if (g_hooks.drainCommands != nullptr) {
    g_hooks.drainCommands();
  }
  RenderPass* pass = open_pass();
  if (pass == nullptr) {
    RecordingLog.report(DADAZA_LOG_WARNING, "resolve_pass: called outside an active render pass");
    return false;
  }
  bool depth = desc.depth;
  if (depth && !tex_copy_conv::snapshot_depth_supported()) {
    RecordingLog.report(DADAZA_LOG_WARNING, "resolve_pass: depth snapshots are unsupported on this device");
    depth = false;
  }
  uint32_t width = pass->colorAttachments[0].size.width;
  uint32_t height = pass->colorAttachments[0].size.height;
  bool normal = desc.normal && pass->normalTexture;
  if (desc.normal && !g_recorder.offscreenActive && !webgpu::g_graphicsConfig.normalBufferEnabled &&
      webgpu::g_hasCoreFeatures && webgpu::g_graphicsConfig.msaaSamples == 1) {
    g_recorder.normalBufferRequested = true;
  }
  if (desc.color || depth || normal) {
    PassSnapshotEntry& entry = acquire_pass_snapshot(width, height, desc.color, depth, normal);
    if (desc.color) {
      pass->colorSnapshot = entry.color.texture;
      out.colorTexture = entry.color.texture;
      out.colorView = entry.color.view;
      out.colorFormat = static_cast<uint32_t>(entry.color.format);
    }
    if (depth) {
      pass->depthSnapshot = entry.depth.view;
      out.depthTexture = entry.depth.texture;
      out.depthView = entry.depth.view;
    }
    if (normal) {
      pass->normalSnapshot = entry.normal.texture;
      out.normalTexture = entry.normal.texture;
      out.normalView = entry.normal.view;
    }
  }
  out.width = width;
  out.height = height;
  if (g_recorder.offscreenActive) {
    end_offscreen();
    return true;
  }
  uint32_t index = g_recorder.currentPass;
  pass->skip = pass_has_no_effect(*pass);
  enqueue_pass(index);
  resume_efb_pass_loading(index);
  return true;
}

void clear_caches() {
  frame_recording::g_offscreenCache.clear();
  detail::clear_bind_group_cache();
}

void push_debug_group(std::string label) { (void)label; }
void insert_debug_marker(std::string label) { (void)label; }
void pop_debug_group() {}

Range push_verts(const uint8_t* data, uint64_t size, uint64_t alignment) {
  return frame_recording::push_aligned(frame_recording::kVertexData, data, size, alignment, "push_verts");
}

Range push_indices(const uint8_t* data, uint64_t size, uint64_t alignment) {
  return frame_recording::push_aligned(frame_recording::kIndexData, data, size, alignment, "push_indices");
}

Range push_storage(const void* data, uint64_t size) {
  return frame_recording::push_aligned(frame_recording::kStorageData, data, size, frame_recording::device_alignment(false),
                                 "push_storage");
}

Range push_uniform(const void* data, uint64_t size) {
  return frame_recording::push_aligned(frame_recording::kUniformData, data, size, frame_recording::device_alignment(true),
                                 "push_uniform");
}

uint32_t align_uniform(uint32_t size) {
  uint32_t alignment = frame_recording::device_alignment(true);
  return (size + alignment - 1) / alignment * alignment;
}

Range push_texture_data(const uint8_t* data, uint32_t bytesPerRow, uint32_t rows) {
  frame_recording::check_recording_owner("push_texture_data");
  if (frame_recording::g_recorder.packet == nullptr) {
    frame_recording::RecordingLog.report(DADAZA_LOG_WARNING, "{}: called outside an active frame", "push_texture_data");
    return {};
  }
  ByteBuffer& buffer = frame_recording::g_recorder.packet->textureData;
  uint64_t stride = frame_recording::texture_row_stride(bytesPerRow);
  uint64_t offset = buffer.size();
  if (!frame_recording::fits(buffer, offset + stride * rows)) {
    frame_recording::report_overflow(frame_recording::kTextureData, "push_texture_data", offset + stride * rows);
    return {kFailedRangeOffset, 0};
  }
  buffer.append_zeroes(stride * rows);
  for (uint32_t row = 0; row < rows; ++row) {
    std::memcpy(buffer.data() + offset + row * stride, data + uint64_t{row} * bytesPerRow, bytesPerRow);
  }
  return {static_cast<uint32_t>(offset), static_cast<uint32_t>(stride * rows)};
}

void queue_texture_upload_data(const uint8_t* data, uint32_t bytesPerRow, uint32_t rows,
                               const wgpu::TexelCopyTextureInfo& destination, const wgpu::Extent3D& size) {
  frame_recording::check_recording_owner("queue_texture_upload_data");
  if (frame_recording::g_recorder.packet == nullptr) {
    frame_recording::RecordingLog.report(DADAZA_LOG_WARNING, "{}: called outside an active frame", "queue_texture_upload_data");
    return;
  }
  uint64_t stride = frame_recording::texture_row_stride(bytesPerRow);
  uint64_t total = stride * rows;
  TextureUpload upload;
  upload.bytesPerRow = bytesPerRow;
  upload.rowsPerImage = rows;
  upload.destination = destination;
  upload.size = size;
  if (frame_recording::g_recorder.packet->textureData.size() + total > kTextureDataSize) {
    wgpu::BufferDescriptor desc;
    desc.label = "Overflow Texture Upload Buffer";
    desc.usage = wgpu::BufferUsage::MapWrite | wgpu::BufferUsage::CopySrc;
    desc.size = total;
    desc.mappedAtCreation = true;
    upload.buffer = webgpu::g_device.CreateBuffer(&desc);
    auto* mapped = static_cast<uint8_t*>(upload.buffer.GetMappedRange(0, total));
    if (mapped != nullptr) {
      for (uint32_t row = 0; row < rows; ++row) {
        std::memcpy(mapped + row * stride, data + uint64_t{row} * bytesPerRow, bytesPerRow);
      }
    }
    upload.buffer.Unmap();
  } else {
    Range range = push_texture_data(data, bytesPerRow, rows);
    if (range.offset == kFailedRangeOffset) {
      return;
    }
    upload.offset = range.offset;
  }
  queue_texture_upload(std::move(upload));
}

void queue_texture_upload(TextureUpload upload) {
  if (frame_recording::g_recorder.packet == nullptr) {
    frame_recording::RecordingLog.report(DADAZA_LOG_WARNING, "{}: called outside an active frame", "queue_texture_upload");
    return;
  }
  if (const RenderPass* pass = frame_recording::open_pass(); pass != nullptr && pass->sealed) {
    frame_recording::RecordingLog.fatal("Attempted to append texture upload to sealed render pass {}", frame_recording::g_recorder.currentPass);
  }
  frame_recording::g_recorder.packet->uploads.push_back(std::move(upload));
}

void queue_palette_conv(const tex_palette_conv::ConvRequest& request) {
  frame_recording::check_recording_owner("queue_palette_conv");
  RenderPass* pass = frame_recording::open_pass();
  if (pass == nullptr) {
    frame_recording::RecordingLog.report(DADAZA_LOG_WARNING, "{}: called outside an active render pass",
                                         "queue_palette_conv");
    return;
  }
  if (pass->sealed) {
    frame_recording::RecordingLog.fatal("Attempted to append palette conversion to sealed render pass {}",
                                        frame_recording::g_recorder.currentPass);
  }
  pass->paletteConversions.push_back(request);
}

void queue_texture_copy(const wgpu::TexelCopyTextureInfo& source, const wgpu::TexelCopyTextureInfo& destination,
                        const wgpu::Extent3D& size) {
  frame_recording::check_recording_owner("queue_texture_copy");
  if (frame_recording::g_recorder.packet == nullptr) {
    frame_recording::RecordingLog.report(DADAZA_LOG_WARNING, "{}: called outside an active frame", "queue_texture_copy");
    return;
  }
  if (frame_recording::open_pass() != nullptr) {
    frame_recording::enqueue_pass(frame_recording::g_recorder.currentPass);
    frame_recording::g_recorder.currentPass = frame_recording::kNoPass;
  }
  frame_recording::g_recorder.packet->copies.push_back({source, destination, size});
  frame_recording::append_op(FrameOpKind::Copy, static_cast<uint32_t>(frame_recording::g_recorder.packet->copies.size() - 1));
}

bool push_custom_draw(uint64_t type, const void* payload, uint64_t size) {
  if (!frame_recording::check_inline_payload("push_custom_draw", "draw type", type, payload, size,
                                       type != 0 && find_runtime_draw_type(type).has_value())) {
    return false;
  }
  frame_recording::check_recording_owner("CustomDraw");
  CustomDrawPayload command;
  command.type = type;
  command.size = static_cast<uint32_t>(size);
  if (size != 0) {
    std::memcpy(command.payload.data(), payload, size);
  }
  frame_recording::push_command(CommandType::CustomDraw, command);
  frame_recording::g_recorder.drawCount += 1;
  return true;
}

bool push_encoder_task(uint64_t type, const void* payload, uint64_t size) {
  if (!frame_recording::check_inline_payload("push_encoder_task", "encoder task type", type, payload, size,
                                       type != 0 && find_runtime_encoder_task_type(type).has_value())) {
    return false;
  }
  frame_recording::check_recording_owner("push_encoder_task");
  if (frame_recording::g_recorder.offscreenActive) {
    frame_recording::RecordingLog.report(DADAZA_LOG_WARNING, "push_encoder_task: unsupported while an offscreen pass is active");
    return false;
  }
  uint32_t previous = frame_recording::g_recorder.currentPass;
  RenderPass& pass = frame_recording::g_recorder.packet->passes[previous];
  pass.skip = frame_recording::pass_has_no_effect(pass);
  frame_recording::enqueue_pass(previous);
  EncoderTask task;
  task.type = type;
  task.size = static_cast<uint32_t>(size);
  if (size != 0) {
    std::memcpy(task.payload.data(), payload, size);
  }
  frame_recording::g_recorder.packet->tasks.push_back(task);
  frame_recording::append_op(FrameOpKind::Task, static_cast<uint32_t>(frame_recording::g_recorder.packet->tasks.size() - 1));
  frame_recording::resume_efb_pass_loading(previous);
  return true;
}

}  // namespace dadaza::gfx
