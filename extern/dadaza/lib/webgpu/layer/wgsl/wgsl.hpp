#pragma once
// The WGSL front end of our WebGPU layer: it reads, checks and validates the subset of WGSL that SUBSET.md
// describes, and tells each entry point's interface. Every backend shares it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "webgpu/layer/wgsl/ast.hpp"

namespace dadaza::wgsl {

// Bounds on what a module may hold. Sources from mods are outside data: nothing grows without one.
struct Limits {
  size_t maxSourceBytes = 1u << 20;
  uint32_t maxNesting = 64;        // brackets, blocks and template lists inside each other
  uint32_t maxExpressionDepth = 256;
  uint32_t maxIdentifierLength = 255;
  uint32_t maxArrayCount = 65536;
  uint32_t maxDeclarations = 4096;  // module declarations, and members of one structure
};

struct Diagnostic {
  Location loc;
  std::string message;
  // "line:column: message"
  std::string text() const;
};

struct CheckResult {
  std::shared_ptr<const Module> module;  // null when the source is refused
  std::optional<Diagnostic> error;
  bool ok() const { return module != nullptr; }
};

// Reads and checks a whole module. Never throws; a refused source gives the first error with its position.
CheckResult check(std::string_view source, const Limits& limits = {});

// ---- Pipelines against modules -----------------------------------------------------------------------------------

enum class StageMask : uint32_t { Vertex = 1, Fragment = 2, Compute = 4 };

enum class SampleType : uint8_t { Float, UnfilterableFloat, Depth, Sint, Uint };
enum class SamplerType : uint8_t { Filtering, NonFiltering, Comparison };

// One entry of a bind group layout, as the pipeline layout gives it.
struct LayoutBinding {
  uint32_t group = 0;
  uint32_t binding = 0;
  uint32_t visibility = 0;  // StageMask bits
  BindingKind kind = BindingKind::UniformBuffer;
  uint64_t minBindingSize = 0;
  SampleType sampleType = SampleType::Float;
  bool multisampled = false;
  bool dimension2D = true;
  SamplerType samplerType = SamplerType::Filtering;
};

struct PipelineLayoutInfo {
  std::vector<LayoutBinding> bindings;
  uint32_t immediateSize = 0;
};

// A vertex attribute or colour target format reduced to what a shader sees of it.
struct FormatShape {
  ScalarKind scalar = ScalarKind::F32;
  uint32_t components = 4;
};

struct VertexAttributeInfo {
  uint32_t location = 0;
  FormatShape shape;
};

struct ColorTargetInfo {
  std::optional<FormatShape> shape;  // none: no target at this index
  bool writes = true;                // write mask not empty
  bool dualSource = false;           // blending reads the second source
};

// Empty when the entry point fits the layout, else what does not fit.
std::string check_layout(const EntryPoint& entry, const PipelineLayoutInfo& layout);
std::string check_vertex_inputs(const EntryPoint& entry, const std::vector<VertexAttributeInfo>& attributes);
std::string check_color_targets(const EntryPoint& entry, const std::vector<ColorTargetInfo>& targets);
// Vertex outputs against the fragment inputs of one pipeline.
std::string check_stage_link(const EntryPoint& vertex, const EntryPoint& fragment);

// The entry point named `name`, or when `name` is empty the only one of `stage`; null with `problem` set otherwise.
const EntryPoint* find_entry_point(const Module& module, std::string_view name, Stage stage, std::string& problem);

}  // namespace dadaza::wgsl
