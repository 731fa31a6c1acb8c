// The call log's entries for executed work: every command of a submitted command buffer, as the device ran
// it, under the name "Execute.<command>". Every backend goes through here, so tests read the same entries
// whichever device ran the work.
#include <iterator>
#include <string>
#include <variant>

#include <fmt/format.h>

#include "webgpu/layer/api/format.hpp"
#include "webgpu/layer/api/internal.hpp"
#include "webgpu/layer/api/objects.hpp"
#include "webgpu/layer/api/recorder.hpp"

namespace dadaza::wgpu_impl {
namespace execution_log {

void append_range(std::string& o, const ObjectBase* buffer, uint64_t offset, uint64_t size) {
  fmt_object(o, buffer);
  fmt::format_to(std::back_inserter(o), "[{}, {})", offset, offset + size);
}

void append_texture_side(std::string& o, const cmd::TextureCopy& side) {
  fmt_object(o, side.texture.get());
  fmt::format_to(std::back_inserter(o), " mip {} at ({}, {}, {})", side.mipLevel, side.origin.x, side.origin.y,
                 side.origin.z);
  if (side.aspect != WGPUTextureAspect_All) {
    o += ' ';
    fmt_enum(o, side.aspect);
  }
}

void append_buffer_side(std::string& o, const cmd::BufferCopy& side) {
  fmt_object(o, side.buffer.get());
  fmt::format_to(std::back_inserter(o), " offset {}", side.layout.offset);
  if (side.layout.bytesPerRow != WGPU_COPY_STRIDE_UNDEFINED) {
    fmt::format_to(std::back_inserter(o), " bytesPerRow {}", side.layout.bytesPerRow);
  }
  if (side.layout.rowsPerImage != WGPU_COPY_STRIDE_UNDEFINED) {
    fmt::format_to(std::back_inserter(o), " rowsPerImage {}", side.layout.rowsPerImage);
  }
}

void append_extent(std::string& o, const WGPUExtent3D& size) {
  fmt::format_to(std::back_inserter(o), "size={}x{}x{}", size.width, size.height, size.depthOrArrayLayers);
}

void append_ops(std::string& o, const char* what, WGPULoadOp load, WGPUStoreOp store) {
  fmt::format_to(std::back_inserter(o), "{}load=", what);
  fmt_enum(o, load);
  fmt::format_to(std::back_inserter(o), ", {}store=", what);
  fmt_enum(o, store);
}

struct Describe {
  std::string& o;

  const char* operator()(const cmd::CopyBufferToBuffer& c) {
    o += "source=";
    append_range(o, c.source.get(), c.sourceOffset, c.size);
    o += ", destination=";
    append_range(o, c.destination.get(), c.destinationOffset, c.size);
    return "CopyBufferToBuffer";
  }
  const char* operator()(const cmd::ClearBuffer& c) {
    o += "buffer=";
    append_range(o, c.buffer.get(), c.offset, c.size);
    return "ClearBuffer";
  }
  const char* operator()(const cmd::CopyBufferToTexture& c) {
    o += "source=";
    append_buffer_side(o, c.source);
    o += ", destination=";
    append_texture_side(o, c.destination);
    o += ", ";
    append_extent(o, c.size);
    return "CopyBufferToTexture";
  }
  const char* operator()(const cmd::CopyTextureToBuffer& c) {
    o += "source=";
    append_texture_side(o, c.source);
    o += ", destination=";
    append_buffer_side(o, c.destination);
    o += ", ";
    append_extent(o, c.size);
    return "CopyTextureToBuffer";
  }
  const char* operator()(const cmd::CopyTextureToTexture& c) {
    o += "source=";
    append_texture_side(o, c.source);
    o += ", destination=";
    append_texture_side(o, c.destination);
    o += ", ";
    append_extent(o, c.size);
    return "CopyTextureToTexture";
  }
  const char* operator()(const cmd::ResolveQuerySet& c) {
    o += "querySet=";
    fmt_object(o, c.querySet.get());
    fmt::format_to(std::back_inserter(o), ", queries=[{}, {}), destination=", c.firstQuery,
                   c.firstQuery + c.queryCount);
    append_range(o, c.destination.get(), c.destinationOffset, uint64_t{c.queryCount} * 8);
    return "ResolveQuerySet";
  }
  const char* operator()(const cmd::WriteTimestamp& c) {
    o += "querySet=";
    fmt_object(o, c.querySet.get());
    fmt::format_to(std::back_inserter(o), ", index={}", c.queryIndex);
    return "WriteTimestamp";
  }
  const char* operator()(const cmd::BeginRenderPass& c) {
    fmt::format_to(std::back_inserter(o), "label=\"{}\", size={}x{}", c.label, c.width, c.height);
    for (size_t i = 0; i < c.colors.size(); ++i) {
      if (!c.colors[i]) {
        continue;
      }
      const cmd::ColorAttachment& color = *c.colors[i];
      fmt::format_to(std::back_inserter(o), ", color{}={{view=", i);
      fmt_object(o, color.view.get());
      o += ", ";
      append_ops(o, "", color.loadOp, color.storeOp);
      if (color.loadOp == WGPULoadOp_Clear) {
        fmt::format_to(std::back_inserter(o), ", clear=({}, {}, {}, {})", color.clearValue.r, color.clearValue.g,
                       color.clearValue.b, color.clearValue.a);
      }
      if (color.resolveTarget) {
        o += ", resolve=";
        fmt_object(o, color.resolveTarget.get());
      }
      o += '}';
    }
    if (c.depthStencil) {
      const cmd::DepthStencilAttachment& d = *c.depthStencil;
      o += ", depthStencil={view=";
      fmt_object(o, d.view.get());
      if (d.depthReadOnly) {
        o += ", depthReadOnly";
      } else if (d.depthLoadOp != WGPULoadOp_Undefined) {
        o += ", ";
        append_ops(o, "depth", d.depthLoadOp, d.depthStoreOp);
        if (d.depthLoadOp == WGPULoadOp_Clear) {
          fmt::format_to(std::back_inserter(o), ", depthClear={}", d.depthClearValue);
        }
      }
      if (d.stencilReadOnly) {
        o += ", stencilReadOnly";
      } else if (d.stencilLoadOp != WGPULoadOp_Undefined) {
        o += ", ";
        append_ops(o, "stencil", d.stencilLoadOp, d.stencilStoreOp);
        if (d.stencilLoadOp == WGPULoadOp_Clear) {
          fmt::format_to(std::back_inserter(o), ", stencilClear={}", d.stencilClearValue);
        }
      }
      o += '}';
    }
    if (c.occlusionQuerySet) {
      o += ", occlusionQuerySet=";
      fmt_object(o, c.occlusionQuerySet.get());
    }
    return "BeginRenderPass";
  }
  const char* operator()(const cmd::BeginComputePass& c) {
    fmt::format_to(std::back_inserter(o), "label=\"{}\"", c.label);
    return "BeginComputePass";
  }
  const char* operator()(const cmd::EndPass&) { return "EndPass"; }
  const char* operator()(const cmd::SetRenderPipeline& c) {
    o += "pipeline=";
    fmt_object(o, c.pipeline.get());
    return "SetPipeline";
  }
  const char* operator()(const cmd::SetComputePipeline& c) {
    o += "pipeline=";
    fmt_object(o, c.pipeline.get());
    return "SetPipeline";
  }
  const char* operator()(const cmd::SetBindGroup& c) {
    fmt::format_to(std::back_inserter(o), "index={}, group=", c.groupIndex);
    fmt_object(o, c.group.get());
    if (!c.dynamicOffsets.empty()) {
      o += ", offsets=[";
      for (size_t i = 0; i < c.dynamicOffsets.size(); ++i) {
        fmt::format_to(std::back_inserter(o), "{}{}", i > 0 ? ", " : "", c.dynamicOffsets[i]);
      }
      o += ']';
    }
    return "SetBindGroup";
  }
  const char* operator()(const cmd::SetVertexBuffer& c) {
    fmt::format_to(std::back_inserter(o), "slot={}, buffer=", c.slot);
    append_range(o, c.buffer.get(), c.offset, c.size);
    return "SetVertexBuffer";
  }
  const char* operator()(const cmd::SetIndexBuffer& c) {
    o += "buffer=";
    append_range(o, c.buffer.get(), c.offset, c.size);
    o += ", format=";
    fmt_enum(o, c.format);
    return "SetIndexBuffer";
  }
  const char* operator()(const cmd::Draw& c) {
    fmt::format_to(std::back_inserter(o), "vertexCount={}, instanceCount={}, firstVertex={}, firstInstance={}",
                   c.vertexCount, c.instanceCount, c.firstVertex, c.firstInstance);
    return "Draw";
  }
  const char* operator()(const cmd::DrawIndexed& c) {
    fmt::format_to(std::back_inserter(o),
                   "indexCount={}, instanceCount={}, firstIndex={}, baseVertex={}, firstInstance={}", c.indexCount,
                   c.instanceCount, c.firstIndex, c.baseVertex, c.firstInstance);
    return "DrawIndexed";
  }
  const char* operator()(const cmd::DrawIndirect& c) {
    o += "buffer=";
    fmt_object(o, c.buffer.get());
    fmt::format_to(std::back_inserter(o), ", offset={}", c.offset);
    return c.indexed ? "DrawIndexedIndirect" : "DrawIndirect";
  }
  const char* operator()(const cmd::Dispatch& c) {
    fmt::format_to(std::back_inserter(o), "workgroups={}x{}x{}", c.x, c.y, c.z);
    return "DispatchWorkgroups";
  }
  const char* operator()(const cmd::DispatchIndirect& c) {
    o += "buffer=";
    fmt_object(o, c.buffer.get());
    fmt::format_to(std::back_inserter(o), ", offset={}", c.offset);
    return "DispatchWorkgroupsIndirect";
  }
  const char* operator()(const cmd::SetViewport& c) {
    fmt::format_to(std::back_inserter(o), "x={}, y={}, width={}, height={}, minDepth={}, maxDepth={}", c.x, c.y,
                   c.width, c.height, c.minDepth, c.maxDepth);
    return "SetViewport";
  }
  const char* operator()(const cmd::SetScissorRect& c) {
    fmt::format_to(std::back_inserter(o), "x={}, y={}, width={}, height={}", c.x, c.y, c.width, c.height);
    return "SetScissorRect";
  }
  const char* operator()(const cmd::SetBlendConstant& c) {
    fmt::format_to(std::back_inserter(o), "color=({}, {}, {}, {})", c.color.r, c.color.g, c.color.b, c.color.a);
    return "SetBlendConstant";
  }
  const char* operator()(const cmd::SetStencilReference& c) {
    fmt::format_to(std::back_inserter(o), "reference={}", c.reference);
    return "SetStencilReference";
  }
  const char* operator()(const cmd::SetImmediates& c) {
    fmt::format_to(std::back_inserter(o), "offset={}, size={}, data=", c.offset, c.data.size());
    for (uint8_t byte : c.data) {
      fmt::format_to(std::back_inserter(o), "{:02x}", byte);
    }
    return "SetImmediates";
  }
  const char* operator()(const cmd::ExecuteBundles& c) {
    o += "bundles=[";
    for (size_t i = 0; i < c.bundles.size(); ++i) {
      if (i > 0) {
        o += ", ";
      }
      fmt_object(o, c.bundles[i].get());
    }
    o += ']';
    return "ExecuteBundles";
  }
  const char* operator()(const cmd::BeginOcclusionQuery& c) {
    fmt::format_to(std::back_inserter(o), "index={}", c.queryIndex);
    return "BeginOcclusionQuery";
  }
  const char* operator()(const cmd::EndOcclusionQuery&) { return "EndOcclusionQuery"; }
  const char* operator()(const cmd::InsertDebugMarker& c) {
    fmt::format_to(std::back_inserter(o), "label=\"{}\"", c.text);
    return "InsertDebugMarker";
  }
  const char* operator()(const cmd::PushDebugGroup& c) {
    fmt::format_to(std::back_inserter(o), "label=\"{}\"", c.text);
    return "PushDebugGroup";
  }
  const char* operator()(const cmd::PopDebugGroup&) { return "PopDebugGroup"; }
};

void log_commands(const std::vector<Command>& commands) {
  for (const Command& command : commands) {
    std::string args;
    const char* name = std::visit(Describe{args}, command);
    log_executed(std::string("Execute.") + name, std::move(args));
    // A bundle's commands run where it is executed.
    if (const auto* bundles = std::get_if<cmd::ExecuteBundles>(&command)) {
      for (const auto& bundle : bundles->bundles) {
        log_commands(bundle->commands);
      }
    }
  }
}

}  // namespace execution_log

void log_submitted(const WGPUCommandBufferImpl& commands) {
  std::string args = "commandBuffer=";
  fmt_object(args, &commands);
  log_executed("Execute.CommandBuffer", std::move(args));
  execution_log::log_commands(commands.commands);
}

}  // namespace dadaza::wgpu_impl
