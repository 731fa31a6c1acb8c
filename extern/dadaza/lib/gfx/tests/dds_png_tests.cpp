#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/dds_io.hpp"
#include "gfx/png_io.hpp"
#include "testing/fuzz_replay.hpp"
#include "testing/sdk_log.hpp"
#include "testing/temp_dir.hpp"
#include "testing/texture_files.hpp"

namespace {

namespace dds = dadaza::gfx::dds;
namespace png = dadaza::gfx::png;

std::vector<uint8_t> dds_png_bytes(const dadaza::ByteBuffer& buffer) {
  return {buffer.data(), buffer.data() + buffer.size()};
}
using testing_support::DdsFixture;
using testing_support::write_dds;

struct DdsCase {
  const char* what;
  DdsFixture fixture;
  bool accepted;
  wgpu::TextureFormat format;
};

DdsFixture with(DdsFixture f, auto&& change) {
  change(f);
  return f;
}

std::vector<DdsCase> dds_cases() {
  using testing_support::four_cc_dds;
  using testing_support::rgba_dds;
  const auto rgba = wgpu::TextureFormat::RGBA8Unorm;
  const auto none = wgpu::TextureFormat::Undefined;
  return {
      {"plain RGBA8", rgba_dds(4, 4, 1), true, rgba},
      {"mip count 0 without flags is one level", with(rgba_dds(4, 4, 1), [](auto& f) { f.mipCount = 0; }), true, rgba},
      {"full chain of 8x8", rgba_dds(8, 8, 4), true, rgba},
      {"5 levels on 8x8", with(rgba_dds(8, 8, 4), [](auto& f) { f.mipCount = 5; }), false, none},
      {"levels without the mip flag", with(rgba_dds(8, 8, 4), [](auto& f) { f.flags &= ~0x20000u; }), false, none},
      {"levels without complex caps", with(rgba_dds(8, 8, 4), [](auto& f) { f.caps &= ~0x8u; }), false, none},
      {"BGRA masks", with(rgba_dds(4, 4, 1), [](auto& f) { std::swap(f.redMask, f.blueMask); }), true,
       wgpu::TextureFormat::BGRA8Unorm},
      {"24-bit RGB", with(rgba_dds(4, 4, 1), [](auto& f) { f.bitCount = 24; f.alphaMask = 0; }), false, none},
      {"no alpha mask", with(rgba_dds(4, 4, 1), [](auto& f) { f.alphaMask = 0; }), false, none},
      {"DXT1", four_cc_dds("DXT1", 8, 8, 1, 32), true, wgpu::TextureFormat::BC1RGBAUnorm},
      {"DXT3", four_cc_dds("DXT3", 8, 8, 1, 64), false, none},
      {"ATI1", four_cc_dds("ATI1", 8, 8, 1, 64), false, none},
      {"DX10 RGBA8", with(rgba_dds(4, 4, 1), [](auto& f) { f.pixelFormatFlags = 4; f.fourCC = "DX10"; f.dx10 = testing_support::DdsDx10{}; }),
       true, rgba},
      {"DX10 array of 2",
       with(rgba_dds(4, 4, 1), [](auto& f) { f.pixelFormatFlags = 4; f.fourCC = "DX10"; f.dx10 = {{28, 3, 2}}; }),
       false, none},
      {"DX10 3D", with(rgba_dds(4, 4, 1), [](auto& f) { f.pixelFormatFlags = 4; f.fourCC = "DX10"; f.dx10 = {{28, 4, 1}}; }),
       false, none},
      {"DX10 unknown format",
       with(rgba_dds(4, 4, 1), [](auto& f) { f.pixelFormatFlags = 4; f.fourCC = "DX10"; f.dx10 = {{29, 3, 1}}; }),
       false, none},
      {"cube map", with(rgba_dds(4, 4, 1), [](auto& f) { f.caps2 = 0x200; }), false, none},
      {"volume", with(rgba_dds(4, 4, 1), [](auto& f) { f.caps2 = 0x200000; }), false, none},
      {"header size", with(rgba_dds(4, 4, 1), [](auto& f) { f.headerSize = 120; }), false, none},
      {"pixel format size", with(rgba_dds(4, 4, 1), [](auto& f) { f.pixelFormatSize = 24; }), false, none},
      {"zero width", with(rgba_dds(4, 4, 1), [](auto& f) { f.width = 0; }), false, none},
      {"one byte extra", with(rgba_dds(4, 4, 1), [](auto& f) { f.data.push_back(9); }), true, rgba},
      {"one byte missing", with(rgba_dds(4, 4, 1), [](auto& f) { f.data.pop_back(); }), false, none},
      // Sizes of such dimensions would wrap; they are refused before anything is computed.
      {"beyond the largest texture", with(rgba_dds(4, 4, 1), [](auto& f) { f.width = 0x80000000u; }), false, none},
  };
}

TEST(DdsFile, AcceptsTheUploadableSubsetAndRefusesTheRest) {
  for (const DdsCase& c : dds_cases()) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> file = write_dds(c.fixture);
    auto texture = dds::parse_dds_bytes(file);
    ASSERT_EQ(texture.has_value(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(texture->format, c.format);
      EXPECT_EQ(texture->width, c.fixture.width);
      EXPECT_FALSE(texture->hasArbitraryMips);
      size_t size = texture->data.size();
      ASSERT_LE(size, c.fixture.data.size());
      EXPECT_EQ(dds_png_bytes(texture->data), std::vector<uint8_t>(c.fixture.data.begin(), c.fixture.data.begin() + size));
    }
  }
}

TEST(DdsFile, FormatsOfTheHeaderAlone) {
  using testing_support::four_cc_dds;
  EXPECT_EQ(dds::parse_dds_header(write_dds(four_cc_dds("DXT5", 8, 8, 1, 0)))->format,
            wgpu::TextureFormat::BC3RGBAUnorm);
  EXPECT_EQ(dds::parse_dds_header(write_dds(four_cc_dds("ATI2", 8, 8, 1, 0)))->format,
            wgpu::TextureFormat::BC5RGUnorm);
  EXPECT_EQ(dds::resolve_dx10_format(98), wgpu::TextureFormat::BC7RGBAUnorm);
  EXPECT_EQ(dds::resolve_dx10_format(134), wgpu::TextureFormat::ASTC4x4Unorm);
  EXPECT_EQ(dds::resolve_dx10_format(151), wgpu::TextureFormat::ASTC6x6UnormSrgb);
  EXPECT_EQ(dds::resolve_dx10_format(187), wgpu::TextureFormat::ASTC12x12UnormSrgb);
  EXPECT_FALSE(dds::resolve_dx10_format(136));
  EXPECT_FALSE(dds::resolve_dx10_format(188));
  EXPECT_EQ(dds::max_mip_count(1, 1), 1u);
  EXPECT_EQ(dds::max_mip_count(256, 128), 9u);
}

TEST(DdsFile, Dx10HeaderMustBeWhole) {
  DdsFixture f = testing_support::rgba_dds(4, 4, 1);
  f.pixelFormatFlags = 4;
  f.fourCC = "DX10";
  f.dx10 = testing_support::DdsDx10{};
  f.data.clear();
  std::vector<uint8_t> file = write_dds(f);
  ASSERT_EQ(file.size(), 148u);
  EXPECT_TRUE(dds::parse_dds_header(file));
  file.pop_back();
  EXPECT_FALSE(dds::parse_dds_header(file));
  EXPECT_FALSE(dds::parse_dds_header(std::vector<uint8_t>(file.begin(), file.begin() + 127)));
}

TEST(DdsFile, MipTailOfALargeChainStartsWhereLevelsFit) {
  std::vector<uint8_t> file = write_dds(testing_support::rgba_dds(256, 128, 9));
  auto parsed = dds::parse_dds_header(file);
  ASSERT_TRUE(parsed);
  auto layout = dds::mip_tail_layout(*parsed, 64);
  ASSERT_TRUE(layout);
  EXPECT_EQ(dds::mip_tail_start(*parsed, 64), 2u);
  EXPECT_EQ(layout->width, 64u);
  EXPECT_EQ(layout->height, 32u);
  EXPECT_EQ(layout->mips, 7u);
  EXPECT_EQ(layout->offset, 128 + 256 * 128 * 4 + 128 * 64 * 4);
  EXPECT_EQ(layout->size, testing_support::rgba_chain_size(64, 32, 7));
  EXPECT_FALSE(layout->startsAtBase);

  auto tail = dds::parse_dds_mip_tail(file, 64);
  ASSERT_TRUE(tail);
  EXPECT_EQ(dds_png_bytes(tail->texture.data), std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(layout->offset),
                                                     file.begin() + static_cast<std::ptrdiff_t>(layout->offset + layout->size)));
  EXPECT_EQ(tail->texture.mips, 7u);

