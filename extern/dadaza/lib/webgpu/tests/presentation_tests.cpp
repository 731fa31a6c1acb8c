#include <gtest/gtest.h>

#include "webgpu/gpu.hpp"

namespace {

using namespace dadaza::webgpu;

TEST(Presentation, ViewportKeepsTheSourceAspectCentred) {
  struct Case {
    uint32_t sw, sh, w, h;
    Viewport expected;
  };
  const Case cases[] = {
      {1920, 1080, 640, 480, {240, 0, 1440, 1080, 0, 1}},
      {1280, 1024, 640, 480, {0, 32, 1280, 960, 0, 1}},
      {1281, 960, 640, 480, {0, 0, 1280, 960, 0, 1}},  // the odd pixel goes to the right bar
      {0, 720, 640, 480, {0, 0, 0, 0, 0, 0}},
      {1280, 720, 0, 480, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Viewport v = calculate_present_viewport(c.sw, c.sh, c.w, c.h);
    EXPECT_EQ(v.left, c.expected.left) << c.sw << "x" << c.sh;
    EXPECT_EQ(v.top, c.expected.top) << c.sw << "x" << c.sh;
    EXPECT_EQ(v.width, c.expected.width) << c.sw << "x" << c.sh;
    EXPECT_EQ(v.height, c.expected.height) << c.sw << "x" << c.sh;
    EXPECT_EQ(v.znear, c.expected.znear);
    EXPECT_EQ(v.zfar, c.expected.zfar);
  }
}

wgpu::TextureFormat best(std::initializer_list<wgpu::TextureFormat> formats) {
  std::vector<wgpu::TextureFormat> list(formats);
  wgpu::SurfaceCapabilities caps;
  caps.formatCount = list.size();
  caps.formats = list.data();
  wgpu::TextureFormat result = best_surface_format(caps);
  caps.formats = nullptr;  // not ours to free
  caps.formatCount = 0;
  return result;
}

TEST(Presentation, SurfaceFormatIsNeverSrgbWhenALinearOneIsOffered) {
  using F = wgpu::TextureFormat;
  EXPECT_EQ(best({F::BGRA8UnormSrgb}), F::BGRA8Unorm);
  EXPECT_EQ(best({F::RGBA16Float, F::BGRA8Unorm}), F::BGRA8Unorm);
  EXPECT_EQ(best({F::RGBA16Float}), F::RGBA16Float);
  EXPECT_EQ(best({}), F::Undefined);
}

TEST(Presentation, PresentModeFollowsVsyncAndBackend) {
  using M = wgpu::PresentMode;
  const M all[] = {M::Fifo, M::Mailbox, M::Immediate};
  EXPECT_EQ(select_present_mode(all, 3, false, wgpu::BackendType::Metal), M::Immediate);
  EXPECT_EQ(select_present_mode(all, 3, false, wgpu::BackendType::D3D12), M::Mailbox);
  EXPECT_EQ(select_present_mode(all, 3, true, wgpu::BackendType::D3D12), M::Fifo);
  const M relaxed[] = {M::Fifo, M::FifoRelaxed};
  EXPECT_EQ(select_present_mode(relaxed, 2, true, wgpu::BackendType::Null), M::FifoRelaxed);
  EXPECT_EQ(select_present_mode(relaxed, 2, false, wgpu::BackendType::Null), M::Fifo);
  EXPECT_EQ(select_present_mode(nullptr, 0, false, wgpu::BackendType::Null), M::Fifo);
}

TEST(Presentation, ResamplerAndGammaSettingsAreBounded) {
  set_resampler(7);
  EXPECT_EQ(get_resampler(), 0u);
  set_resampler(1);
  EXPECT_EQ(get_resampler(), 1u);
  set_resampler(0);
  set_output_gamma(0.05f);
  EXPECT_FLOAT_EQ(get_output_gamma(), 1.0f);
  set_output_gamma(0.06f);
  EXPECT_FLOAT_EQ(get_output_gamma(), 0.06f);
  set_output_gamma(1.0f);
}

TEST(Presentation, BackendsMapToWebGpuBackendTypes) {
  EXPECT_EQ(to_wgpu_backend(DADAZA_BACKEND_D3D12), wgpu::BackendType::D3D12);
  EXPECT_EQ(to_wgpu_backend(DADAZA_BACKEND_OPENGL), wgpu::BackendType::OpenGL);
  EXPECT_EQ(to_wgpu_backend(DADAZA_BACKEND_AUTO), wgpu::BackendType::Null);
  EXPECT_EQ(to_wgpu_backend(DADAZA_BACKEND_NULL), wgpu::BackendType::Null);
}

}  // namespace
