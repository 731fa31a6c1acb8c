#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "webgpu/null_device.hpp"
#include "webgpu/webgpu_cpp.h"
#include "webgpu/webgpu_names.hpp"

namespace {

namespace null = dadaza::webgpu::null;

// The numbers and layouts that files, caches and mods rely on.
static_assert(WGPUBackendType_Null == 1 && WGPUBackendType_OpenGL == 7);
static_assert(WGPUSType_SurfaceSourceWindowsHWND == 5 && WGPUSType_SurfaceSourceXlibWindow == 6);
static_assert(WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal == 1 && WGPUSurfaceGetCurrentTextureStatus_Error == 6);
static_assert(WGPUTextureFormat_RGBA8Unorm == 0x16 && WGPUTextureFormat_BGRA8Unorm == 0x1B &&
              WGPUTextureFormat_Depth24PlusStencil8 == 0x2F);
static_assert(WGPUPresentMode_Fifo == 1 && WGPUPresentMode_Mailbox == 4);
static_assert(WGPUBufferUsage_Uniform == 0x40 && WGPUTextureUsage_RenderAttachment == 0x10);
static_assert(sizeof(WGPUStringView) == 16 && sizeof(WGPUChainedStruct) == 16);
static_assert(offsetof(WGPUBufferDescriptor, usage) == 24 && offsetof(WGPUBufferDescriptor, size) == 32);

TEST(WebGpuLayout, ChainedRecordsPutTheirFirstFieldWhereCDoes) {
  wgpu::ShaderSourceWGSL wgsl;
  EXPECT_EQ(reinterpret_cast<const char*>(&wgsl.code) - reinterpret_cast<const char*>(&wgsl),
            static_cast<std::ptrdiff_t>(offsetof(WGPUShaderSourceWGSL, code)));
  wgpu::CompatibilityModeLimits compat;
  EXPECT_EQ(reinterpret_cast<const char*>(&compat.maxStorageBuffersInVertexStage) -
                reinterpret_cast<const char*>(&compat),
            static_cast<std::ptrdiff_t>(offsetof(WGPUCompatibilityModeLimits, maxStorageBuffersInVertexStage)));
  EXPECT_EQ(wgsl.sType, wgpu::SType::ShaderSourceWGSL);
}

struct Errors {
  std::vector<std::string> messages;
  std::vector<WGPUErrorType> types;
};

void on_error(WGPUDevice const*, WGPUErrorType type, WGPUStringView message, void* userdata, void*) {
  auto* errors = static_cast<Errors*>(userdata);
  errors->types.push_back(type);
  errors->messages.emplace_back(message.data, message.length);
}

class NullDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    null::reset_controls();
    null::clear_call_log();
    WGPUInstanceFeatureName timed = WGPUInstanceFeatureName_TimedWaitAny;
    wgpu::InstanceDescriptor instanceDesc;
    instanceDesc.requiredFeatureCount = 1;
    instanceDesc.requiredFeatures = reinterpret_cast<const wgpu::InstanceFeatureName*>(&timed);
    instance = wgpu::CreateInstance(&instanceDesc);
    ASSERT_TRUE(instance);
    adapter = request_adapter(wgpu::BackendType::Null);
    ASSERT_TRUE(adapter);
    device = request_device(adapter, nullptr);
    ASSERT_TRUE(device);
    queue = device.GetQueue();
  }

  void TearDown() override { null::reset_controls(); }

  wgpu::Adapter request_adapter(wgpu::BackendType backend, std::string* message = nullptr,
                                wgpu::RequestAdapterStatus* status = nullptr) {
    wgpu::RequestAdapterOptions options;
    options.backendType = backend;
    wgpu::Adapter result;
    wgpu::Future future = instance.RequestAdapter(
        &options, wgpu::CallbackMode::WaitAnyOnly,
        [&](wgpu::RequestAdapterStatus s, wgpu::Adapter a, wgpu::StringView m) {
          result = std::move(a);
          if (message != nullptr) {
            *message = std::string(std::string_view(m));
          }
          if (status != nullptr) {
            *status = s;
          }
        });
    wgpu::FutureWaitInfo wait{future};
    EXPECT_EQ(instance.WaitAny(1, &wait, 0), wgpu::WaitStatus::Success);
    return result;
  }

  wgpu::Device request_device(const wgpu::Adapter& from, const wgpu::Limits* limits, std::string* message = nullptr) {
    wgpu::DeviceDescriptor desc;
    desc.requiredLimits = limits;
    desc.uncapturedErrorCallbackInfo.callback = on_error;
    desc.uncapturedErrorCallbackInfo.userdata1 = &errors;
    wgpu::Device result;
    from.RequestDevice(&desc, wgpu::CallbackMode::AllowSpontaneous,
                       [&](wgpu::RequestDeviceStatus, wgpu::Device d, wgpu::StringView m) {
                         result = std::move(d);
                         if (message != nullptr) {
                           *message = std::string(std::string_view(m));
                         }
                       });
    return result;
  }

  wgpu::Buffer buffer(uint64_t size, wgpu::BufferUsage usage, bool mapped = false) {
    wgpu::BufferDescriptor desc;
    desc.size = size;
    desc.usage = usage;
    desc.mappedAtCreation = mapped;
    return device.CreateBuffer(&desc);
  }

  wgpu::Texture texture(uint32_t w, uint32_t h, wgpu::TextureFormat format, wgpu::TextureUsage usage) {
    wgpu::TextureDescriptor desc;
    desc.size = {w, h, 1};
    desc.format = format;
    desc.usage = usage;
    return device.CreateTexture(&desc);
  }

  Errors errors;
  wgpu::Instance instance;
  wgpu::Adapter adapter;
  wgpu::Device device;
  wgpu::Queue queue;
};

