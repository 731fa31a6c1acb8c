// The renderer's presentation pipelines on real pixels: the OpenGL backend on Mesa's llvmpipe, headless under
// SDL's dummy video driver. Expected values are computed in float32.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dadaza/config.h"
#include "dadaza/window.hpp"
#include "gfx/render_worker/render_worker.hpp"
#include "webgpu/gpu.hpp"

namespace {

namespace gpu = dadaza::webgpu;
namespace rw = dadaza::gfx::render_worker;

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;

// The source frame: smooth ramps with a fine checker, alpha one half.
uint8_t source_channel(uint32_t x, uint32_t y, uint32_t c) {
  switch (c) {
    case 0: return static_cast<uint8_t>((x * 255) / (kWidth - 1));
    case 1: return static_cast<uint8_t>((y * 255) / (kHeight - 1));
    case 2: return ((x / 2 + y / 2) % 2 == 0) ? 200 : 40;
    default: return 128;
  }
}

class GlPresentation : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    dadaza::window::detail::set_window(window);
    dadaza::window::set_surface_ready(true);
    savedConfig = dadaza::g_config;
    ASSERT_TRUE(gpu::initialize(DADAZA_BACKEND_OPENGL, true));
    ASSERT_EQ(gpu::g_backendType, wgpu::BackendType::OpenGL);
    rw::initialize();
    gpu::TextureWithSampler& source = gpu::present_source();
    ASSERT_EQ(source.size.width, kWidth);
    ASSERT_EQ(source.format, wgpu::TextureFormat::RGBA8Unorm);
    std::vector<uint8_t> texels(kWidth * kHeight * 4);
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        for (uint32_t c = 0; c < 4; ++c) {
          texels[(y * kWidth + x) * 4 + c] = source_channel(x, y, c);
        }
      }
    }
    wgpu::TexelCopyTextureInfo destination;
    destination.texture = source.texture;
    wgpu::TexelCopyBufferLayout layout;
    layout.bytesPerRow = kWidth * 4;
    wgpu::Extent3D size{kWidth, kHeight, 1};
    gpu::g_queue.WriteTexture(&destination, texels.data(), texels.size(), &layout, &size);
  }

  void TearDown() override {
    rw::shutdown();
    gpu::set_resampler(DADAZA_SAMPLER_FILTERED);
    gpu::set_output_gamma(1.0f);
    gpu::shutdown();
    dadaza::g_config = savedConfig;
    dadaza::window::set_surface_ready(false);
    dadaza::window::detail::set_window(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Resamples the source to w x h and reads the result back as RGBA bytes.
  std::vector<uint8_t> resample(uint32_t w, uint32_t h) {
    uint32_t pitch = (w * 4 + 255) & ~255u;
    wgpu::BufferDescriptor bufferDesc;
    bufferDesc.size = uint64_t{pitch} * h;
    bufferDesc.usage = wgpu::BufferUsage::MapRead | wgpu::BufferUsage::CopyDst;
    wgpu::Buffer readback = gpu::g_device.CreateBuffer(&bufferDesc);
    rw::enqueue_work([&] {
      wgpu::CommandEncoder encoder = gpu::g_device.CreateCommandEncoder();
      gpu::TextureWithSampler& out =
          gpu::resample_present_source(encoder, {0, 0, static_cast<float>(w), static_cast<float>(h), 0, 1});
      wgpu::TexelCopyTextureInfo source;
      source.texture = out.texture;
      wgpu::TexelCopyBufferInfo destination;
      destination.buffer = readback;
      destination.layout.bytesPerRow = pitch;
      destination.layout.rowsPerImage = h;
      wgpu::Extent3D size{w, h, 1};
      encoder.CopyTextureToBuffer(&source, &destination, &size);
      wgpu::CommandBuffer commands = encoder.Finish();
      gpu::g_queue.Submit(1, &commands);
    });
    rw::synchronize();
    bool mapped = false;
    wgpu::Future future = readback.MapAsync(wgpu::MapMode::Read, 0, bufferDesc.size, wgpu::CallbackMode::WaitAnyOnly,
                                            [&](wgpu::MapAsyncStatus s, wgpu::StringView) {
                                              mapped = s == wgpu::MapAsyncStatus::Success;
                                            });
    wgpu::FutureWaitInfo wait{future};
    gpu::g_instance.WaitAny(1, &wait, 0);
    std::vector<uint8_t> out;
    if (mapped) {
      const auto* bytes = static_cast<const uint8_t*>(readback.GetConstMappedRange(0, bufferDesc.size));
      for (uint32_t y = 0; y < h; ++y) {
        out.insert(out.end(), bytes + y * pitch, bytes + y * pitch + w * 4);
      }
      readback.Unmap();
    }
    return out;
  }

  SDL_Window* window = nullptr;
  DadazaConfig savedConfig{};
};

float unorm(uint8_t v) { return static_cast<float>(v) / 255.0f; }

// A bilinear sample of the source at the centre of target pixel (x, y), clamped to the edge.
float linear_sample(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t c) {
  float sx = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) * kWidth - 0.5f;
  float sy = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * kHeight - 0.5f;
  float fx = sx - std::floor(sx);
  float fy = sy - std::floor(sy);
  auto at = [&](float px, float py) {
    auto cx = static_cast<uint32_t>(std::clamp(px, 0.0f, static_cast<float>(kWidth - 1)));
    auto cy = static_cast<uint32_t>(std::clamp(py, 0.0f, static_cast<float>(kHeight - 1)));
    return unorm(source_channel(cx, cy, c));
  };
  float x0 = std::floor(sx);
  float y0 = std::floor(sy);
  float top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
  float bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
  return top * (1 - fy) + bottom * fy;
}

