#pragma once
// What a frame records: render passes of commands (viewport, scissor, draws, custom draws), texture copies and
// encoder tasks between them, in one ordered list of ops. Each op is handed to the render worker as soon as it
// can no longer change, so encoding overlaps recording.
//
// Recording takes no locks: it has one owner thread at a time. The thread that begins the frame owns it; the
// GX FIFO worker takes it over while it executes published commands, and the FIFO drain hands it back to the
// draining thread. So the main thread records (custom draws, encoder tasks, its own passes) only after a
// drain. Recording on any other thread ends the process.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "dadaza/byte_buffer.hpp"
#include "dadaza/math.hpp"
#include "gfx/gfx.hpp"
#include "gfx/tex_palette_conv.hpp"
#include "webgpu/gpu.hpp"

namespace dadaza::gfx {

// Bytes pushed into one of the frame's upload buffers; {0, 0} means nothing was pushed, and
// {kFailedRangeOffset, 0} that the data did not fit (the caller skips its draw).
struct Range {
  uint32_t offset = 0;
  uint32_t size = 0;
  bool operator==(const Range&) const = default;
};
inline constexpr uint32_t kFailedRangeOffset = 0xFFFFFFFF;

// A rectangle in render-target pixels.
struct ClipRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const ClipRect&) const = default;
};

enum class CommandType : uint32_t { SetViewport = 0, SetScissor = 1, Draw = 2, CustomDraw = 3, DebugMarker = 4 };
std::string_view command_type_name(CommandType type);

struct RenderPass;
struct TextureRef;

namespace detail {
// The encode step of one recorded draw: its data, the render pass encoder and the pass being encoded.
using DrawEncodeFn = void (*)(const void* data, const wgpu::RenderPassEncoder& pass, const RenderPass& renderPass);
inline constexpr size_t kCommandPayloadSize = 144;
inline constexpr size_t kMaxDrawData = kCommandPayloadSize - sizeof(DrawEncodeFn);
}  // namespace detail

inline constexpr uint32_t kInlineDrawPayloadSize = 128;

// A command with its payload inline: no allocation per command.
struct Command {
  CommandType type = CommandType::DebugMarker;
  alignas(8) std::array<uint8_t, detail::kCommandPayloadSize> payload{};
};

struct CustomDrawPayload {
  uint64_t type = 0;
  uint32_t size = 0;
  std::array<uint8_t, kInlineDrawPayloadSize> payload{};
};

struct RenderPass {
  struct ColorAttachment {
    ColorTargetKind kind = ColorTargetKind::Unused;
    wgpu::TextureFormat format = wgpu::TextureFormat::Undefined;
    wgpu::Extent3D size{0, 1, 1};
    wgpu::TextureView view;
    wgpu::TextureView resolveTarget;
    std::array<float, 4> clearColor{};
    wgpu::LoadOp loadOp = wgpu::LoadOp::Undefined;  // Undefined: derived from `clear`
    wgpu::StoreOp storeOp = wgpu::StoreOp::Store;
    bool clear = true;
  };

  std::string label;
  std::array<ColorAttachment, 8> colorAttachments{};
  uint32_t colorAttachmentCount = 0;
  wgpu::TextureView depthView;
  wgpu::TextureFormat depthFormat = wgpu::TextureFormat::Undefined;
  wgpu::Texture colorTexture;
  wgpu::TextureView colorSampleView;
  wgpu::TextureView depthSampleView;
  wgpu::Texture normalTexture;
  uint32_t sampleCount = 1;
  wgpu::Texture colorSnapshot;
  wgpu::TextureView depthSnapshot;
  wgpu::Texture normalSnapshot;
  // An EFB copy done after the pass: the rectangle of the target copied into `copyTarget` in GX format
  // `copyFormat`, from an EFB of pixel format `copyPixelFormat`, with its conversion uniforms.
  std::shared_ptr<TextureRef> copyTarget;
  ClipRect copyRect;
  uint32_t copyFormat = 0;
  uint32_t copyPixelFormat = 0;
  Range copyUniforms;
  float depthClearValue = 1.0f;
  wgpu::LoadOp depthLoadOp = wgpu::LoadOp::Undefined;
  wgpu::StoreOp depthStoreOp = wgpu::StoreOp::Store;
  wgpu::LoadOp stencilLoadOp = wgpu::LoadOp::Undefined;
  wgpu::StoreOp stencilStoreOp = wgpu::StoreOp::Undefined;
  uint32_t stencilClearValue = 0;
  std::vector<Command> commands;
  // Run in order before the pass begins, even when the pass itself is skipped.
  std::vector<tex_palette_conv::ConvRequest> paletteConversions;
  bool clearDepth = true;
  bool hasDepth = true;
  bool hasStencil = false;
  bool hasDraws = false;
  bool skip = false;
  bool depthPeek = false;
  bool sealed = false;

