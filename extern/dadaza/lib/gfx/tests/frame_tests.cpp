#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "dadaza/config.h"
#include "dadaza/window.hpp"
#include "gfx/gfx.hpp"
#include "gfx/recording.hpp"
#include "gfx/render_worker/render_worker.hpp"
#include "webgpu/gpu.hpp"
#include "webgpu/null_device.hpp"

namespace {

namespace gfx = dadaza::gfx;
namespace rw = dadaza::gfx::render_worker;
namespace null = dadaza::webgpu::null;

// The renderer on the null device, with a hidden window on SDL's dummy driver.
class FrameLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    null::reset_controls();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    dadaza::window::detail::set_window(window);
    dadaza::window::set_surface_ready(true);
    baseline = null::live_objects();
    ASSERT_TRUE(dadaza::webgpu::initialize(DADAZA_BACKEND_NULL, false));
    gfx::initialize();
  }

  void TearDown() override {
    gfx::shutdown();
    dadaza::webgpu::shutdown();
    dadaza::window::set_surface_ready(false);
    dadaza::window::detail::set_window(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    null::reset_controls();
    gfx::detail::set_present_clock(nullptr);
  }

  SDL_Window* window = nullptr;
  size_t baseline = 0;
};

TEST_F(FrameLifecycle, AFrameRecordsIntoAMappedStagingBufferAndPresentsOnTheWorker) {
  EXPECT_EQ(gfx::current_frame(), 0u);
  for (size_t i = 0; i < gfx::kStagingBufferCount; ++i) {
    EXPECT_EQ(gfx::detail::staging_mapping_state(i), 2u) << i;
  }
  ASSERT_TRUE(gfx::begin_frame());
  const gfx::detail::FramePacket& packet = gfx::detail::frame_packet(0);
  EXPECT_EQ(packet.stagingIndex, 0u);
  EXPECT_EQ(packet.vertices.capacity(), 0x500000u);
  EXPECT_EQ(packet.uniforms.capacity(), 0x1800000u);
  EXPECT_EQ(packet.indices.capacity(), 0x200000u);
  EXPECT_EQ(packet.storage.capacity(), 0x800000u);
  EXPECT_EQ(packet.textureData.capacity(), 0x1800000u);
  EXPECT_FALSE(packet.vertices.owned());
  EXPECT_EQ(packet.indices.data() - packet.vertices.data(), 0x1D00000);
  EXPECT_EQ(packet.textureData.data() - packet.vertices.data(), 0x2700000);

  std::atomic<bool> onWorker{false};
  std::atomic<bool> hadEncoder{false};
  gfx::end_frame([&](const wgpu::CommandEncoder& encoder, std::vector<std::function<void()>>& callbacks) {
    onWorker = rw::is_worker_thread();
    hadEncoder = static_cast<bool>(encoder);
    EXPECT_TRUE(callbacks.empty());
  });
  gfx::synchronize();
  EXPECT_TRUE(onWorker);
  EXPECT_TRUE(hadEncoder);
  EXPECT_EQ(gfx::current_frame(), 1u);
  EXPECT_EQ(gfx::detail::staging_mapping_state(0), 2u);  // mapped again for a later frame
  EXPECT_EQ(null::calls_named("DeviceCreateCommandEncoder").back().args.find("Redraw encoder") != std::string::npos,
            true);
  EXPECT_NE(gfx::staging_buffer(4).Get(), nullptr);
  EXPECT_EQ(gfx::staging_buffer(5).Get(), nullptr);
}

TEST_F(FrameLifecycle, TheThirdFrameWaitsForTheFirstFramesEnd) {
  std::mutex mutex;
  std::condition_variable cv;
  bool release = false;
  std::atomic<int> presented{0};
  auto blocking = [&](const wgpu::CommandEncoder&, std::vector<std::function<void()>>&) {
    std::unique_lock lock(mutex);
    cv.wait_for(lock, std::chrono::seconds(5), [&] { return release; });
    presented.fetch_add(1);
  };
  ASSERT_TRUE(gfx::begin_frame());
  gfx::end_frame(blocking);
  ASSERT_TRUE(gfx::begin_frame());  // frame 1 takes the second slot
  gfx::end_frame([&](const wgpu::CommandEncoder&, std::vector<std::function<void()>>&) { presented.fetch_add(1); });
  std::atomic<bool> began{false};
  std::thread third([&] { began = gfx::begin_frame(); });
  // While frame 0's end item holds the worker, both slots stay taken.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(began.load());
  EXPECT_EQ(presented.load(), 0);
  {
    std::lock_guard guard(mutex);
    release = true;
  }
  cv.notify_all();
  third.join();
  EXPECT_TRUE(began.load());
  EXPECT_GE(presented.load(), 1);
  gfx::end_frame(nullptr);
  gfx::synchronize();
  EXPECT_EQ(presented.load(), 2);
  EXPECT_EQ(gfx::current_frame(), 3u);
}

