#pragma once
// Lowers one entry point of a checked module to a GLSL 4.50 program for OpenGL core. Pure text: no OpenGL
// calls here, so other flavours can share the lowering.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "webgpu/layer/wgsl/wgsl.hpp"

namespace dadaza::wgsl::glsl {

struct BufferSlot {
  uint32_t group = 0;
  uint32_t binding = 0;
  uint32_t slot = 0;  // GL binding point in its space (uniform blocks or storage blocks)
  std::string block;  // GLSL block name
};

// One combined texture unit: a texture with the sampler it is used with, or the texture alone.
struct TextureUnit {
  uint32_t unit = 0;
  uint32_t textureGroup = 0;
  uint32_t textureBinding = 0;
  bool hasSampler = false;
  uint32_t samplerGroup = 0;
  uint32_t samplerBinding = 0;
  std::string name;
};

struct FragmentOutput {
  uint32_t location = 0;
  uint32_t index = 0;  // 1 for the second source of dual-source blending
  std::string name;
};

// What the backend needs to bind a program.
struct Reflection {
  Stage stage = Stage::None;
  std::vector<BufferSlot> uniformBuffers;
  std::vector<BufferSlot> storageBuffers;
  std::vector<TextureUnit> textureUnits;
  int32_t immediateLocation = -1;  // of the `uvec4` array holding the immediate block, -1 without one
  uint32_t immediateSize = 0;      // bytes
  std::vector<FragmentOutput> fragmentOutputs;
  std::vector<uint32_t> vertexInputs;  // locations
  bool usesInstanceIndex = false;      // gl_InstanceID lacks the first instance: the backend adds it
  std::array<uint32_t, 3> workgroupSize{0, 0, 0};
};

struct Program {
  std::string source;  // empty when `error` is set
  Reflection reflection;
  std::string error;
};

// `layout` flattens bindings per pipeline layout: a buffer's slot is its index among the layout's buffers of
// its space, in group then binding order. Without a layout the entry point's own bindings are counted.
Program emit(const Module& module, const EntryPoint& entry, const PipelineLayoutInfo* layout = nullptr);

}  // namespace dadaza::wgsl::glsl
