#pragma once
// Tests on real pixels: the OpenGL backend on Mesa's llvmpipe, behind a hidden window under SDL's dummy video
// driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "dadaza/config.h"
#include "webgpu/webgpu_cpp.h"

namespace gl_fixture {

class GlDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  SDL_Window* window = nullptr;
  DadazaConfig savedConfig{};
};

// Copies an RGBA8 texture out after what `encoder` recorded, submits it and returns the rows packed.
std::vector<uint8_t> submit_and_read_rgba8(wgpu::CommandEncoder& encoder, const wgpu::Texture& texture,
                                           uint32_t width, uint32_t height);

}  // namespace gl_fixture
