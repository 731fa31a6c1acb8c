#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dadaza/dadaza.h"
#include "dadaza/input.hpp"
#include "dadaza/time.hpp"
#include "dadaza/window.hpp"
#include "gfx/gfx.hpp"
#include "testing/sdk_log.hpp"
#include "testing/temp_dir.hpp"
#include "webgpu/gpu.hpp"
#include "webgpu/null_device.hpp"

namespace {

using namespace dadaza;
namespace null = dadaza::webgpu::null;

std::vector<uint32_t> pump_types() {
  std::vector<uint32_t> out;
  for (const DadazaEvent* e = dadaza_update(); e->type != DADAZA_EVENT_NONE; ++e) {
    out.push_back(e->type);
  }
  return out;
}

// The SDK layer started for real on the dummy video driver and the null graphics device.
class SdkLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = g_config;
    null::reset_controls();
    null::clear_call_log();
    window::internal::reset();
    m_folder = m_dir.path().string();
  }

  void TearDown() override {
    if (m_started) {
      stop();
    }
    null::reset_controls();
    window::internal::reset();
    time::internal::reset();
    g_config = m_saved;
  }

  DadazaInfo start(DadazaBackend backend = DADAZA_BACKEND_AUTO) {
    DadazaConfig config{};
    config.appName = "VellumireSdkTest";
    config.configDir = m_folder.c_str();
    config.cacheDir = m_folder.c_str();
    config.backend = backend;
    config.vsync = 1;
    config.logSink = g_config.logSink;
    config.logLevel = DADAZA_LOG_DEBUG;
    DadazaInfo info = dadaza_initialize(&config);
    m_started = true;
    return info;
  }

  void stop() {
    input::internal::reset();
    dadaza_shutdown();
    m_started = false;
  }

  // One displayed frame; true when it was drawn.
  bool frame() {
    pump_types();
    if (!dadaza_begin_frame()) {
      return false;
    }
    dadaza_end_frame();
    gfx::gpu_synchronize();
    return true;
  }

  testing_support::TempDir m_dir;
  std::string m_folder;
  DadazaConfig m_saved{};
  bool m_started = false;
};

TEST_F(SdkLayer, StartUpRunsItsStepsInOrder) {
  testing_support::SdkLogCapture log;
  DadazaInfo info = start();
  EXPECT_EQ(info.backend, DADAZA_BACKEND_NULL);
  EXPECT_EQ(dadaza_get_backend(), DADAZA_BACKEND_NULL);
  EXPECT_STREQ(info.configDir, m_folder.c_str());
  ASSERT_NE(info.window, nullptr);
  EXPECT_EQ(info.windowSize.fbWidth, 1280u);
  EXPECT_EQ(info.windowSize.fbHeight, 960u);
  EXPECT_EQ(SDL_GetWindowFlags(info.window) & SDL_WINDOW_HIDDEN, 0u);
  EXPECT_NE(window::get_sdl_renderer(), nullptr);

  const char* order[] = {"Dadaza initializing",
                         "CPU model: ",
                         "Memory: ",
                         "OS: ",
                         "Creating WebGPU instance",
                         "Attempting to initialize Null",
                         "Graphics adapter information",
                         "Using surface format BGRA8Unorm, present mode FifoRelaxed",
                         "Renderer initialized",
                         "Developer overlay context created",
                         "Using framebuffer size 1280x960 scale 1",
                         "Developer overlay initialized",
                         "UI back-end started for 1280x960"};
  int last = -1;
  for (const char* step : order) {
    int at = log.index_of(step);
    EXPECT_GT(at, last) << step;
    last = std::max(last, at);
  }
  // Input starts with the first update.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  dadaza_update();
  EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
}

TEST_F(SdkLayer, RequestedBackendFallsBackThroughTheAvailableList) {
  testing_support::SdkLogCapture log;
  DadazaInfo info = start(DADAZA_BACKEND_VULKAN);
  EXPECT_EQ(info.backend, DADAZA_BACKEND_NULL);
  EXPECT_LT(log.index_of("Attempting to initialize Vulkan"), log.index_of("Attempting to initialize Null"));
  EXPECT_TRUE(log.contains(
      "Failed to create adapter: request status Unavailable, message: Backend Vulkan is not available in this build"));
  size_t count = 0;
  const DadazaBackend* backends = dadaza_get_available_backends(&count);
  // OpenGL comes first on Linux; the null device is always last.
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(backends[0], DADAZA_BACKEND_OPENGL);
  EXPECT_EQ(backends[1], DADAZA_BACKEND_NULL);
  EXPECT_EQ(dadaza_get_available_backends(nullptr), backends);
}

