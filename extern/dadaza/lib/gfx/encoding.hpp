#pragma once
// Turning a frame's ops into WebGPU commands on the render worker: the staging copies and texture uploads an op
// depends on, then its render pass, texture copy or encoder task, on the frame's one command encoder.
#include <cstdint>

#include "gfx/gfx.hpp"
#include "gfx/recording.hpp"
#include "webgpu/webgpu_cpp.h"

namespace dadaza::gfx {

// What custom draws receive: the shared buffers and the layout of the pass being encoded.
struct DrawContext {
  wgpu::Device device;
  wgpu::Queue queue;
  wgpu::Buffer vertexBuffer;
  wgpu::Buffer indexBuffer;
  wgpu::Buffer uniformBuffer;
  wgpu::Buffer storageBuffer;
  RenderTargetLayout layout;
};

// What encoder tasks receive; no render pass is open.
struct EncoderTaskContext {
  wgpu::Device device;
  wgpu::Queue queue;
  wgpu::Buffer vertexBuffer;
  wgpu::Buffer indexBuffer;
  wgpu::Buffer uniformBuffer;
  wgpu::Buffer storageBuffer;
};

struct EncoderTaskCompletionContext {
  wgpu::Device device;
  wgpu::Queue queue;
};

// Byte offsets of the five regions in a frame's staging buffer.
inline constexpr uint64_t kStagingVertexOffset = 0;
inline constexpr uint64_t kStagingUniformOffset = kVertexBufferSize;
inline constexpr uint64_t kStagingIndexOffset = kStagingUniformOffset + kUniformBufferSize;
inline constexpr uint64_t kStagingStorageOffset = kStagingIndexOffset + kIndexBufferSize;
inline constexpr uint64_t kStagingTextureOffset = kStagingStorageOffset + kStorageBufferSize;

namespace detail {

// Encodes one op; called by the worker task the recorder made for it.
void encode_op(const wgpu::CommandEncoder& encoder, FramePacket& packet, const FrameOp& op);
// Encodes one sealed pass with its number in the frame's pass list.
void encode_pass(const wgpu::CommandEncoder& encoder, const RenderPass& pass, uint32_t number);
// The bind group every pass starts with at group 2 (the GX layer's empty textures); none leaves group 2 unset.
void set_empty_texture_bind_group(wgpu::BindGroup group);
// Forgets the pipeline last bound (a new pass, a custom draw, shutdown).
void reset_bound_pipeline();

}  // namespace detail

}  // namespace dadaza::gfx