  testing_support::TempDir dir;
  auto path = dir / "tail.dds";
  testing_support::write_file(path, std::string(file.begin(), file.end()));
  auto loaded = dds::load_dds_mip_tail(path, 64);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(dds_png_bytes(loaded->texture.data), dds_png_bytes(tail->texture.data));

  // A tail that runs past the end of the file is refused.
  file.pop_back();
  EXPECT_FALSE(dds::parse_dds_mip_tail(file, 64));
  testing_support::write_file(path, std::string(file.begin(), file.end()));
  EXPECT_FALSE(dds::load_dds_mip_tail(path, 64));
}

TEST(DdsFile, SmallFileIsItsOwnTail) {
  std::vector<uint8_t> file = write_dds(testing_support::rgba_dds(32, 32, 6));
  auto tail = dds::parse_dds_mip_tail(file, 64);
  ASSERT_TRUE(tail);
  EXPECT_TRUE(tail->startsAtBase);
  EXPECT_EQ(tail->texture.width, 32u);
  EXPECT_EQ(tail->texture.mips, 6u);
  EXPECT_FALSE(dds::parse_dds_mip_tail(file, 0));
  EXPECT_FALSE(dds::load_dds_mip_tail("/nonexistent/x.dds", 64));
}

TEST(DdsFile, EncodesAndWritesRgba8) {
  const std::vector<uint8_t> rgba = {1, 2, 3, 4, 5, 6, 7, 8};
  dadaza::ByteBuffer encoded = dds::encode_rgba8_dds(2, 1, rgba);
  ASSERT_EQ(encoded.size(), 136u);
  auto at = [&](size_t offset) {
    const uint8_t* p = encoded.data() + offset;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  };
  EXPECT_EQ(at(12), 1u);
  EXPECT_EQ(at(16), 2u);
  EXPECT_EQ(at(20), 8u);
  EXPECT_EQ(at(8), 0x100Fu);
  EXPECT_EQ(at(80), 0x41u);

  testing_support::TempDir dir;
  auto path = dir.path() / "dumps" / "a.dds";
  ASSERT_TRUE(dds::write_rgba8_dds(path, 2, 1, rgba));
  auto loaded = dds::load_dds_file(path);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->format, wgpu::TextureFormat::RGBA8Unorm);
  EXPECT_EQ(dds_png_bytes(loaded->data), rgba);
  EXPECT_FALSE(dds::load_dds_file(dir.path() / "missing.dds"));
}