TEST_F(NullDevice, AdapterIsHeadlessCpuOnTheNullBackend) {
  wgpu::AdapterInfo info;
  ASSERT_EQ(adapter.GetInfo(&info), wgpu::Status::Success);
  EXPECT_EQ(info.backendType, wgpu::BackendType::Null);
  EXPECT_EQ(info.adapterType, wgpu::AdapterType::CPU);
  EXPECT_EQ(std::string_view(info.device), "Null device");
  EXPECT_TRUE(adapter.HasFeature(wgpu::FeatureName::DualSourceBlending));
}

TEST_F(NullDevice, OtherBackendsAreUnavailableAndControlsCanRefuseAdapters) {
  std::string message;
  wgpu::RequestAdapterStatus status{};
  EXPECT_FALSE(request_adapter(wgpu::BackendType::D3D12, &message, &status));
  EXPECT_EQ(status, wgpu::RequestAdapterStatus::Unavailable);
  EXPECT_EQ(message, "Backend D3D12 is not available in this build");
  null::Controls controls;
  controls.adapterUnavailable = true;
  null::set_controls(controls);
  EXPECT_FALSE(request_adapter(wgpu::BackendType::Null));
}

TEST_F(NullDevice, DeviceLimitsFollowTheRequestWithinTheAdapter) {
  wgpu::Limits limits;
  limits.maxImmediateSize = 64;
  limits.minUniformBufferOffsetAlignment = 256;
  wgpu::CompatibilityModeLimits compat;
  compat.maxStorageBuffersInVertexStage = 2;
  limits.nextInChain = &compat;
  wgpu::Device d = request_device(adapter, &limits);
  ASSERT_TRUE(d);
  wgpu::Limits got;
  wgpu::CompatibilityModeLimits gotCompat;
  got.nextInChain = &gotCompat;
  ASSERT_EQ(d.GetLimits(&got), wgpu::Status::Success);
  EXPECT_EQ(got.maxImmediateSize, 64u);
  EXPECT_EQ(got.maxBindGroups, 4u);
  EXPECT_EQ(gotCompat.maxStorageBuffersInVertexStage, 2u);

  wgpu::Limits tooMuch;
  tooMuch.maxBindGroups = 1000;
  std::string message;
  EXPECT_FALSE(request_device(adapter, &tooMuch, &message));
  EXPECT_NE(message.find("maxBindGroups"), std::string::npos);
}

