#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "dadaza/config.h"
#include "dadaza/window.hpp"
#include "gfx/clear.hpp"
#include "gfx/gfx.hpp"
#include "gfx/pipeline_cache.hpp"
#include "webgpu/gpu.hpp"
#include "webgpu/null_device.hpp"

namespace pipeline_cache_test {

// A configuration of the GX kind and one of the UI kind whose factories the tests watch.
struct SceneConfig {
  uint32_t version = 14;
  uint32_t id = 0;
};
struct UiConfig {
  uint32_t version = 3;
  uint32_t id = 0;
};

}  // namespace pipeline_cache_test

template <>
struct dadaza::gfx::PipelineKindTraits<pipeline_cache_test::SceneConfig> {
  static constexpr uint8_t kType = 1;
  static constexpr bool kUsesLayout = true;
};
template <>
struct dadaza::gfx::PipelineKindTraits<pipeline_cache_test::UiConfig> {
  static constexpr uint8_t kType = 2;
  static constexpr bool kUsesLayout = false;
};

namespace pipeline_cache_test {

namespace gfx = dadaza::gfx;
namespace null = dadaza::webgpu::null;

constexpr uint32_t kFailingId = 666;
constexpr uint32_t kGateId = 777;

// What the factories did, and a gate that holds the factory of `kGateId` until opened.
struct FactoryLog {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<uint32_t> compiled;
  std::vector<uint64_t> layouts;
  bool gateEntered = false;
  bool gateOpen = false;
  wgpu::RenderPipeline prototype;
};
FactoryLog g_log;

gfx::CompiledPipeline make(uint32_t id, uint64_t layoutHash) {
  std::unique_lock lock(g_log.mutex);
  g_log.compiled.push_back(id);
  g_log.layouts.push_back(layoutHash);
  if (id == kGateId) {
    g_log.gateEntered = true;
    g_log.cv.notify_all();
    g_log.cv.wait(lock, [] { return g_log.gateOpen; });
  }
  if (id == kFailingId) {
    return {};
  }
  return {g_log.prototype, {}};
}

gfx::CompiledPipeline create_pipeline(const SceneConfig& config, const gfx::RenderTargetLayout& layout) {
  return make(config.id, layout.hash);
}
wgpu::RenderPipeline create_pipeline(const UiConfig& config) { return make(1000 + config.id, 0).main; }

gfx::RenderTargetLayout layout_of(uint32_t samples) {
  gfx::RenderTargetLayout layout;
  layout.colorCount = 1;
  layout.colors[0] = {gfx::ColorTargetKind::SceneColor, wgpu::TextureFormat::RGBA8Unorm, 640, 480};
  layout.depthFormat = wgpu::TextureFormat::Depth32Float;
  layout.sampleCount = samples;
  gfx::finalize_render_target_layout(layout);
  return layout;
}

template <typename Config>
uint64_t request(const Config& config, uint32_t frame, const gfx::RenderTargetLayout& layout,
                 gfx::PipelineRequest mode) {
  return gfx::detail::request_pipeline(gfx::detail::pipeline_kind<Config>(), &config, frame, true, layout, mode);
}

class PipelineCache : public ::testing::Test {
 protected:
  void SetUp() override {
    null::reset_controls();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    dadaza::window::detail::set_window(window);
    dadaza::window::set_surface_ready(true);
    ASSERT_TRUE(dadaza::webgpu::initialize(DADAZA_BACKEND_NULL, false));
    g_log.prototype = gfx::clear::create_pipeline({5, true, true, false, 0}, layout_of(1));
    ASSERT_TRUE(g_log.prototype);
  }
  void TearDown() override {
    open_gate();
    gfx::shutdown_pipeline_cache();
    gfx::testing::run_pipelines_without_worker(false);
    {
      std::lock_guard lock(g_log.mutex);
      g_log.compiled.clear();
      g_log.layouts.clear();
      g_log.gateEntered = false;
      g_log.gateOpen = false;
      g_log.prototype = nullptr;
    }
    dadaza::webgpu::shutdown();
    dadaza::window::set_surface_ready(false);
    dadaza::window::detail::set_window(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    null::reset_controls();
  }

  void start(bool worker) {
    gfx::testing::run_pipelines_without_worker(!worker);
    gfx::initialize_pipeline_cache();
    gfx::begin_pipeline_frame();
  }

  static void open_gate() {
    std::lock_guard lock(g_log.mutex);
    g_log.gateOpen = true;
    g_log.cv.notify_all();
  }
  // Queues the gate's pipeline and waits (bounded) until the worker is inside its factory.
  static void hold_worker(const gfx::RenderTargetLayout& layout = layout_of(1)) {
    request(SceneConfig{14, kGateId}, 1, layout, gfx::PipelineRequest::Normal);
    std::unique_lock lock(g_log.mutex);
    ASSERT_TRUE(g_log.cv.wait_for(lock, std::chrono::seconds(5), [] { return g_log.gateEntered; }));
  }
  static std::vector<uint32_t> compiled() {
    std::lock_guard lock(g_log.mutex);
    return g_log.compiled;
  }
  static uint64_t key_of(const SceneConfig& config, const gfx::RenderTargetLayout& layout) {
    return gfx::detail::pipeline_id(config, layout);
  }

  SDL_Window* window = nullptr;
};

TEST_F(PipelineCache, KeysFollowTheRecordBytesAndTheLayoutHash) {
  start(false);
  gfx::RenderTargetLayout single = layout_of(1);
  gfx::RenderTargetLayout multi = layout_of(4);
  SceneConfig config{14, 1};
  uint64_t first = request(config, 1, single, gfx::PipelineRequest::Normal);
  uint64_t again = request(config, 2, single, gfx::PipelineRequest::Normal);
  EXPECT_EQ(first, again);
  EXPECT_EQ(compiled(), (std::vector<uint32_t>{1}));
  uint64_t other = request(config, 3, multi, gfx::PipelineRequest::Normal);
  EXPECT_NE(other, first);
  EXPECT_EQ(compiled(), (std::vector<uint32_t>{1, 1}));
  EXPECT_EQ(gfx::detail::known_pipeline_count(), 1u);
  // The key: the layout hash seeded with the configuration key, itself seeded with the type.
  uint64_t configKey = dadaza::xxh3_hash(config, 1);
  EXPECT_EQ(first, dadaza::xxh3_hash(single.hash, configKey));
  // A UI configuration's key is its configuration key.
  UiConfig ui{3, 1};
  EXPECT_EQ(request(ui, 0, single, gfx::PipelineRequest::Blocking), dadaza::xxh3_hash(ui, 2));
}

TEST_F(PipelineCache, FirstFrameKeepsTheEarliestUse) {
  start(false);
  SceneConfig config{14, 2};
  request(config, 100, layout_of(1), gfx::PipelineRequest::Normal);
  request(config, 50, layout_of(1), gfx::PipelineRequest::Normal);
  request(config, 200, layout_of(1), gfx::PipelineRequest::Normal);
  uint32_t frame = 0;
  ASSERT_TRUE(gfx::detail::known_first_frame(gfx::detail::config_key(1, &config, sizeof(config)), frame));
  EXPECT_EQ(frame, 50u);
  EXPECT_FALSE(gfx::detail::known_first_frame(12345, frame));
}

TEST_F(PipelineCache, UiRequestsReturnOnceStoredAndRequeuingGoesByFirstUse) {
  start(true);
  UiConfig ui{3, 4};
  uint64_t key = gfx::find_pipeline(ui);
  gfx::CompiledPipeline out;
  EXPECT_TRUE(gfx::get_pipeline(key, out));  // stored before the request returned
  EXPECT_TRUE(out.main);
  uint32_t frame = 99;
  ASSERT_TRUE(gfx::detail::known_first_frame(dadaza::xxh3_hash(ui, 2), frame));
  EXPECT_EQ(frame, 0u);

  // A layout change queues the remembered configurations again in the background, oldest first use first; the
  // UI pipeline does not depend on the layout and stays compiled.
  gfx::RenderTargetLayout scene = gfx::scene_render_target_layout();
  SceneConfig late{14, 50};
  SceneConfig early{14, 51};
  hold_worker(scene);  // remembered with frame 1
  request(late, 100, scene, gfx::PipelineRequest::Normal);
  request(early, 5, scene, gfx::PipelineRequest::Normal);
  dadaza::webgpu::g_graphicsConfig.msaaSamples = 4;
  gfx::begin_pipeline_frame();
  gfx::RenderTargetLayout changed = gfx::scene_render_target_layout();
  dadaza::webgpu::g_graphicsConfig.msaaSamples = 1;
  EXPECT_EQ(gfx::detail::queued_pipeline_keys(true),
            (std::vector<uint64_t>{key_of(SceneConfig{14, kGateId}, changed), key_of(early, changed),
                                   key_of(late, changed)}));
}

TEST_F(PipelineCache, ForegroundRequestsOvertakeTheBackgroundQueue) {
  start(true);
  hold_worker();
  gfx::RenderTargetLayout layout = layout_of(1);
  uint64_t x = request(SceneConfig{14, 10}, 1, layout, gfx::PipelineRequest::Background);
  uint64_t y = request(SceneConfig{14, 11}, 1, layout, gfx::PipelineRequest::Background);
  uint64_t z = request(SceneConfig{14, 12}, 1, layout, gfx::PipelineRequest::Normal);
  EXPECT_EQ(gfx::detail::queued_pipeline_keys(true), (std::vector<uint64_t>{x, y}));
  EXPECT_EQ(gfx::detail::queued_pipeline_keys(false), (std::vector<uint64_t>{z}));
  // Normal: to the back of the foreground queue.
  request(SceneConfig{14, 11}, 1, layout, gfx::PipelineRequest::Normal);
  EXPECT_EQ(gfx::detail::queued_pipeline_keys(false), (std::vector<uint64_t>{z, y}));
  EXPECT_EQ(gfx::detail::queued_pipeline_keys(true), (std::vector<uint64_t>{x}));
  // Blocking: to the front, and the request waits for it.
  auto blocked = std::async(std::launch::async, [&] {
    return request(SceneConfig{14, 10}, 1, layout, gfx::PipelineRequest::Blocking);
  });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!gfx::detail::queued_pipeline_keys(true).empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  EXPECT_EQ(gfx::detail::queued_pipeline_keys(false), (std::vector<uint64_t>{x, z, y}));
  EXPECT_EQ(dadaza::gfx::detail::resources().stats.queuedPipelines, 4u);
  open_gate();
  ASSERT_EQ(blocked.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(blocked.get(), x);
  gfx::CompiledPipeline out;
  EXPECT_TRUE(gfx::get_pipeline(x, out));
  gfx::shutdown_pipeline_cache();
  std::vector<uint32_t> order = compiled();
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], kGateId);
  EXPECT_EQ(order[1], 10u);
}

TEST_F(PipelineCache, WithoutAWorkerTheSixthNewPipelineWaitsForALaterFrame) {
  start(false);
  gfx::RenderTargetLayout layout = layout_of(1);
  std::vector<uint64_t> keys;
  for (uint32_t id = 20; id < 26; ++id) {
    keys.push_back(request(SceneConfig{14, id}, 1, layout, gfx::PipelineRequest::Normal));
  }
  EXPECT_EQ(compiled(), (std::vector<uint32_t>{20, 21, 22, 23, 24}));
  gfx::CompiledPipeline out;
  EXPECT_FALSE(gfx::get_pipeline(keys[5], out));
  gfx::end_pipeline_frame();  // budget spent
  EXPECT_EQ(compiled().size(), 5u);
  gfx::begin_pipeline_frame();
  gfx::end_pipeline_frame();
  EXPECT_TRUE(gfx::get_pipeline(keys[5], out));
  EXPECT_EQ(dadaza::gfx::detail::resources().stats.createdPipelines, 6u);
  EXPECT_EQ(dadaza::gfx::detail::resources().stats.queuedPipelines, 0u);
  // A blocking request ignores the budget.
  for (uint32_t id = 26; id < 32; ++id) {
    request(SceneConfig{14, id}, 1, layout, gfx::PipelineRequest::Normal);
  }
  uint64_t blocking = request(SceneConfig{14, 40}, 1, layout, gfx::PipelineRequest::Blocking);
  EXPECT_TRUE(gfx::get_pipeline(blocking, out));
}

TEST_F(PipelineCache, GetPipelineIsFalseForUnknownPendingAndFailedKeys) {
  start(true);
  hold_worker();
  gfx::RenderTargetLayout layout = layout_of(1);
  uint64_t pending = request(SceneConfig{14, 30}, 1, layout, gfx::PipelineRequest::Normal);
  gfx::CompiledPipeline out{g_log.prototype, {}};
  EXPECT_FALSE(gfx::get_pipeline(0x1234, out));
  EXPECT_FALSE(gfx::get_pipeline(pending, out));
  open_gate();
  gfx::shutdown_pipeline_cache();
  start(false);
  uint64_t failed = request(SceneConfig{14, kFailingId}, 1, layout, gfx::PipelineRequest::Normal);
  EXPECT_FALSE(gfx::get_pipeline(failed, out));
  EXPECT_EQ(out.main.Get(), g_log.prototype.Get());  // untouched
  // A failed compilation is not retried.
  request(SceneConfig{14, kFailingId}, 2, layout, gfx::PipelineRequest::Normal);
  std::vector<uint32_t> made = compiled();
  EXPECT_EQ(std::count(made.begin(), made.end(), kFailingId), 1);
}

TEST_F(PipelineCache, ALayoutChangeQueuesTheKnownConfigurationsAgain) {
  start(false);
  gfx::RenderTargetLayout scene = gfx::scene_render_target_layout();
  request(SceneConfig{14, 40}, 1, scene, gfx::PipelineRequest::Normal);
  request(SceneConfig{14, 41}, 2, scene, gfx::PipelineRequest::Normal);
  size_t before = gfx::detail::stored_pipeline_count();
  dadaza::webgpu::g_graphicsConfig.msaaSamples = 4;
  gfx::begin_pipeline_frame();
  gfx::RenderTargetLayout changed = gfx::scene_render_target_layout();
  EXPECT_NE(changed.hash, scene.hash);
  EXPECT_EQ(gfx::detail::stored_pipeline_count(), before + 2);  // single-sample forms were compiled already
  dadaza::webgpu::g_graphicsConfig.msaaSamples = 1;
  gfx::begin_pipeline_frame();
  EXPECT_EQ(gfx::detail::stored_pipeline_count(), before + 2);
  EXPECT_EQ(compiled(), (std::vector<uint32_t>{40, 41, 40, 41}));
}

TEST_F(PipelineCache, ShutdownWakesAWaitingRequest) {
  start(true);
  hold_worker();
  auto waiting = std::async(std::launch::async, [] {
    return request(SceneConfig{14, kGateId}, 1, layout_of(1), gfx::PipelineRequest::Blocking);
  });
  auto stopping = std::async(std::launch::async, [] { gfx::shutdown_pipeline_cache(); });
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(waiting.get(), key_of(SceneConfig{14, kGateId}, layout_of(1)));
  open_gate();
  ASSERT_EQ(stopping.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST_F(PipelineCache, ShutdownStopsTheWorkerAndReleasesEverything) {
  start(true);
  UiConfig ui{3, 5};
  gfx::find_pipeline(ui);
  size_t live = null::live_objects();
  gfx::shutdown_pipeline_cache();
  EXPECT_LT(null::live_objects(), live + 1);
  EXPECT_EQ(gfx::detail::stored_pipeline_count(), 0u);
  EXPECT_EQ(gfx::detail::known_pipeline_count(), 0u);
  EXPECT_EQ(gfx::detail::resources().stats.createdPipelines, 0u);
  // Started again, the cache works as before.
  start(true);
  gfx::CompiledPipeline out;
  EXPECT_TRUE(gfx::get_pipeline(gfx::find_pipeline(ui), out));
}

TEST_F(PipelineCache, ClearPipelinesAreRenderedByKey) {
  start(false);
  gfx::RenderTargetLayout layout = layout_of(1);
  gfx::clear::PipelineConfig config{5, true, false, true, 0};
  gfx::clear::DrawData data;
  data.pipeline = gfx::find_pipeline(config, layout);
  data.width = 8;
  data.height = 8;
  EXPECT_EQ(data.pipeline, gfx::detail::pipeline_id(config, layout));
  EXPECT_EQ(data.pipeline, dadaza::xxh3_hash(layout.hash, dadaza::xxh3_hash(config, 0)));

  wgpu::Device device = dadaza::webgpu::g_device;
  wgpu::TextureDescriptor textureDesc;
  textureDesc.size = {64, 64, 1};
  textureDesc.format = wgpu::TextureFormat::RGBA8Unorm;
  textureDesc.usage = wgpu::TextureUsage::RenderAttachment;
  wgpu::Texture colour = device.CreateTexture(&textureDesc);
  textureDesc.format = wgpu::TextureFormat::Depth32Float;
  wgpu::Texture depth = device.CreateTexture(&textureDesc);
  wgpu::RenderPassColorAttachment attachment;
  attachment.view = colour.CreateView();
  attachment.loadOp = wgpu::LoadOp::Load;
  attachment.storeOp = wgpu::StoreOp::Store;
  wgpu::RenderPassDepthStencilAttachment depthAttachment;
  depthAttachment.view = depth.CreateView();
  depthAttachment.depthLoadOp = wgpu::LoadOp::Load;
  depthAttachment.depthStoreOp = wgpu::StoreOp::Store;
  wgpu::RenderPassDescriptor passDesc;
  passDesc.colorAttachmentCount = 1;
  passDesc.colorAttachments = &attachment;
  passDesc.depthStencilAttachment = &depthAttachment;
  wgpu::CommandEncoder encoder = device.CreateCommandEncoder();
  wgpu::RenderPassEncoder pass = encoder.BeginRenderPass(&passDesc);
  null::clear_call_log();
  gfx::clear::render(data, pass, {64, 64, 1});
  EXPECT_EQ(null::calls_named("RenderPassEncoderSetPipeline").size(), 1u);
  EXPECT_EQ(null::calls_named("RenderPassEncoderDraw").size(), 1u);
  null::clear_call_log();
  data.pipeline = 0x5555;  // not compiled: nothing recorded
  gfx::clear::render(data, pass, {64, 64, 1});
  EXPECT_TRUE(null::call_log().empty());
  pass.End();
}

}  // namespace pipeline_cache_test