TEST(PngFile, PaletteWithTransparencyGivesItsAlphas) {
  testing_support::PngFixture f;
  f.width = 2;
  f.height = 1;
  f.colorType = 3;
  f.bitDepth = 8;
  f.palette = {10, 20, 30, 40, 50, 60};
  f.alphas = {128};
  f.pixels = {0, 1};
  auto texture = png::parse_png_bytes(testing_support::write_png(f));
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->format, wgpu::TextureFormat::RGBA8Unorm);
  EXPECT_EQ(texture->mips, 1u);
  EXPECT_EQ(dds_png_bytes(texture->data), (std::vector<uint8_t>{10, 20, 30, 128, 40, 50, 60, 255}));
}

TEST(PngFile, SixteenBitGreyIsOpaque) {
  testing_support::PngFixture f;
  f.width = 2;
  f.height = 2;
  f.colorType = 0;
  f.bitDepth = 16;
  f.pixels = {0x12, 0x34, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x01};
  auto texture = png::parse_png_bytes(testing_support::write_png(f));
  ASSERT_TRUE(texture);
  EXPECT_EQ(dds_png_bytes(texture->data), (std::vector<uint8_t>{0x12, 0x12, 0x12, 255, 0xFF, 0xFF, 0xFF, 255, 0, 0, 0, 255, 0x80, 0x80,
                                                 0x80, 255}));
}

