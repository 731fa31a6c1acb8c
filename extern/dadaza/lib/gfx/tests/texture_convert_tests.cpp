// Console texture decoding: every format against the test encoder, the block formats, palettes, the mip check
// and input that is short or unknown.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gfx/texture_convert.hpp"
#include "testing/sdk_log.hpp"
#include "testing/texture_encoder.hpp"
#include "webgpu/gpu.hpp"

namespace {

namespace gfx = dadaza::gfx;
namespace gpu = dadaza::webgpu;
using Format = wgpu::TextureFormat;

std::vector<uint8_t> bytes_of(const gfx::ConvertedTexture& t) { return {t.data.data(), t.data.data() + t.data.size()}; }

// A patterned image whose texels differ in every channel.
std::vector<uint8_t> pattern_image(uint32_t width, uint32_t height, uint32_t seed) {
  std::vector<uint8_t> rgba(size_t{width} * height * 4);
  for (size_t i = 0; i < rgba.size(); ++i) {
    rgba[i] = static_cast<uint8_t>((i * 37 + seed * 101 + (i >> 2) * 11) & 0xFF);
  }
  return rgba;
}

class TextureConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSwizzle = gpu::g_textureComponentSwizzleSupported;
    savedBc = gpu::g_bcTexturesSupported;
    gpu::g_textureComponentSwizzleSupported = false;
    gpu::g_bcTexturesSupported = false;
  }
  void TearDown() override {
    gpu::g_textureComponentSwizzleSupported = savedSwizzle;
    gpu::g_bcTexturesSupported = savedBc;
  }
  bool savedSwizzle = false;
  bool savedBc = false;
};

struct PerTexelCase {
  uint32_t format;
  uint32_t width;
  uint32_t height;
};

// Sizes that leave part of the last tiles outside the level.
constexpr PerTexelCase kPerTexelCases[] = {
    {0, 13, 9},  {1, 13, 9},  {2, 13, 9},  {3, 13, 9}, {4, 13, 9},
    {5, 13, 9},  {6, 13, 9},  {65, 13, 9}, {67, 13, 9},
};

TEST_F(TextureConvert, EveryPerTexelFormatDecodesWhatTheEncoderWrote) {
  for (const PerTexelCase& c : kPerTexelCases) {
    SCOPED_TRACE(c.format);
    std::vector<uint8_t> source = pattern_image(c.width, c.height, c.format);
    if (c.format == 5) {
      for (size_t i = 3; i < source.size(); i += 8) {
        source[i] = 255;  // half the texels take the opaque encoding
      }
    }
    std::vector<uint8_t> stored = testing_support::encode_texture(c.format, c.width, c.height, source);
    EXPECT_EQ(stored.size(), gfx::texture_convert::source_size(c.format, c.width, c.height, 1));
    gfx::ConvertedTexture out = gfx::convert_texture(c.format, c.width, c.height, 1, stored);
    EXPECT_EQ(out.format, Format::RGBA8Unorm);
    EXPECT_EQ(out.width, c.width);
    EXPECT_EQ(out.height, c.height);
    EXPECT_EQ(out.mips, 1u);
    EXPECT_FALSE(out.hasArbitraryMips);
    EXPECT_EQ(bytes_of(out), testing_support::representable_image(c.format, source));
  }
}

TEST_F(TextureConvert, IndexFormatsDecodeToSixteenBitIndices) {
  for (uint32_t format : {8u, 9u, 10u}) {
    SCOPED_TRACE(format);
    uint32_t mask = format == 8 ? 0xF : format == 9 ? 0xFF : 0x3FFF;
    std::vector<uint16_t> indices(11 * 6);
    for (size_t i = 0; i < indices.size(); ++i) {
      indices[i] = static_cast<uint16_t>((i * 2654435761u) & mask);
    }
    std::vector<uint8_t> stored = testing_support::encode_indices(format, 11, 6, indices);
    gfx::ConvertedTexture out = gfx::convert_texture(format, 11, 6, 1, stored);
    EXPECT_EQ(out.format, Format::R16Sint);
    ASSERT_EQ(out.data.size(), indices.size() * 2);
    for (size_t i = 0; i < indices.size(); ++i) {
      EXPECT_EQ(out.data.data()[i * 2] | (out.data.data()[i * 2 + 1] << 8), indices[i]) << i;
    }
  }
}