int level(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

TEST_F(GlPresentation, FilteredResampleWithGammaOneIsTheLinearSampleWithAlphaOne) {
  constexpr uint32_t w = 200;
  constexpr uint32_t h = 150;
  std::vector<uint8_t> out = resample(w, h);
  ASSERT_EQ(out.size(), w * h * 4);
  int worst = 0;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      for (uint32_t c = 0; c < 3; ++c) {
        worst = std::max(worst, std::abs(out[(y * w + x) * 4 + c] - level(linear_sample(x, y, w, h, c))));
      }
      ASSERT_EQ(out[(y * w + x) * 4 + 3], 255) << x << "," << y;
    }
  }
  EXPECT_LE(worst, 2);
}

TEST_F(GlPresentation, AreaResampleAtAHalfIsTheExactTwoByTwoAverage) {
  gpu::set_resampler(DADAZA_SAMPLER_AREA);
  constexpr uint32_t w = kWidth / 2;
  constexpr uint32_t h = kHeight / 2;
  std::vector<uint8_t> out = resample(w, h);
  ASSERT_EQ(out.size(), w * h * 4);
  int worst = 0;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      for (uint32_t c = 0; c < 3; ++c) {
        float sum = unorm(source_channel(2 * x, 2 * y, c)) + unorm(source_channel(2 * x + 1, 2 * y, c)) +
                    unorm(source_channel(2 * x, 2 * y + 1, c)) + unorm(source_channel(2 * x + 1, 2 * y + 1, c));
        worst = std::max(worst, std::abs(out[(y * w + x) * 4 + c] - level(sum * 0.25f)));
      }
    }
  }
  EXPECT_LE(worst, 1);
}

TEST_F(GlPresentation, OutputGammaIsApplied) {
  gpu::set_output_gamma(2.2f);
  std::vector<uint8_t> out = resample(kWidth, kHeight);
  ASSERT_EQ(out.size(), kWidth * kHeight * 4);
  int worst = 0;
  for (uint32_t y = 0; y < kHeight; y += 7) {
    for (uint32_t x = 0; x < kWidth; x += 5) {
      for (uint32_t c = 0; c < 3; ++c) {
        float expected = std::pow(unorm(source_channel(x, y, c)), 1.0f / 2.2f);
        worst = std::max(worst, std::abs(out[(y * kWidth + x) * 4 + c] - level(expected)));
      }
    }
  }
  EXPECT_LE(worst, 1);
}

}  // namespace
