#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webgpu/null_device.hpp"
#include "webgpu/webgpu_cpp.h"

namespace {

struct ShaderErrors {
  std::vector<std::string> messages;
};

void shader_validation_on_error(WGPUDevice const*, WGPUErrorType, WGPUStringView message, void* userdata, void*) {
  static_cast<ShaderErrors*>(userdata)->messages.emplace_back(message.data, message.length);
}

constexpr const char* kDepthPeek = R"(
struct Params { dstSize: vec2u, srcSize: vec2u, offset: vec2f, scale: vec2f };
@group(0) @binding(1) var<storage, read_write> out_z: array<u32>;
@group(0) @binding(2) var<uniform> params: Params;
@group(0) @binding(0) var src: texture_depth_2d;
@compute @workgroup_size(8, 8, 1)
fn cs_main(@builtin(global_invocation_id) id: vec3u) {
    out_z[id.x] = u32(textureLoad(src, vec2i(id.xy), 0) * 16777215.0) + params.dstSize.x;
}
)";

constexpr const char* kClear = R"(
@vertex
fn vs_main(@builtin(vertex_index) vidx: u32) -> @builtin(position) vec4f {
    return vec4f(select(-1.0, 3.0, vidx == 2u), select(1.0, -3.0, vidx == 1u), 0.0, 1.0);
}
struct FragmentOutput {
    @location(0) color: vec4f,
};
@fragment
fn fs_main() -> FragmentOutput {
    var out: FragmentOutput;
    out.color = vec4f(1.0);
    return out;
}
)";

class ShaderValidation : public ::testing::Test {
 protected:
  void SetUp() override {
    dadaza::webgpu::null::reset_controls();
    instance = wgpu::CreateInstance(nullptr);
    wgpu::RequestAdapterOptions options;
    options.backendType = wgpu::BackendType::Null;
    instance.RequestAdapter(&options, wgpu::CallbackMode::AllowSpontaneous,
                            [&](wgpu::RequestAdapterStatus, wgpu::Adapter a, wgpu::StringView) { adapter = a; });
    ASSERT_TRUE(adapter);
    wgpu::DeviceDescriptor desc;
    desc.uncapturedErrorCallbackInfo.callback = shader_validation_on_error;
    desc.uncapturedErrorCallbackInfo.userdata1 = &errors;
    adapter.RequestDevice(&desc, wgpu::CallbackMode::AllowSpontaneous,
                          [&](wgpu::RequestDeviceStatus, wgpu::Device d, wgpu::StringView) { device = d; });
    ASSERT_TRUE(device);
  }

  wgpu::ShaderModule module(const char* label, const char* code) {
    wgpu::ShaderSourceWGSL source;
    source.code = code;
    wgpu::ShaderModuleDescriptor desc;
    desc.nextInChain = &source;
    desc.label = label;
    return device.CreateShaderModule(&desc);
  }

  wgpu::PipelineLayout depth_peek_layout(bool withParams) {
    std::vector<wgpu::BindGroupLayoutEntry> entries(withParams ? 3 : 2);
    for (size_t i = 0; i < entries.size(); ++i) {
      entries[i].binding = static_cast<uint32_t>(i);
      entries[i].visibility = wgpu::ShaderStage::Compute;
    }
    entries[0].texture.sampleType = wgpu::TextureSampleType::Depth;
    entries[0].texture.viewDimension = wgpu::TextureViewDimension::e2D;
    entries[1].buffer.type = wgpu::BufferBindingType::Storage;
    if (withParams) {
      entries[2].buffer.type = wgpu::BufferBindingType::Uniform;
    }
    wgpu::BindGroupLayoutDescriptor groupDesc;
    groupDesc.entryCount = entries.size();
    groupDesc.entries = entries.data();
    wgpu::BindGroupLayout group = device.CreateBindGroupLayout(&groupDesc);
    wgpu::PipelineLayoutDescriptor desc;
    desc.bindGroupLayoutCount = 1;
    desc.bindGroupLayouts = &group;
    return device.CreatePipelineLayout(&desc);
  }

