#include "gfx/depth_peek.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>

#include "dadaza/logging.hpp"
#include "gfx/render_worker/render_worker.hpp"
#include "narwick/vi/vi_mode.hpp"
#include "webgpu/gpu.hpp"

namespace dadaza::gfx::depth_peek {
namespace {

const Module DepthPeekLog("dadaza::gfx::depth_peek");

constexpr int64_t kSnapshotSpacingNs = 33'333'333;
constexpr uint32_t kSlotCount = 3;

constexpr std::string_view kShader = R"(
struct Params {
    dstSize: vec2u,
    srcSize: vec2u,
    offset: vec2f,
    scale: vec2f,
};

@group(0) @binding(1) var<storage, read_write> out_z: array<u32>;
@group(0) @binding(2) var<uniform> params: Params;

fn gx_z24(depth: f32) -> u32 {
    return min(u32(clamp(1.0 - depth, 0.0, 1.0) * 16777215.0 + 0.5), 0x00ffffffu);
}

@group(0) @binding(0) var src: texture_depth_2d;

fn load_depth(coord: vec2i) -> f32 {
    return textureLoad(src, coord, 0);
}

@compute @workgroup_size(8, 8, 1)
fn cs_main(@builtin(global_invocation_id) id: vec3u) {
    if (id.x >= params.dstSize.x || id.y >= params.dstSize.y) {
        return;
    }

    let dstCenter = vec2f(vec2u(id.xy)) + vec2f(0.5, 0.5);
    let srcPixel = clamp(vec2i(floor(params.offset + dstCenter * params.scale)), vec2i(0, 0),
                         vec2i(params.srcSize) - vec2i(1, 1));
    let depth = load_depth(srcPixel);
    out_z[id.y * params.dstSize.x + id.x] = gx_z24(depth);
}
)";

struct Slot {
  wgpu::Buffer storage;
  wgpu::Buffer readback;
  wgpu::Buffer params;
  uint32_t width = 0;
  uint32_t height = 0;
  uint64_t byteSize = 0;
  uint8_t state = 0;  // 0 free, 1 encoded into this frame's commands, 2 mapping requested
};

struct Snapshot {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> values;
};

std::mutex g_mutex;
std::array<Slot, kSlotCount> g_slots;
Snapshot g_latest;
uint64_t g_nextSlot = 0;
int64_t g_nextSnapshotTime = 0;
bool g_requested = false;
bool g_initialized = false;
wgpu::BindGroupLayout g_bindGroupLayout;
wgpu::ComputePipeline g_pipeline;
std::atomic<uint32_t> g_viewportPolicy{0};
std::atomic<int64_t (*)()> g_clock{nullptr};

int64_t now_ns() {
  if (int64_t (*clock)() = g_clock.load()) {
    return clock();
  }
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

wgpu::Buffer make_buffer(const char* label, wgpu::BufferUsage usage, uint64_t size) {
  wgpu::BufferDescriptor desc;
  desc.label = label;
  desc.usage = usage;
  desc.size = size;
  return webgpu::g_device.CreateBuffer(&desc);
}

// Under g_mutex.
bool ensure_slot(Slot& slot, uint32_t width, uint32_t height) {
  uint64_t size = uint64_t{width} * height * 4;
  if (slot.storage && slot.width == width && slot.height == height && slot.byteSize == size) {
    return true;
  }
  slot.storage = nullptr;
  slot.readback = nullptr;
  slot.params = nullptr;
  slot.width = width;
  slot.height = height;
  slot.byteSize = size;
  if (size == 0 || size > 0xFFFFFFFFull) {
    return false;
  }
  slot.storage = make_buffer("Depth Peek Storage Buffer", wgpu::BufferUsage::Storage | wgpu::BufferUsage::CopySrc, size);
  slot.readback = make_buffer("Depth Peek Readback Buffer", wgpu::BufferUsage::MapRead | wgpu::BufferUsage::CopyDst,
                              size);
  slot.params = make_buffer("Depth Peek Params Buffer", wgpu::BufferUsage::Uniform | wgpu::BufferUsage::CopyDst,
                            sizeof(Params));
  return slot.storage && slot.readback && slot.params;
}

// Under g_mutex: the first free slot that can hold the size, searching from g_nextSlot.
int find_available_slot(uint32_t width, uint32_t height) {
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    uint32_t index = static_cast<uint32_t>((g_nextSlot + i) % kSlotCount);
    Slot& slot = g_slots[index];
    if (slot.state == 0 && ensure_slot(slot, width, height)) {
      g_nextSlot = index + 1;
      return static_cast<int>(index);
    }
  }
  return -1;
}

void reset_locked() {
  g_requested = false;
  g_nextSlot = 0;
  g_nextSnapshotTime = 0;
  g_latest = Snapshot{};
  for (Slot& slot : g_slots) {
    slot.state = 0;
  }
}

void complete_slot(uint32_t index, wgpu::MapAsyncStatus status, std::string_view message) {
  std::lock_guard guard(g_mutex);
  Slot& slot = g_slots[index];
  if (status == wgpu::MapAsyncStatus::Success) {
    uint64_t size = uint64_t{slot.width} * slot.height * 4;
    if (slot.readback) {
      if (const void* data = slot.readback.GetConstMappedRange(0, size)) {
        g_latest.width = slot.width;
        g_latest.height = slot.height;
        g_latest.values.resize(size_t{slot.width} * slot.height);
        std::memcpy(g_latest.values.data(), data, size);
      }
      slot.readback.Unmap();
    }
  } else if (status != wgpu::MapAsyncStatus::CallbackCancelled && status != wgpu::MapAsyncStatus::Aborted) {
    DepthPeekLog.report(DADAZA_LOG_WARNING, "Depth Peek readback mapping failed {}: {}",
                        status == wgpu::MapAsyncStatus::Error ? "Error" : "", message);
  }
  slot.state = 0;
}

}  // namespace