TEST_F(FrameLifecycle, ACancelledMappingSkipsTheFrameAndFreesBothSlots) {
  ASSERT_TRUE(gfx::begin_frame());
  null::Controls controls;
  controls.mapStatus = WGPUMapAsyncStatus_Aborted;
  null::set_controls(controls);
  gfx::end_frame(nullptr);  // its staging buffer's new mapping is aborted
  gfx::synchronize();
  EXPECT_EQ(gfx::detail::staging_mapping_state(0), 0u);
  EXPECT_FALSE(gfx::begin_frame());  // staging slot 0 again: its mapping is aborted again
  // Both slots are free: the next frame takes slot 0 and staging buffer 0 once mapping works again.
  null::reset_controls();
  ASSERT_TRUE(gfx::begin_frame());
  EXPECT_EQ(gfx::detail::frame_packet(0).stagingIndex, 0u);
  EXPECT_EQ(gfx::detail::staging_mapping_state(0), 2u);
  gfx::end_frame(nullptr);
  gfx::synchronize();
}

TEST_F(FrameLifecycle, AFrameWaitsForAMappingThatFinishesLater) {
  ASSERT_TRUE(gfx::begin_frame());
  null::Controls controls;
  controls.holdMaps = true;
  null::set_controls(controls);
  gfx::end_frame(nullptr);
  gfx::synchronize();
  EXPECT_EQ(gfx::detail::staging_mapping_state(0), 1u);
  null::reset_controls();
  // Staging buffers 1 to 4 are still mapped: frames go on while buffer 0 waits.
  ASSERT_TRUE(gfx::begin_frame());
  EXPECT_EQ(gfx::detail::frame_packet(0).stagingIndex, 1u);
  gfx::end_frame(nullptr);
  gfx::synchronize();
  null::complete_held_maps();
  EXPECT_EQ(gfx::detail::staging_mapping_state(0), 2u);
  ASSERT_TRUE(gfx::begin_frame());
  EXPECT_EQ(gfx::detail::frame_packet(0).stagingIndex, 0u);
  gfx::end_frame(nullptr);
}

void draw_nothing(const gfx::DrawContext&, const wgpu::RenderPassEncoder&, const void*, uint32_t, uint64_t) {}
void encode_nothing(const gfx::EncoderTaskContext&, const wgpu::CommandEncoder&, const void*, uint32_t, uint64_t) {}

TEST_F(FrameLifecycle, RuntimeTypeHandlesCarryGenerations) {
  uint64_t first = gfx::register_draw_type({"first", draw_nothing, 7});
  ASSERT_EQ(first, (uint64_t{1} << 32) | 0);
  uint64_t second = gfx::register_draw_type({nullptr, draw_nothing, 8});
  EXPECT_EQ(second, (uint64_t{1} << 32) | 1);
  ASSERT_TRUE(gfx::find_runtime_draw_type(first).has_value());
  EXPECT_EQ(gfx::find_runtime_draw_type(first)->user, 7u);
  gfx::unregister_draw_type(first);
  EXPECT_FALSE(gfx::find_runtime_draw_type(first).has_value());
  uint64_t reused = gfx::register_draw_type({"third", draw_nothing, 9});
  EXPECT_EQ(reused, (uint64_t{2} << 32) | 0);
  EXPECT_FALSE(gfx::find_runtime_draw_type(first).has_value());
  EXPECT_EQ(gfx::find_runtime_draw_type(reused)->user, 9u);
  gfx::unregister_draw_type(first);  // stale: ignored
  EXPECT_TRUE(gfx::find_runtime_draw_type(reused).has_value());
  EXPECT_EQ(gfx::register_draw_type({"none", nullptr, 0}), 0u);
  EXPECT_FALSE(gfx::find_runtime_draw_type(0).has_value());
  EXPECT_FALSE(gfx::find_runtime_draw_type((uint64_t{1} << 32) | 99).has_value());

  uint64_t task = gfx::register_encoder_task_type({"task", encode_nothing, 3, nullptr});
  EXPECT_EQ(task, (uint64_t{1} << 32) | 0);
  EXPECT_EQ(gfx::find_runtime_encoder_task_type(task)->user, 3u);
  EXPECT_EQ(gfx::register_encoder_task_type({"none", nullptr, 0, nullptr}), 0u);
  gfx::unregister_encoder_task_type(task);
  EXPECT_FALSE(gfx::find_runtime_encoder_task_type(task).has_value());

  // Shutdown empties both registries: numbering starts again.
  gfx::shutdown();
  gfx::initialize();
  EXPECT_EQ(gfx::register_draw_type({"again", draw_nothing, 0}), (uint64_t{1} << 32) | 0);
}