TEST_F(TextureConvert, TwoByTwoI4ReadsAWholeTileAndTheNextLevelStartsATileLater) {
  std::vector<uint8_t> stored(64, 0);
  stored[0] = 0x12;   // row 0: texels 1 and 2
  stored[4] = 0x3F;   // row 1: texels 3 and 15
  stored[2] = 0xEE;   // outside the 2 × 2 level: never written
  stored[32] = 0xA0;  // level 1 (1 × 1) starts at byte 32
  gfx::ConvertedTexture out = gfx::convert_texture(0, 2, 2, 2, stored);
  std::vector<uint8_t> expected = {17, 17, 17, 17, 34, 34, 34, 34, 51, 51, 51, 51, 255, 255, 255, 255,
                                   170, 170, 170, 170};
  EXPECT_EQ(bytes_of(out), expected);
  // 63 bytes lack the second level's tile.
  testing_support::SdkLogCapture log;
  EXPECT_TRUE(gfx::convert_texture(0, 2, 2, 2, std::span(stored).first(63)).failed());
  EXPECT_EQ(log.messages(DADAZA_LOG_ERROR).size(), 1u);
}

TEST_F(TextureConvert, SingleTexelExamplesOfTheTable) {
  struct Case {
    uint32_t format;
    std::vector<uint8_t> firstBytes;
    std::array<uint8_t, 4> rgba;
  };
  const Case cases[] = {
      {2, {0xF0}, {0, 0, 0, 255}},
      {3, {0x80, 0xFF}, {255, 255, 255, 128}},
      {5, {0x7F, 0xFF}, {255, 255, 255, 255}},
      {5, {0x0F, 0x00}, {255, 0, 0, 0}},
      {5, {0x80, 0x00}, {0, 0, 0, 255}},
      {4, {0xF8, 0x00}, {255, 0, 0, 255}},
      {6, {0x40, 0x10}, {0x10, 0, 0, 0x40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    std::vector<uint8_t> stored(64, 0);
    std::copy(c.firstBytes.begin(), c.firstBytes.end(), stored.begin());
    gfx::ConvertedTexture out = gfx::convert_texture(c.format, 1, 1, 1, stored);
    EXPECT_EQ(bytes_of(out), std::vector<uint8_t>(c.rgba.begin(), c.rgba.end()));
  }
  std::vector<uint8_t> c14(32, 0);
  c14[0] = 0xC0;
  c14[1] = 0x05;
  EXPECT_EQ(bytes_of(gfx::convert_texture(10, 1, 1, 1, c14)), (std::vector<uint8_t>{5, 0}));
}

TEST_F(TextureConvert, OneTexelCmprUsesTheFirstSubBlocksTopLeftTexel) {
  std::vector<uint8_t> stored(32, 0);
  stored[0] = 0xF8;  // colour 0: red
  stored[2] = 0x00;  // colour 1: black
  stored[4] = 0x40;  // top-left texel: index 1
  stored[8] = 0xFF;  // second sub-block: ignored
  stored[9] = 0xFF;
  EXPECT_EQ(bytes_of(gfx::convert_texture(14, 1, 1, 1, stored)), (std::vector<uint8_t>{0, 0, 0, 255}));
  stored[4] = 0x00;
  EXPECT_EQ(bytes_of(gfx::convert_texture(14, 1, 1, 1, stored)), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST_F(TextureConvert, EqualEndPointsGiveTheAverageAndATransparentFourthColour) {
  // Colour 0x0841 (8, 8, 8) in both end points; the four texels of the top row use indices 0-3.
  std::vector<uint8_t> cmpr(32, 0);
  cmpr[0] = 0x08;
  cmpr[1] = 0x41;
  cmpr[2] = 0x08;
  cmpr[3] = 0x41;
  cmpr[4] = 0x1B;  // 0, 1, 2, 3
  gfx::ConvertedTexture out = gfx::convert_texture(14, 4, 1, 1, cmpr);
  std::vector<uint8_t> expected = {8, 8, 8, 255, 8, 8, 8, 255, 8, 8, 8, 255, 8, 8, 8, 0};
  EXPECT_EQ(bytes_of(out), expected);

  std::vector<uint8_t> bc1 = {0x41, 0x08, 0x41, 0x08, 0xE4, 0, 0, 0};  // little-endian, indices 0-3
  out = gfx::convert_texture(78, 4, 1, 1, bc1);
  EXPECT_EQ(out.format, Format::RGBA8Unorm);
  expected = {8, 8, 8, 255, 8, 8, 8, 255, 8, 8, 8, 255, 0, 0, 0, 0};
  EXPECT_EQ(bytes_of(out), expected);
}

TEST_F(TextureConvert, TwoColourBlocksSurviveTheBlockEncoders) {
  // Each 4 × 4 block holds two colours that RGB565 keeps exactly.
  const std::array<std::array<uint8_t, 4>, 4> colours = {
      {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}};
  std::vector<uint8_t> image(size_t{12} * 10 * 4);
  for (uint32_t y = 0; y < 10; ++y) {
    for (uint32_t x = 0; x < 12; ++x) {
      uint32_t block = (x / 4 + y / 4) % 3;
      const auto& c = colours[((x + y) & 1) == 0 ? block : 3];
      std::copy(c.begin(), c.end(), image.begin() + (size_t{y} * 12 + x) * 4);
    }
  }
  for (uint32_t format : {14u, 78u}) {
    SCOPED_TRACE(format);
    std::vector<uint8_t> stored = testing_support::encode_texture(format, 12, 10, image);
    EXPECT_EQ(stored.size(), gfx::texture_convert::source_size(format, 12, 10, 1));
    EXPECT_EQ(bytes_of(gfx::convert_texture(format, 12, 10, 1, stored)), image);
  }
}

TEST_F(TextureConvert, HostFormatsStayAsTheyAreWhenTheDeviceTakesThem) {
  std::vector<uint8_t> r8 = {1, 2, 3, 4};
  gfx::ConvertedTexture out = gfx::convert_texture(65, 2, 2, 1, r8);
  EXPECT_EQ(out.format, Format::RGBA8Unorm);
  EXPECT_EQ(bytes_of(out), (std::vector<uint8_t>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}));

  gpu::g_textureComponentSwizzleSupported = true;
  gpu::g_bcTexturesSupported = true;
  struct Case {
    uint32_t format;
    Format expected;
  };
  for (Case c : {Case{65, Format::R8Unorm}, Case{67, Format::RG8Unorm}, Case{70, Format::RGBA8Unorm},
                 Case{78, Format::BC1RGBAUnorm}}) {
    SCOPED_TRACE(c.format);
    out = gfx::convert_texture(c.format, 8, 4, 2, {});
    EXPECT_EQ(out.format, c.expected);
    EXPECT_EQ(out.data.size(), 0u);
    EXPECT_EQ(out.width, 8u);
    EXPECT_EQ(out.height, 4u);
    EXPECT_EQ(out.mips, 2u);
    EXPECT_FALSE(out.failed());
  }
}

TEST_F(TextureConvert, PalettesInEveryEntryFormat) {
  std::vector<uint8_t> entries = {255, 0, 0, 255, 10, 20, 30, 96, 200, 200, 200, 40};
  for (uint32_t tlut : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(tlut);
    uint32_t format = gfx::tlut_texture_format(tlut);
    gfx::ConvertedTexture out = gfx::convert_tlut(format, 3, testing_support::encode_palette(tlut, entries));
    EXPECT_EQ(out.format, Format::RGBA8Unorm);
    EXPECT_EQ(out.width, 3u);
    EXPECT_EQ(out.height, 1u);
    uint32_t texelFormat = tlut == 3 ? 70 : format;
    EXPECT_EQ(bytes_of(out), testing_support::representable_image(texelFormat, entries));
  }
  // RGBA8 entries: 8 bytes for 4 entries are padded, more are cut.
  gfx::ConvertedTexture padded = gfx::convert_tlut(70, 4, std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(bytes_of(padded), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(gfx::convert_tlut(70, 1, std::vector<uint8_t>{1, 2, 3, 4, 5, 6}).data.size(), 4u);
}

TEST_F(TextureConvert, IndexedTexturesResolveAgainstThePaletteAndOutOfRangeIndicesAreTransparent) {
  std::vector<uint8_t> palette(256 * 2);
  for (size_t i = 0; i < 256; ++i) {
    palette[i * 2] = 0xFF;                          // alpha
    palette[i * 2 + 1] = static_cast<uint8_t>(i);   // intensity
  }
  std::vector<uint16_t> indices = {7, 300, 255, 0};
  std::vector<uint8_t> stored = testing_support::encode_indices(10, 2, 2, indices);
  gfx::ConvertedTexture out = gfx::convert_texture_palette(10, 2, 2, 1, stored, 0, 256, palette);
  EXPECT_EQ(out.format, Format::RGBA8Unorm);
  std::vector<uint8_t> expected = {7, 7, 7, 255, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255};
  EXPECT_EQ(bytes_of(out), expected);
}

TEST_F(TextureConvert, BadInputGivesAnEmptyResultAndOneLogLine) {
  std::vector<uint8_t> palette(8, 0xFF);
  std::vector<uint8_t> image(32, 0);
  struct Case {
    const char* name;
    gfx::ConvertedTexture (*run)(const std::vector<uint8_t>&, const std::vector<uint8_t>&);
  };
  const Case cases[] = {
      {"unknown format", [](const auto& img, const auto&) { return gfx::convert_texture(7, 4, 4, 1, img); }},
      {"short tile", [](const auto& img, const auto&) { return gfx::convert_texture(6, 4, 4, 1, img); }},
      {"zero size", [](const auto& img, const auto&) { return gfx::convert_texture(1, 0, 4, 1, img); }},
      {"short linear", [](const auto& img, const auto&) { return gfx::convert_texture(65, 8, 8, 1, img); }},
      {"short bc1", [](const auto& img, const auto&) { return gfx::convert_texture(78, 32, 32, 1, img); }},
      {"unknown palette", [](const auto&, const auto& pal) { return gfx::convert_tlut(6, 4, pal); }},
      {"short palette", [](const auto&, const auto& pal) { return gfx::convert_tlut(3, 5, pal); }},
      {"unknown tlut format",
       [](const auto& img, const auto& pal) { return gfx::convert_texture_palette(9, 8, 4, 1, img, 4, 4, pal); }},
      {"not indexed",
       [](const auto& img, const auto& pal) { return gfx::convert_texture_palette(1, 8, 4, 1, img, 0, 4, pal); }},
      {"palette too short",
       [](const auto& img, const auto& pal) { return gfx::convert_texture_palette(9, 8, 4, 1, img, 1, 16, pal); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::SdkLogCapture log;
    gfx::ConvertedTexture out = c.run(image, palette);
    EXPECT_TRUE(out.failed());
    EXPECT_EQ(out.data.size(), 0u);
    EXPECT_EQ(log.messages(DADAZA_LOG_ERROR).size(), 1u);
  }
}

// Level 0 of a square chain and its reductions by the box rule.
std::vector<uint8_t> reduced_chain(uint32_t side, uint32_t mips) {
  std::vector<uint8_t> chain = pattern_image(side, side, 3);
  std::vector<uint8_t> level = chain;
  uint32_t w = side;
  for (uint32_t i = 1; i < mips; ++i) {
    uint32_t nw = std::max(w / 2, 1u);
    std::vector<uint8_t> next(size_t{nw} * nw * 4);
    for (uint32_t y = 0; y < nw; ++y) {
      for (uint32_t x = 0; x < nw; ++x) {
        for (uint32_t c = 0; c < 4; ++c) {
          uint32_t x0 = std::min(w - 1, 2 * x), x1 = std::min(w - 1, x0 + 1);
          uint32_t y0 = std::min(w - 1, 2 * y), y1 = std::min(w - 1, y0 + 1);
          uint32_t sum = level[(y0 * w + x0) * 4 + c] + level[(y0 * w + x1) * 4 + c] + level[(y1 * w + x0) * 4 + c] +
                         level[(y1 * w + x1) * 4 + c];
          next[(y * nw + x) * 4 + c] = static_cast<uint8_t>((sum + 2) >> 2);
        }
      }
    }
    chain.insert(chain.end(), next.begin(), next.end());
    level = std::move(next);
    w = nw;
  }
  return chain;
}

TEST_F(TextureConvert, MipCheckTellsReductionsFromImagesOfTheirOwn) {
  std::vector<uint8_t> chain = reduced_chain(8, 4);
  EXPECT_EQ(gfx::texture_convert::mip_chain_error(chain.data(), 8, 8, 4), 0.0f);

  std::vector<uint8_t> unrelated = chain;
  for (size_t i = 8 * 8 * 4; i < unrelated.size(); i += 4) {
    unrelated[i] = 0;  // solid blue below the base level
    unrelated[i + 1] = 0;
    unrelated[i + 2] = 255;
    unrelated[i + 3] = 255;
  }
  EXPECT_GT(gfx::texture_convert::mip_chain_error(unrelated.data(), 8, 8, 4), 15.0f);

  // Through the decoder: RGBA8 tiles of both chains; a single level never runs the check.
  auto encode_chain = [](const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> stored;
    size_t offset = 0;
    for (uint32_t side : {8u, 4u, 2u, 1u}) {
      std::vector<uint8_t> level(rgba.begin() + static_cast<std::ptrdiff_t>(offset),
                                 rgba.begin() + static_cast<std::ptrdiff_t>(offset + size_t{side} * side * 4));
      auto tiles = testing_support::encode_texture(6, side, side, level);
      stored.insert(stored.end(), tiles.begin(), tiles.end());
      offset += size_t{side} * side * 4;
    }
    return stored;
  };
  gfx::ConvertedTexture regular = gfx::convert_texture(6, 8, 8, 4, encode_chain(chain));
  EXPECT_EQ(bytes_of(regular), chain);
  EXPECT_FALSE(regular.hasArbitraryMips);
  gfx::ConvertedTexture arbitrary = gfx::convert_texture(6, 8, 8, 4, encode_chain(unrelated));
  EXPECT_TRUE(arbitrary.hasArbitraryMips);
  EXPECT_FALSE(gfx::convert_texture(6, 8, 8, 1, encode_chain(unrelated)).hasArbitraryMips);
}

TEST_F(TextureConvert, ChainsLongerThanTenLevelsAreChecked) {
  std::vector<uint8_t> chain = reduced_chain(1024, 11);
  EXPECT_EQ(gfx::texture_convert::mip_chain_error(chain.data(), 1024, 1024, 11), 0.0f);
  EXPECT_EQ(gfx::texture_convert::mipped_texel_count(1024, 1024, 11), chain.size() / 4);
}

TEST(TextureConvertDeath, AnUnknownTlutFormatStopsTheProgram) {
  EXPECT_DEATH(gfx::tlut_texture_format(4), "tlut_texture_format: unsupported tlut format GXTlutFmt\\(4\\)");
}

}  // namespace