  RenderPass() = default;
  RenderPass(RenderPass&&) = default;
  RenderPass& operator=(RenderPass&&) = default;
  RenderPass(const RenderPass&) = delete;
  RenderPass& operator=(const RenderPass&) = delete;
};

struct TextureCopy {
  wgpu::TexelCopyTextureInfo source;
  wgpu::TexelCopyTextureInfo destination;
  wgpu::Extent3D size;
};

struct EncoderTask {
  uint64_t type = 0;
  std::array<uint8_t, kInlineDrawPayloadSize> payload{};
  uint32_t size = 0;
};

struct TextureUpload {
  uint64_t offset = 0;
  uint32_t bytesPerRow = 0;
  uint32_t rowsPerImage = 0;
  wgpu::TexelCopyTextureInfo destination;
  wgpu::Extent3D size;
  wgpu::Buffer buffer;  // an overflow buffer; null when the rows are in the frame's staging buffer
};

// Used bytes of the vertex, uniform, index, storage and texture-data buffers and the uploads queued.
struct HighWater {
  uint32_t vertex = 0;
  uint32_t uniform = 0;
  uint32_t index = 0;
  uint32_t storage = 0;
  uint32_t textureData = 0;
  uint64_t uploadCount = 0;
};

enum class FrameOpKind : uint8_t { Pass = 0, Copy = 1, Task = 2 };

// One encodable unit with what was pushed before it.
struct FrameOp {
  FrameOpKind kind = FrameOpKind::Pass;
  uint32_t index = 0;
  RenderPass* pass = nullptr;
  TextureCopy* copy = nullptr;
  EncoderTask* task = nullptr;
  HighWater highWater;
  std::vector<TextureUpload*> uploads;
};