TEST_F(NullDevice, BuffersKeepTheirBytesThroughWritesCopiesAndMaps) {
  wgpu::Buffer upload = buffer(16, wgpu::BufferUsage::MapWrite | wgpu::BufferUsage::CopySrc, true);
  auto* mapped = static_cast<uint8_t*>(upload.GetMappedRange(0, 16));
  ASSERT_NE(mapped, nullptr);
  for (int i = 0; i < 16; ++i) {
    mapped[i] = static_cast<uint8_t>(i);
  }
  upload.Unmap();
  EXPECT_EQ(upload.GetMappedRange(0, 16), nullptr);

  wgpu::Buffer target = buffer(32, wgpu::BufferUsage::CopyDst | wgpu::BufferUsage::CopySrc);
  uint32_t word = 0xAABBCCDD;
  queue.WriteBuffer(target, 28, &word, 4);
  wgpu::CommandEncoder encoder = device.CreateCommandEncoder();
  encoder.CopyBufferToBuffer(upload, 0, target, 8, 16);
  wgpu::CommandBuffer commands = encoder.Finish();
  uint64_t before = null::submit_count();
  queue.Submit(1, &commands);
  EXPECT_EQ(null::submit_count(), before + 1);

  wgpu::Buffer readback = buffer(32, wgpu::BufferUsage::MapRead | wgpu::BufferUsage::CopyDst);
  encoder = device.CreateCommandEncoder();
  encoder.CopyBufferToBuffer(target, 0, readback, 0, 32);
  commands = encoder.Finish();
  queue.Submit(1, &commands);
  bool done = false;
  readback.MapAsync(wgpu::MapMode::Read, 0, 32, wgpu::CallbackMode::AllowProcessEvents,
                    [&](wgpu::MapAsyncStatus status, wgpu::StringView) {
                      EXPECT_EQ(status, wgpu::MapAsyncStatus::Success);
                      done = true;
                    });
  EXPECT_EQ(readback.GetMapState(), wgpu::BufferMapState::Pending);
  EXPECT_FALSE(done);
  instance.ProcessEvents();
  ASSERT_TRUE(done);
  const auto* bytes = static_cast<const uint8_t*>(readback.GetConstMappedRange(0, 32));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[8], 0);
  EXPECT_EQ(bytes[23], 15);
  uint32_t last = 0;
  std::memcpy(&last, bytes + 28, 4);
  EXPECT_EQ(last, 0xAABBCCDDu);
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(NullDevice, ValidationErrorsReachTheCallbackOrTheInnermostScope) {
  wgpu::Buffer target = buffer(16, wgpu::BufferUsage::Uniform);
  uint32_t word = 1;
  queue.WriteBuffer(target, 0, &word, 4);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.types[0], WGPUErrorType_Validation);
  EXPECT_EQ(errors.messages[0], "WriteBuffer: the buffer lacks CopyDst usage");

  device.PushErrorScope(wgpu::ErrorFilter::Validation);
  wgpu::Buffer bad = buffer(16, wgpu::BufferUsage::None);
  std::string scoped;
  device.PopErrorScope(wgpu::CallbackMode::AllowSpontaneous,
                       [&](wgpu::PopErrorScopeStatus status, wgpu::ErrorType type, wgpu::StringView message) {
                         EXPECT_EQ(status, wgpu::PopErrorScopeStatus::Success);
                         EXPECT_EQ(type, wgpu::ErrorType::Validation);
                         scoped = std::string(std::string_view(message));
                       });
  EXPECT_EQ(scoped, "CreateBuffer: usage is None");
  EXPECT_EQ(errors.messages.size(), 1u);
}

TEST_F(NullDevice, PassErrorsAreReportedWhenTheEncoderFinishes) {
  wgpu::Texture target = texture(64, 32, wgpu::TextureFormat::BGRA8Unorm, wgpu::TextureUsage::RenderAttachment);
  wgpu::TextureView view = target.CreateView();
  wgpu::RenderPassColorAttachment color;
  color.view = view;
  color.loadOp = wgpu::LoadOp::Clear;
  color.storeOp = wgpu::StoreOp::Store;
  wgpu::RenderPassDescriptor desc;
  desc.colorAttachmentCount = 1;
  desc.colorAttachments = &color;
  wgpu::CommandEncoder encoder = device.CreateCommandEncoder();
  wgpu::RenderPassEncoder pass = encoder.BeginRenderPass(&desc);
  pass.SetViewport(240, 0, 1440, 1080, 0, 1);
  pass.SetScissorRect(0, 0, 64, 32);
  pass.Draw(3, 1, 0, 0);
  pass.End();
  EXPECT_TRUE(errors.messages.empty());
  wgpu::CommandBuffer commands = encoder.Finish();
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0], "Draw: no pipeline is set");
  queue.Submit(1, &commands);
  ASSERT_EQ(errors.messages.size(), 2u);
  EXPECT_EQ(errors.messages[1].rfind("Submit: command buffer is invalid", 0), 0u);

  pass.End();
  EXPECT_EQ(errors.messages.back(), "End: the render pass has already ended");
}

