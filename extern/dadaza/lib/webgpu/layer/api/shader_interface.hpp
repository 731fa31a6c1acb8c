#pragma once
// Shader modules through the WGSL front end, and pipelines checked against the modules they use.
#include <string>

#include "webgpu/webgpu.h"

struct WGPUShaderModuleImpl;
struct WGPUPipelineLayoutImpl;

namespace dadaza::wgsl {
struct PipelineLayoutInfo;
}

namespace dadaza::wgpu_impl {

// Checks the module's WGSL and keeps the result on it; the located message of a refused source, or empty.
std::string check_wgsl(WGPUShaderModuleImpl& module);
// Entry points, bindings, vertex inputs and colour targets of a pipeline against its modules; empty when they fit.
std::string check_render_shaders(const WGPURenderPipelineDescriptor& d);
std::string check_compute_shader(const WGPUComputePipelineDescriptor& d);

namespace shader_interface {
// A pipeline layout as the WGSL front end and the GLSL lowering see it.
wgsl::PipelineLayoutInfo layout_info(const WGPUPipelineLayoutImpl& layout);
}  // namespace shader_interface

}  // namespace dadaza::wgpu_impl
