// Texture objects on the null device: format geometry, the four kinds of texture, uploads level by level and
// the sampler a bound texture object gives.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dadaza/config.h"
#include "dadaza/window.hpp"
#include "gfx/gfx.hpp"
#include "gfx/texture.hpp"
#include "narwick/gx_enum.h"
#include "testing/sdk_log.hpp"
#include "testing/texture_encoder.hpp"
#include "webgpu/gpu.hpp"
#include "webgpu/null_device.hpp"

namespace texture_test {

namespace gfx = dadaza::gfx;
namespace gpu = dadaza::webgpu;
namespace null = dadaza::webgpu::null;
using Format = wgpu::TextureFormat;

TEST(TextureFormat, SizesAndBlockAlignment) {
  EXPECT_EQ(gfx::calc_texture_size(Format::BC1RGBAUnorm, 1, 1, 1), 8u);
  EXPECT_EQ(gfx::calc_texture_size(Format::RGBA8Unorm, 8, 4, 4), 172u);
  EXPECT_EQ(gfx::calc_texture_size(Format::ASTC12x10Unorm, 13, 10, 1), 2u * 1 * 16);
  EXPECT_FALSE(gfx::is_block_aligned(Format::BC1RGBAUnorm, 6, 8));
  EXPECT_TRUE(gfx::is_block_aligned(Format::BC1RGBAUnorm, 8, 8));
  EXPECT_FALSE(gfx::is_block_aligned(Format::RGBA8Unorm, 0, 8));
  EXPECT_TRUE(gfx::is_block_aligned(Format::RGBA8Unorm, 3, 5));
  gfx::TextureFormatInfo bc1 = gfx::format_info(Format::BC1RGBAUnorm);
  wgpu::Extent3D rounded = gfx::physical_size({1, 6, 1}, bc1);
  EXPECT_EQ(rounded.width, 4u);
  EXPECT_EQ(rounded.height, 8u);
  wgpu::Extent3D least = gfx::physical_size({0, 0, 1}, gfx::format_info(Format::R8Unorm));
  EXPECT_EQ(least.width, 1u);
  EXPECT_EQ(least.height, 1u);
}

TEST(TextureFormatDeath, AFormatOutsideTheTableStopsTheProgram) {
  EXPECT_DEATH(gfx::format_info(Format::Depth32Float), "unimplemented texture format Depth32Float");
}

class Texture : public ::testing::Test {
 protected:
  void SetUp() override {
    null::reset_controls();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    dadaza::window::detail::set_window(window);
    dadaza::window::set_surface_ready(true);
    ASSERT_TRUE(gpu::initialize(DADAZA_BACKEND_NULL, false));
    savedSwizzle = gpu::g_textureComponentSwizzleSupported;
    savedBc = gpu::g_bcTexturesSupported;
    savedAniso = gpu::g_graphicsConfig.textureAnisotropy;
    gpu::g_textureComponentSwizzleSupported = false;
    gpu::g_bcTexturesSupported = false;
    null::clear_call_log();
  }
  void TearDown() override {
    gpu::g_textureComponentSwizzleSupported = savedSwizzle;
    gpu::g_bcTexturesSupported = savedBc;
    gpu::g_graphicsConfig.textureAnisotropy = savedAniso;
    gpu::shutdown();
    dadaza::window::set_surface_ready(false);
    dadaza::window::detail::set_window(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  static std::vector<uint8_t> level(const gfx::TextureRef& ref, uint32_t mip) {
    return null::texture_contents(ref.texture.Get(), mip);
  }

  SDL_Window* window = nullptr;
  bool savedSwizzle = false;
  bool savedBc = false;
  uint16_t savedAniso = 0;
};

TEST_F(Texture, BytesWithoutAGxFormatGoUpUnchanged) {
  std::vector<uint8_t> rgba(4 * 2 * 4 + 2 * 1 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) {
    rgba[i] = static_cast<uint8_t>(i * 3);
  }
  testing_support::SdkLogCapture log;
  auto ref = gfx::new_static_texture_2d(4, 2, 2, 0xFFFFFFFF, rgba, false, "Plain");
  EXPECT_EQ(ref->format, Format::RGBA8Unorm);
  EXPECT_EQ(ref->gxFormat, 0xFFFFFFFFu);
  EXPECT_EQ(ref->mipCount, 2u);
  EXPECT_FALSE(ref->renderView);
  EXPECT_TRUE(ref->sampleView);
  EXPECT_EQ(level(*ref, 0), std::vector<uint8_t>(rgba.begin(), rgba.begin() + 32));
  EXPECT_EQ(level(*ref, 1), std::vector<uint8_t>(rgba.begin() + 32, rgba.end()));
  EXPECT_TRUE(log.messages(DADAZA_LOG_WARNING).empty());
}

TEST_F(Texture, ConsoleDataIsDecodedBeforeUpload) {
  std::vector<uint8_t> rgba(8 * 4 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) {
    rgba[i] = static_cast<uint8_t>(i * 7);
  }
  auto ref = gfx::new_static_texture_2d(8, 4, 1, 6, testing_support::encode_texture(6, 8, 4, rgba), false, "Tiled");
  EXPECT_EQ(ref->gxFormat, 6u);
  EXPECT_EQ(level(*ref, 0), rgba);
  // Rewriting converts again.
  std::vector<uint8_t> other(rgba.rbegin(), rgba.rend());
  gfx::write_texture(*ref, testing_support::encode_texture(6, 8, 4, other));
  EXPECT_EQ(level(*ref, 0), other);
}

TEST_F(Texture, HostR8WithAndWithoutComponentSwizzles) {
  std::vector<uint8_t> r8 = {1, 2, 3, 4};
  auto expanded = gfx::new_static_texture_2d(2, 2, 1, GX_TF_R8_PC, r8, false, "R8");
  EXPECT_EQ(expanded->format, Format::RGBA8Unorm);
  EXPECT_EQ(level(*expanded, 0), (std::vector<uint8_t>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}));

  gpu::g_textureComponentSwizzleSupported = true;
  null::clear_call_log();
  auto swizzled = gfx::new_static_texture_2d(2, 2, 1, GX_TF_R8_PC, r8, false, "R8");
  EXPECT_EQ(swizzled->format, Format::R8Unorm);
  EXPECT_EQ(level(*swizzled, 0), r8);
  auto views = null::calls_named("TextureCreateView");
  ASSERT_EQ(views.size(), 1u);
  EXPECT_NE(views[0].args.find("R8 view"), std::string::npos) << views[0].args;
}

TEST_F(Texture, HostBc1IsDecodedOnADeviceWithoutBlockCompression) {
  std::vector<uint8_t> bc1 = {0x00, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};  // one red block
  auto ref = gfx::new_static_texture_2d(4, 4, 1, GX_TF_BC1_PC, bc1, false, "BC1");
  EXPECT_EQ(ref->format, Format::RGBA8Unorm);
  std::vector<uint8_t> red;
  for (int i = 0; i < 16; ++i) {
    red.insert(red.end(), {255, 0, 0, 255});
  }
  EXPECT_EQ(level(*ref, 0), red);
  gpu::g_bcTexturesSupported = true;
  auto kept = gfx::new_static_texture_2d(4, 4, 1, GX_TF_BC1_PC, bc1, false, "BC1");
  EXPECT_EQ(kept->format, Format::BC1RGBAUnorm);
  EXPECT_EQ(level(*kept, 0), bc1);
}

TEST_F(Texture, PalettesBecomeOneRgbaRow) {
  std::vector<uint8_t> entries = {255, 0, 0, 255, 0, 255, 0, 255};
  auto ref = gfx::new_static_texture_2d(2, 1, 1, GX_TF_RGB565, testing_support::encode_palette(1, entries), true,
                                        "Loaded TLUT");
  EXPECT_EQ(ref->format, Format::RGBA8Unorm);
  EXPECT_EQ(level(*ref, 0), entries);
}

TEST_F(Texture, ShortDataIsRefusedAndLongDataWarned) {
  testing_support::SdkLogCapture log;
  std::vector<uint8_t> rgba(8 * 4 * 4 + 8, 9);
  auto longer = gfx::new_static_texture_2d(8, 4, 1, 0xFFFFFFFF, rgba, false, "Long");
  EXPECT_EQ(log.count("new_static_texture_2d[Long]: texture used 128 bytes, but given 136 bytes"), 1u);
  EXPECT_EQ(level(*longer, 0), std::vector<uint8_t>(128, 9));

  null::clear_call_log();
  auto shorter = gfx::new_static_texture_2d(8, 4, 2, 0xFFFFFFFF, std::span(rgba).first(130), false, "Short");
  EXPECT_EQ(log.count("new_static_texture_2d[Short]: texture used 160 bytes, but given 130 bytes"), 1u);
  EXPECT_EQ(null::count_calls("QueueWriteTexture"), 0u);
}

TEST_F(Texture, RenderAndConversionTargets) {
  auto render = gfx::new_render_texture(32, 16, 6, "Resolved Texture");
  EXPECT_EQ(render->format, gfx::color_format());
  EXPECT_EQ(render->gxFormat, 6u);
  EXPECT_EQ(render->mipCount, 1u);
  EXPECT_EQ(render->renderView.Get(), render->sampleView.Get());
  EXPECT_EQ(render->texture.GetUsage(), wgpu::TextureUsage::TextureBinding | wgpu::TextureUsage::CopyDst |
                                            wgpu::TextureUsage::RenderAttachment);

  struct Case {
    uint32_t gx;
    Format format;
  };
  for (Case c : {Case{GX_TF_C8, Format::R16Sint}, Case{GX_TF_I8, Format::RGBA8Unorm}, Case{GX_TF_Z16, Format::RGBA8Unorm},
                 Case{0xFFFFFFFF, Format::RGBA8Unorm}}) {
    auto conv = gfx::new_conv_texture(8, 8, c.gx, "Copy Conv Texture");
    EXPECT_EQ(conv->format, c.format) << c.gx;
    EXPECT_EQ(conv->renderView.Get(), conv->sampleView.Get());
    EXPECT_EQ(conv->texture.GetUsage(), wgpu::TextureUsage::TextureBinding | wgpu::TextureUsage::RenderAttachment);
  }
}

// mode0 of a texture object: wrap S/T, magnification, minification code and anisotropy.
uint32_t sampler_bits(uint32_t wrapS, uint32_t wrapT, bool magLinear, uint32_t minCode, uint32_t aniso) {
  return wrapS | (wrapT << 2) | (uint32_t{magLinear} << 4) | (minCode << 5) | (aniso << 19);
}

TEST_F(Texture, SamplerChoices) {
  gpu::g_graphicsConfig.textureAnisotropy = 4;
  auto regular = gfx::new_dynamic_texture_2d(8, 8, 4, 6, "T");
  gfx::TextureBind bind;
  bind.texture = regular;
  bind.texObj.mode0 = sampler_bits(0, 1, false, 6, 2);  // GX_LIN_MIP_LIN, GX_ANISO_4
  bind.texObj.mode1 = 8 | (40 << 8);
  wgpu::SamplerDescriptor d = bind.get_descriptor();
  EXPECT_EQ(d.addressModeU, wgpu::AddressMode::ClampToEdge);
  EXPECT_EQ(d.addressModeV, wgpu::AddressMode::Repeat);
  EXPECT_EQ(d.addressModeW, wgpu::AddressMode::Repeat);
  EXPECT_EQ(d.magFilter, wgpu::FilterMode::Linear);
  EXPECT_EQ(d.minFilter, wgpu::FilterMode::Linear);
  EXPECT_EQ(d.mipmapFilter, wgpu::MipmapFilterMode::Linear);
  EXPECT_EQ(d.maxAnisotropy, 4u);
  EXPECT_FLOAT_EQ(d.lodMinClamp, 0.5f);
  EXPECT_FLOAT_EQ(d.lodMaxClamp, 2.5f);

  regular->hasArbitraryMips = true;
  EXPECT_EQ(bind.get_descriptor().maxAnisotropy, 1u);

  // A replacement with five levels under an object without mipmaps: LOD 0-1000, mip filter as minification.
  auto replacement = gfx::new_dynamic_texture_2d(16, 16, 5, 0xFFFFFFFF, "TextureReplacement x");
  replacement->isReplacement = true;
  bind.texture = replacement;
  bind.texObj.mode0 = sampler_bits(2, 2, true, 4, 0);  // GX_LINEAR
  d = bind.get_descriptor();
  EXPECT_EQ(d.addressModeU, wgpu::AddressMode::MirrorRepeat);
  EXPECT_FLOAT_EQ(d.lodMinClamp, 0.0f);
  EXPECT_FLOAT_EQ(d.lodMaxClamp, 1000.0f);
  EXPECT_EQ(d.mipmapFilter, wgpu::MipmapFilterMode::Linear);
  EXPECT_EQ(d.maxAnisotropy, 1u);

  // No texture with a mipmapped filter: the object's LOD range; no mipmaps: 0-0 and no mip filter.
  bind.texture = nullptr;
  bind.texObj.mode0 = sampler_bits(0, 0, false, 1, 0);  // GX_NEAR_MIP_NEAR
  d = bind.get_descriptor();
  EXPECT_EQ(d.mipmapFilter, wgpu::MipmapFilterMode::Nearest);
  EXPECT_FLOAT_EQ(d.lodMaxClamp, 2.5f);
  bind.texObj.mode0 = sampler_bits(0, 0, false, 0, 2);
  d = bind.get_descriptor();
  EXPECT_EQ(d.mipmapFilter, wgpu::MipmapFilterMode::Undefined);
  EXPECT_FLOAT_EQ(d.lodMaxClamp, 0.0f);
  EXPECT_EQ(d.maxAnisotropy, 1u);
}

}  // namespace texture_test
