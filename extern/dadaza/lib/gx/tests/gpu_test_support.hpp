#pragma once
// A null WebGPU device with the renderer's shared layouts and the GX layer's GPU objects, for tests that read
// the device's call log.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "gfx/gfx.hpp"
#include "gfx/pipeline_cache.hpp"
#include "gfx/recording.hpp"
#include "gfx/resource_cache.hpp"
#include "gfx/texture.hpp"
#include "gx/gpu_pipeline.hpp"
#include "gx_test_support.hpp"
#include "webgpu/gpu.hpp"
#include "webgpu/null_device.hpp"

namespace gx_test {

// The palette conversions queued on the pass being recorded.
inline const std::vector<dadaza::gfx::tex_palette_conv::ConvRequest>& queued_palette_conversions() {
  return dadaza::gfx::detail::recording_packet()->passes[dadaza::gfx::detail::current_pass_index()].paletteConversions;
}

inline wgpu::Device make_null_device() {
  wgpu::Instance instance = wgpu::CreateInstance(nullptr);
  wgpu::RequestAdapterOptions options;
  options.backendType = wgpu::BackendType::Null;
  wgpu::Adapter adapter;
  instance.RequestAdapter(&options, wgpu::CallbackMode::AllowSpontaneous,
                          [&](wgpu::RequestAdapterStatus, wgpu::Adapter a, wgpu::StringView) { adapter = std::move(a); });
  wgpu::Device device;
  if (adapter) {
    adapter.RequestDevice(nullptr, wgpu::CallbackMode::AllowSpontaneous,
                          [&](wgpu::RequestDeviceStatus, wgpu::Device d, wgpu::StringView) { device = std::move(d); });
  }
  return device;
}

// GxTest on a null device: the shared buffers and layouts the renderer would make, then gx::initialize.
class GpuTest : public GxTest {
 protected:
  void SetUp() override {
    GxTest::SetUp();
    m_device = make_null_device();
    ASSERT_TRUE(m_device);
    dadaza::webgpu::g_device = m_device;
    // The null device samples one- and two-channel host textures through view swizzles.
    m_savedSwizzle = dadaza::webgpu::g_textureComponentSwizzleSupported;
    dadaza::webgpu::g_textureComponentSwizzleSupported = true;
    dadaza::webgpu::g_queue = m_device.GetQueue();
    auto& resources = dadaza::gfx::detail::resources();
    resources.indexBuffer = make_buffer("Index", wgpu::BufferUsage::Index | wgpu::BufferUsage::CopyDst, 65536);
    resources.uniformBuffer = make_buffer("Uniform", wgpu::BufferUsage::Uniform | wgpu::BufferUsage::CopyDst, 65536);
    resources.vertexBuffer = make_buffer("Vertex", wgpu::BufferUsage::Storage | wgpu::BufferUsage::CopyDst, 65536);
    resources.storageBuffer = make_buffer("Storage", wgpu::BufferUsage::Storage | wgpu::BufferUsage::CopyDst, 65536);
    {
      wgpu::BindGroupLayoutEntry entries[2];
      entries[0].binding = 0;
      entries[0].visibility = wgpu::ShaderStage::Vertex;
      entries[0].buffer.type = wgpu::BufferBindingType::ReadOnlyStorage;
      entries[1].binding = 1;
      entries[1].visibility = wgpu::ShaderStage::Vertex | wgpu::ShaderStage::Fragment;
      entries[1].buffer.type = wgpu::BufferBindingType::ReadOnlyStorage;
      wgpu::BindGroupLayoutDescriptor desc;
      desc.entryCount = 2;
      desc.entries = entries;
      resources.staticBindGroupLayout = m_device.CreateBindGroupLayout(&desc);
      wgpu::BindGroupEntry bindings[2];
      bindings[0].binding = 0;
      bindings[0].buffer = resources.vertexBuffer;
      bindings[0].size = 65536;
      bindings[1].binding = 1;
      bindings[1].buffer = resources.storageBuffer;
      bindings[1].size = 65536;
      wgpu::BindGroupDescriptor group;
      group.layout = resources.staticBindGroupLayout;
      group.entryCount = 2;
      group.entries = bindings;
      resources.staticBindGroup = m_device.CreateBindGroup(&group);
    }
    {
      wgpu::BindGroupLayoutEntry entry;
      entry.binding = 0;
      entry.visibility = wgpu::ShaderStage::Vertex | wgpu::ShaderStage::Fragment;
      entry.buffer.type = wgpu::BufferBindingType::Uniform;
      entry.buffer.hasDynamicOffset = true;
      wgpu::BindGroupLayoutDescriptor desc;
      desc.entryCount = 1;
      desc.entries = &entry;
      resources.uniformBindGroupLayout = m_device.CreateBindGroupLayout(&desc);
      wgpu::BindGroupEntry binding;
      binding.binding = 0;
      binding.buffer = resources.uniformBuffer;
      binding.size = 4096;
      wgpu::BindGroupDescriptor group;
      group.layout = resources.uniformBindGroupLayout;
      group.entryCount = 1;
      group.entries = &binding;
      resources.uniformBindGroup = m_device.CreateBindGroup(&group);
    }
    m_savedDualSource = dadaza::webgpu::g_dualSourceBlendingSupported;
    dadaza::webgpu::g_dualSourceBlendingSupported = false;
    dadaza::gx::initialize();
    // Pipelines compile on the requesting thread, as the tests read them at once.
    dadaza::gfx::testing::run_pipelines_without_worker(true);
    dadaza::gfx::initialize_pipeline_cache();
    dadaza::webgpu::null::clear_call_log();
  }

