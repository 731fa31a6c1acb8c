#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dadaza/config.h"
#include "dadaza/window.hpp"
#include "gfx/render_worker/render_worker.hpp"
#include "webgpu/gpu.hpp"
#include "webgpu/null_device.hpp"

namespace {

namespace gpu = dadaza::webgpu;
namespace null = dadaza::webgpu::null;

std::vector<std::string>& device_log_lines() {
  static std::vector<std::string> lines;
  return lines;
}

void capture_device_log(DadazaLogLevel level, const char* module, const char* message, uint32_t length) {
  if (std::string_view(module) == "dadaza::gpu") {
    device_log_lines().push_back(std::to_string(static_cast<int>(level)) + " " + std::string(message, length));
  }
}

int g_deviceCacheClears = 0;
void count_device_cache_clear() { ++g_deviceCacheClears; }

// A hidden window on SDL's dummy driver stands in for the game's window.
class RendererDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    null::reset_controls();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    dadaza::window::detail::set_window(window);
    dadaza::window::set_surface_ready(true);
    savedConfig = dadaza::g_config;
    dadaza::g_config.logSink = capture_device_log;
    dadaza::g_config.logLevel = DADAZA_LOG_DEBUG;
    dadaza::g_config.vsync = 1;
    device_log_lines().clear();
    g_deviceCacheClears = 0;
    baseline = null::live_objects();
  }

  void TearDown() override {
    gpu::remove_target_cache_clear(count_device_cache_clear);
    gpu::shutdown();
    dadaza::g_config = savedConfig;
    dadaza::window::set_surface_ready(false);
    dadaza::window::detail::set_window(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    null::reset_controls();
  }

  SDL_Window* window = nullptr;
  DadazaConfig savedConfig{};
  size_t baseline = 0;
};

TEST_F(RendererDevice, InitializeRunsInItsOrderAndShutdownReleasesEverything) {
  ASSERT_TRUE(gpu::initialize(DADAZA_BACKEND_NULL, false));
  EXPECT_TRUE(gpu::g_initialized.load());
  const char* const expected[] = {
      "1 Creating WebGPU instance",
      "1 Attempting to initialize Null",
      "1 Requesting adapter\n  Feature level: Compatibility\n  Power preference: HighPerformance\n  Backend: Null\n"
      "  Compatible surface: true",
      "1 Graphics adapter information\n  API: Null\n  Device: Null device (CPU)\n",
      "1 Using limits:\n  maxTextureDimension1D: 16384\n",
      "1 Enabling features: \n  CoreFeaturesAndLimits\n  TextureCompressionBC\n  TextureCompressionASTC\n"
      "  DualSourceBlending\n  TextureComponentSwizzle",
      "1 Using surface format BGRA8Unorm, present mode FifoRelaxed",
  };
  const std::vector<std::string>& lines = device_log_lines();
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rfind(expected[i], 0), 0u) << lines[i];
  }
  EXPECT_EQ(gpu::g_backendType, wgpu::BackendType::Null);
  EXPECT_EQ(std::string_view(gpu::g_adapterInfo.device), "Null device");
  EXPECT_EQ(gpu::g_adapterInfo.adapterType, wgpu::AdapterType::CPU);
  EXPECT_EQ(gpu::g_graphicsConfig.surfaceConfiguration.format, wgpu::TextureFormat::BGRA8Unorm);
  EXPECT_EQ(gpu::g_graphicsConfig.depthFormat, wgpu::TextureFormat::Depth24PlusStencil8);
  EXPECT_TRUE(gpu::g_graphicsConfig.depthHasStencil);
  EXPECT_EQ(gpu::g_frameBuffer.size.width, 640u);
  EXPECT_TRUE(gpu::g_hasCoreFeatures && gpu::g_bcTexturesSupported && gpu::g_dualSourceBlendingSupported);
  null::CacheCallbacks cache = null::cache_callbacks(gpu::g_device.Get());
  EXPECT_NE(cache.load, nullptr);
  EXPECT_NE(cache.store, nullptr);
  ASSERT_EQ(null::count_calls("SurfaceConfigure"), 1u);

  gpu::shutdown();
  EXPECT_FALSE(gpu::g_initialized.load());
  EXPECT_FALSE(gpu::g_device);
  EXPECT_EQ(gpu::g_adapterInfo.device.data, nullptr);
  EXPECT_EQ(gpu::g_frameBuffer.size.width, 0u);
  EXPECT_EQ(gpu::g_frameBuffer.format, wgpu::TextureFormat::Undefined);
  EXPECT_EQ(null::live_objects(), baseline);
}

