#include <gtest/gtest.h>

#include <SDL.h>

#include "dadaza/window.hpp"

namespace {

using dadaza::window::detail::fitted_size;
using dadaza::window::detail::scaled_size;
using dadaza::window::detail::Size;
using dadaza::window::detail::window_params;

TEST(FrameBufferSize, ScaledSizeKeepsTheWindowAspect) {
  struct Case {
    int32_t w, h;
    double scale, aspect;
    Size expected;
  };
  const Case cases[] = {
      {640, 480, 2.0, 16.0 / 9.0, {1707, 960}},   // wide window: height from the scale
      {640, 480, 1.0, 4.0 / 3.0, {640, 480}},
      {640, 480, 2.0, 1.0, {1280, 1280}},         // narrow window: width from the scale
      {640, 480, 0.0, 16.0 / 9.0, {640, 480}},    // no scale: the reference size
      {0, 480, 2.0, 1.0, {1, 480}},               // each side at least 1
      {640, 480, 2.0, 0.0, {640, 480}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scaled_size(c.w, c.h, c.scale, c.aspect), c.expected) << c.w << "x" << c.h << " s" << c.scale;
  }
}

TEST(FrameBufferSize, FittedSizeCutsToTheAspect) {
  EXPECT_EQ(fitted_size(1920, 1080, 640.0 / 480.0), (Size{1440, 1080}));
  EXPECT_EQ(fitted_size(1280, 1024, 640.0 / 480.0), (Size{1280, 960}));
  EXPECT_EQ(fitted_size(0, 1024, 1.0), (Size{1, 1024}));
  EXPECT_EQ(fitted_size(800, 600, 0.0), (Size{800, 600}));
}

TEST(WindowCreation, ConfiguredSizesAndPositions) {
  struct Case {
    int32_t x, y;
    uint32_t w, h;
    int32_t expectX, expectY, expectW, expectH;
  };
  const int32_t undefined = static_cast<int32_t>(SDL_WINDOWPOS_UNDEFINED_MASK);
  const Case cases[] = {
      {10, 20, 500, 300, 10, 20, 640, 480},
      {10, 20, 0, 720, 10, 20, 1280, 960},
      {-1, 20, 1920, 1080, undefined, undefined, 1920, 1080},
      {5, -3, 800, 0, undefined, undefined, 1280, 960},
  };
  for (const Case& c : cases) {
    DadazaConfig config{};
    config.windowX = c.x;
    config.windowY = c.y;
    config.windowWidth = c.w;
    config.windowHeight = c.h;
    auto p = window_params(config);
    EXPECT_EQ(p.x, c.expectX);
    EXPECT_EQ(p.y, c.expectY);
    EXPECT_EQ(p.width, c.expectW);
    EXPECT_EQ(p.height, c.expectH);
    EXPECT_EQ(p.flags & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_NE(p.flags & SDL_WINDOW_HIDDEN, 0u);
  }
  DadazaConfig fullscreen{};
  fullscreen.startFullscreen = 1;
  EXPECT_EQ(window_params(fullscreen).flags & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace
