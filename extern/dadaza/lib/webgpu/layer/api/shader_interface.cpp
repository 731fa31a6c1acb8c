#include "webgpu/layer/api/shader_interface.hpp"

#include <fmt/format.h>
#include <string_view>

#include "webgpu/layer/api/format.hpp"
#include "webgpu/layer/api/objects.hpp"
#include "webgpu/layer/wgsl/wgsl.hpp"

namespace dadaza::wgpu_impl {
namespace shader_interface {

wgsl::FormatShape vertex_shape(WGPUVertexFormat format) {
  std::string_view name = dadaza::wgpu_names::name(format);
  wgsl::FormatShape shape;
  shape.scalar = name.find("Uint") == 0 ? wgsl::ScalarKind::U32
                 : name.find("Sint") == 0 ? wgsl::ScalarKind::I32
                                          : wgsl::ScalarKind::F32;
  size_t x = name.find('x');
  shape.components = x != std::string_view::npos && x + 1 < name.size() ? static_cast<uint32_t>(name[x + 1] - '0') : 1;
  if (format == WGPUVertexFormat_Unorm10_10_10_2) {
    shape.components = 4;
  }
  return shape;
}

wgsl::FormatShape target_shape(WGPUTextureFormat format) {
  std::string_view name = dadaza::wgpu_names::name(format);
  wgsl::FormatShape shape;
  shape.scalar = name.find("Uint") != std::string_view::npos   ? wgsl::ScalarKind::U32
                 : name.find("Sint") != std::string_view::npos ? wgsl::ScalarKind::I32
                                                               : wgsl::ScalarKind::F32;
  uint32_t channels = 0;
  while (channels < name.size() && std::string_view("RGBA").find(name[channels]) != std::string_view::npos) {
    ++channels;
  }
  if (name.find("RG11B10") == 0 || name.find("RGB9E5") == 0) {
    channels = 3;
  } else if (name.find("RGB10A2") == 0) {
    channels = 4;
  }
  shape.components = channels == 0 ? 4 : channels;
  return shape;
}

wgsl::PipelineLayoutInfo layout_info(const WGPUPipelineLayoutImpl& layout) {
  wgsl::PipelineLayoutInfo info;
  info.immediateSize = layout.immediateSize;
  for (size_t g = 0; g < layout.groups.size(); ++g) {
    if (!layout.groups[g]) {
      continue;
    }
    for (const WGPUBindGroupLayoutEntry& e : layout.groups[g]->entries) {
      wgsl::LayoutBinding b;
      b.group = static_cast<uint32_t>(g);
      b.binding = e.binding;
      b.visibility = static_cast<uint32_t>(e.visibility);
      if (e.buffer.type != WGPUBufferBindingType_BindingNotUsed) {
        b.kind = e.buffer.type == WGPUBufferBindingType_Storage           ? wgsl::BindingKind::StorageBuffer
                 : e.buffer.type == WGPUBufferBindingType_ReadOnlyStorage ? wgsl::BindingKind::ReadOnlyStorageBuffer
                                                                          : wgsl::BindingKind::UniformBuffer;
        b.minBindingSize = e.buffer.minBindingSize;
      } else if (e.sampler.type != WGPUSamplerBindingType_BindingNotUsed) {
        b.kind = wgsl::BindingKind::Sampler;
        b.samplerType = e.sampler.type == WGPUSamplerBindingType_NonFiltering ? wgsl::SamplerType::NonFiltering
                        : e.sampler.type == WGPUSamplerBindingType_Comparison ? wgsl::SamplerType::Comparison
                                                                              : wgsl::SamplerType::Filtering;
      } else {
        b.kind = wgsl::BindingKind::Texture;
        const WGPUTextureBindingLayout& t = e.texture;
        b.sampleType = t.sampleType == WGPUTextureSampleType_UnfilterableFloat ? wgsl::SampleType::UnfilterableFloat
                       : t.sampleType == WGPUTextureSampleType_Depth           ? wgsl::SampleType::Depth
                       : t.sampleType == WGPUTextureSampleType_Sint            ? wgsl::SampleType::Sint
                       : t.sampleType == WGPUTextureSampleType_Uint            ? wgsl::SampleType::Uint
                                                                                : wgsl::SampleType::Float;
        b.multisampled = t.multisampled != 0;
        // Storage textures are outside the shader subset: they match no texture of a module.
        b.dimension2D = t.sampleType != WGPUTextureSampleType_BindingNotUsed &&
                        (t.viewDimension == WGPUTextureViewDimension_2D ||
                         t.viewDimension == WGPUTextureViewDimension_Undefined);
      }
      info.bindings.push_back(b);
    }
  }
  return info;
}

const wgsl::EntryPoint* entry(WGPUShaderModule module, WGPUStringView name, wgsl::Stage stage, std::string& problem) {
  if (module == nullptr || !module->checked) {
    return nullptr;  // SPIR-V modules are not looked into
  }
  const wgsl::EntryPoint* e = wgsl::find_entry_point(*module->checked, view_of(name), stage, problem);
  if (e == nullptr) {
    problem = fmt::format("the {} stage: {}", wgsl::stage_name(stage), problem);
  }
  return e;
}

bool dual_source(WGPUBlendFactor f) {
  return f == WGPUBlendFactor_Src1 || f == WGPUBlendFactor_OneMinusSrc1 || f == WGPUBlendFactor_Src1Alpha ||
         f == WGPUBlendFactor_OneMinusSrc1Alpha;
}

}  // namespace shader_interface

std::string check_wgsl(WGPUShaderModuleImpl& module) {
  wgsl::CheckResult result = wgsl::check(module.wgsl);
  if (!result.ok()) {
    module.compileMessage = result.error->message;
    module.compileLine = result.error->loc.line;
    module.compileColumn = result.error->loc.column;
    return result.error->text();
  }
  module.checked = std::move(result.module);
  return {};
}

std::string check_render_shaders(const WGPURenderPipelineDescriptor& d) {
  std::string problem;
  const wgsl::EntryPoint* vs = shader_interface::entry(d.vertex.module, d.vertex.entryPoint, wgsl::Stage::Vertex, problem);
  if (!problem.empty()) {
    return problem;
  }
  const wgsl::EntryPoint* fs = nullptr;
  if (d.fragment != nullptr) {
    fs = shader_interface::entry(d.fragment->module, d.fragment->entryPoint, wgsl::Stage::Fragment, problem);
    if (!problem.empty()) {
      return problem;
    }
  }
  if (d.layout != nullptr) {
    wgsl::PipelineLayoutInfo layout = shader_interface::layout_info(*d.layout);
    for (const wgsl::EntryPoint* e : {vs, fs}) {
      if (e != nullptr) {
        if (std::string p = wgsl::check_layout(*e, layout); !p.empty()) {
          return p;
        }
      }
    }
  }
  if (vs != nullptr) {
    std::vector<wgsl::VertexAttributeInfo> attributes;
    for (size_t b = 0; b < d.vertex.bufferCount && d.vertex.buffers != nullptr; ++b) {
      const WGPUVertexBufferLayout& vb = d.vertex.buffers[b];
      for (size_t a = 0; a < vb.attributeCount && vb.attributes != nullptr; ++a) {
        attributes.push_back({vb.attributes[a].shaderLocation, shader_interface::vertex_shape(vb.attributes[a].format)});
      }
    }
    if (std::string p = wgsl::check_vertex_inputs(*vs, attributes); !p.empty()) {
      return p;
    }
  }
  if (fs != nullptr) {
    std::vector<wgsl::ColorTargetInfo> targets;
    for (size_t t = 0; t < d.fragment->targetCount && d.fragment->targets != nullptr; ++t) {
      const WGPUColorTargetState& c = d.fragment->targets[t];
      wgsl::ColorTargetInfo info;
      if (c.format != WGPUTextureFormat_Undefined) {
        info.shape = shader_interface::target_shape(c.format);
      }
      info.writes = c.writeMask != WGPUColorWriteMask_None;
      if (c.blend != nullptr) {
        const WGPUBlendState& b = *c.blend;
        info.dualSource = shader_interface::dual_source(b.color.srcFactor) ||
                          shader_interface::dual_source(b.color.dstFactor) ||
                          shader_interface::dual_source(b.alpha.srcFactor) ||
                          shader_interface::dual_source(b.alpha.dstFactor);
      }
      targets.push_back(info);
    }
    if (std::string p = wgsl::check_color_targets(*fs, targets); !p.empty()) {
      return p;
    }
    if (vs != nullptr) {
      if (std::string p = wgsl::check_stage_link(*vs, *fs); !p.empty()) {
        return p;
      }
    }
  }
  return {};
}

std::string check_compute_shader(const WGPUComputePipelineDescriptor& d) {
  std::string problem;
  const wgsl::EntryPoint* cs = shader_interface::entry(d.compute.module, d.compute.entryPoint, wgsl::Stage::Compute,
                                                       problem);
  if (cs != nullptr && d.layout != nullptr) {
    problem = wgsl::check_layout(*cs, shader_interface::layout_info(*d.layout));
  }
  return problem;
}

}  // namespace dadaza::wgpu_impl
