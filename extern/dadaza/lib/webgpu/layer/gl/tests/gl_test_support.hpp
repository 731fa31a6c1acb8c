#pragma once
// A device on the OpenGL backend (Mesa's llvmpipe in tests) or the null device, with helpers that draw into a
// texture and read it back through the layer's API only.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "webgpu/webgpu_cpp.h"

namespace gl_test {

struct Errors {
  std::vector<std::string> messages;
};

class Gpu {
 public:
  // Makes the device; `why` says what failed.
  bool open(wgpu::BackendType backend, std::string& why);

  wgpu::Buffer buffer(uint64_t size, wgpu::BufferUsage usage, bool mapped = false);
  wgpu::Buffer buffer_with(const void* data, uint64_t size, wgpu::BufferUsage usage);
  wgpu::Texture texture(uint32_t w, uint32_t h, wgpu::TextureFormat format, wgpu::TextureUsage usage);
  wgpu::ShaderModule module(const char* wgsl);
  void submit(wgpu::CommandEncoder& encoder);
  // Bytes of a MapRead buffer after the queue's work.
  std::vector<uint8_t> read(const wgpu::Buffer& buffer, uint64_t size);
  // Rows of an RGBA8 texture (row pitch 256-aligned), as 0xAABBGGRR words.
  std::vector<uint32_t> read_rgba8(const wgpu::Texture& texture, uint32_t w, uint32_t h);
  std::vector<float> read_r32f(const wgpu::Texture& texture, uint32_t w, uint32_t h);

  wgpu::Instance instance;
  wgpu::Adapter adapter;
  wgpu::Device device;
  wgpu::Queue queue;
  Errors errors;
};

}  // namespace gl_test