namespace detail {

// One frame's recording: its five byte regions in the mapped staging buffer, its passes, copies, tasks,
// uploads and ops (elements never move once appended), the command encoder made on the render worker and the
// work that runs once the frame was submitted. The copied counts are the render worker's.
struct FramePacket {
  ByteBuffer vertices;
  ByteBuffer uniforms;
  ByteBuffer indices;
  ByteBuffer storage;
  ByteBuffer textureData;
  std::deque<RenderPass> passes;
  std::deque<TextureCopy> copies;
  std::deque<EncoderTask> tasks;
  std::deque<FrameOp> ops;
  std::deque<TextureUpload> uploads;
  wgpu::CommandEncoder encoder;
  std::vector<std::function<void()>> callbacks;
  FrameStats stats;
  uint64_t frameId = 0;
  uint32_t frameIndex = 0;
  uint64_t stagingIndex = 0;
  uint32_t copiedVertex = 0;
  uint32_t copiedUniform = 0;
  uint32_t copiedIndex = 0;
  uint32_t copiedStorage = 0;
  uint32_t copiedTextureData = 0;
  uint64_t uploadsDone = 0;
};

struct RecordedFrame {
  FramePacket* packet = nullptr;
  uint64_t slot = 0;
};

// What the emulation above the renderer supplies when a frame's first pass opens: the copy-clear colour and
// 24-bit depth, and the opening viewport and scissor mapped to the target (the whole target when absent).
struct EfbFrameState {
  std::array<float, 4> clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  uint32_t clearDepth = 0xFFFFFF;
  bool hasViewport = false;
  webgpu::Viewport viewport;
  ClipRect scissor;
};
struct RecordingHooks {
  EfbFrameState (*efbFrameState)() = nullptr;
  // Records every published GX command before a main-thread push (custom draws, encoder tasks).
  void (*drainCommands)() = nullptr;
};
void set_recording_hooks(const RecordingHooks& hooks);

void begin_recording(FramePacket& packet, uint64_t slot);
RecordedFrame end_recording();
void shutdown_recording();
bool recording();
void increment_merged_draw_count();

// The change filters: the viewport and scissor recorded last.
const webgpu::Viewport& recorded_viewport();
const ClipRect& recorded_scissor();
// The calling thread becomes the owner of recording (the FIFO worker before it executes, the drain after).
void take_recording_ownership();
// The owner; none outside a frame.
std::thread::id recording_owner();
// The packet being recorded (null outside a frame) and the index of the open pass (-1: none).
FramePacket* recording_packet();
uint32_t current_pass_index();
// Bytes pushed in this frame (empty outside a frame).
const ByteBuffer& vertex_data();
const ByteBuffer& uniform_data();
const ByteBuffer& index_data();
const ByteBuffer& storage_data();
// Draw commands recorded this frame, in every pass.
size_t recorded_draw_count();
uint32_t merged_draw_count();

// Appends a draw command with its encode function and data to the open pass.
void push_draw(DrawEncodeFn encode, const void* data, size_t size);
// The data of the open pass's last command when it is a draw encoded by `encode`, else null.
void* last_draw(DrawEncodeFn encode);

template <typename T>
void encode_recorded_draw(const void* data, const wgpu::RenderPassEncoder& pass, const RenderPass& renderPass) {
  const T& draw = *static_cast<const T*>(data);
  if constexpr (requires { render(draw, pass, renderPass.colorAttachments[0].size); }) {
    render(draw, pass, renderPass.colorAttachments[0].size);  // draws that need the target size
  } else {
    render(draw, pass);
  }
}

HighWater current_high_water();

}  // namespace detail

namespace testing {
// While set, ops are recorded but not handed to the render worker.
void suppress_render_worker(bool suppress);
// Puts targets of that size and those formats, without textures, into the offscreen cache.
void seed_offscreen_cache(uint32_t width, uint32_t height, wgpu::TextureFormat colorFormat,
                          wgpu::TextureFormat depthFormat);
// The normal buffer was asked for by a snapshot and the next frame enables it.
bool normal_buffer_requested();
}  // namespace testing

void set_viewport(const webgpu::Viewport& viewport);
void set_scissor(const ClipRect& scissor);

// Records a draw in the open pass; at encode time `render(data, pass)` (or `render(data, pass, targetSize)`) of
// the data's namespace runs.
template <typename T>
void push_draw_command(const T& data) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= detail::kMaxDrawData);
  detail::push_draw(&detail::encode_recorded_draw<T>, &data, sizeof(T));
}
// The open pass's last command when it is a draw of T (changeable in place until the pass is sealed).
template <typename T>
T* get_last_draw_command() {
  return static_cast<T*>(detail::last_draw(&detail::encode_recorded_draw<T>));
}

// Width and height of the open pass's first colour target; the window's frame-buffer size with no pass open.
Vec2<uint32_t> get_render_target_size();
// The targets of the open pass as a pipeline layout.
RenderTargetLayout get_render_target_layout();
bool has_normal_attachment();

