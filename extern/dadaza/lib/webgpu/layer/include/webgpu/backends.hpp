#pragma once
// The backends built into our WebGPU layer, in the order an automatic choice tries them.
#include <span>

#include "webgpu/webgpu.h"

namespace dadaza::webgpu {

std::span<const WGPUBackendType> compiled_backends();

}  // namespace dadaza::webgpu