TEST_F(RendererDevice, CpuAdaptersNeedTheNullBackendOrThePermission) {
  using wgpu::AdapterType;
  using wgpu::BackendType;
  struct Case {
    BackendType requested;
    bool allowCpu;
    AdapterType type;
    bool accepted;
  };
  const Case cases[] = {
      {BackendType::Null, false, AdapterType::CPU, true},
      {BackendType::OpenGL, true, AdapterType::CPU, true},
      {BackendType::OpenGL, false, AdapterType::CPU, false},
      {BackendType::Vulkan, false, AdapterType::DiscreteGPU, true},
      {BackendType::Vulkan, false, AdapterType::IntegratedGPU, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gpu::accepts_adapter(c.requested, c.allowCpu, c.type), c.accepted)
        << static_cast<int>(c.requested) << " " << c.allowCpu << " " << static_cast<int>(c.type);
  }
  ASSERT_TRUE(gpu::initialize(DADAZA_BACKEND_NULL, false));  // the null adapter is a CPU adapter
}

TEST_F(RendererDevice, ResizeKeepsOrClearsTheTargetCaches) {
  ASSERT_TRUE(gpu::initialize(DADAZA_BACKEND_NULL, false));
  gpu::add_target_cache_clear(count_device_cache_clear);
  WGPUTexture before = gpu::g_frameBuffer.texture.Get();
  const uint32_t width = gpu::g_frameBuffer.size.width;
  const uint32_t height = gpu::g_frameBuffer.size.height;
  const uint32_t surfaceWidth = gpu::g_graphicsConfig.surfaceConfiguration.width;
  const uint32_t surfaceHeight = gpu::g_graphicsConfig.surfaceConfiguration.height;

  gpu::resize_swapchain(width, height, surfaceWidth, surfaceHeight, false);
  EXPECT_EQ(g_deviceCacheClears, 0);
  EXPECT_EQ(gpu::g_frameBuffer.texture.Get(), before);

  gpu::resize_swapchain(width, height, surfaceWidth, surfaceHeight, true);
  EXPECT_EQ(g_deviceCacheClears, 0);  // forced: new targets, caches kept
  EXPECT_NE(gpu::g_frameBuffer.texture.Get(), before);

  before = gpu::g_frameBuffer.texture.Get();
  gpu::resize_swapchain(0, height, surfaceWidth, surfaceHeight, true);  // minimised
  EXPECT_EQ(gpu::g_frameBuffer.texture.Get(), before);
  EXPECT_EQ(g_deviceCacheClears, 0);

  gpu::resize_swapchain(width, height, surfaceWidth + 2, surfaceHeight, false);
  EXPECT_EQ(g_deviceCacheClears, 1);
  EXPECT_EQ(gpu::g_graphicsConfig.surfaceConfiguration.width, surfaceWidth + 2);
  gpu::resize_swapchain(width / 2, height / 2, surfaceWidth + 2, surfaceHeight, false);
  EXPECT_EQ(g_deviceCacheClears, 2);
  EXPECT_EQ(gpu::g_frameBuffer.size.width, width / 2);
  EXPECT_EQ(gpu::g_depthBuffer.size.height, height / 2);
}

TEST_F(RendererDevice, NormalsTargetNeedsSingleSampling) {
  dadaza::g_config.sampleCount = 4;
  ASSERT_TRUE(gpu::initialize(DADAZA_BACKEND_NULL, false));
  EXPECT_FALSE(gpu::enable_normal_buffer());
  EXPECT_FALSE(gpu::g_normalBuffer.texture);
  for (const null::CallRecord& call : null::calls_named("DeviceCreateTexture")) {
    EXPECT_EQ(call.args.find("Scene normals"), std::string::npos);
  }
  gpu::shutdown();

  dadaza::g_config.sampleCount = 1;
  ASSERT_TRUE(gpu::initialize(DADAZA_BACKEND_NULL, false));
  ASSERT_TRUE(gpu::enable_normal_buffer());
  EXPECT_TRUE(gpu::enable_normal_buffer());
  EXPECT_EQ(gpu::g_normalBuffer.format, wgpu::TextureFormat::RGB10A2Unorm);
  EXPECT_EQ(gpu::g_normalBuffer.size.width, gpu::g_frameBuffer.size.width);
  // A resize re-creates it at the new size.
  gpu::resize_swapchain(320, 240, 640, 480, false);
  EXPECT_EQ(gpu::g_normalBuffer.size.width, 320u);
}

