#include "gfx/encoding.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "dadaza/logging.hpp"
#include "gfx/depth_peek.hpp"
#include "gfx/pipeline_cache.hpp"
#include "gfx/tex_copy_conv.hpp"
#include "gfx/tex_palette_conv.hpp"
#include "gfx/texture.hpp"
#include "webgpu/gpu.hpp"

namespace dadaza::gfx {
namespace encoding {

const Module EncodingLog("dadaza::gfx");

constexpr uint32_t kRowPitchAlignment = 256;

wgpu::BindGroup g_emptyTextureBindGroup;

wgpu::LoadOp color_load_op(const RenderPass::ColorAttachment& attachment) {
  if (attachment.loadOp != wgpu::LoadOp::Undefined) {
    return attachment.loadOp;
  }
  return attachment.clear ? wgpu::LoadOp::Clear : wgpu::LoadOp::Load;
}

wgpu::LoadOp aspect_load_op(wgpu::LoadOp loadOp, bool clear) {
  if (loadOp != wgpu::LoadOp::Undefined) {
    return loadOp;
  }
  return clear ? wgpu::LoadOp::Clear : wgpu::LoadOp::Load;
}

void copy_staging_range(const wgpu::CommandEncoder& encoder, const wgpu::Buffer& staging, uint64_t base,
                        const wgpu::Buffer& target, uint32_t& copied, uint32_t mark) {
  if (copied >= mark) {
    return;
  }
  uint64_t start = copied & ~uint64_t{3};
  uint64_t end = (uint64_t{mark} + 3) & ~uint64_t{3};
  encoder.CopyBufferToBuffer(staging, base + start, target, start, end - start);
  copied = mark;
}

bool needs_staging_copy(const detail::FramePacket& packet, const FrameOp& op) {
  const HighWater& marks = op.highWater;
  return marks.vertex > packet.copiedVertex || marks.uniform > packet.copiedUniform ||
         marks.index > packet.copiedIndex || marks.storage > packet.copiedStorage ||
         op.uploads.size() > packet.uploadsDone;
}

void copy_staging_to_high_water(const wgpu::CommandEncoder& encoder, detail::FramePacket& packet, const FrameOp& op) {
  if (!needs_staging_copy(packet, op)) {
    return;
  }
  webgpu::gpu_prof::zone profile(encoder, "Staging copies");
  encoder.PushDebugGroup("Staging copies");
  const detail::Resources& resources = detail::resources();
  wgpu::Buffer staging = staging_buffer(packet.stagingIndex);
  copy_staging_range(encoder, staging, kStagingVertexOffset, resources.vertexBuffer, packet.copiedVertex,
                     op.highWater.vertex);
  copy_staging_range(encoder, staging, kStagingUniformOffset, resources.uniformBuffer, packet.copiedUniform,
                     op.highWater.uniform);
  copy_staging_range(encoder, staging, kStagingIndexOffset, resources.indexBuffer, packet.copiedIndex,
                     op.highWater.index);
  copy_staging_range(encoder, staging, kStagingStorageOffset, resources.storageBuffer, packet.copiedStorage,
                     op.highWater.storage);
  for (size_t i = packet.uploadsDone; i < op.uploads.size(); ++i) {
    const TextureUpload& upload = *op.uploads[i];
    wgpu::TexelCopyBufferInfo source;
    source.buffer = upload.buffer ? upload.buffer : staging;
    source.layout.offset = upload.offset + (upload.buffer ? 0 : kStagingTextureOffset);
    source.layout.bytesPerRow = (upload.bytesPerRow + kRowPitchAlignment - 1) / kRowPitchAlignment * kRowPitchAlignment;
    source.layout.rowsPerImage = upload.rowsPerImage;
    encoder.CopyBufferToTexture(&source, &upload.destination, &upload.size);
  }
  packet.copiedTextureData = op.highWater.textureData;
  packet.uploadsDone = op.uploads.size();
  encoder.PopDebugGroup();
}

struct ReplayState {
  bool hasViewport = false;
  webgpu::Viewport viewport;
  bool hasScissor = false;
  ClipRect scissor;
};

void bind_pass_defaults(const wgpu::RenderPassEncoder& pass) {
  detail::reset_bound_pipeline();
  const detail::Resources& resources = detail::resources();
  if (resources.staticBindGroup) {
    pass.SetBindGroup(0, resources.staticBindGroup, 0, nullptr);
  }
  if (g_emptyTextureBindGroup) {
    pass.SetBindGroup(2, g_emptyTextureBindGroup, 0, nullptr);
  }
}

// Depth is stored reversed: the viewport's depth range is mirrored.
void apply_viewport(const wgpu::RenderPassEncoder& pass, const webgpu::Viewport& viewport) {
  pass.SetViewport(viewport.left, viewport.top, viewport.width, viewport.height, 1.0f - viewport.zfar,
                   1.0f - viewport.znear);
}

void apply_scissor(const wgpu::RenderPassEncoder& pass, const ClipRect& scissor, const wgpu::Extent3D& target) {
  auto x = static_cast<uint32_t>(scissor.x);
  auto y = static_cast<uint32_t>(scissor.y);
  auto width = static_cast<uint32_t>(scissor.width);
  auto height = static_cast<uint32_t>(scissor.height);
  uint32_t x0 = std::min(x, target.width);
  uint32_t y0 = std::min(y, target.height);
  pass.SetScissorRect(x0, y0, std::min(target.width - x0, width), std::min(target.height - y0, height));
}

void render_custom_draw(const wgpu::RenderPassEncoder& pass, const RenderPass& renderPass,
                        const CustomDrawPayload& payload) {
  std::optional<RegisteredDrawType> type = find_runtime_draw_type(payload.type);
  if (!type) {
    return;  // unregistered after it was recorded
  }
  const detail::Resources& resources = detail::resources();
  DrawContext context{webgpu::g_device,         webgpu::g_queue,           resources.vertexBuffer,
                      resources.indexBuffer,    resources.uniformBuffer,   resources.storageBuffer,
                      RenderTargetLayout{}};
  RenderTargetLayout& layout = context.layout;
  layout.colorCount = renderPass.colorAttachmentCount;
  for (uint32_t i = 0; i < renderPass.colorAttachmentCount && i < layout.colors.size(); ++i) {
    const RenderPass::ColorAttachment& attachment = renderPass.colorAttachments[i];
    layout.colors[i] = {attachment.kind, attachment.format, attachment.size.width, attachment.size.height};
  }
  layout.depthFormat =
      renderPass.hasDepth || renderPass.hasStencil ? renderPass.depthFormat : wgpu::TextureFormat::Undefined;
  layout.sampleCount = renderPass.sampleCount;
  finalize_render_target_layout(layout);
  type->callback(context, pass, payload.payload.data(), payload.size, type->user);
}

void replay_commands(const wgpu::RenderPassEncoder& pass, const RenderPass& renderPass) {
  bind_pass_defaults(pass);
  ReplayState state;
  const wgpu::Extent3D& target = renderPass.colorAttachments[0].size;
  for (const Command& command : renderPass.commands) {
    switch (command.type) {
      case CommandType::SetViewport:
        std::memcpy(&state.viewport, command.payload.data(), sizeof(state.viewport));
        state.hasViewport = true;
        apply_viewport(pass, state.viewport);
        break;
      case CommandType::SetScissor:
        std::memcpy(&state.scissor, command.payload.data(), sizeof(state.scissor));
        state.hasScissor = true;
        apply_scissor(pass, state.scissor, target);
        break;
      case CommandType::Draw: {
        detail::DrawEncodeFn encode = nullptr;
        std::memcpy(&encode, command.payload.data(), sizeof(encode));
        encode(command.payload.data() + sizeof(encode), pass, renderPass);
        break;
      }
      case CommandType::CustomDraw: {
        CustomDrawPayload payload;
        std::memcpy(&payload, command.payload.data(), sizeof(payload));
        render_custom_draw(pass, renderPass, payload);
        // The custom draw may have changed anything: the next GX draw finds the pass as it was.
        bind_pass_defaults(pass);
        if (state.hasViewport) {
          apply_viewport(pass, state.viewport);
        }
        if (state.hasScissor) {
          apply_scissor(pass, state.scissor, target);
        }
        break;
      }
      case CommandType::DebugMarker: break;
    }
  }
}

void copy_whole_texture(const wgpu::CommandEncoder& encoder, const char* zone, const wgpu::Texture& source,
                        const wgpu::Texture& destination, const wgpu::Extent3D& size) {
  webgpu::gpu_prof::zone profile(encoder, zone);
  encoder.PushDebugGroup(zone);
  wgpu::TexelCopyTextureInfo from;
  from.texture = source;
  wgpu::TexelCopyTextureInfo to;
  to.texture = destination;
  wgpu::Extent3D extent{size.width, size.height, 1};
  encoder.CopyTextureToTexture(&from, &to, &extent);
  encoder.PopDebugGroup();
}

void execute_encoder_task(const wgpu::CommandEncoder& encoder, detail::FramePacket& packet, const EncoderTask& task) {
  std::optional<RegisteredEncoderTaskType> type = find_runtime_encoder_task_type(task.type);
  if (!type) {
    return;
  }
  const detail::Resources& resources = detail::resources();
  EncoderTaskContext context{webgpu::g_device,      webgpu::g_queue,         resources.vertexBuffer,
                             resources.indexBuffer, resources.uniformBuffer, resources.storageBuffer};
  type->callback(context, encoder, task.payload.data(), task.size, type->user);
  if (type->afterSubmit != nullptr) {
    packet.callbacks.push_back([payload = task.payload, size = task.size, callback = type->afterSubmit,
                                user = type->user] {
      EncoderTaskCompletionContext completion{webgpu::g_device, webgpu::g_queue};
      callback(completion, payload.data(), size, user);
    });
  }
}

bool is_depth_copy_format(uint32_t format) {
  switch (format) {
    case 0x11:
    case 0x13:
    case 0x16:
    case 0x30:
    case 0x39:
    case 0x3A:
    case 0x3C: return true;
    default: return false;
  }
}

// The EFB copy after a pass: a conversion pass for formats that need one, a blit when the copy scales, forces
// alpha to one or changes format, otherwise a plain texture copy of the rectangle.
// Depth copy formats already warned about, one bit per format.
std::atomic<uint64_t> g_skippedDepthCopyFormats{0};

void encode_efb_copy(const wgpu::CommandEncoder& encoder, const RenderPass& pass) {
  const TextureRef& target = *pass.copyTarget;
  const ClipRect& rect = pass.copyRect;
  bool scaled = target.size.width != static_cast<uint32_t>(rect.width) ||
                target.size.height != static_cast<uint32_t>(rect.height);
  bool needsConversion = tex_copy_conv::needs_conversion(pass.copyFormat);
  wgpu::TextureView sourceView = pass.colorSampleView;
  bool depthCopy = is_depth_copy_format(pass.copyFormat);
  if (depthCopy) {
    if (pass.sampleCount >= 2) {
      EncodingLog.fatal("Depth tex copies from multisampled EFB targets are not supported");
    }
    sourceView = pass.depthSampleView;
  }
  tex_copy_conv::ConvRequest request{pass.copyFormat, sourceView, pass.copyUniforms, pass.copyTarget, scaled};
  if (needsConversion) {
    tex_copy_conv::run(encoder, request);
    return;
  }
  if (depthCopy) {
    // Neither the colour texture nor the colour blit holds depth: the destination stays as created.
    const uint64_t bit = uint64_t{1} << (pass.copyFormat & 63);
    if ((g_skippedDepthCopyFormats.fetch_or(bit) & bit) == 0) {
      EncodingLog.report(DADAZA_LOG_WARNING, "EFB copy: no conversion pipeline for depth format {}, copy skipped",
                         tex_copy_conv::format_as(pass.copyFormat));
    }
    return;
  }
  if (scaled || pass.copyPixelFormat != 1 || target.format != pass.colorAttachments[0].format) {
    tex_copy_conv::blit(encoder, request);
    return;
  }
  if (!pass.colorTexture || !target.texture) {
    return;
  }
  // Only the part of the rectangle inside the source is copied.
  const wgpu::Extent3D& source = pass.colorAttachments[0].size;
  uint32_t x = static_cast<uint32_t>(std::max(rect.x, 0));
  uint32_t y = static_cast<uint32_t>(std::max(rect.y, 0));
  if (x >= source.width || y >= source.height || rect.width <= 0 || rect.height <= 0) {
    return;
  }
  uint32_t width = std::min({static_cast<uint32_t>(rect.width), source.width - x, target.size.width});
  uint32_t height = std::min({static_cast<uint32_t>(rect.height), source.height - y, target.size.height});
  webgpu::gpu_prof::zone profile(encoder, "EFB copy");
  encoder.PushDebugGroup("EFB copy");
  wgpu::TexelCopyTextureInfo from;
  from.texture = pass.colorTexture;
  from.origin = {x, y, 0};
  wgpu::TexelCopyTextureInfo to;
  to.texture = target.texture;
  wgpu::Extent3D extent{width, height, 1};
  encoder.CopyTextureToTexture(&from, &to, &extent);
  encoder.PopDebugGroup();
}

}  // namespace encoding

namespace detail {

void set_empty_texture_bind_group(wgpu::BindGroup group) { encoding::g_emptyTextureBindGroup = std::move(group); }

void encode_pass(const wgpu::CommandEncoder& encoder, const RenderPass& pass, uint32_t number) {
  if (!pass.sealed) {
    return;
  }
  for (const tex_palette_conv::ConvRequest& conversion : pass.paletteConversions) {
    tex_palette_conv::run(encoder, conversion);
  }
  if (pass.skip) {
    return;
  }
  std::array<wgpu::RenderPassColorAttachment, 8> colors{};
  for (uint32_t i = 0; i < pass.colorAttachmentCount && i < colors.size(); ++i) {
    const RenderPass::ColorAttachment& attachment = pass.colorAttachments[i];
    colors[i].view = attachment.view;
    colors[i].depthSlice = wgpu::kDepthSliceUndefined;
    colors[i].resolveTarget = attachment.resolveTarget;
    colors[i].loadOp = encoding::color_load_op(attachment);
    colors[i].storeOp = attachment.storeOp;
    colors[i].clearValue = {attachment.clearColor[0], attachment.clearColor[1], attachment.clearColor[2],
                            attachment.clearColor[3]};
  }
  wgpu::RenderPassDepthStencilAttachment depth;
  if (pass.depthView) {
    depth.view = pass.depthView;
    if (pass.hasDepth) {
      depth.depthLoadOp = encoding::aspect_load_op(pass.depthLoadOp, pass.clearDepth);
      depth.depthStoreOp = pass.depthStoreOp;
    }
    if (pass.hasStencil) {
      depth.stencilLoadOp = encoding::aspect_load_op(pass.stencilLoadOp, pass.clearDepth);
      depth.stencilStoreOp = pass.stencilStoreOp == wgpu::StoreOp::Undefined ? wgpu::StoreOp::Store : pass.stencilStoreOp;
    }
    depth.depthClearValue = pass.depthClearValue;
    depth.stencilClearValue = pass.stencilClearValue;
  }
  std::string label =
      pass.label.empty() ? fmt::format("Render pass {}", number) : fmt::format("{} {}", pass.label, number);
  wgpu::RenderPassDescriptor desc;
  desc.label = label.c_str();
  desc.colorAttachmentCount = pass.colorAttachmentCount;
  desc.colorAttachments = colors.data();
  desc.depthStencilAttachment = pass.depthView ? &depth : nullptr;
  wgpu::RenderPassEncoder encoderPass = encoder.BeginRenderPass(&desc);
  encoding::replay_commands(encoderPass, pass);
  encoderPass.End();
  reset_bound_pipeline();

  const wgpu::Extent3D& size = pass.colorAttachments[0].size;
  if (pass.depthPeek) {
    depth_peek::encode_frame_snapshot(encoder, pass.depthSampleView, size, pass.sampleCount);
  }
  if (pass.copyTarget) {
    encoding::encode_efb_copy(encoder, pass);
  }
  if (pass.colorSnapshot) {
    encoding::copy_whole_texture(encoder, "Pass snapshot", pass.colorTexture, pass.colorSnapshot, size);
  }
  if (pass.depthSnapshot) {
    tex_copy_conv::snapshot_depth(encoder, pass.depthSampleView, pass.sampleCount, pass.depthSnapshot);
  }
  if (pass.normalSnapshot) {
    encoding::copy_whole_texture(encoder, "Normal snapshot", pass.normalTexture, pass.normalSnapshot, size);
  }
}

void encode_op(const wgpu::CommandEncoder& encoder, FramePacket& packet, const FrameOp& op) {
  encoding::copy_staging_to_high_water(encoder, packet, op);
  switch (op.kind) {
    case FrameOpKind::Pass:
      if (op.pass != nullptr) {
        encode_pass(encoder, *op.pass, op.index);
      }
      break;
    case FrameOpKind::Copy:
      if (op.copy != nullptr) {
        webgpu::gpu_prof::zone profile(encoder, "Texture copy");
        encoder.PushDebugGroup("Texture copy");
        encoder.CopyTextureToTexture(&op.copy->source, &op.copy->destination, &op.copy->size);
        encoder.PopDebugGroup();
      }
      break;
    case FrameOpKind::Task:
      if (op.task != nullptr) {
        encoding::execute_encoder_task(encoder, packet, *op.task);
      }
      break;
  }
}

}  // namespace detail

}  // namespace dadaza::gfx