TEST_F(SdkLayer, RequestedBackendInTheListIsTriedAgainThere) {
  testing_support::SdkLogCapture log;
  start(DADAZA_BACKEND_NULL);
  EXPECT_EQ(dadaza_get_backend(), DADAZA_BACKEND_NULL);
  EXPECT_EQ(null::count_calls("InstanceRequestAdapter"), 1u);
}

TEST_F(SdkLayer, EveryBackendFailingEndsStartUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        null::Controls controls;
        controls.adapterUnavailable = true;
        null::set_controls(controls);
        start();
      },
      "Error creating window");
}

TEST_F(SdkLayer, FramesArePresentedLetterboxedOnTheSurface) {
  start();
  ASSERT_TRUE(frame());
  ASSERT_TRUE(frame());
  EXPECT_EQ(null::count_calls("SurfacePresent"), 2u);
  auto viewports = null::calls_named("RenderPassEncoderSetViewport");
  // Per frame: the scene's EFB pass, the resample pass, the blit and the overlay pass.
  ASSERT_EQ(viewports.size(), 8u);
  EXPECT_NE(viewports[2].args.find("x=0, y=0, width=1280, height=960, minDepth=0, maxDepth=1"), std::string::npos)
      << viewports[2].args;
  auto passes = null::calls_named("CommandEncoderBeginRenderPass");
  ASSERT_EQ(passes.size(), 8u);
  EXPECT_NE(passes[0].args.find("label=\"EFB 0\""), std::string::npos);
  EXPECT_NE(passes[1].args.find("label=\"Present resample render pass\""), std::string::npos);
  EXPECT_NE(passes[2].args.find("label=\"Present blit\""), std::string::npos);
  EXPECT_NE(passes[3].args.find("label=\"ImGui render pass\""), std::string::npos);
  EXPECT_NE(null::calls_named("CommandEncoderFinish")[0].args.find("Redraw command buffer"), std::string::npos);
  EXPECT_GE(null::count_calls("QueueSubmit"), 2u);
}

TEST_F(SdkLayer, FrameBufferScaleLetterboxesIntoTheWindow) {
  start();
  window::set_frame_buffer_aspect_fit(true);
  window::set_window_size(1920, 1080);
  null::clear_call_log();
  ASSERT_TRUE(frame());
  auto viewports = null::calls_named("RenderPassEncoderSetViewport");
  ASSERT_GE(viewports.size(), 3u);
  // A 1440x1080 frame buffer (4:3 of the VI) fills the 1920x1080 window's middle (after the EFB and resample).
  EXPECT_NE(viewports[2].args.find("x=240, y=0, width=1440, height=1080"), std::string::npos) << viewports[2].args;
}

TEST_F(SdkLayer, OutdatedSurfaceIsRecreatedAtTheNextPump) {
  testing_support::SdkLogCapture log;
  start();
  ASSERT_TRUE(frame());
  null::Controls controls;
  controls.surfaceStatuses = {WGPUSurfaceGetCurrentTextureStatus_Outdated};
  null::set_controls(controls);
  size_t configures = null::count_calls("SurfaceConfigure");
  ASSERT_TRUE(frame());
  EXPECT_EQ(log.count("Surface texture is Outdated, reconfiguring swapchain"), 1u);
  EXPECT_EQ(log.count("Skipping present; window not presentable"), 1u);
  pump_types();
  EXPECT_EQ(null::count_calls("SurfaceConfigure"), configures + 1);
}

TEST_F(SdkLayer, LostSurfaceIsReleasedAndMadeAgain) {
  testing_support::SdkLogCapture log;
  start();
  ASSERT_TRUE(frame());
  null::Controls controls;
  controls.surfaceStatuses = {WGPUSurfaceGetCurrentTextureStatus_Lost};
  null::set_controls(controls);
  size_t surfaces = null::count_calls("InstanceCreateSurface");
  ASSERT_TRUE(frame());
  EXPECT_EQ(log.count("Surface texture is Lost, releasing surface"), 1u);
  EXPECT_FALSE(webgpu::has_surface());
  ASSERT_TRUE(frame());
  EXPECT_TRUE(webgpu::has_surface());
  EXPECT_EQ(null::count_calls("InstanceCreateSurface"), surfaces + 1);
}

