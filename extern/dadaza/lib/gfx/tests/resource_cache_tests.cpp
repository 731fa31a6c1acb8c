#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "dadaza/config.h"
#include "dadaza/window.hpp"
#include "gfx/gfx.hpp"
#include "gfx/resource_cache.hpp"
#include "webgpu/gpu.hpp"
#include "webgpu/null_device.hpp"

namespace {

namespace gfx = dadaza::gfx;
namespace null = dadaza::webgpu::null;

class ResourceCache : public ::testing::Test {
 protected:
  void SetUp() override {
    null::reset_controls();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    dadaza::window::detail::set_window(window);
    dadaza::window::set_surface_ready(true);
    ASSERT_TRUE(dadaza::webgpu::initialize(DADAZA_BACKEND_NULL, false));
    wgpu::BindGroupLayoutEntry entry;
    entry.binding = 0;
    entry.visibility = wgpu::ShaderStage::Fragment;
    entry.sampler.type = wgpu::SamplerBindingType::Filtering;
    wgpu::BindGroupLayoutDescriptor layoutDesc;
    layoutDesc.entryCount = 1;
    layoutDesc.entries = &entry;
    layout = dadaza::webgpu::g_device.CreateBindGroupLayout(&layoutDesc);
    gfx::testing::set_current_frame(0);
    null::clear_call_log();
  }
  void TearDown() override {
    gfx::detail::shutdown_resource_cache();
    gfx::testing::set_current_frame(0);
    layout = nullptr;
    dadaza::webgpu::shutdown();
    dadaza::window::set_surface_ready(false);
    dadaza::window::detail::set_window(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    null::reset_controls();
  }

  // A one-sampler group; the sampler's largest level of detail picks which.
  uint64_t group(uint16_t lod, const char* label = "Group") {
    wgpu::SamplerDescriptor samplerDesc;
    samplerDesc.lodMaxClamp = lod;
    wgpu::BindGroupEntry entry{};
    entry.binding = 0;
    entry.sampler = gfx::sampler_ref(samplerDesc);
    wgpu::BindGroupDescriptor desc;
    desc.label = label;
    desc.layout = layout;
    desc.entryCount = 1;
    desc.entries = &entry;
    return gfx::bind_group_ref(desc);
  }

  SDL_Window* window = nullptr;
  wgpu::BindGroupLayout layout;
};

TEST_F(ResourceCache, BindGroupKeysIgnoreLabelsAndMakeOneGroup) {
  uint64_t a = group(1, "First");
  uint64_t b = group(1, "Second");
  EXPECT_EQ(a, b);
  EXPECT_EQ(null::calls_named("DeviceCreateBindGroup").size(), 1u);
  EXPECT_NE(group(2), a);
  EXPECT_TRUE(gfx::find_bind_group(a));
  EXPECT_EQ(gfx::cached_bind_group_count(), 2u);
}

TEST_F(ResourceCache, SamplersAreMadeOncePerParameters) {
  wgpu::SamplerDescriptor desc;
  desc.label = "One";
  desc.magFilter = wgpu::FilterMode::Linear;
  wgpu::Sampler first = gfx::sampler_ref(desc);
  desc.label = "Two";
  wgpu::Sampler second = gfx::sampler_ref(desc);
  EXPECT_EQ(first.Get(), second.Get());
  desc.lodMaxClamp = 4.0f;
  EXPECT_NE(gfx::sampler_ref(desc).Get(), first.Get());
  EXPECT_EQ(gfx::detail::cached_sampler_count(), 2u);
}

// Checks run every 16th frame and release groups unused for more than 32 frames.
TEST_F(ResourceCache, UnusedBindGroupsExpire) {
  struct Case {
    uint32_t lastUsed;
    uint32_t checkFrame;
    bool kept;
  };
  const Case cases[] = {
      {100, 112, true}, {100, 128, true}, {100, 144, false}, {96, 128, true}, {96, 144, false},
      {100, 145, true},  // not a checking frame
  };
  for (const Case& c : cases) {
    gfx::detail::clear_bind_group_cache();
    gfx::testing::set_current_frame(c.lastUsed);
    uint64_t key = group(1);
    gfx::testing::set_current_frame(c.checkFrame);
    gfx::detail::expire_cached_bind_groups();
    EXPECT_EQ(gfx::cached_bind_group_count(), c.kept ? 1u : 0u) << c.lastUsed << " checked in " << c.checkFrame;
    EXPECT_EQ(static_cast<bool>(gfx::find_bind_group(key)), c.kept);
  }
}

TEST_F(ResourceCache, ClearedGroupsAreMadeAgainAndMissingKeysGiveNothing) {
  uint64_t key = group(3);
  gfx::detail::clear_bind_group_cache();
  EXPECT_FALSE(gfx::find_bind_group(key));
  null::clear_call_log();
  EXPECT_EQ(group(3), key);
  EXPECT_EQ(null::calls_named("DeviceCreateBindGroup").size(), 1u);
  EXPECT_FALSE(gfx::find_bind_group(0x1234));
}

}  // namespace