TEST_F(RendererDevice, MessageLevelsFollowTheMessageType) {
  EXPECT_EQ(gpu::wgpu_log_level(WGPULoggingType_Verbose), DADAZA_LOG_DEBUG);
  EXPECT_EQ(gpu::wgpu_log_level(WGPULoggingType_Info), DADAZA_LOG_INFO);
  EXPECT_EQ(gpu::wgpu_log_level(WGPULoggingType_Warning), DADAZA_LOG_WARNING);
  EXPECT_EQ(gpu::wgpu_log_level(WGPULoggingType_Error), DADAZA_LOG_ERROR);
  EXPECT_EQ(gpu::wgpu_log_level(static_cast<WGPULoggingType>(99)), DADAZA_LOG_FATAL);
  ASSERT_TRUE(gpu::initialize(DADAZA_BACKEND_NULL, false));
  device_log_lines().clear();
  null::send_log_message(gpu::g_device.Get(), WGPULoggingType_Warning, "careful");
  ASSERT_EQ(device_log_lines().size(), 1u);
  EXPECT_EQ(device_log_lines()[0], "2 WebGPU message: careful");
}

TEST_F(RendererDevice, DeviceErrorsWarnDuringStartUpAndEndTheProcessAfter) {
  ASSERT_TRUE(gpu::initialize(DADAZA_BACKEND_NULL, false));
  gpu::g_initialized.store(false);  // as while start-up still runs
  device_log_lines().clear();
  null::inject_error(gpu::g_device.Get(), WGPUErrorType_Validation, "too early");
  ASSERT_EQ(device_log_lines().size(), 1u);
  EXPECT_EQ(device_log_lines()[0], "2 WebGPU error 2: too early");
  gpu::g_initialized.store(true);
  EXPECT_DEATH(
      {
        dadaza::g_config.logSink = nullptr;  // to standard error
        null::inject_error(gpu::g_device.Get(), WGPUErrorType_Validation, "too late");
      },
      "WebGPU error 2: too late");
}

TEST_F(RendererDevice, ALostDeviceWarnsDuringStartUpAndEndsTheProcessAfter) {
  ASSERT_TRUE(gpu::initialize(DADAZA_BACKEND_NULL, false));
  EXPECT_DEATH(
      {
        dadaza::g_config.logSink = nullptr;  // to standard error
        null::lose_device(gpu::g_device.Get(), WGPUDeviceLostReason_Unknown, "driver reset");
      },
      "Device lost: driver reset");
  gpu::g_initialized.store(false);  // as while start-up still runs
  device_log_lines().clear();
  null::lose_device(gpu::g_device.Get(), WGPUDeviceLostReason_FailedCreation, "no memory");
  ASSERT_EQ(device_log_lines().size(), 1u);
  EXPECT_EQ(device_log_lines()[0], "2 Device lost: no memory");
}

TEST_F(RendererDevice, ResampleTargetHasTheViewportSizeAtLeastOnePixel) {
  ASSERT_TRUE(gpu::initialize(DADAZA_BACKEND_NULL, false));
  namespace rw = dadaza::gfx::render_worker;
  rw::initialize();
  gpu::set_output_gamma(2.2f);
  struct Case {
    float width, height;
    uint32_t targetWidth, targetHeight;
  };
  const Case cases[] = {{0.4f, 0.4f, 1, 1}, {1440.0f, 1080.0f, 1440, 1080}, {0.0f, 2.6f, 1, 3}};
  for (const Case& c : cases) {
    null::clear_call_log();
    wgpu::Extent3D size{};
    rw::enqueue_work([&] {
      wgpu::CommandEncoder encoder = gpu::g_device.CreateCommandEncoder();
      size = gpu::resample_present_source(encoder, {0, 0, c.width, c.height, 0, 1}).size;
    });
    rw::synchronize();
    EXPECT_EQ(size.width, c.targetWidth) << c.width;
    EXPECT_EQ(size.height, c.targetHeight) << c.height;
    auto writes = null::calls_named("QueueWriteBuffer");
    ASSERT_EQ(writes.size(), 1u);
    auto passes = null::calls_named("CommandEncoderBeginRenderPass");
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_NE(passes[0].args.find("label=\"Present resample render pass\""), std::string::npos) << passes[0].args;
    EXPECT_NE(passes[0].args.find("loadOp=Clear, storeOp=Store, clearValue={r=0, g=0, b=0, a=0}"), std::string::npos)
        << passes[0].args;
    auto draws = null::calls_named("RenderPassEncoderDraw");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].args.find("vertexCount=3, instanceCount=1"), std::string::npos) << draws[0].args;
  }
  rw::shutdown();
  gpu::set_output_gamma(1.0f);
}

TEST_F(RendererDevice, ResamplingOffTheRenderWorkerEndsTheProcess) {
  ASSERT_TRUE(gpu::initialize(DADAZA_BACKEND_NULL, false));
  EXPECT_DEATH(
      {
        dadaza::g_config.logSink = nullptr;  // to standard error
        wgpu::CommandEncoder encoder = gpu::g_device.CreateCommandEncoder();
        gpu::resample_present_source(encoder, {0, 0, 640, 480, 0, 1});
      },
      "Present resample queue write must run on the render worker");
}

}  // namespace