std::string_view shader_source() { return kShader; }

Params snapshot_params(uint32_t dstWidth, uint32_t dstHeight, uint32_t srcWidth, uint32_t srcHeight, uint32_t policy) {
  Params params;
  params.dstSize[0] = dstWidth;
  params.dstSize[1] = dstHeight;
  params.srcSize[0] = srcWidth;
  params.srcSize[1] = srcHeight;
  if (policy == 2 || dstWidth == 0 || dstHeight == 0) {
    return params;
  }
  float sx = static_cast<float>(srcWidth) / static_cast<float>(dstWidth);
  float sy = static_cast<float>(srcHeight) / static_cast<float>(dstHeight);
  if (policy == 1) {
    params.scale[0] = sx;
    params.scale[1] = sy;
    return params;
  }
  float m = std::min(sx, sy);
  params.scale[0] = m;
  params.scale[1] = m;
  params.offset[0] = (static_cast<float>(srcWidth) - static_cast<float>(dstWidth) * m) / 2.0f;
  params.offset[1] = (static_cast<float>(srcHeight) - static_cast<float>(dstHeight) * m) / 2.0f;
  return params;
}

void initialize() {
  shutdown();
  if (!webgpu::g_hasCoreFeatures || !webgpu::g_device) {
    return;
  }
  std::array<wgpu::BindGroupLayoutEntry, 3> entries{};
  entries[0].binding = 0;
  entries[0].visibility = wgpu::ShaderStage::Compute;
  entries[0].texture.sampleType = wgpu::TextureSampleType::Depth;
  entries[0].texture.viewDimension = wgpu::TextureViewDimension::e2D;
  entries[1].binding = 1;
  entries[1].visibility = wgpu::ShaderStage::Compute;
  entries[1].buffer.type = wgpu::BufferBindingType::Storage;
  entries[2].binding = 2;
  entries[2].visibility = wgpu::ShaderStage::Compute;
  entries[2].buffer.type = wgpu::BufferBindingType::Uniform;
  wgpu::BindGroupLayoutDescriptor layoutDesc;
  layoutDesc.label = "Depth Peek Bind Group Layout";
  layoutDesc.entryCount = entries.size();
  layoutDesc.entries = entries.data();
  g_bindGroupLayout = webgpu::g_device.CreateBindGroupLayout(&layoutDesc);

  std::string code(kShader);
  wgpu::ShaderSourceWGSL source;
  source.code = code.c_str();
  wgpu::ShaderModuleDescriptor moduleDesc;
  moduleDesc.nextInChain = &source;
  moduleDesc.label = "Depth Peek Pipeline";
  wgpu::ShaderModule module = webgpu::g_device.CreateShaderModule(&moduleDesc);
  wgpu::PipelineLayoutDescriptor pipelineLayoutDesc;
  pipelineLayoutDesc.label = "Depth Peek Pipeline";
  pipelineLayoutDesc.bindGroupLayoutCount = 1;
  pipelineLayoutDesc.bindGroupLayouts = &g_bindGroupLayout;
  wgpu::ComputePipelineDescriptor pipelineDesc;
  pipelineDesc.label = "Depth Peek Pipeline";
  pipelineDesc.layout = webgpu::g_device.CreatePipelineLayout(&pipelineLayoutDesc);
  pipelineDesc.compute.module = module;
  pipelineDesc.compute.entryPoint = "cs_main";
  g_pipeline = webgpu::g_device.CreateComputePipeline(&pipelineDesc);
  std::lock_guard guard(g_mutex);
  g_initialized = true;
}

void shutdown() {
  testing::reset();
  std::lock_guard guard(g_mutex);
  g_initialized = false;
  g_pipeline = nullptr;
  g_bindGroupLayout = nullptr;
  for (Slot& slot : g_slots) {
    slot = Slot{};
  }
}

void request_snapshot() {
  std::lock_guard guard(g_mutex);
  if (g_initialized) {
    g_requested = true;
  }
}

bool read_latest(uint16_t x, uint16_t y, uint32_t& out) {
  std::lock_guard guard(g_mutex);
  if (g_latest.values.empty() || x >= g_latest.width || y >= g_latest.height) {
    return false;
  }
  out = g_latest.values[size_t{y} * g_latest.width + x] & 0xFFFFFF;
  return true;
}

