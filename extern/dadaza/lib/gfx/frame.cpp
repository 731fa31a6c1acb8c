#include <xxhash.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dadaza/logging.hpp"
#include "dadaza/time.hpp"
#include "gfx/depth_peek.hpp"
#include "gfx/tex_copy_conv.hpp"
#include "gfx/tex_palette_conv.hpp"
#include "gfx/encoding.hpp"
#include "gfx/gfx.hpp"
#include "gfx/pipeline_cache.hpp"
#include "gfx/recording.hpp"
#include "gfx/render_worker/render_worker.hpp"
#include "gfx/resource_cache.hpp"
#include "webgpu/gpu.hpp"
#include "webgpu/webgpu_names.hpp"

namespace dadaza::gfx {
namespace frame_lifecycle {

const Module Log("dadaza::gfx");

constexpr uint32_t kStagingIdle = 0;
constexpr uint32_t kStagingRequested = 1;
constexpr uint32_t kStagingMapped = 2;
constexpr uint64_t kUniformBindingSize = 3840;

// Regions of a mapped staging buffer, in packet order: vertices, uniforms, indices, storage, texture data.
constexpr std::array<uint64_t, 5> kRegionOffsets = {
    0, kVertexBufferSize, kVertexBufferSize + kUniformBufferSize,
    kVertexBufferSize + kUniformBufferSize + kIndexBufferSize,
    kVertexBufferSize + kUniformBufferSize + kIndexBufferSize + kStorageBufferSize};
constexpr std::array<uint64_t, 5> kRegionSizes = {kVertexBufferSize, kUniformBufferSize, kIndexBufferSize,
                                                  kStorageBufferSize, kTextureDataSize};

FrameSlotPool& frame_slots() {
  static auto& pool = *new FrameSlotPool(kFrameSlotCount);
  return pool;
}

FrameSlotPool& staging_slots() {
  static auto& pool = *new FrameSlotPool(kStagingBufferCount);
  return pool;
}

detail::Resources g_resources;
std::array<wgpu::Buffer, kStagingBufferCount> g_stagingBuffers;
std::array<std::atomic<uint32_t>, kStagingBufferCount> g_mappingStates{};
std::array<detail::FramePacket, kFrameSlotCount> g_framePackets;
uint64_t g_nextFrameId = 0;
uint32_t g_frameIndex = 0xFFFFFFFF;
std::optional<size_t> g_openSlot;
std::atomic<bool> g_processEventsQueued{false};

std::mutex g_presentStatsMutex;
std::deque<int64_t> g_presentTimes;
std::atomic<int64_t (*)()> g_presentClock{nullptr};

template <typename Callback>
struct RuntimeEntry {
  std::string name;
  Callback type{};
  uint32_t generation = 1;
};

template <typename Callback>
struct Registry {
  std::vector<RuntimeEntry<Callback>> entries;
  std::vector<uint32_t> freeIndices;

  RuntimeEntry<Callback>* find(uint64_t handle) {
    uint32_t index = static_cast<uint32_t>(handle);
    uint32_t generation = static_cast<uint32_t>(handle >> 32);
    if (handle == 0 || index >= entries.size() || entries[index].generation != generation ||
        entries[index].type.callback == nullptr) {
      return nullptr;
    }
    return &entries[index];
  }

  uint64_t add(const char* name, Callback type) {
    uint32_t index;
    if (!freeIndices.empty()) {
      index = freeIndices.back();
      freeIndices.pop_back();
    } else {
      index = static_cast<uint32_t>(entries.size());
      entries.push_back({});
    }
    RuntimeEntry<Callback>& entry = entries[index];
    entry.name = name != nullptr ? name : "";
    entry.type = type;
    return (uint64_t{entry.generation} << 32) | index;
  }

  void remove(uint64_t handle) {
    RuntimeEntry<Callback>* entry = find(handle);
    if (entry == nullptr) {
      return;
    }
    entry->name.clear();
    entry->type = Callback{};
    ++entry->generation;
    freeIndices.push_back(static_cast<uint32_t>(handle));
  }