TEST_F(SdkLayer, HiddenWindowRefusesTheFrameWithoutTheRenderer) {
  start();
  ASSERT_TRUE(frame());
  SDL_HideWindow(window::get_sdl_window());
  pump_types();
  size_t encoders = null::count_calls("DeviceCreateCommandEncoder");
  EXPECT_FALSE(dadaza_begin_frame());
  EXPECT_EQ(null::count_calls("DeviceCreateCommandEncoder"), encoders);
}

TEST_F(SdkLayer, SettersStoreTheirValues) {
  start();
  dadaza_set_resampler(1);
  EXPECT_EQ(webgpu::get_resampler(), 1u);
  dadaza_set_resampler(5);
  EXPECT_EQ(webgpu::get_resampler(), 0u);
  dadaza_set_output_gamma(0.05f);
  EXPECT_FLOAT_EQ(webgpu::get_output_gamma(), 1.0f);
  dadaza_set_output_gamma(0.06f);
  EXPECT_FLOAT_EQ(webgpu::get_output_gamma(), 0.06f);
  dadaza_set_output_gamma(NAN);
  EXPECT_FLOAT_EQ(webgpu::get_output_gamma(), 1.0f);
  dadaza_set_timescale(2.5f);
  EXPECT_FLOAT_EQ(dadaza_get_timescale(), 2.5f);
  dadaza_set_timescale(1.0f);
  dadaza_set_pause_on_focus_lost(true);
  EXPECT_EQ(g_config.pauseOnFocusLost, 1);
  dadaza_set_background_input(true);
  EXPECT_EQ(g_config.backgroundInput, 1);
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS), "1");
  dadaza_set_background_input(false);
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS), "0");
  dadaza_set_log_level(DADAZA_LOG_ERROR);
  EXPECT_EQ(g_config.logLevel, DADAZA_LOG_ERROR);
}

TEST_F(SdkLayer, ShutdownRunsItsOrderAndEndsSdl) {
  testing_support::SdkLogCapture log;
  start();
  ASSERT_TRUE(frame());
  stop();
  int overlay = log.index_of("Developer overlay shut down");
  int renderer = log.index_of("Renderer shut down");
  EXPECT_GE(overlay, 0);
  EXPECT_LT(overlay, renderer);
  EXPECT_FALSE(webgpu::g_device);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_EQ(window::get_sdl_window(), nullptr);
}

// Opens a real window on the X server that scripts/test starts.
TEST(SdkLayerSmoke, OpensARealWindowUnderX) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') {
    GTEST_SKIP() << "no X display";
  }
  const char* previous = std::getenv("SDL_VIDEODRIVER");
  std::string saved = previous != nullptr ? previous : "";
  setenv("SDL_VIDEODRIVER", "x11", 1);
  DadazaConfig savedConfig = g_config;
  null::clear_call_log();
  DadazaConfig config{};
  config.appName = "Vellumire smoke test";
  config.windowWidth = 800;
  config.windowHeight = 600;
  DadazaInfo info = dadaza_initialize(&config);
  ASSERT_NE(info.window, nullptr);
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  auto surfaces = null::calls_named("InstanceCreateSurface");
  ASSERT_FALSE(surfaces.empty());
  EXPECT_NE(surfaces.back().args.find("SurfaceSourceXlibWindow"), std::string::npos) << surfaces.back().args;
  for (int i = 0; i < 3; ++i) {
    for (const DadazaEvent* e = dadaza_update(); e->type != DADAZA_EVENT_NONE; ++e) {
    }
    if (dadaza_begin_frame()) {
      dadaza_end_frame();
    }
  }
  gfx::gpu_synchronize();
  input::internal::reset();
  dadaza_shutdown();
  g_config = savedConfig;
  if (saved.empty()) {
    unsetenv("SDL_VIDEODRIVER");
  } else {
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  }
}

}  // namespace