TEST_F(NullDevice, CopyPipelineDrawsAreRecordedInTheCallLog) {
  wgpu::ShaderSourceWGSL wgsl;
  constexpr const char* kCode =
      "@vertex fn vs_main() -> @builtin(position) vec4f { return vec4f(); } "
      "@fragment fn fs_main() -> @location(0) vec4f { return vec4f(1.0); }";
  wgsl.code = kCode;
  wgpu::ShaderModuleDescriptor moduleDesc;
  moduleDesc.nextInChain = &wgsl;
  moduleDesc.label = "Copy";
  wgpu::ShaderModule module = device.CreateShaderModule(&moduleDesc);
  EXPECT_EQ(null::shader_code(module.Get()), kCode);
  wgpu::ColorTargetState target;
  target.format = wgpu::TextureFormat::BGRA8Unorm;
  wgpu::FragmentState fragment;
  fragment.module = module;
  fragment.entryPoint = "fs_main";
  fragment.targetCount = 1;
  fragment.targets = &target;
  wgpu::RenderPipelineDescriptor pipelineDesc;
  pipelineDesc.vertex.module = module;
  pipelineDesc.vertex.entryPoint = "vs_main";
  pipelineDesc.fragment = &fragment;
  wgpu::RenderPipeline pipeline = device.CreateRenderPipeline(&pipelineDesc);

  wgpu::Texture surface = texture(64, 64, wgpu::TextureFormat::BGRA8Unorm, wgpu::TextureUsage::RenderAttachment);
  wgpu::RenderPassColorAttachment color;
  color.view = surface.CreateView();
  color.loadOp = wgpu::LoadOp::Clear;
  color.storeOp = wgpu::StoreOp::Store;
  wgpu::RenderPassDescriptor passDesc;
  passDesc.colorAttachmentCount = 1;
  passDesc.colorAttachments = &color;
  wgpu::CommandEncoder encoder = device.CreateCommandEncoder();
  wgpu::RenderPassEncoder pass = encoder.BeginRenderPass(&passDesc);
  pass.SetPipeline(pipeline);
  pass.Draw(3, 1, 0, 0);
  pass.End();
  wgpu::CommandBuffer commands = encoder.Finish();
  queue.Submit(1, &commands);
  EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
  auto draws = null::calls_named("RenderPassEncoderDraw");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_NE(draws[0].args.find("vertexCount=3"), std::string::npos);
  auto modules = null::calls_named("DeviceCreateShaderModule");
  ASSERT_EQ(modules.size(), 1u);
  EXPECT_NE(modules[0].args.find("label=\"Copy\""), std::string::npos);
  EXPECT_NE(modules[0].args.find(std::string("next=[ShaderSourceWGSL{code=\"") + kCode + "\"}]"), std::string::npos);
  EXPECT_EQ(modules[0].result.rfind("#", 0), 0u);

  wgpu::Texture rgba = texture(8, 8, wgpu::TextureFormat::RGBA8Unorm, wgpu::TextureUsage::RenderAttachment);
  wgpu::RenderPassColorAttachment other = color;
  other.view = rgba.CreateView();
  passDesc.colorAttachments = &other;
  encoder = device.CreateCommandEncoder();
  pass = encoder.BeginRenderPass(&passDesc);
  pass.SetPipeline(pipeline);
  pass.End();
  encoder.Finish();
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_NE(errors.messages[0].find("does not match the attachments"), std::string::npos);
}