  void clear() {
    entries.clear();
    freeIndices.clear();
  }
};

std::mutex g_runtimeTypeMutex;
Registry<RegisteredDrawType> g_drawTypes;
Registry<RegisteredEncoderTaskType> g_encoderTaskTypes;

int64_t present_now() {
  int64_t (*now)() = g_presentClock.load();
  return now != nullptr ? now() : time::native_clock::now();
}

void drop_old_presents(int64_t now) {
  while (!g_presentTimes.empty() && g_presentTimes.front() + 1'000'000'000 < now) {
    g_presentTimes.pop_front();
  }
}

wgpu::Buffer make_buffer(const char* label, wgpu::BufferUsage usage, uint64_t size) {
  wgpu::BufferDescriptor desc;
  desc.label = label;
  desc.usage = usage;
  desc.size = size;
  return webgpu::g_device.CreateBuffer(&desc);
}

// Requests the mapping of a staging buffer for writing, unless one is requested or done already. With
// `release`, the staging slot becomes free once the buffer is mapped again.
void map_staging_buffer(size_t index, bool release) {
  uint32_t expected = kStagingIdle;
  if (!g_mappingStates[index].compare_exchange_strong(expected, kStagingRequested)) {
    return;
  }
  wgpu::Buffer buffer = g_stagingBuffers[index];
  if (!buffer) {
    g_mappingStates[index].store(kStagingIdle);
    return;
  }
  buffer.MapAsync(
      wgpu::MapMode::Write, 0, kStagingBufferSize, wgpu::CallbackMode::AllowSpontaneous,
      [index, release](wgpu::MapAsyncStatus status, wgpu::StringView message) {
        std::string_view name = dadaza::wgpu_names::name(static_cast<WGPUMapAsyncStatus>(status));
        std::string text{std::string_view(message)};
        if (status == wgpu::MapAsyncStatus::Success) {
          g_mappingStates[index].store(kStagingMapped);
        } else if (status == wgpu::MapAsyncStatus::CallbackCancelled || status == wgpu::MapAsyncStatus::Aborted) {
          Log.report(DADAZA_LOG_WARNING, "Buffer mapping {}: {}", name, text);
          g_mappingStates[index].store(kStagingIdle);
        } else {
          Log.fatal("Buffer mapping failed: {} {}", name, text);
        }
        if (release) {
          staging_slots().release(index);
        }
      });
}

// Lets the GPU progress: the worker pumps events when it has nothing else to do, and the caller sleeps.
void wait_for_gpu_progress(std::chrono::microseconds time) {
  if (render_worker::is_idle()) {
    enqueue_process_events();
  }
  std::this_thread::sleep_for(time);
}

size_t acquire_slot(FrameSlotPool& pool) {
  for (;;) {
    if (std::optional<size_t> slot = pool.try_acquire()) {
      return *slot;
    }
    wait_for_gpu_progress(std::chrono::microseconds(100));
  }
}

void process_instance_events() {
  if (webgpu::g_instance) {
    webgpu::g_instance.ProcessEvents();
  }
}

// The end item of a frame, on the render worker.
void run_end_item(size_t slot, size_t staging, const PresentCallback& callback) {
  if (g_stagingBuffers[staging]) {
    g_stagingBuffers[staging].Unmap();
  }
  g_mappingStates[staging].store(kStagingIdle);
  detail::FramePacket& packet = g_framePackets[slot];
  wgpu::CommandEncoder encoder = std::move(packet.encoder);
  std::vector<std::function<void()>> callbacks = std::move(packet.callbacks);
  detail::FrameStats stats = packet.stats;
  packet = detail::FramePacket{};
  DadazaStats& out = g_resources.stats;
  out.drawCallCount = stats.drawCount;
  out.mergedDrawCallCount = stats.mergedDrawCount;
  out.lastVertSize = stats.vertexBytes;
  out.lastUniformSize = stats.uniformBytes;
  out.lastIndexSize = stats.indexBytes;
  out.lastStorageSize = stats.storageBytes;
  out.lastTextureUploadSize = stats.textureBytes;
  if (callback) {
    callback(encoder, callbacks);
  }
  detail::expire_cached_bind_groups();
  frame_slots().release(slot);
  map_staging_buffer(staging, true);
  process_instance_events();
}

}  // namespace frame_lifecycle

void initialize() {
  frame_lifecycle::g_frameIndex = 0;
  frame_lifecycle::g_processEventsQueued.store(false);
  {
    std::lock_guard guard(frame_lifecycle::g_presentStatsMutex);
    frame_lifecycle::g_presentTimes.clear();
  }
  frame_lifecycle::frame_slots().reset();
  frame_lifecycle::staging_slots().reset();
  for (detail::FramePacket& packet : frame_lifecycle::g_framePackets) {
    packet = detail::FramePacket{};
  }
  render_worker::initialize();
  depth_peek::initialize();
  if (webgpu::g_device) {
    tex_copy_conv::initialize();
    tex_palette_conv::initialize();
  }

  frame_lifecycle::g_resources.limits = wgpu::Limits{};
  if (webgpu::g_device) {
    webgpu::g_device.GetLimits(&frame_lifecycle::g_resources.limits);
  }
  frame_lifecycle::g_resources.vertexBuffer = frame_lifecycle::make_buffer(
      "Shared Vertex Buffer", wgpu::BufferUsage::Storage | wgpu::BufferUsage::Vertex | wgpu::BufferUsage::CopyDst,
      kVertexBufferSize);
  frame_lifecycle::g_resources.uniformBuffer = frame_lifecycle::make_buffer(
      "Shared Uniform Buffer", wgpu::BufferUsage::Uniform | wgpu::BufferUsage::CopyDst, kUniformBufferSize);
  frame_lifecycle::g_resources.indexBuffer = frame_lifecycle::make_buffer(
      "Shared Index Buffer", wgpu::BufferUsage::Index | wgpu::BufferUsage::CopyDst, kIndexBufferSize);
  frame_lifecycle::g_resources.storageBuffer = frame_lifecycle::make_buffer(
      "Shared Storage Buffer", wgpu::BufferUsage::Storage | wgpu::BufferUsage::CopyDst, kStorageBufferSize);
  for (size_t i = 0; i < kStagingBufferCount; ++i) {
    std::string label = "Staging Buffer " + std::to_string(i);
    frame_lifecycle::g_stagingBuffers[i] = frame_lifecycle::make_buffer(
        label.c_str(), wgpu::BufferUsage::MapWrite | wgpu::BufferUsage::CopySrc, kStagingBufferSize);
    frame_lifecycle::g_mappingStates[i].store(frame_lifecycle::kStagingIdle);
  }
  for (size_t i = 0; i < kStagingBufferCount; ++i) {
    frame_lifecycle::map_staging_buffer(i, false);
  }

  {
    wgpu::BindGroupLayoutEntry entries[2];
    entries[0].binding = 0;
    entries[0].visibility = wgpu::ShaderStage::Vertex;
    entries[0].buffer.type = wgpu::BufferBindingType::ReadOnlyStorage;
    entries[1].binding = 1;
    entries[1].visibility = wgpu::ShaderStage::Vertex | wgpu::ShaderStage::Fragment;
    entries[1].buffer.type = wgpu::BufferBindingType::ReadOnlyStorage;
    wgpu::BindGroupLayoutDescriptor layoutDesc;
    layoutDesc.label = "Static bind group layout";
    layoutDesc.entryCount = 2;
    layoutDesc.entries = entries;
    frame_lifecycle::g_resources.staticBindGroupLayout = webgpu::g_device.CreateBindGroupLayout(&layoutDesc);
    wgpu::BindGroupEntry bindings[2];
    bindings[0].binding = 0;
    bindings[0].buffer = frame_lifecycle::g_resources.vertexBuffer;
    bindings[0].size = kVertexBufferSize;
    bindings[1].binding = 1;
    bindings[1].buffer = frame_lifecycle::g_resources.storageBuffer;
    bindings[1].size = kStorageBufferSize;
    wgpu::BindGroupDescriptor groupDesc;
    groupDesc.label = "Static bind group";
    groupDesc.layout = frame_lifecycle::g_resources.staticBindGroupLayout;
    groupDesc.entryCount = 2;
    groupDesc.entries = bindings;
    frame_lifecycle::g_resources.staticBindGroup = webgpu::g_device.CreateBindGroup(&groupDesc);
  }
  {
    wgpu::BindGroupLayoutEntry entry;
    entry.binding = 0;
    entry.visibility = wgpu::ShaderStage::Vertex | wgpu::ShaderStage::Fragment;
    entry.buffer.type = wgpu::BufferBindingType::Uniform;
    entry.buffer.hasDynamicOffset = true;
    entry.buffer.minBindingSize = 0;
    wgpu::BindGroupLayoutDescriptor layoutDesc;
    layoutDesc.label = "Uniform bind group layout";
    layoutDesc.entryCount = 1;
    layoutDesc.entries = &entry;
    frame_lifecycle::g_resources.uniformBindGroupLayout = webgpu::g_device.CreateBindGroupLayout(&layoutDesc);
    wgpu::BindGroupEntry binding;
    binding.binding = 0;
    binding.buffer = frame_lifecycle::g_resources.uniformBuffer;
    binding.size = frame_lifecycle::kUniformBindingSize;
    wgpu::BindGroupDescriptor groupDesc;
    groupDesc.label = "Uniform bind group";
    groupDesc.layout = frame_lifecycle::g_resources.uniformBindGroupLayout;
    groupDesc.entryCount = 1;
    groupDesc.entries = &binding;
    frame_lifecycle::g_resources.uniformBindGroup = webgpu::g_device.CreateBindGroup(&groupDesc);
  }
  initialize_pipeline_cache();
  frame_lifecycle::Log.report(DADAZA_LOG_DEBUG, "Renderer initialized");
}

void shutdown() {
  shutdown_pipeline_cache();
  render_worker::synchronize();
  render_worker::shutdown();
  detail::shutdown_resource_cache();
  frame_lifecycle::g_processEventsQueued.store(false);
  {
    std::lock_guard guard(frame_lifecycle::g_presentStatsMutex);
    frame_lifecycle::g_presentTimes.clear();
  }
  depth_peek::shutdown();
  tex_copy_conv::shutdown();
  tex_palette_conv::shutdown();
  {
    std::lock_guard guard(frame_lifecycle::g_runtimeTypeMutex);
    frame_lifecycle::g_drawTypes.clear();
    frame_lifecycle::g_encoderTaskTypes.clear();
  }
  frame_lifecycle::g_resources.vertexBuffer = nullptr;
  frame_lifecycle::g_resources.uniformBuffer = nullptr;
  frame_lifecycle::g_resources.indexBuffer = nullptr;
  frame_lifecycle::g_resources.storageBuffer = nullptr;
  for (wgpu::Buffer& buffer : frame_lifecycle::g_stagingBuffers) {
    buffer = nullptr;
  }
  for (detail::FramePacket& packet : frame_lifecycle::g_framePackets) {
    packet = detail::FramePacket{};
  }
  detail::shutdown_recording();
  detail::reset_bound_pipeline();
  frame_lifecycle::g_openSlot.reset();
  frame_lifecycle::g_resources.staticBindGroup = nullptr;
  frame_lifecycle::g_resources.staticBindGroupLayout = nullptr;
  frame_lifecycle::g_resources.uniformBindGroup = nullptr;
  frame_lifecycle::g_resources.uniformBindGroupLayout = nullptr;
  frame_lifecycle::g_frameIndex = 0xFFFFFFFF;
  frame_lifecycle::frame_slots().reset();
  frame_lifecycle::staging_slots().reset();
  for (auto& state : frame_lifecycle::g_mappingStates) {
    state.store(frame_lifecycle::kStagingIdle);
  }
  frame_lifecycle::Log.report(DADAZA_LOG_DEBUG, "Renderer shut down");
}

bool begin_frame() {
  size_t slot = acquire_frame_slot();
  std::optional<size_t> staging = acquire_mapped_staging_buffer();
  if (!staging) {
    frame_lifecycle::frame_slots().release(slot);
    return false;
  }
  detail::FramePacket& packet = frame_lifecycle::g_framePackets[slot];
  packet = detail::FramePacket{};
  packet.frameId = frame_lifecycle::g_nextFrameId++;
  packet.frameIndex = frame_lifecycle::g_frameIndex;
  packet.stagingIndex = *staging;
  auto* mapped =
      static_cast<uint8_t*>(frame_lifecycle::g_stagingBuffers[*staging].GetMappedRange(0, kStagingBufferSize));
  ByteBuffer* regions[] = {&packet.vertices, &packet.uniforms, &packet.indices, &packet.storage, &packet.textureData};
  for (size_t i = 0; i < frame_lifecycle::kRegionSizes.size(); ++i) {
    *regions[i] = mapped != nullptr
                      ? ByteBuffer(mapped + frame_lifecycle::kRegionOffsets[i], frame_lifecycle::kRegionSizes[i])
                      : ByteBuffer();
  }
  frame_lifecycle::g_openSlot = slot;
  begin_pipeline_frame();
  detail::begin_recording(packet, slot);
  render_worker::enqueue_begin_frame(packet.frameId, [slot] {
    wgpu::CommandEncoderDescriptor desc;
    desc.label = "Redraw encoder";
    frame_lifecycle::g_framePackets[slot].encoder = nullptr;
    frame_lifecycle::g_framePackets[slot].encoder = webgpu::g_device.CreateCommandEncoder(&desc);
    webgpu::gpu_prof::frame_begin();
  });
  return true;
}

void end_frame(PresentCallback callback) {
  if (!frame_lifecycle::g_openSlot) {
    frame_lifecycle::Log.report(DADAZA_LOG_WARNING, "end_frame without a frame");
    return;
  }
  finish();
  detail::end_recording();
  size_t slot = *frame_lifecycle::g_openSlot;
  frame_lifecycle::g_openSlot.reset();
  detail::FramePacket& packet = frame_lifecycle::g_framePackets[slot];
  size_t staging = packet.stagingIndex;
  end_pipeline_frame();
  ++frame_lifecycle::g_frameIndex;
  render_worker::enqueue_end_frame(packet.frameId, [slot, staging, callback = std::move(callback)] {
    frame_lifecycle::run_end_item(slot, staging, callback);
  });
}

uint32_t current_frame() { return frame_lifecycle::g_frameIndex; }

void after_submit() { depth_peek::after_submit(); }

void after_present() {
  int64_t now = frame_lifecycle::present_now();
  std::lock_guard guard(frame_lifecycle::g_presentStatsMutex);
  frame_lifecycle::g_presentTimes.push_back(now);
  frame_lifecycle::drop_old_presents(now);
}

void gpu_synchronize() { render_worker::synchronize(); }
void synchronize() { render_worker::synchronize(); }

float calculate_fps() {
  std::lock_guard guard(frame_lifecycle::g_presentStatsMutex);
  frame_lifecycle::drop_old_presents(frame_lifecycle::present_now());
  if (frame_lifecycle::g_presentTimes.size() < 2) {
    return 0.0f;
  }
  float span =
      static_cast<float>(frame_lifecycle::g_presentTimes.back() - frame_lifecycle::g_presentTimes.front()) / 1e9f;
  return span > 0.0f ? static_cast<float>(frame_lifecycle::g_presentTimes.size() - 1) / span : 0.0f;
}

wgpu::Device device() { return webgpu::g_device; }
wgpu::Queue queue() { return webgpu::g_queue; }
wgpu::TextureFormat color_format() { return webgpu::g_graphicsConfig.surfaceConfiguration.format; }
wgpu::TextureFormat depth_format() { return webgpu::g_graphicsConfig.depthFormat; }
uint32_t sample_count() { return webgpu::g_graphicsConfig.msaaSamples; }
bool uses_reversed_z() { return true; }

RenderTargetLayout scene_render_target_layout() {
  RenderTargetLayout layout;
  layout.colorCount = 1;
  layout.colors[0] = {ColorTargetKind::SceneColor, webgpu::g_frameBuffer.format, webgpu::g_frameBuffer.size.width,
                      webgpu::g_frameBuffer.size.height};
  if (webgpu::g_graphicsConfig.normalBufferEnabled) {
    layout.colorCount = 2;
    layout.colors[1] = {ColorTargetKind::SceneNormals, webgpu::g_normalBuffer.format, webgpu::g_normalBuffer.size.width,
                        webgpu::g_normalBuffer.size.height};
  }
  layout.depthFormat = webgpu::g_graphicsConfig.depthFormat;
  layout.sampleCount = webgpu::g_graphicsConfig.msaaSamples;
  finalize_render_target_layout(layout);
  return layout;
}

void finalize_render_target_layout(RenderTargetLayout& layout) {
  // Little-endian fields in a fixed order; sizes do not enter.
  std::vector<uint8_t> bytes;
  auto put = [&bytes](uint32_t value, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
  };
  uint32_t count = std::min<uint32_t>(layout.colorCount, static_cast<uint32_t>(layout.colors.size()));
  put(layout.colorCount, 4);
  for (uint32_t i = 0; i < count; ++i) {
    put(static_cast<uint32_t>(layout.colors[i].kind), 1);
    put(static_cast<uint32_t>(layout.colors[i].format), 4);
  }
  put(static_cast<uint32_t>(layout.depthFormat), 4);
  put(layout.sampleCount, 4);
  layout.hash = XXH3_64bits_withSeed(bytes.data(), bytes.size(), 0);
}

wgpu::Buffer staging_buffer(size_t index) {
  return index < frame_lifecycle::g_stagingBuffers.size() ? frame_lifecycle::g_stagingBuffers[index] : wgpu::Buffer();
}

size_t acquire_frame_slot() { return frame_lifecycle::acquire_slot(frame_lifecycle::frame_slots()); }

std::optional<size_t> acquire_mapped_staging_buffer() {
  size_t staging = frame_lifecycle::acquire_slot(frame_lifecycle::staging_slots());
  if (!wait_for_staging_buffer(staging)) {
    frame_lifecycle::staging_slots().release(staging);
    return std::nullopt;
  }
  return staging;
}

bool wait_for_staging_buffer(size_t index) {
  if (index >= kStagingBufferCount) {
    return false;
  }
  frame_lifecycle::map_staging_buffer(index, false);
  for (;;) {
    uint32_t state = frame_lifecycle::g_mappingStates[index].load();
    if (state == frame_lifecycle::kStagingIdle) {
      return false;
    }
    if (state == frame_lifecycle::kStagingMapped) {
      return true;
    }
    frame_lifecycle::wait_for_gpu_progress(std::chrono::milliseconds(1));
  }
}

void enqueue_process_events() {
  if (render_worker::is_worker_thread()) {
    frame_lifecycle::process_instance_events();
    return;
  }
  if (frame_lifecycle::g_processEventsQueued.exchange(true)) {
    return;
  }
  render_worker::enqueue_work([] {
    frame_lifecycle::process_instance_events();
    frame_lifecycle::g_processEventsQueued.store(false);
  });
}

uint64_t register_draw_type(const DrawTypeDescriptor& descriptor) {
  if (descriptor.callback == nullptr) {
    frame_lifecycle::Log.report(DADAZA_LOG_WARNING, "register_draw_type: draw callback is null");
    return 0;
  }
  std::lock_guard guard(frame_lifecycle::g_runtimeTypeMutex);
  return frame_lifecycle::g_drawTypes.add(descriptor.name, {descriptor.callback, descriptor.user});
}

void unregister_draw_type(uint64_t handle) {
  std::lock_guard guard(frame_lifecycle::g_runtimeTypeMutex);
  frame_lifecycle::g_drawTypes.remove(handle);
}

std::optional<RegisteredDrawType> find_runtime_draw_type(uint64_t handle) {
  std::lock_guard guard(frame_lifecycle::g_runtimeTypeMutex);
  if (auto* entry = frame_lifecycle::g_drawTypes.find(handle)) {
    return entry->type;
  }
  return std::nullopt;
}

uint64_t register_encoder_task_type(const EncoderTaskDescriptor& descriptor) {
  if (descriptor.callback == nullptr) {
    frame_lifecycle::Log.report(DADAZA_LOG_WARNING, "register_encoder_task_type: callback is null");
    return 0;
  }
  std::lock_guard guard(frame_lifecycle::g_runtimeTypeMutex);
  return frame_lifecycle::g_encoderTaskTypes.add(descriptor.name,
                                                 {descriptor.callback, descriptor.user, descriptor.afterSubmit});
}

void unregister_encoder_task_type(uint64_t handle) {
  std::lock_guard guard(frame_lifecycle::g_runtimeTypeMutex);
  frame_lifecycle::g_encoderTaskTypes.remove(handle);
}

std::optional<RegisteredEncoderTaskType> find_runtime_encoder_task_type(uint64_t handle) {
  std::lock_guard guard(frame_lifecycle::g_runtimeTypeMutex);
  if (auto* entry = frame_lifecycle::g_encoderTaskTypes.find(handle)) {
    return entry->type;
  }
  return std::nullopt;
}

namespace detail {

Resources& resources() { return frame_lifecycle::g_resources; }
FramePacket& frame_packet(size_t slot) { return frame_lifecycle::g_framePackets[slot % kFrameSlotCount]; }
uint32_t staging_mapping_state(size_t index) {
  return index < kStagingBufferCount ? frame_lifecycle::g_mappingStates[index].load() : frame_lifecycle::kStagingIdle;
}
void set_present_clock(int64_t (*now)()) { frame_lifecycle::g_presentClock.store(now); }

}  // namespace detail

namespace testing {
void set_current_frame(uint32_t frame) { frame_lifecycle::g_frameIndex = frame; }
}  // namespace testing

}  // namespace dadaza::gfx

extern "C" float dadaza_get_fps(void) { return dadaza::gfx::calculate_fps(); }
extern "C" const DadazaStats* dadaza_get_stats(void) { return &dadaza::gfx::detail::resources().stats; }