struct ColorPassDescriptor {
  const char* label = nullptr;
  wgpu::TextureView colorView;
  wgpu::TextureView resolveView;
  wgpu::TextureFormat colorFormat = wgpu::TextureFormat::Undefined;
  wgpu::TextureView depthView;
  wgpu::TextureFormat depthFormat = wgpu::TextureFormat::Undefined;
  wgpu::Extent3D size{0, 1, 1};
  uint32_t sampleCount = 1;
  wgpu::LoadOp colorLoadOp = wgpu::LoadOp::Clear;
  wgpu::StoreOp colorStoreOp = wgpu::StoreOp::Store;
  std::array<double, 4> clearColor{};
  bool hasDepth = false;
  wgpu::LoadOp depthLoadOp = wgpu::LoadOp::Undefined;
  wgpu::StoreOp depthStoreOp = wgpu::StoreOp::Undefined;
  float depthClearValue = 0.0f;
  bool hasStencil = false;
  wgpu::LoadOp stencilLoadOp = wgpu::LoadOp::Undefined;
  wgpu::StoreOp stencilStoreOp = wgpu::StoreOp::Undefined;
  uint32_t stencilClearValue = 0;
};
// Seals the open pass and opens a pass on the caller's target.
void begin_color_pass(const ColorPassDescriptor& descriptor);
void end_color_pass();
// Offscreen passes of the GX emulation: the EFB pass is set aside (or sealed when its results are due) while
// an offscreen pass of the given size is recorded, and restored by `end_offscreen`.
bool is_offscreen();
void begin_offscreen(uint32_t width, uint32_t height);
void end_offscreen();
// Drops the offscreen targets and the bind groups (swapchain resize).
void clear_caches();

// The GX copy of the frame buffer into `target`: the open pass ends with the copy of `rect` and the next pass
// goes on on the same targets. Clears that cover the whole target become load operations of the next pass (colour
// only with alpha); every other clear is drawn over the clamped rectangle. `clearDepth` is already reversed.
void resolve_pass_into(std::shared_ptr<TextureRef> target, const ClipRect& rect, bool clearColor, bool clearAlpha,
                       bool clearDepth, const std::array<float, 4>& color, float depth, uint32_t copyFormat,
                       uint32_t pixelFormat);

// Mod passes: an offscreen pass of any size (no nesting), and snapshots of the open pass's colour, depth and
// normals. Misuse gives a warning and false.
bool create_pass(uint32_t width, uint32_t height);
struct ResolveDesc {
  bool color = false;
  bool depth = false;
  bool normal = false;
};
// Unrequested or unavailable members stay null. Valid for sampling by what is encoded after the pass in this
// frame, until the frame slot is recorded again.
struct ResolvedTargets {
  wgpu::Texture colorTexture;
  wgpu::TextureView colorView;
  wgpu::Texture depthTexture;
  wgpu::TextureView depthView;
  wgpu::Texture normalTexture;
  wgpu::TextureView normalView;
  uint32_t colorFormat = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};
bool resolve_pass(const ResolveDesc& desc, ResolvedTargets& out);

// Labels are accepted and not recorded.
void push_debug_group(std::string label);
void insert_debug_marker(std::string label);
void pop_debug_group();

// Append to the frame's vertex and index data. A non-zero alignment first pads to a multiple of it; 0 appends
// directly behind the previous data. Outside a frame: a warning and {0, 0}; data that does not fit the frame's
// region: one error a frame and the failure range.
Range push_verts(const uint8_t* data, uint64_t size, uint64_t alignment);
Range push_indices(const uint8_t* data, uint64_t size, uint64_t alignment);
// Storage and uniform data, aligned to the device's offset alignments.
Range push_storage(const void* data, uint64_t size);
Range push_uniform(const void* data, uint64_t size);
// `size` rounded up to the uniform offset alignment.
uint32_t align_uniform(uint32_t size);
// Rows staged at a 256-byte stride in the texture-data region.
Range push_texture_data(const uint8_t* data, uint32_t bytesPerRow, uint32_t rows);
// Stages rows and queues their upload; rows that do not fit the region go through an overflow buffer.
void queue_texture_upload_data(const uint8_t* data, uint32_t bytesPerRow, uint32_t rows,
                               const wgpu::TexelCopyTextureInfo& destination, const wgpu::Extent3D& size);
void queue_texture_upload(TextureUpload upload);
// Seals the open pass and copies between textures after it; no pass is open afterwards.
void queue_texture_copy(const wgpu::TexelCopyTextureInfo& source, const wgpu::TexelCopyTextureInfo& destination,
                        const wgpu::Extent3D& size);
// A registered draw type's draw inside the open pass; false (with a warning) when refused.
bool push_custom_draw(uint64_t type, const void* payload, uint64_t size);
// A registered encoder task between passes: the open pass is sealed and the EFB goes on in a loading pass.
bool push_encoder_task(uint64_t type, const void* payload, uint64_t size);

}  // namespace dadaza::gfx