TEST_F(NullDevice, BufferDescriptorsAreFormattedInTheLog) {
  wgpu::BufferDescriptor desc;
  desc.label = "Shared Uniform Buffer";
  desc.size = 25165824;
  desc.usage = wgpu::BufferUsage::Uniform | wgpu::BufferUsage::CopyDst;
  device.CreateBuffer(&desc);
  auto calls = null::calls_named("DeviceCreateBuffer");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].args.find(
                "descriptor={label=\"Shared Uniform Buffer\", usage=CopyDst|Uniform, size=25165824, "
                "mappedAtCreation=false}"),
            std::string::npos)
      << calls[0].args;
}

TEST_F(NullDevice, SurfaceHandsOutTexturesAndReportsQueuedStatuses) {
  WGPUSurfaceSourceSDLWindow source{};
  source.chain.sType = WGPUSType_SurfaceSourceSDLWindow;
  int fakeWindow = 0;
  source.window = &fakeWindow;
  WGPUSurfaceDescriptor desc{};
  desc.nextInChain = &source.chain;
  wgpu::Surface surface = wgpu::Surface::Acquire(wgpuInstanceCreateSurface(instance.Get(), &desc));
  ASSERT_TRUE(surface);

  wgpu::SurfaceTexture none;
  surface.GetCurrentTexture(&none);
  EXPECT_EQ(none.status, wgpu::SurfaceGetCurrentTextureStatus::Error);

  wgpu::SurfaceCapabilities caps;
  ASSERT_EQ(surface.GetCapabilities(adapter, &caps), wgpu::Status::Success);
  ASSERT_GE(caps.formatCount, 1u);
  wgpu::SurfaceConfiguration config;
  config.device = device;
  config.format = caps.formats[0];
  config.width = 1920;
  config.height = 1080;
  config.presentMode = wgpu::PresentMode::Fifo;
  surface.Configure(&config);
  EXPECT_TRUE(errors.messages.empty());

  null::Controls controls;
  controls.surfaceStatuses = {WGPUSurfaceGetCurrentTextureStatus_Outdated};
  null::set_controls(controls);
  wgpu::SurfaceTexture outdated;
  surface.GetCurrentTexture(&outdated);
  EXPECT_EQ(outdated.status, wgpu::SurfaceGetCurrentTextureStatus::Outdated);
  EXPECT_FALSE(outdated.texture);

  wgpu::SurfaceTexture current;
  surface.GetCurrentTexture(&current);
  EXPECT_EQ(current.status, wgpu::SurfaceGetCurrentTextureStatus::SuccessOptimal);
  ASSERT_TRUE(current.texture);
  EXPECT_EQ(current.texture.GetWidth(), 1920u);
  uint64_t presents = null::present_count();
  EXPECT_EQ(surface.Present(), wgpu::Status::Success);
  EXPECT_EQ(null::present_count(), presents + 1);
  EXPECT_EQ(surface.Present(), wgpu::Status::Error);
  EXPECT_EQ(errors.messages.back(), "Present: no surface texture was acquired");

  WGPUSurfaceDescriptor noSource{};
  EXPECT_EQ(wgpuInstanceCreateSurface(instance.Get(), &noSource), nullptr);
}

TEST_F(NullDevice, CallbacksFireAccordingToTheirMode) {
  int spontaneous = 0;
  int processed = 0;
  int waited = 0;
  queue.OnSubmittedWorkDone(wgpu::CallbackMode::AllowSpontaneous,
                            [&](wgpu::QueueWorkDoneStatus, wgpu::StringView) { ++spontaneous; });
  EXPECT_EQ(spontaneous, 1);
  queue.OnSubmittedWorkDone(wgpu::CallbackMode::AllowProcessEvents,
                            [&](wgpu::QueueWorkDoneStatus, wgpu::StringView) { ++processed; });
  wgpu::Future future = queue.OnSubmittedWorkDone(wgpu::CallbackMode::WaitAnyOnly,
                                                  [&](wgpu::QueueWorkDoneStatus, wgpu::StringView) { ++waited; });
  EXPECT_EQ(processed, 0);
  instance.ProcessEvents();
  EXPECT_EQ(processed, 1);
  EXPECT_EQ(waited, 0);
  wgpu::FutureWaitInfo wait{future};
  EXPECT_EQ(instance.WaitAny(1, &wait, 1000), wgpu::WaitStatus::Success);
  EXPECT_TRUE(wait.completed);
  EXPECT_EQ(waited, 1);
  EXPECT_EQ(instance.WaitAny(1, &wait, 0), wgpu::WaitStatus::Success);
  EXPECT_EQ(waited, 1);
}

TEST_F(NullDevice, DestroyingTheDeviceReportsItLostOnce) {
  int calls = 0;
  WGPUDeviceLostReason reason{};
  wgpu::DeviceDescriptor desc;
  desc.deviceLostCallbackInfo.mode = wgpu::CallbackMode::AllowSpontaneous;
  desc.deviceLostCallbackInfo.userdata1 = &calls;
  desc.deviceLostCallbackInfo.userdata2 = &reason;
  desc.deviceLostCallbackInfo.callback = [](WGPUDevice const* d, WGPUDeviceLostReason r, WGPUStringView, void* u1,
                                            void* u2) {
    ++*static_cast<int*>(u1);
    *static_cast<WGPUDeviceLostReason*>(u2) = r;
    EXPECT_NE(d, nullptr);
  };
  wgpu::Device lostDevice;
  adapter.RequestDevice(&desc, wgpu::CallbackMode::AllowSpontaneous,
                        [&](wgpu::RequestDeviceStatus, wgpu::Device d, wgpu::StringView) { lostDevice = std::move(d); });
  ASSERT_TRUE(lostDevice);
  lostDevice.Destroy();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(reason, WGPUDeviceLostReason_Destroyed);
  lostDevice = nullptr;
  EXPECT_EQ(calls, 1);
}

TEST_F(NullDevice, ProcAddressesAreFoundByName) {
  EXPECT_EQ(wgpu::GetProcAddress("wgpuDeviceCreateBuffer"), reinterpret_cast<WGPUProc>(&wgpuDeviceCreateBuffer));
  EXPECT_EQ(wgpu::GetProcAddress("wgpuNoSuchCall"), nullptr);
}

TEST_F(NullDevice, CallsFromSeveralThreadsAreSerialised) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        wgpu::Buffer b = buffer(64, wgpu::BufferUsage::CopyDst);
        uint32_t word = static_cast<uint32_t>(i);
        queue.WriteBuffer(b, 0, &word, 4);
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(NullDevice, ObjectsAreFreedWhenTheLastReferenceGoes) {
  size_t before = null::live_objects();
  {
    wgpu::Buffer b = buffer(64, wgpu::BufferUsage::Uniform);
    wgpu::BindGroupLayoutEntry entry;
    entry.binding = 0;
    entry.visibility = wgpu::ShaderStage::Vertex;
    entry.buffer.type = wgpu::BufferBindingType::Uniform;
    wgpu::BindGroupLayoutDescriptor layoutDesc;
    layoutDesc.entryCount = 1;
    layoutDesc.entries = &entry;
    wgpu::BindGroupLayout layout = device.CreateBindGroupLayout(&layoutDesc);
    wgpu::BindGroupEntry bind;
    bind.binding = 0;
    bind.buffer = b;
    wgpu::BindGroupDescriptor groupDesc;
    groupDesc.layout = layout;
    groupDesc.entryCount = 1;
    groupDesc.entries = &bind;
    wgpu::BindGroup group = device.CreateBindGroup(&groupDesc);
    EXPECT_GT(null::live_objects(), before);
  }
  EXPECT_EQ(null::live_objects(), before);
  EXPECT_TRUE(errors.messages.empty());
}

TEST(WebGpuNames, FlagsAndEnumsHaveTheirNames) {
  EXPECT_EQ(dadaza::wgpu_names::name(WGPUTextureFormat_BGRA8UnormSrgb), "BGRA8UnormSrgb");
  EXPECT_EQ(dadaza::wgpu_names::name(WGPUSurfaceGetCurrentTextureStatus_Outdated), "Outdated");
  EXPECT_EQ(dadaza::wgpu_names::name(static_cast<WGPUSurfaceGetCurrentTextureStatus>(9)), "");
  EXPECT_EQ(dadaza::wgpu_names::flags_TextureUsage(WGPUTextureUsage_CopySrc | WGPUTextureUsage_RenderAttachment),
            "CopySrc|RenderAttachment");
  EXPECT_EQ(dadaza::wgpu_names::flags_BufferUsage(0), "None");
}

}  // namespace
