#include "webgpu/layer/wgsl/wgsl.hpp"

#include <fmt/format.h>
#include <new>

#include "webgpu/layer/wgsl/checker.hpp"
#include "webgpu/layer/wgsl/lexer.hpp"
#include "webgpu/layer/wgsl/parser.hpp"

namespace dadaza::wgsl {

std::string Diagnostic::text() const { return fmt::format("{}:{}: {}", loc.line, loc.column, message); }

CheckResult check(std::string_view source, const Limits& limits) {
  CheckResult result;
  try {
    std::vector<Token> tokens = tokenize(source, limits);
    std::unique_ptr<Module> module = parse(tokens, limits);
    check_module(*module, limits);
    result.module = std::move(module);
  } catch (const SourceError& e) {
    result.error = Diagnostic{e.loc, e.what()};
  } catch (const std::bad_alloc&) {
    result.error = Diagnostic{Location{}, "out of memory while reading the shader"};
  }
  return result;
}

const EntryPoint* find_entry_point(const Module& module, std::string_view name, Stage stage, std::string& problem) {
  if (!name.empty()) {
    const EntryPoint* e = module.entry_point(name);
    if (e == nullptr) {
      problem = fmt::format("the module has no entry point '{}'", name);
    } else if (e->stage != stage) {
      problem = fmt::format("entry point '{}' is a {} entry point, not a {} one", name, stage_name(e->stage),
                            stage_name(stage));
      e = nullptr;
    }
    return e;
  }
  const EntryPoint* found = nullptr;
  for (const EntryPoint& e : module.entryPoints) {
    if (e.stage != stage) {
      continue;
    }
    if (found != nullptr) {
      problem = fmt::format("the module has several {} entry points; one must be named", stage_name(stage));
      return nullptr;
    }
    found = &e;
  }
  if (found == nullptr) {
    problem = fmt::format("the module has no {} entry point", stage_name(stage));
  }
  return found;
}

namespace interface {

const char* binding_kind_name(BindingKind k) {
  switch (k) {
    case BindingKind::UniformBuffer:
      return "a uniform buffer";
    case BindingKind::StorageBuffer:
      return "a read-write storage buffer";
    case BindingKind::ReadOnlyStorageBuffer:
      return "a read-only storage buffer";
    case BindingKind::Texture:
      return "a texture";
    case BindingKind::Sampler:
      return "a sampler";
  }
  return "?";
}

uint32_t stage_bit(Stage s) {
  return s == Stage::Vertex ? static_cast<uint32_t>(StageMask::Vertex)
         : s == Stage::Fragment ? static_cast<uint32_t>(StageMask::Fragment)
                                : static_cast<uint32_t>(StageMask::Compute);
}

bool texture_fits(TextureKind t, const LayoutBinding& b) {
  if (!b.dimension2D) {
    return false;
  }
  switch (t) {
    case TextureKind::Float2D:
      return !b.multisampled && (b.sampleType == SampleType::Float || b.sampleType == SampleType::UnfilterableFloat);
    case TextureKind::Sint2D:
      return !b.multisampled && b.sampleType == SampleType::Sint;
    case TextureKind::Uint2D:
      return !b.multisampled && b.sampleType == SampleType::Uint;
    case TextureKind::Depth2D:
      return !b.multisampled && b.sampleType == SampleType::Depth;
    case TextureKind::DepthMultisampled2D:
      return b.multisampled && b.sampleType == SampleType::Depth;
  }
  return false;
}

}  // namespace interface

std::string check_layout(const EntryPoint& entry, const PipelineLayoutInfo& layout) {
  for (const BindingInfo& b : entry.bindings) {
    const LayoutBinding* found = nullptr;
    for (const LayoutBinding& l : layout.bindings) {
      if (l.group == b.group && l.binding == b.binding) {
        found = &l;
        break;
      }
    }
    if (found == nullptr) {
      return fmt::format("'{}' (group {}, binding {}) of entry point '{}' is not in the pipeline layout", b.name,
                         b.group, b.binding, entry.name);
    }
    if ((found->visibility & interface::stage_bit(entry.stage)) == 0) {
      return fmt::format("binding (group {}, binding {}) is not visible to the {} stage", b.group, b.binding,
                         stage_name(entry.stage));
    }
    bool fits = found->kind == b.kind;
    if (fits && b.kind == BindingKind::Texture) {
      fits = interface::texture_fits(b.texture, *found);
    }
    if (fits && b.kind == BindingKind::Sampler) {
      fits = found->samplerType != SamplerType::Comparison;
    }
    if (!fits) {
      return fmt::format("'{}' (group {}, binding {}) is {} in the shader but not in the pipeline layout", b.name,
                         b.group, b.binding, interface::binding_kind_name(b.kind));
    }
    if (found->minBindingSize != 0 && found->minBindingSize < b.minSize) {
      return fmt::format("'{}' (group {}, binding {}) needs {} bytes but the layout's minimum binding size is {}",
                         b.name, b.group, b.binding, b.minSize, found->minBindingSize);
    }
  }
  if (entry.immediateSize > layout.immediateSize) {
    return fmt::format("entry point '{}' uses {} bytes of immediate data but the pipeline layout has {}", entry.name,
                       entry.immediateSize, layout.immediateSize);
  }
  return {};
}

std::string check_vertex_inputs(const EntryPoint& entry, const std::vector<VertexAttributeInfo>& attributes) {
  for (const IoVar& in : entry.inputs) {
    const VertexAttributeInfo* found = nullptr;
    for (const VertexAttributeInfo& a : attributes) {
      if (a.location == in.location) {
        found = &a;
        break;
      }
    }
    if (found == nullptr) {
      return fmt::format("vertex input '{}' at location {} has no vertex attribute", in.name, in.location);
    }
    if (found->shape.scalar != in.scalar) {
      return fmt::format("vertex input '{}' at location {} is {} but its attribute format gives {}", in.name,
                         in.location, scalar_name(in.scalar), scalar_name(found->shape.scalar));
    }
  }
  return {};
}

std::string check_color_targets(const EntryPoint& entry, const std::vector<ColorTargetInfo>& targets) {
  for (const IoVar& out : entry.outputs) {
    if (out.location >= targets.size() || !targets[out.location].shape) {
      continue;  // an output without a target is dropped
    }
    const FormatShape& f = *targets[out.location].shape;
    if (f.scalar != out.scalar) {
      return fmt::format("fragment output '{}' at location {} is {} but the colour target takes {}", out.name,
                         out.location, scalar_name(out.scalar), scalar_name(f.scalar));
    }
    if (out.components < f.components) {
      return fmt::format("fragment output '{}' at location {} has {} components but the colour target has {}",
                         out.name, out.location, out.components, f.components);
    }
  }
  for (size_t i = 0; i < targets.size(); ++i) {
    const ColorTargetInfo& t = targets[i];
    if (!t.shape || !t.writes) {
      continue;
    }
    bool written = false;
    bool second = false;
    for (const IoVar& out : entry.outputs) {
      if (out.location == i) {
        written = true;
        second = second || out.blendSrc == 1u;
      }
    }
    if (!written) {
      return fmt::format("colour target {} is written but fragment entry point '{}' has no output at location {}", i,
                         entry.name, i);
    }
    if (t.dualSource && !second) {
      return fmt::format("colour target {} blends with the second source but '{}' has no @blend_src(1) output", i,
                         entry.name);
    }
  }
  return {};
}

std::string check_stage_link(const EntryPoint& vertex, const EntryPoint& fragment) {
  for (const IoVar& in : fragment.inputs) {
    const IoVar* found = nullptr;
    for (const IoVar& out : vertex.outputs) {
      if (out.location == in.location) {
        found = &out;
        break;
      }
    }
    if (found == nullptr) {
      return fmt::format("fragment input '{}' at location {} is not a vertex output", in.name, in.location);
    }
    if (found->scalar != in.scalar || found->components != in.components) {
      return fmt::format("fragment input '{}' at location {} does not match the vertex output's type", in.name,
                         in.location);
    }
    if (found->interpolation != in.interpolation || found->sampling != in.sampling) {
      return fmt::format("fragment input '{}' at location {} is interpolated unlike the vertex output", in.name,
                         in.location);
    }
  }
  return {};
}

}  // namespace dadaza::wgsl