  void TearDown() override {
    dadaza::gx::shutdown();
    dadaza::gx::release_gpu_objects();
    dadaza::gfx::shutdown_pipeline_cache();
    dadaza::gfx::testing::run_pipelines_without_worker(false);
    dadaza::gfx::clear_bind_groups();
    dadaza::gfx::detail::resources() = dadaza::gfx::detail::Resources{};
    dadaza::webgpu::g_dualSourceBlendingSupported = m_savedDualSource;
    dadaza::webgpu::g_textureComponentSwizzleSupported = m_savedSwizzle;
    dadaza::webgpu::g_queue = nullptr;
    dadaza::webgpu::g_device = nullptr;
    m_device = nullptr;
    GxTest::TearDown();
  }

  wgpu::Buffer make_buffer(const char* label, wgpu::BufferUsage usage, uint64_t size) {
    wgpu::BufferDescriptor desc;
    desc.label = label;
    desc.usage = usage;
    desc.size = size;
    return m_device.CreateBuffer(&desc);
  }

  // A single-target layout in RGBA8 with a depth buffer.
  static dadaza::gfx::RenderTargetLayout colour_layout(uint32_t colours = 1) {
    dadaza::gfx::RenderTargetLayout layout;
    layout.colorCount = colours;
    for (uint32_t i = 0; i < colours; ++i) {
      layout.colors[i].kind =
          i == 0 ? dadaza::gfx::ColorTargetKind::SceneColor : dadaza::gfx::ColorTargetKind::SceneNormals;
      layout.colors[i].format = wgpu::TextureFormat::RGBA8Unorm;
    }
    layout.depthFormat = wgpu::TextureFormat::Depth32Float;
    layout.sampleCount = 1;
    dadaza::gfx::finalize_render_target_layout(layout);
    return layout;
  }

  static std::vector<std::string> call_names() {
    std::vector<std::string> names;
    for (const auto& call : dadaza::webgpu::null::call_log()) {
      names.push_back(call.name);
    }
    return names;
  }

  static bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string::npos; }

  wgpu::Device m_device;
  bool m_savedSwizzle = false;
  bool m_savedDualSource = false;
};

}  // namespace gx_test