void set_viewport_policy(uint32_t policy) { g_viewportPolicy.store(policy); }

void encode_frame_snapshot(const wgpu::CommandEncoder& encoder, const wgpu::TextureView& depthView,
                           const wgpu::Extent3D& size, uint32_t sampleCount) {
  int64_t now = now_ns();
  {
    std::lock_guard guard(g_mutex);
    if (!g_initialized || !g_requested || now < g_nextSnapshotTime) {
      return;
    }
    g_requested = false;
    g_nextSnapshotTime = now + kSnapshotSpacingNs;
  }
  auto [dstWidth, dstHeight] = vi::configured_fb_size();
  if (!depthView || dstWidth == 0 || dstHeight == 0 || size.width == 0 || size.height == 0) {
    return;
  }
  if (sampleCount >= 2) {
    DepthPeekLog.fatal("Depth Peek from multisampled EFB targets is not supported");
  }
  Params params = snapshot_params(dstWidth, dstHeight, size.width, size.height, g_viewportPolicy.load());

  wgpu::Buffer storage;
  wgpu::Buffer readback;
  wgpu::Buffer paramsBuffer;
  uint64_t byteSize = 0;
  {
    std::lock_guard guard(g_mutex);
    int index = find_available_slot(dstWidth, dstHeight);
    if (index < 0) {
      return;
    }
    Slot& slot = g_slots[static_cast<size_t>(index)];
    slot.state = 1;
    storage = slot.storage;
    readback = slot.readback;
    paramsBuffer = slot.params;
    byteSize = slot.byteSize;
  }
  if (!render_worker::is_worker_thread()) {
    DepthPeekLog.fatal("Depth peek queue write must run on the render worker");
  }
  webgpu::g_queue.WriteBuffer(paramsBuffer, 0, &params, sizeof(params));

  std::array<wgpu::BindGroupEntry, 3> entries{};
  entries[0].binding = 0;
  entries[0].textureView = depthView;
  entries[1].binding = 1;
  entries[1].buffer = storage;
  entries[1].size = byteSize;
  entries[2].binding = 2;
  entries[2].buffer = paramsBuffer;
  entries[2].size = sizeof(Params);
  wgpu::BindGroupDescriptor groupDesc;
  groupDesc.label = "Depth Peek Bind Group";
  groupDesc.layout = g_bindGroupLayout;
  groupDesc.entryCount = entries.size();
  groupDesc.entries = entries.data();
  wgpu::BindGroup group = webgpu::g_device.CreateBindGroup(&groupDesc);

  wgpu::ComputePassDescriptor passDesc;
  passDesc.label = "Depth Peek Compute Pass";
  passDesc.timestampWrites = webgpu::gpu_prof::pass_writes("Depth peek");
  wgpu::ComputePassEncoder pass = encoder.BeginComputePass(&passDesc);
  pass.SetPipeline(g_pipeline);
  pass.SetBindGroup(0, group, 0, nullptr);
  pass.DispatchWorkgroups((dstWidth + 7) / 8, (dstHeight + 7) / 8, 1);
  pass.End();
  encoder.CopyBufferToBuffer(storage, 0, readback, 0, byteSize);
}

void after_submit() {
  struct Pending {
    uint32_t index;
    wgpu::Buffer readback;
    uint64_t size;
  };
  std::vector<Pending> pending;
  {
    std::lock_guard guard(g_mutex);
    if (!g_initialized) {
      return;
    }
    for (uint32_t i = 0; i < kSlotCount; ++i) {
      if (g_slots[i].state == 1) {
        g_slots[i].state = 2;
        pending.push_back({i, g_slots[i].readback, g_slots[i].byteSize});
      }
    }
  }
  for (const Pending& p : pending) {
    uint32_t index = p.index;
    p.readback.MapAsync(wgpu::MapMode::Read, 0, p.size, wgpu::CallbackMode::AllowSpontaneous,
                        [index](wgpu::MapAsyncStatus status, wgpu::StringView message) {
                          complete_slot(index, status, std::string_view(message));
                        });
  }
}

namespace testing {

void reset() {
  std::lock_guard guard(g_mutex);
  reset_locked();
}

bool snapshot_requested() {
  std::lock_guard guard(g_mutex);
  return g_requested;
}

void set_latest(uint32_t width, uint32_t height, std::vector<uint32_t> values) {
  std::lock_guard guard(g_mutex);
  g_latest.width = width;
  g_latest.height = height;
  g_latest.values = std::move(values);
}

void set_initialized(bool initialized) {
  std::lock_guard guard(g_mutex);
  g_initialized = initialized;
}

void set_clock(int64_t (*now)()) { g_clock.store(now); }

uint8_t slot_state(uint32_t slot) {
  std::lock_guard guard(g_mutex);
  return slot < kSlotCount ? g_slots[slot].state : 0;
}

void complete_slot(uint32_t slot, wgpu::MapAsyncStatus status, std::string_view message) {
  if (slot < kSlotCount) {
    depth_peek::complete_slot(slot, status, message);
  }
}

}  // namespace testing

}  // namespace dadaza::gfx::depth_peek
