#pragma once
// The renderer's frame lifecycle: frames are begun and ended on the main thread and handed to the render
// worker, which runs the presentation callback with the frame's command encoder. Also the shared GPU buffers
// every draw uses, the staging buffers a frame records into, the registries of runtime draw and encoder-task
// types, and the device, queue and scene target layout for the rest of the renderer.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dadaza/byte_buffer.hpp"
#include "webgpu/webgpu_cpp.h"

// The renderer's statistics: pipelines queued and done, then the last frame's draws and bytes.
extern "C" {
typedef struct DadazaStats {
  uint32_t queuedPipelines;
  uint32_t createdPipelines;
  uint32_t drawCallCount;
  uint32_t mergedDrawCallCount;
  uint32_t lastVertSize;
  uint32_t lastUniformSize;
  uint32_t lastIndexSize;
  uint32_t lastStorageSize;
  uint32_t lastTextureUploadSize;
} DadazaStats;
}

namespace dadaza::gfx {

using PresentCallback =
    std::function<void(const wgpu::CommandEncoder& encoder, std::vector<std::function<void()>>& callbacks)>;

// What custom draws and encoder tasks receive; filled in by the encoding on the render worker.
struct DrawContext;
struct EncoderTaskContext;
struct EncoderTaskCompletionContext;
using DrawCallback = void (*)(const DrawContext& context, const wgpu::RenderPassEncoder& pass, const void* payload,
                              uint32_t size, uint64_t user);
using EncoderTaskCallback = void (*)(const EncoderTaskContext& context, const wgpu::CommandEncoder& encoder,
                                     const void* payload, uint32_t size, uint64_t user);
using EncoderTaskCompletionCallback = void (*)(const EncoderTaskCompletionContext& context, const void* payload,
                                               uint32_t size, uint64_t user);

struct DrawTypeDescriptor {
  const char* name = nullptr;  // may be null
  DrawCallback callback = nullptr;
  uint64_t user = 0;
};
struct RegisteredDrawType {
  DrawCallback callback = nullptr;
  uint64_t user = 0;
};
struct EncoderTaskDescriptor {
  const char* name = nullptr;  // may be null
  EncoderTaskCallback callback = nullptr;
  uint64_t user = 0;
  EncoderTaskCompletionCallback afterSubmit = nullptr;  // may be null
};
struct RegisteredEncoderTaskType {
  EncoderTaskCallback callback = nullptr;
  uint64_t user = 0;
  EncoderTaskCompletionCallback afterSubmit = nullptr;
};

enum class ColorTargetKind : uint8_t { SceneColor = 0, SceneNormals = 1, Unused = 2 };

// A set of render targets that pipelines are built for; `hash` identifies it (sizes do not count).
struct RenderTargetLayout {
  struct Color {
    ColorTargetKind kind = ColorTargetKind::Unused;
    wgpu::TextureFormat format = wgpu::TextureFormat::Undefined;
    uint32_t width = 0;
    uint32_t height = 0;
  };
  uint64_t hash = 0;
  uint32_t colorCount = 0;
  std::array<Color, 8> colors{};
  wgpu::TextureFormat depthFormat = wgpu::TextureFormat::Undefined;
  uint32_t sampleCount = 1;
};

// Sizes of the shared buffers and of the staging buffers' regions.
inline constexpr uint64_t kVertexBufferSize = 5 * 1024 * 1024;
inline constexpr uint64_t kUniformBufferSize = 24 * 1024 * 1024;
inline constexpr uint64_t kIndexBufferSize = 2 * 1024 * 1024;
inline constexpr uint64_t kStorageBufferSize = 8 * 1024 * 1024;
inline constexpr uint64_t kTextureDataSize = 24 * 1024 * 1024;
inline constexpr uint64_t kStagingBufferSize =
    kVertexBufferSize + kUniformBufferSize + kIndexBufferSize + kStorageBufferSize + kTextureDataSize;
inline constexpr size_t kStagingBufferCount = 5;
inline constexpr size_t kFrameSlotCount = 2;

void initialize();
void shutdown();
// False: no frame this time (the staging buffer could not be mapped).
bool begin_frame();
// Seals the last pass of the frame (the depth peek is taken after it); a second call does nothing.
void finish();
void end_frame(PresentCallback callback);
uint32_t current_frame();
void after_submit();
void after_present();
// Both wait until the render worker has run everything queued before the call.
void gpu_synchronize();
void synchronize();
float calculate_fps();

wgpu::Device device();
wgpu::Queue queue();
wgpu::TextureFormat color_format();
wgpu::TextureFormat depth_format();
uint32_t sample_count();
// Depth is stored reversed: near is 1, far is 0.
bool uses_reversed_z();
RenderTargetLayout scene_render_target_layout();
void finalize_render_target_layout(RenderTargetLayout& layout);

wgpu::Buffer staging_buffer(size_t index);
// Blocks until a frame slot is free.
size_t acquire_frame_slot();
// Blocks until a staging slot is free, then until its buffer is mapped; none when the mapping failed.
std::optional<size_t> acquire_mapped_staging_buffer();
// Requests the mapping of a staging buffer and waits for the outcome.
bool wait_for_staging_buffer(size_t index);
// Lets the render worker process WebGPU events (at once when called on the worker).
void enqueue_process_events();

uint64_t register_draw_type(const DrawTypeDescriptor& descriptor);
void unregister_draw_type(uint64_t handle);
std::optional<RegisteredDrawType> find_runtime_draw_type(uint64_t handle);
uint64_t register_encoder_task_type(const EncoderTaskDescriptor& descriptor);
void unregister_encoder_task_type(uint64_t handle);
std::optional<RegisteredEncoderTaskType> find_runtime_encoder_task_type(uint64_t handle);

namespace detail {

// The counters recording keeps in the frame packet.
struct FrameStats {
  uint32_t drawCount = 0;
  uint32_t mergedDrawCount = 0;
  uint32_t vertexBytes = 0;
  uint32_t uniformBytes = 0;
  uint32_t indexBytes = 0;
  uint32_t storageBytes = 0;
  uint32_t textureBytes = 0;
};

// One frame's recording (see recording.hpp).
struct FramePacket;

struct Resources {
  wgpu::Buffer vertexBuffer;
  wgpu::Buffer uniformBuffer;
  wgpu::Buffer indexBuffer;
  wgpu::Buffer storageBuffer;
  wgpu::BindGroupLayout staticBindGroupLayout;
  wgpu::BindGroup staticBindGroup;
  wgpu::BindGroupLayout uniformBindGroupLayout;
  wgpu::BindGroup uniformBindGroup;
  wgpu::Limits limits;
  DadazaStats stats{};
};

Resources& resources();
// The packet of a frame slot; the slot's owner (recording, then the end item) uses it.
FramePacket& frame_packet(size_t slot);
// 0 idle (unmapped), 1 mapping requested, 2 mapped.
uint32_t staging_mapping_state(size_t index);
// The source of the frame-rate clock (nanoseconds; the native clock when none).
void set_present_clock(int64_t (*now)());

}  // namespace detail

namespace testing {
// Sets the renderer's frame number, as that many ended frames would.
void set_current_frame(uint32_t frame);
}  // namespace testing

}  // namespace dadaza::gfx

extern "C" float dadaza_get_fps(void);
extern "C" const DadazaStats* dadaza_get_stats(void);
