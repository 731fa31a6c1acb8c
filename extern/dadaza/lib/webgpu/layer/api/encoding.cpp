// Command encoders, render and compute passes and render bundles: validated and recorded as commands.
#include <algorithm>
#include <cmath>

#include "webgpu/layer/api/generated_impl.hpp"
#include "webgpu/layer/api/internal.hpp"

namespace dadaza::wgpu_impl {

std::string check_texture_copy(const WGPUTexelCopyTextureInfo& info, const WGPUExtent3D& size, WGPUTextureUsage usage,
                               const char* what);

namespace {

// ---- Command encoder state ----

// True when the encoder may take a command; otherwise reports why.
bool encoder_open(WGPUCommandEncoderImpl& encoder, const char* what) {
  if (encoder.state == WGPUCommandEncoderImpl::State::Finished) {
    encoder.device->validation(fmt::format("{}: the command encoder is finished", what));
    return false;
  }
  if (encoder.state == WGPUCommandEncoderImpl::State::InPass) {
    encoder.fail(fmt::format("{}: the command encoder is locked while a pass is open", what));
    return false;
  }
  return true;
}

cmd::TextureCopy texture_side(const WGPUTexelCopyTextureInfo& info) {
  return cmd::TextureCopy{Ref<WGPUTextureImpl>::retain(info.texture), info.mipLevel, info.origin,
                          info.aspect == WGPUTextureAspect_Undefined ? WGPUTextureAspect_All : info.aspect};
}

// Checks the buffer side of a buffer-texture copy.
std::string check_buffer_copy(const WGPUTexelCopyBufferInfo& info, const WGPUTexelCopyTextureInfo& texture,
                              const WGPUExtent3D& size, WGPUBufferUsage usage, const char* what) {
  WGPUBuffer buffer = info.buffer;
  if (buffer == nullptr || !buffer->valid) {
    return fmt::format("{}: the buffer is invalid", what);
  }
  if ((buffer->usage & usage) == 0) {
    return fmt::format("{}: the buffer lacks {} usage", what, dadaza::wgpu_names::flags_BufferUsage(usage));
  }
  FormatInfo f = format_info(texture.texture->format);
  uint64_t rowBytes = uint64_t{(size.width + f.blockWidth - 1) / f.blockWidth} * f.blockBytes;
  uint64_t rows = (size.height + f.blockHeight - 1) / f.blockHeight;
  const WGPUTexelCopyBufferLayout& layout = info.layout;
  bool multiRow = rows > 1 || size.depthOrArrayLayers > 1;
  if (layout.bytesPerRow != WGPU_COPY_STRIDE_UNDEFINED && layout.bytesPerRow % 256 != 0) {
    return fmt::format("{}: bytesPerRow {} is not a multiple of 256", what, layout.bytesPerRow);
  }
  if (multiRow && layout.bytesPerRow == WGPU_COPY_STRIDE_UNDEFINED) {
    return fmt::format("{}: bytesPerRow is needed for more than one row", what);
  }
  uint64_t perRow = layout.bytesPerRow == WGPU_COPY_STRIDE_UNDEFINED ? rowBytes : layout.bytesPerRow;
  uint64_t perImage = layout.rowsPerImage == WGPU_COPY_STRIDE_UNDEFINED ? rows : layout.rowsPerImage;
  if (perRow < rowBytes || perImage < rows) {
    return fmt::format("{}: the buffer layout is smaller than the copy", what);
  }
  if (f.blockBytes > 0 && layout.offset % f.blockBytes != 0) {
    return fmt::format("{}: the buffer offset is not a multiple of the block size", what);
  }
  uint64_t needed = 0;
  if (rows > 0 && size.depthOrArrayLayers > 0 && rowBytes > 0) {
    needed = layout.offset + perRow * perImage * (size.depthOrArrayLayers - 1) + perRow * (rows - 1) + rowBytes;
  }
  if (needed > buffer->size) {
    return fmt::format("{}: {} bytes needed in a buffer of {}", what, needed, buffer->size);
  }
  return {};
}

// ---- Draw state shared by passes and bundles ----

struct PassTarget {
  WGPURenderPassEncoderImpl* pass;
  WGPUDeviceImpl& device() { return *pass->device; }
  RenderState& state() { return pass->state; }
  // Calls on an ended pass are errors of the device; calls on an invalid pass are dropped.
  bool usable(const char* what) {
    if (pass->ended) {
      pass->device->validation(fmt::format("{}: the render pass has ended", what));
      return false;
    }
    return pass->valid;
  }
  void fail(std::string message) { pass->encoder->fail(std::move(message)); }
  void record(Command command) { pass->encoder->commands.push_back(std::move(command)); }
};

struct BundleTarget {
  WGPURenderBundleEncoderImpl* bundle;
  WGPUDeviceImpl& device() { return *bundle->device; }
  RenderState& state() { return bundle->state; }
  bool usable(const char* what) {
    if (bundle->finished) {
      bundle->device->validation(fmt::format("{}: the render bundle encoder is finished", what));
      return false;
    }
    return true;
  }
  void fail(std::string message) { bundle->fail(std::move(message)); }
  void record(Command command) { bundle->commands.push_back(std::move(command)); }
};

template <typename Target>
void set_pipeline(Target t, WGPURenderPipeline pipeline) {
  if (!t.usable("SetPipeline")) {
    return;
  }
  RenderState& s = t.state();
  if (pipeline == nullptr || !pipeline->valid) {
    t.fail("SetPipeline: the pipeline is invalid");
    return;
  }
  std::vector<WGPUTextureFormat> pipelineColors = pipeline->colorFormats;
  std::vector<WGPUTextureFormat> passColors = s.colorFormats;
  // Trailing unused slots do not count.
  while (!pipelineColors.empty() && pipelineColors.back() == WGPUTextureFormat_Undefined) {
    pipelineColors.pop_back();
  }
  while (!passColors.empty() && passColors.back() == WGPUTextureFormat_Undefined) {
    passColors.pop_back();
  }
  if (pipelineColors != passColors || pipeline->depthStencilFormat != s.depthStencilFormat ||
      pipeline->sampleCount != s.sampleCount) {
    t.fail(fmt::format("SetPipeline: pipeline #{} does not match the attachments", pipeline->id));
    return;
  }
  s.pipeline = Ref<WGPURenderPipelineImpl>::retain(pipeline);
  t.record(cmd::SetRenderPipeline{s.pipeline});
}

template <typename Target>
void set_bind_group(Target t, uint32_t groupIndex, WGPUBindGroup group, size_t dynamicOffsetCount,
                    const uint32_t* dynamicOffsets) {
  if (!t.usable("SetBindGroup")) {
    return;
  }
  WGPUDeviceImpl& device = t.device();
  if (groupIndex >= device.limits.maxBindGroups) {
    t.fail(fmt::format("SetBindGroup: group index {} exceeds maxBindGroups", groupIndex));
    return;
  }
  std::vector<uint32_t> offsets;
  if (group != nullptr) {
    if (!group->valid) {
      t.fail("SetBindGroup: the bind group is invalid");
      return;
    }
    if (dynamicOffsetCount != group->layout->dynamicBuffers) {
      t.fail(fmt::format("SetBindGroup: {} dynamic offsets for {} dynamic buffers", dynamicOffsetCount,
                         group->layout->dynamicBuffers));
      return;
    }
    size_t next = 0;
    for (const WGPUBindGroupLayoutEntry& e : group->layout->entries) {
      if (e.buffer.type == WGPUBufferBindingType_BindingNotUsed || e.buffer.hasDynamicOffset == 0) {
        continue;
      }
      uint32_t offset = dynamicOffsets != nullptr ? dynamicOffsets[next++] : 0;
      bool uniform = e.buffer.type == WGPUBufferBindingType_Uniform;
      uint32_t align = uniform ? device.limits.minUniformBufferOffsetAlignment
                               : device.limits.minStorageBufferOffsetAlignment;
      if (offset % align != 0) {
        t.fail(fmt::format("SetBindGroup: dynamic offset {} is not aligned to {}", offset, align));
        return;
      }
      for (const auto& entry : group->entries) {
        if (entry.binding == e.binding && entry.buffer &&
            (entry.offset + offset > entry.buffer->size || entry.size > entry.buffer->size - entry.offset - offset)) {
          t.fail(fmt::format("SetBindGroup: dynamic offset {} moves binding {} outside its buffer", offset, e.binding));
          return;
        }
      }
      offsets.push_back(offset);
    }
  }
  RenderState& s = t.state();
  if (s.bindGroups.size() <= groupIndex) {
    s.bindGroups.resize(groupIndex + 1, false);
  }
  s.bindGroups[groupIndex] = group != nullptr;
  t.record(cmd::SetBindGroup{groupIndex, Ref<WGPUBindGroupImpl>::retain(group), std::move(offsets)});
}

template <typename Target>
void set_vertex_buffer(Target t, uint32_t slot, WGPUBuffer buffer, uint64_t offset, uint64_t size) {
  if (!t.usable("SetVertexBuffer")) {
    return;
  }
  WGPUDeviceImpl& device = t.device();
  if (slot >= device.limits.maxVertexBuffers) {
    t.fail(fmt::format("SetVertexBuffer: slot {} exceeds maxVertexBuffers", slot));
    return;
  }
  RenderState& s = t.state();
  if (s.vertexBuffers.size() <= slot) {
    s.vertexBuffers.resize(slot + 1, false);
  }
  if (buffer == nullptr) {
    s.vertexBuffers[slot] = false;
    t.record(cmd::SetVertexBuffer{slot, nullptr, 0, 0});
    return;
  }
  if (!buffer->valid || (buffer->usage & WGPUBufferUsage_Vertex) == 0) {
    t.fail("SetVertexBuffer: the buffer is invalid or lacks Vertex usage");
    return;
  }
  if (size == WGPU_WHOLE_SIZE) {
    size = offset <= buffer->size ? buffer->size - offset : 0;
  }
  if (offset % 4 != 0 || offset > buffer->size || size > buffer->size - offset) {
    t.fail(fmt::format("SetVertexBuffer: range {}+{} outside the buffer of {}", offset, size, buffer->size));
    return;
  }
  s.vertexBuffers[slot] = true;
  t.record(cmd::SetVertexBuffer{slot, Ref<WGPUBufferImpl>::retain(buffer), offset, size});
}

template <typename Target>
void set_index_buffer(Target t, WGPUBuffer buffer, WGPUIndexFormat format, uint64_t offset, uint64_t size) {
  if (!t.usable("SetIndexBuffer")) {
    return;
  }
  if (buffer == nullptr || !buffer->valid || (buffer->usage & WGPUBufferUsage_Index) == 0) {
    t.fail("SetIndexBuffer: the buffer is invalid or lacks Index usage");
    return;
  }
  if (format != WGPUIndexFormat_Uint16 && format != WGPUIndexFormat_Uint32) {
    t.fail("SetIndexBuffer: invalid index format");
    return;
  }
  uint64_t unit = format == WGPUIndexFormat_Uint16 ? 2 : 4;
  if (size == WGPU_WHOLE_SIZE) {
    size = offset <= buffer->size ? buffer->size - offset : 0;
  }
  if (offset % unit != 0 || offset > buffer->size || size > buffer->size - offset) {
    t.fail(fmt::format("SetIndexBuffer: range {}+{} outside the buffer of {}", offset, size, buffer->size));
    return;
  }
  RenderState& s = t.state();
  s.indexBufferSet = true;
  s.indexBufferSize = size / unit;
  t.record(cmd::SetIndexBuffer{Ref<WGPUBufferImpl>::retain(buffer), format, offset, size});
}

template <typename Target>
bool ready_to_draw(Target& t, const char* what, bool indexed) {
  RenderState& s = t.state();
  if (!s.pipeline) {
    t.fail(fmt::format("{}: no pipeline is set", what));
    return false;
  }
  for (size_t slot = 0; slot < s.pipeline->vertexBufferCount; ++slot) {
    if (slot >= s.vertexBuffers.size() || !s.vertexBuffers[slot]) {
      t.fail(fmt::format("{}: vertex buffer {} is not set", what, slot));
      return false;
    }
  }
  if (s.pipeline->layout) {
    for (size_t g = 0; g < s.pipeline->layout->groups.size(); ++g) {
      if (s.pipeline->layout->groups[g] && (g >= s.bindGroups.size() || !s.bindGroups[g])) {
        t.fail(fmt::format("{}: bind group {} is not set", what, g));
        return false;
      }
    }
  }
  if (indexed && !s.indexBufferSet) {
    t.fail(fmt::format("{}: no index buffer is set", what));
    return false;
  }
  return true;
}

template <typename Target>
void draw(Target t, uint32_t vertexCount, uint32_t instanceCount, uint32_t firstVertex, uint32_t firstInstance) {
  if (t.usable("Draw") && ready_to_draw(t, "Draw", false)) {
    t.record(cmd::Draw{vertexCount, instanceCount, firstVertex, firstInstance});
  }
}

template <typename Target>
void draw_indexed(Target t, uint32_t indexCount, uint32_t instanceCount, uint32_t firstIndex, int32_t baseVertex,
                  uint32_t firstInstance) {
  if (!t.usable("DrawIndexed") || !ready_to_draw(t, "DrawIndexed", true)) {
    return;
  }
  if (uint64_t{firstIndex} + indexCount > t.state().indexBufferSize) {
    t.fail(fmt::format("DrawIndexed: indices {}+{} exceed the index buffer's {}", firstIndex, indexCount,
                       t.state().indexBufferSize));
    return;
  }
  t.record(cmd::DrawIndexed{indexCount, instanceCount, firstIndex, baseVertex, firstInstance});
}

template <typename Target>
void draw_indirect(Target t, WGPUBuffer buffer, uint64_t offset, bool indexed) {
  const char* what = indexed ? "DrawIndexedIndirect" : "DrawIndirect";
  if (!t.usable(what) || !ready_to_draw(t, what, indexed)) {
    return;
  }
  uint64_t bytes = indexed ? 20 : 16;
  if (buffer == nullptr || !buffer->valid || (buffer->usage & WGPUBufferUsage_Indirect) == 0 || offset % 4 != 0 ||
      offset > buffer->size || bytes > buffer->size - offset) {
    t.fail(fmt::format("{}: invalid indirect buffer or range", what));
    return;
  }
  t.record(cmd::DrawIndirect{Ref<WGPUBufferImpl>::retain(buffer), offset, indexed});
}

template <typename Target>
void set_immediates(Target t, uint32_t offset, const void* data, size_t size) {
  if (!t.usable("SetImmediates")) {
    return;
  }
  uint32_t limit = t.device().limits.maxImmediateSize;
  if (offset % 4 != 0 || size % 4 != 0 || offset > limit || size > limit - offset || (data == nullptr && size > 0)) {
    t.fail(fmt::format("SetImmediates: {} bytes at {} exceed the {} bytes of immediate data", size, offset, limit));
    return;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  t.record(cmd::SetImmediates{offset, std::vector<uint8_t>(bytes, bytes + size)});
}

template <typename Target>
void debug(Target t, const char* what, Command command, int change, int& depth) {
  if (!t.usable(what)) {
    return;
  }
  if (change < 0 && depth == 0) {
    t.fail(fmt::format("{}: no debug group is open", what));
    return;
  }
  depth += change;
  t.record(std::move(command));
}

}  // namespace

// ---- Command encoders ------------------------------------------------------------------------------------------

WGPUCommandEncoder DeviceCreateCommandEncoder(WGPUDevice device, WGPUCommandEncoderDescriptor const* descriptor) {
  auto* encoder = new WGPUCommandEncoderImpl();
  encoder->device = Ref<WGPUDeviceImpl>::retain(device);
  if (descriptor != nullptr) {
    encoder->label = std::string(view_of(descriptor->label));
  }
  return encoder;
}

WGPURenderPassEncoder CommandEncoderBeginRenderPass(WGPUCommandEncoder encoder,
                                                    WGPURenderPassDescriptor const* descriptor) {
  auto* pass = new WGPURenderPassEncoderImpl();
  pass->device = encoder->device;
  pass->encoder = Ref<WGPUCommandEncoderImpl>::retain(encoder);
  if (!encoder_open(*encoder, "BeginRenderPass")) {
    pass->valid = false;
    return pass;
  }
  encoder->state = WGPUCommandEncoderImpl::State::InPass;
  pass->lockedEncoder = true;
  const WGPULimits& l = encoder->device->limits;
  cmd::BeginRenderPass begin;
  std::string problem;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t samples = 0;
  auto take_size = [&](const WGPUTextureViewImpl& view, const char* what) {
    uint32_t w = std::max<uint32_t>(1, view.texture->size.width >> view.baseMipLevel);
    uint32_t h = std::max<uint32_t>(1, view.texture->size.height >> view.baseMipLevel);
    if (width == 0) {
      width = w;
      height = h;
      samples = view.texture->sampleCount;
    } else if ((w != width || h != height || view.texture->sampleCount != samples) && problem.empty()) {
      problem = fmt::format("BeginRenderPass: {} differs in size or sample count from the other attachments", what);
    }
  };
  if (descriptor == nullptr) {
    problem = "BeginRenderPass: no descriptor";
  } else {
    begin.label = std::string(view_of(descriptor->label));
    pass->label = begin.label;
    if (descriptor->colorAttachmentCount > l.maxColorAttachments) {
      problem = "BeginRenderPass: too many colour attachments";
    }
    for (size_t i = 0; i < descriptor->colorAttachmentCount && descriptor->colorAttachments != nullptr; ++i) {
      const WGPURenderPassColorAttachment& a = descriptor->colorAttachments[i];
      if (a.view == nullptr) {
        begin.colors.push_back(std::nullopt);
        pass->state.colorFormats.push_back(WGPUTextureFormat_Undefined);
        continue;
      }
      if (!problem.empty()) {
        break;
      }
      const WGPUTextureViewImpl& view = *a.view;
      FormatInfo f = format_info(view.format);
      if (!view.valid) {
        problem = fmt::format("BeginRenderPass: colour attachment {} is invalid", i);
      } else if ((view.usage & WGPUTextureUsage_RenderAttachment) == 0) {
        problem = fmt::format("BeginRenderPass: colour attachment {} lacks RenderAttachment usage", i);
      } else if (!f.renderable || f.depth || f.stencil) {
        problem = fmt::format("BeginRenderPass: colour attachment {} is not a colour format", i);
      } else if (view.mipLevelCount != 1 || view.arrayLayerCount != 1) {
        problem = fmt::format("BeginRenderPass: colour attachment {} must be one mip level and one layer", i);
      } else if (a.loadOp == WGPULoadOp_Undefined || a.storeOp == WGPUStoreOp_Undefined) {
        problem = fmt::format("BeginRenderPass: colour attachment {} needs load and store operations", i);
      } else if (a.resolveTarget != nullptr &&
                 (view.texture->sampleCount == 1 || a.resolveTarget->texture->sampleCount != 1 ||
                  a.resolveTarget->format != view.format)) {
        problem = fmt::format("BeginRenderPass: colour attachment {} has an invalid resolve target", i);
      }
      take_size(view, "a colour attachment");
      cmd::ColorAttachment color;
      color.view = Ref<WGPUTextureViewImpl>::retain(a.view);
      color.resolveTarget = Ref<WGPUTextureViewImpl>::retain(a.resolveTarget);
      color.depthSlice = a.depthSlice;
      color.loadOp = a.loadOp;
      color.storeOp = a.storeOp;
      color.clearValue = a.clearValue;
      begin.colors.push_back(std::move(color));
      pass->state.colorFormats.push_back(view.format);
    }
    if (const WGPURenderPassDepthStencilAttachment* d = descriptor->depthStencilAttachment) {
      if (d->view == nullptr || !d->view->valid) {
        if (problem.empty()) {
          problem = "BeginRenderPass: the depth-stencil attachment is invalid";
        }
      } else {
        FormatInfo f = format_info(d->view->format);
        if (!f.depth && !f.stencil && problem.empty()) {
          problem = "BeginRenderPass: the depth-stencil attachment is not a depth or stencil format";
        } else if (f.depth && !d->depthReadOnly &&
                   (d->depthLoadOp == WGPULoadOp_Undefined || d->depthStoreOp == WGPUStoreOp_Undefined) &&
                   problem.empty()) {
          problem = "BeginRenderPass: the depth aspect needs load and store operations";
        } else if (f.depth && d->depthLoadOp == WGPULoadOp_Clear &&
                   !(d->depthClearValue >= 0.0f && d->depthClearValue <= 1.0f) && problem.empty()) {
          problem = "BeginRenderPass: the depth clear value must lie in 0..1";
        }
        take_size(*d->view, "the depth-stencil attachment");
        cmd::DepthStencilAttachment depth;
        depth.view = Ref<WGPUTextureViewImpl>::retain(d->view);
        depth.depthLoadOp = d->depthLoadOp;
        depth.depthStoreOp = d->depthStoreOp;
        depth.depthClearValue = d->depthClearValue;
        depth.depthReadOnly = d->depthReadOnly != 0;
        depth.stencilLoadOp = d->stencilLoadOp;
        depth.stencilStoreOp = d->stencilStoreOp;
        depth.stencilClearValue = d->stencilClearValue;
        depth.stencilReadOnly = d->stencilReadOnly != 0;
        begin.depthStencil = std::move(depth);
        pass->state.depthStencilFormat = d->view->format;
      }
    }
    if (width == 0 && problem.empty()) {
      problem = "BeginRenderPass: a pass needs at least one attachment";
    }
    if (descriptor->occlusionQuerySet != nullptr) {
      if (descriptor->occlusionQuerySet->type != WGPUQueryType_Occlusion && problem.empty()) {
        problem = "BeginRenderPass: the occlusion query set is not of occlusion queries";
      }
      pass->occlusionQuerySet = Ref<WGPUQuerySetImpl>::retain(descriptor->occlusionQuerySet);
      begin.occlusionQuerySet = pass->occlusionQuerySet;
    }
  }
  pass->width = width;
  pass->height = height;
  pass->state.sampleCount = samples == 0 ? 1 : samples;
  begin.width = width;
  begin.height = height;
  if (!problem.empty()) {
    encoder->fail(problem);
    pass->valid = false;
    return pass;
  }
  encoder->commands.push_back(std::move(begin));
  return pass;
}

WGPUComputePassEncoder CommandEncoderBeginComputePass(WGPUCommandEncoder encoder,
                                                      WGPUComputePassDescriptor const* descriptor) {
  auto* pass = new WGPUComputePassEncoderImpl();
  pass->device = encoder->device;
  pass->encoder = Ref<WGPUCommandEncoderImpl>::retain(encoder);
  if (!encoder_open(*encoder, "BeginComputePass")) {
    pass->valid = false;
    return pass;
  }
  encoder->state = WGPUCommandEncoderImpl::State::InPass;
  pass->lockedEncoder = true;
  cmd::BeginComputePass begin;
  if (descriptor != nullptr) {
    begin.label = std::string(view_of(descriptor->label));
    pass->label = begin.label;
  }
  encoder->commands.push_back(std::move(begin));
  return pass;
}

void CommandEncoderClearBuffer(WGPUCommandEncoder encoder, WGPUBuffer buffer, uint64_t offset, uint64_t size) {
  if (!encoder_open(*encoder, "ClearBuffer")) {
    return;
  }
  if (buffer == nullptr || !buffer->valid || (buffer->usage & WGPUBufferUsage_CopyDst) == 0) {
    encoder->fail("ClearBuffer: the buffer is invalid or lacks CopyDst usage");
    return;
  }
  if (size == WGPU_WHOLE_SIZE) {
    size = offset <= buffer->size ? buffer->size - offset : 0;
  }
  if (offset % 4 != 0 || size % 4 != 0 || offset > buffer->size || size > buffer->size - offset) {
    encoder->fail(fmt::format("ClearBuffer: range {}+{} is misaligned or outside the buffer", offset, size));
    return;
  }
  encoder->commands.push_back(cmd::ClearBuffer{Ref<WGPUBufferImpl>::retain(buffer), offset, size});
}

void CommandEncoderCopyBufferToBuffer(WGPUCommandEncoder encoder, WGPUBuffer source, uint64_t sourceOffset,
                                      WGPUBuffer destination, uint64_t destinationOffset, uint64_t size) {
  if (!encoder_open(*encoder, "CopyBufferToBuffer")) {
    return;
  }
  std::string problem;
  if (source == nullptr || !source->valid || (source->usage & WGPUBufferUsage_CopySrc) == 0) {
    problem = "CopyBufferToBuffer: the source is invalid or lacks CopySrc usage";
  } else if (destination == nullptr || !destination->valid || (destination->usage & WGPUBufferUsage_CopyDst) == 0) {
    problem = "CopyBufferToBuffer: the destination is invalid or lacks CopyDst usage";
  } else {
    if (size == WGPU_WHOLE_SIZE) {
      size = sourceOffset <= source->size ? source->size - sourceOffset : 0;
    }
    if (source == destination) {
      problem = "CopyBufferToBuffer: source and destination are the same buffer";
    } else if (sourceOffset % 4 != 0 || destinationOffset % 4 != 0 || size % 4 != 0) {
      problem = "CopyBufferToBuffer: offsets and size must be multiples of 4";
    } else if (sourceOffset > source->size || size > source->size - sourceOffset ||
               destinationOffset > destination->size || size > destination->size - destinationOffset) {
      problem = "CopyBufferToBuffer: the range is outside a buffer";
    }
  }
  if (!problem.empty()) {
    encoder->fail(problem);
    return;
  }
  encoder->commands.push_back(cmd::CopyBufferToBuffer{Ref<WGPUBufferImpl>::retain(source), sourceOffset,
                                                      Ref<WGPUBufferImpl>::retain(destination), destinationOffset,
                                                      size});
}

void CommandEncoderCopyBufferToTexture(WGPUCommandEncoder encoder, WGPUTexelCopyBufferInfo const* source,
                                       WGPUTexelCopyTextureInfo const* destination, WGPUExtent3D const* copySize) {
  if (!encoder_open(*encoder, "CopyBufferToTexture")) {
    return;
  }
  if (source == nullptr || destination == nullptr || copySize == nullptr) {
    encoder->fail("CopyBufferToTexture: missing argument");
    return;
  }
  std::string problem = check_texture_copy(*destination, *copySize, WGPUTextureUsage_CopyDst, "CopyBufferToTexture");
  if (problem.empty()) {
    problem = check_buffer_copy(*source, *destination, *copySize, WGPUBufferUsage_CopySrc, "CopyBufferToTexture");
  }
  if (!problem.empty()) {
    encoder->fail(problem);
    return;
  }
  encoder->commands.push_back(cmd::CopyBufferToTexture{
      cmd::BufferCopy{Ref<WGPUBufferImpl>::retain(source->buffer), source->layout}, texture_side(*destination),
      *copySize});
}

void CommandEncoderCopyTextureToBuffer(WGPUCommandEncoder encoder, WGPUTexelCopyTextureInfo const* source,
                                       WGPUTexelCopyBufferInfo const* destination, WGPUExtent3D const* copySize) {
  if (!encoder_open(*encoder, "CopyTextureToBuffer")) {
    return;
  }
  if (source == nullptr || destination == nullptr || copySize == nullptr) {
    encoder->fail("CopyTextureToBuffer: missing argument");
    return;
  }
  std::string problem = check_texture_copy(*source, *copySize, WGPUTextureUsage_CopySrc, "CopyTextureToBuffer");
  if (problem.empty()) {
    problem = check_buffer_copy(*destination, *source, *copySize, WGPUBufferUsage_CopyDst, "CopyTextureToBuffer");
  }
  if (!problem.empty()) {
    encoder->fail(problem);
    return;
  }
  encoder->commands.push_back(cmd::CopyTextureToBuffer{
      texture_side(*source), cmd::BufferCopy{Ref<WGPUBufferImpl>::retain(destination->buffer), destination->layout},
      *copySize});
}

void CommandEncoderCopyTextureToTexture(WGPUCommandEncoder encoder, WGPUTexelCopyTextureInfo const* source,
                                        WGPUTexelCopyTextureInfo const* destination, WGPUExtent3D const* copySize) {
  if (!encoder_open(*encoder, "CopyTextureToTexture")) {
    return;
  }
  if (source == nullptr || destination == nullptr || copySize == nullptr) {
    encoder->fail("CopyTextureToTexture: missing argument");
    return;
  }
  std::string problem = check_texture_copy(*source, *copySize, WGPUTextureUsage_CopySrc, "CopyTextureToTexture");
  if (problem.empty()) {
    problem = check_texture_copy(*destination, *copySize, WGPUTextureUsage_CopyDst, "CopyTextureToTexture");
  }
  if (problem.empty()) {
    WGPUTextureFormat a = source->texture->format;
    WGPUTextureFormat b = destination->texture->format;
    if (a != b && format_info(a).srgbPair != b) {
      problem = "CopyTextureToTexture: the formats are not copy-compatible";
    }
  }
  if (!problem.empty()) {
    encoder->fail(problem);
    return;
  }
  encoder->commands.push_back(cmd::CopyTextureToTexture{texture_side(*source), texture_side(*destination), *copySize});
}

WGPUCommandBuffer CommandEncoderFinish(WGPUCommandEncoder encoder, WGPUCommandBufferDescriptor const* descriptor) {
  auto* buffer = new WGPUCommandBufferImpl();
  buffer->device = encoder->device;
  if (descriptor != nullptr) {
    buffer->label = std::string(view_of(descriptor->label));
  }
  std::string problem;
  if (encoder->state == WGPUCommandEncoderImpl::State::Finished) {
    problem = "Finish: the command encoder is already finished";
  } else if (encoder->state == WGPUCommandEncoderImpl::State::InPass) {
    problem = "Finish: a pass is still open";
  } else if (!encoder->error.empty()) {
    problem = encoder->error;
  } else if (encoder->debugDepth != 0) {
    problem = "Finish: a debug group is still open";
  }
  encoder->state = WGPUCommandEncoderImpl::State::Finished;
  if (!problem.empty()) {
    buffer->error = problem;
    return finish_object(*encoder->device, buffer, problem);
  }
  buffer->commands = std::move(encoder->commands);
  encoder->commands.clear();
  return buffer;
}

void CommandEncoderInsertDebugMarker(WGPUCommandEncoder encoder, WGPUStringView markerLabel) {
  if (encoder_open(*encoder, "InsertDebugMarker")) {
    encoder->commands.push_back(cmd::InsertDebugMarker{std::string(view_of(markerLabel))});
  }
}

void CommandEncoderPushDebugGroup(WGPUCommandEncoder encoder, WGPUStringView groupLabel) {
  if (encoder_open(*encoder, "PushDebugGroup")) {
    ++encoder->debugDepth;
    encoder->commands.push_back(cmd::PushDebugGroup{std::string(view_of(groupLabel))});
  }
}

void CommandEncoderPopDebugGroup(WGPUCommandEncoder encoder) {
  if (!encoder_open(*encoder, "PopDebugGroup")) {
    return;
  }
  if (encoder->debugDepth == 0) {
    encoder->fail("PopDebugGroup: no debug group is open");
    return;
  }
  --encoder->debugDepth;
  encoder->commands.push_back(cmd::PopDebugGroup{});
}

void CommandEncoderResolveQuerySet(WGPUCommandEncoder encoder, WGPUQuerySet querySet, uint32_t firstQuery,
                                   uint32_t queryCount, WGPUBuffer destination, uint64_t destinationOffset) {
  if (!encoder_open(*encoder, "ResolveQuerySet")) {
    return;
  }
  std::string problem;
  if (querySet == nullptr || !querySet->valid) {
    problem = "ResolveQuerySet: the query set is invalid";
  } else if (uint64_t{firstQuery} + queryCount > querySet->count) {
    problem = "ResolveQuerySet: queries outside the set";
  } else if (destination == nullptr || !destination->valid ||
             (destination->usage & WGPUBufferUsage_QueryResolve) == 0) {
    problem = "ResolveQuerySet: the destination is invalid or lacks QueryResolve usage";
  } else if (destinationOffset % 256 != 0 || destinationOffset > destination->size ||
             uint64_t{queryCount} * 8 > destination->size - destinationOffset) {
    problem = "ResolveQuerySet: the destination range is misaligned or too small";
  }
  if (!problem.empty()) {
    encoder->fail(problem);
    return;
  }
  encoder->commands.push_back(cmd::ResolveQuerySet{Ref<WGPUQuerySetImpl>::retain(querySet), firstQuery, queryCount,
                                                   Ref<WGPUBufferImpl>::retain(destination), destinationOffset});
}

void CommandEncoderWriteTimestamp(WGPUCommandEncoder encoder, WGPUQuerySet querySet, uint32_t queryIndex) {
  if (!encoder_open(*encoder, "WriteTimestamp")) {
    return;
  }
  if (querySet == nullptr || !querySet->valid || querySet->type != WGPUQueryType_Timestamp ||
      queryIndex >= querySet->count) {
    encoder->fail("WriteTimestamp: invalid query set or index");
    return;
  }
  encoder->commands.push_back(cmd::WriteTimestamp{Ref<WGPUQuerySetImpl>::retain(querySet), queryIndex});
}

// ---- Render passes ---------------------------------------------------------------------------------------------

void RenderPassEncoderSetPipeline(WGPURenderPassEncoder pass, WGPURenderPipeline pipeline) {
  set_pipeline(PassTarget{pass}, pipeline);
}
void RenderPassEncoderSetBindGroup(WGPURenderPassEncoder pass, uint32_t groupIndex, WGPUBindGroup group,
                                   size_t dynamicOffsetCount, uint32_t const* dynamicOffsets) {
  set_bind_group(PassTarget{pass}, groupIndex, group, dynamicOffsetCount, dynamicOffsets);
}
void RenderPassEncoderSetVertexBuffer(WGPURenderPassEncoder pass, uint32_t slot, WGPUBuffer buffer, uint64_t offset,
                                      uint64_t size) {
  set_vertex_buffer(PassTarget{pass}, slot, buffer, offset, size);
}
void RenderPassEncoderSetIndexBuffer(WGPURenderPassEncoder pass, WGPUBuffer buffer, WGPUIndexFormat format,
                                     uint64_t offset, uint64_t size) {
  set_index_buffer(PassTarget{pass}, buffer, format, offset, size);
}
void RenderPassEncoderDraw(WGPURenderPassEncoder pass, uint32_t vertexCount, uint32_t instanceCount,
                           uint32_t firstVertex, uint32_t firstInstance) {
  draw(PassTarget{pass}, vertexCount, instanceCount, firstVertex, firstInstance);
}
void RenderPassEncoderDrawIndexed(WGPURenderPassEncoder pass, uint32_t indexCount, uint32_t instanceCount,
                                  uint32_t firstIndex, int32_t baseVertex, uint32_t firstInstance) {
  draw_indexed(PassTarget{pass}, indexCount, instanceCount, firstIndex, baseVertex, firstInstance);
}
void RenderPassEncoderDrawIndirect(WGPURenderPassEncoder pass, WGPUBuffer buffer, uint64_t offset) {
  draw_indirect(PassTarget{pass}, buffer, offset, false);
}
void RenderPassEncoderDrawIndexedIndirect(WGPURenderPassEncoder pass, WGPUBuffer buffer, uint64_t offset) {
  draw_indirect(PassTarget{pass}, buffer, offset, true);
}
void RenderPassEncoderSetImmediates(WGPURenderPassEncoder pass, uint32_t offset, void const* data, size_t size) {
  set_immediates(PassTarget{pass}, offset, data, size);
}
void RenderPassEncoderInsertDebugMarker(WGPURenderPassEncoder pass, WGPUStringView markerLabel) {
  debug(PassTarget{pass}, "InsertDebugMarker", cmd::InsertDebugMarker{std::string(view_of(markerLabel))}, 0,
        pass->debugDepth);
}
void RenderPassEncoderPushDebugGroup(WGPURenderPassEncoder pass, WGPUStringView groupLabel) {
  debug(PassTarget{pass}, "PushDebugGroup", cmd::PushDebugGroup{std::string(view_of(groupLabel))}, 1,
        pass->debugDepth);
}
void RenderPassEncoderPopDebugGroup(WGPURenderPassEncoder pass) {
  debug(PassTarget{pass}, "PopDebugGroup", cmd::PopDebugGroup{}, -1, pass->debugDepth);
}

void RenderPassEncoderSetViewport(WGPURenderPassEncoder pass, float x, float y, float width, float height,
                                  float minDepth, float maxDepth) {
  PassTarget t{pass};
  if (!t.usable("SetViewport")) {
    return;
  }
  bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height);
  if (!finite || width < 0 || height < 0 || !(minDepth >= 0 && minDepth <= 1) || !(maxDepth >= 0 && maxDepth <= 1) ||
      minDepth > maxDepth) {
    t.fail(fmt::format("SetViewport: invalid viewport {} {} {} {} {} {}", x, y, width, height, minDepth, maxDepth));
    return;
  }
  t.record(cmd::SetViewport{x, y, width, height, minDepth, maxDepth});
}

void RenderPassEncoderSetScissorRect(WGPURenderPassEncoder pass, uint32_t x, uint32_t y, uint32_t width,
                                     uint32_t height) {
  PassTarget t{pass};
  if (!t.usable("SetScissorRect")) {
    return;
  }
  if (uint64_t{x} + width > pass->width || uint64_t{y} + height > pass->height) {
    t.fail(fmt::format("SetScissorRect: {} {} {} {} lies outside the {}x{} attachments", x, y, width, height,
                       pass->width, pass->height));
    return;
  }
  t.record(cmd::SetScissorRect{x, y, width, height});
}

void RenderPassEncoderSetBlendConstant(WGPURenderPassEncoder pass, WGPUColor const* color) {
  PassTarget t{pass};
  if (!t.usable("SetBlendConstant")) {
    return;
  }
  if (color == nullptr) {
    t.fail("SetBlendConstant: no colour");
    return;
  }
  t.record(cmd::SetBlendConstant{*color});
}

void RenderPassEncoderSetStencilReference(WGPURenderPassEncoder pass, uint32_t reference) {
  PassTarget t{pass};
  if (t.usable("SetStencilReference")) {
    t.record(cmd::SetStencilReference{reference});
  }
}

void RenderPassEncoderBeginOcclusionQuery(WGPURenderPassEncoder pass, uint32_t queryIndex) {
  PassTarget t{pass};
  if (!t.usable("BeginOcclusionQuery")) {
    return;
  }
  if (!pass->occlusionQuerySet || pass->occlusionActive || queryIndex >= pass->occlusionQuerySet->count) {
    t.fail("BeginOcclusionQuery: no query set, a query already active, or index out of range");
    return;
  }
  pass->occlusionActive = true;
  t.record(cmd::BeginOcclusionQuery{queryIndex});
}

void RenderPassEncoderEndOcclusionQuery(WGPURenderPassEncoder pass) {
  PassTarget t{pass};
  if (!t.usable("EndOcclusionQuery")) {
    return;
  }
  if (!pass->occlusionActive) {
    t.fail("EndOcclusionQuery: no occlusion query is active");
    return;
  }
  pass->occlusionActive = false;
  t.record(cmd::EndOcclusionQuery{});
}

void RenderPassEncoderWriteTimestamp(WGPURenderPassEncoder pass, WGPUQuerySet querySet, uint32_t queryIndex) {
  PassTarget t{pass};
  if (!t.usable("WriteTimestamp")) {
    return;
  }
  if (querySet == nullptr || !querySet->valid || querySet->type != WGPUQueryType_Timestamp ||
      queryIndex >= querySet->count) {
    t.fail("WriteTimestamp: invalid query set or index");
    return;
  }
  t.record(cmd::WriteTimestamp{Ref<WGPUQuerySetImpl>::retain(querySet), queryIndex});
}

void RenderPassEncoderExecuteBundles(WGPURenderPassEncoder pass, size_t bundleCount, WGPURenderBundle const* bundles) {
  PassTarget t{pass};
  if (!t.usable("ExecuteBundles")) {
    return;
  }
  cmd::ExecuteBundles command;
  for (size_t i = 0; i < bundleCount; ++i) {
    WGPURenderBundle bundle = bundles != nullptr ? bundles[i] : nullptr;
    if (bundle == nullptr || !bundle->valid) {
      t.fail("ExecuteBundles: a bundle is invalid");
      return;
    }
    if (bundle->colorFormats != pass->state.colorFormats || bundle->depthStencilFormat != pass->state.depthStencilFormat ||
        bundle->sampleCount != pass->state.sampleCount) {
      t.fail("ExecuteBundles: a bundle does not match the attachments");
      return;
    }
    command.bundles.push_back(Ref<WGPURenderBundleImpl>::retain(bundle));
  }
  // Bundles leave the pass's draw state undefined.
  pass->state.pipeline = nullptr;
  pass->state.indexBufferSet = false;
  pass->state.vertexBuffers.clear();
  pass->state.bindGroups.clear();
  t.record(std::move(command));
}

void RenderPassEncoderEnd(WGPURenderPassEncoder pass) {
  if (pass->ended) {
    pass->device->validation("End: the render pass has already ended");
    return;
  }
  pass->ended = true;
  WGPUCommandEncoderImpl& encoder = *pass->encoder;
  if (pass->lockedEncoder && encoder.state == WGPUCommandEncoderImpl::State::InPass) {
    encoder.state = WGPUCommandEncoderImpl::State::Open;
  }
  if (!pass->valid) {
    return;
  }
  if (pass->debugDepth != 0) {
    encoder.fail("End: a debug group of the pass is still open");
  } else if (pass->occlusionActive) {
    encoder.fail("End: an occlusion query is still active");
  }
  encoder.commands.push_back(cmd::EndPass{});
}

// ---- Compute passes --------------------------------------------------------------------------------------------

namespace {
bool compute_usable(WGPUComputePassEncoder pass, const char* what) {
  if (pass->ended) {
    pass->device->validation(fmt::format("{}: the compute pass has ended", what));
    return false;
  }
  return pass->valid;
}
}  // namespace

void ComputePassEncoderSetPipeline(WGPUComputePassEncoder pass, WGPUComputePipeline pipeline) {
  if (!compute_usable(pass, "SetPipeline")) {
    return;
  }
  if (pipeline == nullptr || !pipeline->valid) {
    pass->encoder->fail("SetPipeline: the pipeline is invalid");
    return;
  }
  pass->pipeline = Ref<WGPUComputePipelineImpl>::retain(pipeline);
  pass->encoder->commands.push_back(cmd::SetComputePipeline{pass->pipeline});
}

void ComputePassEncoderSetBindGroup(WGPUComputePassEncoder pass, uint32_t groupIndex, WGPUBindGroup group,
                                    size_t dynamicOffsetCount, uint32_t const* dynamicOffsets) {
  if (!compute_usable(pass, "SetBindGroup")) {
    return;
  }
  if (groupIndex >= pass->device->limits.maxBindGroups || (group != nullptr && !group->valid) ||
      (group != nullptr && dynamicOffsetCount != group->layout->dynamicBuffers)) {
    pass->encoder->fail("SetBindGroup: invalid group, index or dynamic offsets");
    return;
  }
  if (pass->bindGroups.size() <= groupIndex) {
    pass->bindGroups.resize(groupIndex + 1, false);
  }
  pass->bindGroups[groupIndex] = group != nullptr;
  std::vector<uint32_t> offsets(dynamicOffsets, dynamicOffsets + (dynamicOffsets != nullptr ? dynamicOffsetCount : 0));
  pass->encoder->commands.push_back(
      cmd::SetBindGroup{groupIndex, Ref<WGPUBindGroupImpl>::retain(group), std::move(offsets)});
}

void ComputePassEncoderSetImmediates(WGPUComputePassEncoder pass, uint32_t offset, void const* data, size_t size) {
  if (!compute_usable(pass, "SetImmediates")) {
    return;
  }
  uint32_t limit = pass->device->limits.maxImmediateSize;
  if (offset % 4 != 0 || size % 4 != 0 || offset > limit || size > limit - offset || (data == nullptr && size > 0)) {
    pass->encoder->fail("SetImmediates: range exceeds the immediate data");
    return;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  pass->encoder->commands.push_back(cmd::SetImmediates{offset, std::vector<uint8_t>(bytes, bytes + size)});
}

void ComputePassEncoderDispatchWorkgroups(WGPUComputePassEncoder pass, uint32_t x, uint32_t y, uint32_t z) {
  if (!compute_usable(pass, "DispatchWorkgroups")) {
    return;
  }
  uint32_t limit = pass->device->limits.maxComputeWorkgroupsPerDimension;
  if (!pass->pipeline) {
    pass->encoder->fail("DispatchWorkgroups: no pipeline is set");
  } else if (x > limit || y > limit || z > limit) {
    pass->encoder->fail("DispatchWorkgroups: too many workgroups");
  } else {
    pass->encoder->commands.push_back(cmd::Dispatch{x, y, z});
  }
}

void ComputePassEncoderDispatchWorkgroupsIndirect(WGPUComputePassEncoder pass, WGPUBuffer indirectBuffer,
                                                  uint64_t indirectOffset) {
  if (!compute_usable(pass, "DispatchWorkgroupsIndirect")) {
    return;
  }
  if (!pass->pipeline || indirectBuffer == nullptr || !indirectBuffer->valid ||
      (indirectBuffer->usage & WGPUBufferUsage_Indirect) == 0 || indirectOffset % 4 != 0 ||
      indirectOffset > indirectBuffer->size || 12 > indirectBuffer->size - indirectOffset) {
    pass->encoder->fail("DispatchWorkgroupsIndirect: no pipeline, or invalid indirect buffer or range");
    return;
  }
  pass->encoder->commands.push_back(cmd::DispatchIndirect{Ref<WGPUBufferImpl>::retain(indirectBuffer), indirectOffset});
}

void ComputePassEncoderInsertDebugMarker(WGPUComputePassEncoder pass, WGPUStringView markerLabel) {
  if (compute_usable(pass, "InsertDebugMarker")) {
    pass->encoder->commands.push_back(cmd::InsertDebugMarker{std::string(view_of(markerLabel))});
  }
}

void ComputePassEncoderPushDebugGroup(WGPUComputePassEncoder pass, WGPUStringView groupLabel) {
  if (compute_usable(pass, "PushDebugGroup")) {
    ++pass->debugDepth;
    pass->encoder->commands.push_back(cmd::PushDebugGroup{std::string(view_of(groupLabel))});
  }
}

void ComputePassEncoderPopDebugGroup(WGPUComputePassEncoder pass) {
  if (!compute_usable(pass, "PopDebugGroup")) {
    return;
  }
  if (pass->debugDepth == 0) {
    pass->encoder->fail("PopDebugGroup: no debug group is open");
    return;
  }
  --pass->debugDepth;
  pass->encoder->commands.push_back(cmd::PopDebugGroup{});
}

void ComputePassEncoderEnd(WGPUComputePassEncoder pass) {
  if (pass->ended) {
    pass->device->validation("End: the compute pass has already ended");
    return;
  }
  pass->ended = true;
  WGPUCommandEncoderImpl& encoder = *pass->encoder;
  if (pass->lockedEncoder && encoder.state == WGPUCommandEncoderImpl::State::InPass) {
    encoder.state = WGPUCommandEncoderImpl::State::Open;
  }
  if (!pass->valid) {
    return;
  }
  if (pass->debugDepth != 0) {
    encoder.fail("End: a debug group of the pass is still open");
  }
  encoder.commands.push_back(cmd::EndPass{});
}

// ---- Render bundles --------------------------------------------------------------------------------------------

WGPURenderBundleEncoder DeviceCreateRenderBundleEncoder(WGPUDevice device,
                                                        WGPURenderBundleEncoderDescriptor const* descriptor) {
  auto* encoder = new WGPURenderBundleEncoderImpl();
  encoder->device = Ref<WGPUDeviceImpl>::retain(device);
  if (descriptor == nullptr) {
    return finish_object(*device, encoder, "CreateRenderBundleEncoder: no descriptor");
  }
  encoder->label = std::string(view_of(descriptor->label));
  for (size_t i = 0; i < descriptor->colorFormatCount && descriptor->colorFormats != nullptr; ++i) {
    encoder->state.colorFormats.push_back(descriptor->colorFormats[i]);
  }
  encoder->state.depthStencilFormat = descriptor->depthStencilFormat;
  encoder->state.sampleCount = descriptor->sampleCount == 0 ? 1 : descriptor->sampleCount;
  std::string problem;
  if (descriptor->colorFormatCount > device->limits.maxColorAttachments) {
    problem = "CreateRenderBundleEncoder: too many colour formats";
  } else if (descriptor->colorFormatCount == 0 && descriptor->depthStencilFormat == WGPUTextureFormat_Undefined) {
    problem = "CreateRenderBundleEncoder: a bundle needs at least one attachment format";
  }
  return finish_object(*device, encoder, problem);
}

void RenderBundleEncoderSetPipeline(WGPURenderBundleEncoder bundle, WGPURenderPipeline pipeline) {
  set_pipeline(BundleTarget{bundle}, pipeline);
}
void RenderBundleEncoderSetBindGroup(WGPURenderBundleEncoder bundle, uint32_t groupIndex, WGPUBindGroup group,
                                     size_t dynamicOffsetCount, uint32_t const* dynamicOffsets) {
  set_bind_group(BundleTarget{bundle}, groupIndex, group, dynamicOffsetCount, dynamicOffsets);
}
void RenderBundleEncoderSetVertexBuffer(WGPURenderBundleEncoder bundle, uint32_t slot, WGPUBuffer buffer,
                                        uint64_t offset, uint64_t size) {
  set_vertex_buffer(BundleTarget{bundle}, slot, buffer, offset, size);
}
void RenderBundleEncoderSetIndexBuffer(WGPURenderBundleEncoder bundle, WGPUBuffer buffer, WGPUIndexFormat format,
                                       uint64_t offset, uint64_t size) {
  set_index_buffer(BundleTarget{bundle}, buffer, format, offset, size);
}
void RenderBundleEncoderDraw(WGPURenderBundleEncoder bundle, uint32_t vertexCount, uint32_t instanceCount,
                             uint32_t firstVertex, uint32_t firstInstance) {
  draw(BundleTarget{bundle}, vertexCount, instanceCount, firstVertex, firstInstance);
}
void RenderBundleEncoderDrawIndexed(WGPURenderBundleEncoder bundle, uint32_t indexCount, uint32_t instanceCount,
                                    uint32_t firstIndex, int32_t baseVertex, uint32_t firstInstance) {
  draw_indexed(BundleTarget{bundle}, indexCount, instanceCount, firstIndex, baseVertex, firstInstance);
}
void RenderBundleEncoderDrawIndirect(WGPURenderBundleEncoder bundle, WGPUBuffer buffer, uint64_t offset) {
  draw_indirect(BundleTarget{bundle}, buffer, offset, false);
}
void RenderBundleEncoderDrawIndexedIndirect(WGPURenderBundleEncoder bundle, WGPUBuffer buffer, uint64_t offset) {
  draw_indirect(BundleTarget{bundle}, buffer, offset, true);
}
void RenderBundleEncoderSetImmediates(WGPURenderBundleEncoder bundle, uint32_t offset, void const* data, size_t size) {
  set_immediates(BundleTarget{bundle}, offset, data, size);
}
void RenderBundleEncoderInsertDebugMarker(WGPURenderBundleEncoder bundle, WGPUStringView markerLabel) {
  debug(BundleTarget{bundle}, "InsertDebugMarker", cmd::InsertDebugMarker{std::string(view_of(markerLabel))}, 0,
        bundle->debugDepth);
}
void RenderBundleEncoderPushDebugGroup(WGPURenderBundleEncoder bundle, WGPUStringView groupLabel) {
  debug(BundleTarget{bundle}, "PushDebugGroup", cmd::PushDebugGroup{std::string(view_of(groupLabel))}, 1,
        bundle->debugDepth);
}
void RenderBundleEncoderPopDebugGroup(WGPURenderBundleEncoder bundle) {
  debug(BundleTarget{bundle}, "PopDebugGroup", cmd::PopDebugGroup{}, -1, bundle->debugDepth);
}

WGPURenderBundle RenderBundleEncoderFinish(WGPURenderBundleEncoder encoder, WGPURenderBundleDescriptor const* descriptor) {
  auto* bundle = new WGPURenderBundleImpl();
  bundle->device = encoder->device;
  if (descriptor != nullptr) {
    bundle->label = std::string(view_of(descriptor->label));
  }
  bundle->colorFormats = encoder->state.colorFormats;
  bundle->depthStencilFormat = encoder->state.depthStencilFormat;
  bundle->sampleCount = encoder->state.sampleCount;
  std::string problem;
  if (encoder->finished) {
    problem = "Finish: the render bundle encoder is already finished";
  } else if (!encoder->valid) {
    problem = "Finish: the render bundle encoder is invalid";
  } else if (!encoder->error.empty()) {
    problem = encoder->error;
  } else if (encoder->debugDepth != 0) {
    problem = "Finish: a debug group is still open";
  }
  encoder->finished = true;
  if (problem.empty()) {
    bundle->commands = std::move(encoder->commands);
  }
  return finish_object(*encoder->device, bundle, problem);
}

}  // namespace dadaza::wgpu_impl