TEST(PngFile, InterlacedRgbIsRead) {
  testing_support::PngFixture f;
  f.width = 3;
  f.height = 3;
  f.colorType = 2;
  f.interlaced = true;
  for (uint8_t i = 0; i < 27; ++i) {
    f.pixels.push_back(i);
  }
  auto texture = png::parse_png_bytes(testing_support::write_png(f));
  ASSERT_TRUE(texture);
  ASSERT_EQ(texture->data.size(), 36u);
  EXPECT_EQ(texture->data.data()[32], 24);
  EXPECT_EQ(texture->data.data()[35], 255);
}

TEST(PngFile, TruncatedFileIsAnError) {
  testing_support::PngFixture f;
  f.width = 4;
  f.height = 4;
  f.pixels.assign(64, 0x77);
  std::vector<uint8_t> file = testing_support::write_png(f);
  file.resize(file.size() - 20);
  testing_support::SdkLogCapture log;
  EXPECT_FALSE(png::parse_png_bytes(file));
  EXPECT_EQ(log.messages(DADAZA_LOG_ERROR), std::vector<std::string>{"libpng encountered an error"});
}

TEST(PngFile, ImagesBeyondTheLargestTextureAreRefused) {
  testing_support::PngFixture f;
  f.width = 20000;
  f.height = 1;
  f.colorType = 0;
  std::vector<uint8_t> file = testing_support::write_png(f);
  ASSERT_FALSE(file.empty());
  testing_support::SdkLogCapture log;
  EXPECT_FALSE(png::parse_png_bytes(file));
}

TEST(PngFile, MissingFileIsLogged) {
  testing_support::SdkLogCapture log;
  EXPECT_FALSE(png::load_png_file("/nonexistent/a.png"));
  EXPECT_EQ(log.messages(DADAZA_LOG_ERROR), std::vector<std::string>{"failed to open file: /nonexistent/a.png"});
}

TEST(TextureFileFuzzSeeds, WrittenFromTheFixtureWriters) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  auto text = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
  DdsFixture dx10 = testing_support::rgba_dds(4, 4, 1);
  dx10.pixelFormatFlags = 4;
  dx10.fourCC = "DX10";
  dx10.dx10 = testing_support::DdsDx10{};
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/dds",
                                    {
                                        {"rgba_chain.dds", text(write_dds(testing_support::rgba_dds(16, 8, 5)))},
                                        {"dxt1.dds", text(write_dds(testing_support::four_cc_dds("DXT1", 8, 8, 4, 56)))},
                                        {"dx10.dds", text(write_dds(dx10))},
                                    });
  testing_support::PngFixture palette;
  palette.width = 3;
  palette.height = 2;
  palette.colorType = 3;
  palette.bitDepth = 4;
  palette.palette = {1, 2, 3, 4, 5, 6};
  palette.alphas = {7};
  palette.pixels = {0x01, 0x00, 0x10, 0x00};
  testing_support::PngFixture grey;
  grey.width = 2;
  grey.height = 2;
  grey.colorType = 4;
  grey.bitDepth = 16;
  grey.interlaced = true;
  grey.pixels.assign(16, 0x42);
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/png", {
                                                             {"palette.png", text(testing_support::write_png(palette))},
                                                             {"grey_alpha16.png", text(testing_support::write_png(grey))},
                                                         });
}

}  // namespace
