#pragma once
// The OpenGL backend's device: its context and the executor of what reaches the queue.
#include <memory>
#include <string>

#include "webgpu/layer/api/objects.hpp"

namespace dadaza::wgpu_impl::gl {

// Null with `why` set when no OpenGL 4.5 core context can be made.
std::unique_ptr<Backend> make_gl_backend(WGPUDeviceImpl& device, std::string& why);

}  // namespace dadaza::wgpu_impl::gl
