#include "gl_fixture.hpp"

#include <cstdlib>

#include "dadaza/window.hpp"
#include "gfx/gfx.hpp"
#include "webgpu/gpu.hpp"

namespace gl_fixture {

namespace gpu = dadaza::webgpu;

void GlDeviceTest::SetUp() {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  window = SDL_CreateWindow("test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  dadaza::window::detail::set_window(window);
  dadaza::window::set_surface_ready(true);
  savedConfig = dadaza::g_config;
  ASSERT_TRUE(gpu::initialize(DADAZA_BACKEND_OPENGL, true));
  ASSERT_EQ(gpu::g_backendType, wgpu::BackendType::OpenGL);
}

void GlDeviceTest::TearDown() {
  gpu::shutdown();
  dadaza::g_config = savedConfig;
  dadaza::window::set_surface_ready(false);
  dadaza::window::detail::set_window(nullptr);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::vector<uint8_t> submit_and_read_rgba8(wgpu::CommandEncoder& encoder, const wgpu::Texture& texture,
                                           uint32_t width, uint32_t height) {
  constexpr uint32_t pitch = 256;
  wgpu::BufferDescriptor bufferDesc;
  bufferDesc.size = uint64_t{pitch} * height;
  bufferDesc.usage = wgpu::BufferUsage::MapRead | wgpu::BufferUsage::CopyDst;
  wgpu::Buffer readback = dadaza::gfx::device().CreateBuffer(&bufferDesc);
  wgpu::TexelCopyTextureInfo from;
  from.texture = texture;
  wgpu::TexelCopyBufferInfo to;
  to.buffer = readback;
  to.layout.bytesPerRow = pitch;
  to.layout.rowsPerImage = height;
  wgpu::Extent3D size{width, height, 1};
  encoder.CopyTextureToBuffer(&from, &to, &size);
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
  if (mapped) {
    const auto* bytes = static_cast<const uint8_t*>(readback.GetConstMappedRange(0, bufferDesc.size));
    for (uint32_t y = 0; y < height; ++y) {
      out.insert(out.end(), bytes + y * pitch, bytes + y * pitch + width * 4);
    }
    readback.Unmap();
  }
  return out;
}

}  // namespace gl_fixture
