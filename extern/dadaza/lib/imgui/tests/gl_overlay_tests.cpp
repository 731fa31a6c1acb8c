// The overlay's WebGPU renderer on real pixels: the OpenGL backend on Mesa's llvmpipe, headless under SDL's
// dummy video driver, compared with a golden image. A golden is remade only on purpose:
//   VELLUMIRE_REMAKE_GOLDENS=1 build/extern/dadaza/lib/imgui/dadaza_imgui_tests --gtest_filter='GlOverlay.*'
// writes the drawing into imgui/tests/goldens/ (then look at it before committing).
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dadaza/config.h"
#include "dadaza/window.hpp"
#include "gfx/png_io.hpp"
#include "imgui/imgui.hpp"
#include "testing/temp_dir.hpp"
#include "testing/texture_files.hpp"
#include "webgpu/gpu.hpp"

namespace gl_overlay_test {

namespace gpu = dadaza::webgpu;
namespace imgui = dadaza::imgui;

constexpr uint32_t kOverlaySide = 64;

class GlOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, kOverlaySide, kOverlaySide, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    dadaza::window::detail::set_window(window);
    dadaza::window::set_surface_ready(true);
    savedConfig = dadaza::g_config;
    dadaza::g_config.configDir = nullptr;
    dadaza::g_config.cacheDir = nullptr;
    ASSERT_TRUE(gpu::initialize(DADAZA_BACKEND_OPENGL, true));
    ASSERT_EQ(gpu::g_backendType, wgpu::BackendType::OpenGL);
    imgui::create_context();
    imgui::initialize();
  }

  void TearDown() override {
    imgui::shutdown();
    gpu::shutdown();
    dadaza::g_config = savedConfig;
    dadaza::window::set_surface_ready(false);
    dadaza::window::detail::set_window(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Draws the frozen frame into a cleared target of the surface's format; rows of RGBA bytes.
  std::vector<uint8_t> draw(const imgui::DrawData& data) {
    wgpu::Device device = gpu::g_device;
    wgpu::TextureFormat format = gpu::g_graphicsConfig.surfaceConfiguration.format;
    wgpu::TextureDescriptor desc;
    desc.size = {kOverlaySide, kOverlaySide, 1};
    desc.format = format;
    desc.usage = wgpu::TextureUsage::RenderAttachment | wgpu::TextureUsage::CopySrc;
    wgpu::Texture target = device.CreateTexture(&desc);
    wgpu::RenderPassColorAttachment attachment;
    attachment.view = target.CreateView();
    attachment.loadOp = wgpu::LoadOp::Clear;
    attachment.storeOp = wgpu::StoreOp::Store;
    attachment.clearValue = {0.1, 0.1, 0.1, 1.0};
    wgpu::RenderPassDescriptor passDesc;
    passDesc.colorAttachmentCount = 1;
    passDesc.colorAttachments = &attachment;

    constexpr uint32_t pitch = 256;
    wgpu::BufferDescriptor bufferDesc;
    bufferDesc.size = uint64_t{pitch} * kOverlaySide;
    bufferDesc.usage = wgpu::BufferUsage::MapRead | wgpu::BufferUsage::CopyDst;
    wgpu::Buffer readback = device.CreateBuffer(&bufferDesc);

    wgpu::CommandEncoder encoder = device.CreateCommandEncoder();
    wgpu::RenderPassEncoder pass = encoder.BeginRenderPass(&passDesc);
    imgui::render(pass, data);
    pass.End();
    wgpu::TexelCopyTextureInfo source;
    source.texture = target;
    wgpu::TexelCopyBufferInfo destination;
    destination.buffer = readback;
    destination.layout.bytesPerRow = pitch;
    destination.layout.rowsPerImage = kOverlaySide;
    wgpu::Extent3D size{kOverlaySide, kOverlaySide, 1};
    encoder.CopyTextureToBuffer(&source, &destination, &size);
    wgpu::CommandBuffer commands = encoder.Finish();
    gpu::g_queue.Submit(1, &commands);

    bool mapped = false;
    wgpu::Future future = readback.MapAsync(wgpu::MapMode::Read, 0, bufferDesc.size, wgpu::CallbackMode::WaitAnyOnly,
                                            [&](wgpu::MapAsyncStatus s, wgpu::StringView) {
                                              mapped = s == wgpu::MapAsyncStatus::Success;
                                            });
    wgpu::FutureWaitInfo wait{future};
    gpu::g_instance.WaitAny(1, &wait, 0);
    std::vector<uint8_t> out;
    EXPECT_TRUE(mapped);
    if (!mapped) {
      return out;
    }
    const auto* bytes = static_cast<const uint8_t*>(readback.GetConstMappedRange(0, bufferDesc.size));
    for (uint32_t y = 0; y < kOverlaySide; ++y) {
      out.insert(out.end(), bytes + y * pitch, bytes + y * pitch + kOverlaySide * 4);
    }
    readback.Unmap();
    bool bgra = format == wgpu::TextureFormat::BGRA8Unorm || format == wgpu::TextureFormat::BGRA8UnormSrgb;
    for (size_t i = 0; bgra && i < out.size(); i += 4) {
      std::swap(out[i], out[i + 2]);
    }
    return out;
  }

  SDL_Window* window = nullptr;
  DadazaConfig savedConfig{};
};

// At most 2 levels per channel apart, and at most 0.5 % of the pixels beyond that.
void expect_matches_golden(const std::string& name, const std::vector<uint8_t>& drawn) {
  std::string path = std::string(VEL_IMGUI_GOLDEN_DIR) + "/" + name + ".png";
  const char* remake = std::getenv("VELLUMIRE_REMAKE_GOLDENS");
  if (remake != nullptr && std::strcmp(remake, "1") == 0) {
    testing_support::PngFixture png;
    png.width = kOverlaySide;
    png.height = kOverlaySide;
    png.pixels = drawn;
    std::vector<uint8_t> file = testing_support::write_png(png);
    testing_support::write_file(path, std::string(file.begin(), file.end()));
    return;
  }
  auto golden = dadaza::gfx::png::load_png_file(path);
  ASSERT_TRUE(golden) << path;
  ASSERT_EQ(golden->data.size(), drawn.size());
  size_t off = 0;
  for (size_t p = 0; p < drawn.size() / 4; ++p) {
    for (size_t c = 0; c < 4; ++c) {
      if (std::abs(int{golden->data.data()[p * 4 + c]} - int{drawn[p * 4 + c]}) > 2) {
        ++off;
        break;
      }
    }
  }
  EXPECT_LE(off * 1000, drawn.size() / 4 * 5) << off << " pixels differ from " << path;
}

TEST_F(GlOverlay, ShapesAndAnImageMatchTheGolden) {
  // A 2 x 2 image: red, green, blue and half-transparent white.
  const std::vector<uint8_t> texels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  uint64_t image = imgui::add_texture(2, 2, texels);
  ASSERT_NE(image, 0u);
  DadazaWindowSize size{kOverlaySide, kOverlaySide, kOverlaySide, kOverlaySide, kOverlaySide, kOverlaySide, 1.0f};
  imgui::new_frame(size);
  ImDrawList* list = ImGui::GetForegroundDrawList();
  list->AddRectFilled(ImVec2(4, 4), ImVec2(28, 28), IM_COL32(255, 200, 0, 255));
  list->AddRectFilledMultiColor(ImVec2(36, 4), ImVec2(60, 28), IM_COL32(255, 0, 0, 255), IM_COL32(0, 255, 0, 255),
                                IM_COL32(0, 0, 255, 255), IM_COL32(255, 255, 255, 255));
  list->AddTriangleFilled(ImVec2(4, 60), ImVec2(16, 36), ImVec2(28, 60), IM_COL32(0, 160, 255, 192));
  // Clipped to its right half.
  list->PushClipRect(ImVec2(48, 32), ImVec2(64, 64));
  list->AddImage(reinterpret_cast<ImTextureID>(image), ImVec2(36, 36), ImVec2(60, 60));
  list->PopClipRect();
  imgui::DrawData data = imgui::freeze();
  std::vector<uint8_t> drawn = draw(data);
  ASSERT_EQ(drawn.size(), kOverlaySide * kOverlaySide * 4);
  expect_matches_golden("overlay_shapes", drawn);
}

}  // namespace gl_overlay_test