std::atomic<int64_t> g_fakePresentNow{0};
int64_t fake_present_now() { return g_fakePresentNow.load(); }

TEST_F(FrameLifecycle, FrameRateCountsPresentsOfTheLastSecond) {
  gfx::detail::set_present_clock(fake_present_now);
  g_fakePresentNow = 5'000'000'000;
  EXPECT_EQ(gfx::calculate_fps(), 0.0f);
  for (int i = 0; i < 90; ++i) {
    gfx::after_present();
    g_fakePresentNow += 16'666'667;
  }
  EXPECT_NEAR(gfx::calculate_fps(), 60.0f, 0.5f);
  EXPECT_NEAR(dadaza_get_fps(), 60.0f, 0.5f);
  g_fakePresentNow += 2'000'000'000;  // presents stopped
  EXPECT_EQ(gfx::calculate_fps(), 0.0f);
}

TEST_F(FrameLifecycle, LayoutHashIgnoresSizesAndSeesTheSampleCount) {
  gfx::RenderTargetLayout scene = gfx::scene_render_target_layout();
  EXPECT_EQ(scene.colorCount, 1u);
  EXPECT_EQ(scene.colors[0].kind, gfx::ColorTargetKind::SceneColor);
  EXPECT_EQ(scene.colors[0].format, gfx::color_format());
  EXPECT_EQ(scene.colors[1].kind, gfx::ColorTargetKind::Unused);
  EXPECT_EQ(scene.depthFormat, wgpu::TextureFormat::Depth24PlusStencil8);
  EXPECT_NE(scene.hash, 0u);
  gfx::RenderTargetLayout resized = scene;
  resized.colors[0].width = 1234;
  resized.colors[0].height = 99;
  gfx::finalize_render_target_layout(resized);
  EXPECT_EQ(resized.hash, scene.hash);
  gfx::RenderTargetLayout multisampled = scene;
  multisampled.sampleCount = 4;
  gfx::finalize_render_target_layout(multisampled);
  EXPECT_NE(multisampled.hash, scene.hash);
  EXPECT_TRUE(gfx::uses_reversed_z());

  ASSERT_TRUE(dadaza::webgpu::enable_normal_buffer());
  gfx::RenderTargetLayout withNormals = gfx::scene_render_target_layout();
  EXPECT_EQ(withNormals.colorCount, 2u);
  EXPECT_EQ(withNormals.colors[1].kind, gfx::ColorTargetKind::SceneNormals);
  EXPECT_NE(withNormals.hash, scene.hash);
}

TEST_F(FrameLifecycle, SharedBuffersAndBindGroupsExistUntilShutdownReleasesEverything) {
  const gfx::detail::Resources& resources = gfx::detail::resources();
  EXPECT_EQ(resources.vertexBuffer.GetSize(), 5'242'880u);
  EXPECT_EQ(resources.uniformBuffer.GetSize(), 25'165'824u);
  EXPECT_EQ(resources.indexBuffer.GetSize(), 2'097'152u);
  EXPECT_EQ(resources.storageBuffer.GetSize(), 8'388'608u);
  EXPECT_EQ(gfx::staging_buffer(0).GetSize(), 66'060'288u);
  EXPECT_TRUE(resources.staticBindGroup && resources.uniformBindGroup);
  EXPECT_EQ(resources.limits.minUniformBufferOffsetAlignment, 256u);
  ASSERT_TRUE(gfx::begin_frame());
  gfx::end_frame(nullptr);
  ASSERT_TRUE(gfx::begin_frame());
  gfx::end_frame(nullptr);
  EXPECT_EQ(dadaza_get_stats(), &resources.stats);

  gfx::shutdown();
  EXPECT_EQ(gfx::current_frame(), 0xFFFFFFFFu);
  EXPECT_FALSE(rw::is_running());
  dadaza::webgpu::shutdown();
  EXPECT_EQ(null::live_objects(), baseline);  // every object made was released
  ASSERT_TRUE(dadaza::webgpu::initialize(DADAZA_BACKEND_NULL, false));
  gfx::initialize();
}

}  // namespace
