#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "dadaza/config.h"
#include "dadaza/window.hpp"
#include "narwick/vi.h"
#include "narwick/vi/vi_mode.hpp"

namespace {

GXRenderModeObj mode(u16 width, u16 height) {
  GXRenderModeObj m;
  std::memset(&m, 0, sizeof(m));
  m.frameBufferWidth = width;
  m.frameBufferHeight = height;
  m.xfbHeight = height;
  return m;
}

// A window under the dummy video driver, so that resize requests have somewhere to go.
class VideoInterface : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    m_window = SDL_CreateWindow("vi", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
    ASSERT_NE(m_window, nullptr);
    dadaza::window::detail::set_window(m_window);
    dadaza::g_sdlCustomEventsStart = SDL_RegisterEvents(2);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    dadaza::vi::g_renderMode.reset();
  }

  void TearDown() override {
    dadaza::vi::g_renderMode.reset();
    dadaza::window::internal::reset();
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  static int resize_requests() {
    SDL_Event events[16];
    Uint32 type = dadaza::g_sdlCustomEventsStart;
    return SDL_PeepEvents(events, 16, SDL_PEEKEVENT, type, type);
  }

  SDL_Window* m_window = nullptr;
};

TEST_F(VideoInterface, UnconfiguredAndClearedModesAre640By480) {
  EXPECT_EQ(dadaza::vi::configured_fb_size(), (std::pair<uint32_t, uint32_t>{640, 480}));
  GXRenderModeObj wide = mode(608, 448);
  VIConfigure(&wide);
  EXPECT_EQ(dadaza::vi::configured_fb_size(), (std::pair<uint32_t, uint32_t>{608, 448}));
  VIConfigure(nullptr);
  EXPECT_EQ(dadaza::vi::configured_fb_size(), (std::pair<uint32_t, uint32_t>{640, 480}));
  EXPECT_EQ(VIGetTvFormat(), 0u);
}

TEST_F(VideoInterface, OnlyASizeChangeRequestsOneResize) {
  GXRenderModeObj same = mode(640, 480);
  VIConfigure(&same);
  EXPECT_EQ(resize_requests(), 0);
  GXRenderModeObj other = mode(608, 448);
  VIConfigure(&other);
  EXPECT_EQ(resize_requests(), 1);
  VIConfigure(&other);
  EXPECT_EQ(resize_requests(), 1);
}

TEST_F(VideoInterface, HostCallsDriveTheWindow) {
  VISetWindowTitle("Ashveil");
  EXPECT_STREQ(SDL_GetWindowTitle(m_window), "Ashveil");
  VISetWindowSize(800, 600);
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(m_window, &w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_FALSE(VIGetWindowFullscreen());
  VISetFrameBufferScale(2.0f);
  EXPECT_FLOAT_EQ(dadaza::window::detail::frame_buffer_scale(), 2.0f);
  EXPECT_EQ(resize_requests(), 1);
  VISetFrameBufferScale(-3.0f);
  EXPECT_FLOAT_EQ(dadaza::window::detail::frame_buffer_scale(), 0.0f);
}

}  // namespace