  wgpu::Instance instance;
  wgpu::Adapter adapter;
  wgpu::Device device;
  ShaderErrors errors;
};

TEST_F(ShaderValidation, RefusedModuleReportsTheLocatedMessage) {
  wgpu::ShaderModule bad = module("Bad", "fn f() -> f32 {\n  return nope;\n}\n");
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0], "CreateShaderModule \"Bad\": 2:10: unknown name 'nope'");
  bool called = false;
  bad.GetCompilationInfo(wgpu::CallbackMode::AllowSpontaneous,
                         [&](wgpu::CompilationInfoRequestStatus status, const wgpu::CompilationInfo* info) {
                           called = true;
                           EXPECT_EQ(status, wgpu::CompilationInfoRequestStatus::Success);
                           ASSERT_EQ(info->messageCount, 1u);
                           EXPECT_EQ(info->messages[0].lineNum, 2u);
                           EXPECT_EQ(info->messages[0].linePos, 10u);
                           EXPECT_EQ(std::string_view(info->messages[0].message), "unknown name 'nope'");
                         });
  EXPECT_TRUE(called);
  module("Good", kClear);
  EXPECT_EQ(errors.messages.size(), 1u);
}

TEST_F(ShaderValidation, ComputePipelineAgainstItsLayout) {
  wgpu::ShaderModule shader = module("Depth Peek Pipeline", kDepthPeek);
  wgpu::ComputePipelineDescriptor desc;
  desc.compute.module = shader;
  desc.compute.entryPoint = "cs_main";
  desc.layout = depth_peek_layout(true);
  device.CreateComputePipeline(&desc);
  EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();

  desc.layout = depth_peek_layout(false);
  device.CreateComputePipeline(&desc);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0],
            "CreateComputePipeline: 'params' (group 0, binding 2) of entry point 'cs_main' is not in the pipeline "
            "layout");

  desc.layout = depth_peek_layout(true);
  desc.compute.entryPoint = "main";
  device.CreateComputePipeline(&desc);
  ASSERT_EQ(errors.messages.size(), 2u);
  EXPECT_EQ(errors.messages[1], "CreateComputePipeline: the compute stage: the module has no entry point 'main'");
}

TEST_F(ShaderValidation, RenderPipelineTargetsNeedOutputs) {
  wgpu::ShaderModule shader = module("EFB Clear Module", kClear);
  wgpu::ColorTargetState targets[2];
  targets[0].format = wgpu::TextureFormat::RGBA8Unorm;
  targets[1].format = wgpu::TextureFormat::RGBA8Unorm;
  targets[1].writeMask = wgpu::ColorWriteMask::None;
  wgpu::FragmentState fragment;
  fragment.module = shader;
  fragment.targetCount = 2;
  fragment.targets = targets;
  wgpu::RenderPipelineDescriptor desc;
  desc.vertex.module = shader;
  desc.fragment = &fragment;
  wgpu::PipelineLayoutDescriptor empty;
  desc.layout = device.CreatePipelineLayout(&empty);
  device.CreateRenderPipeline(&desc);
  EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();

  targets[1].writeMask = wgpu::ColorWriteMask::All;
  device.CreateRenderPipeline(&desc);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0],
            "CreateRenderPipeline: colour target 1 is written but fragment entry point 'fs_main' has no output at "
            "location 1");

  targets[1].writeMask = wgpu::ColorWriteMask::None;
  targets[0].format = wgpu::TextureFormat::RGBA8Uint;
  device.CreateRenderPipeline(&desc);
  ASSERT_EQ(errors.messages.size(), 2u);
  EXPECT_NE(errors.messages[1].find("is f32 but the colour target takes u32"), std::string::npos);
}

}  // namespace
