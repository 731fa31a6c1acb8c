#pragma once
// Writers of DDS and PNG fixtures for the texture-file readers and their fuzz seeds.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct DdsDx10 {
  uint32_t dxgiFormat = 28;
  uint32_t dimension = 3;
  uint32_t arraySize = 1;
};

// Every header field the readers look at; the rest stay 0.
struct DdsFixture {
  uint32_t headerSize = 124;
  uint32_t flags = 0x1007;
  uint32_t width = 4;
  uint32_t height = 4;
  uint32_t mipCount = 0;
  uint32_t pixelFormatSize = 32;
  uint32_t pixelFormatFlags = 0x41;
  std::string fourCC;  // four characters, with the FourCC flag
  uint32_t bitCount = 32;
  uint32_t redMask = 0x000000FF;
  uint32_t greenMask = 0x0000FF00;
  uint32_t blueMask = 0x00FF0000;
  uint32_t alphaMask = 0xFF000000;
  uint32_t caps = 0x1000;
  uint32_t caps2 = 0;
  std::optional<DdsDx10> dx10;
  std::vector<uint8_t> data;
};

// An RGBA8 file of `mips` levels (the mip flags set when more than one) with every texel byte numbered.
DdsFixture rgba_dds(uint32_t width, uint32_t height, uint32_t mips);
// The same with a FourCC ("DXT1" ...) and `dataBytes` bytes of texels.
DdsFixture four_cc_dds(const std::string& fourCC, uint32_t width, uint32_t height, uint32_t mips, size_t dataBytes);
// Bytes of RGBA8 levels 0 .. mips-1.
uint64_t rgba_chain_size(uint32_t width, uint32_t height, uint32_t mips);
std::vector<uint8_t> write_dds(const DdsFixture& fixture);

// Colour types and bit depths as libpng names them (0 grey, 2 RGB, 3 palette, 4 grey-alpha, 6 RGBA).
struct PngFixture {
  uint32_t width = 1;
  uint32_t height = 1;
  int colorType = 6;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<uint8_t> pixels;   // rows as the colour type packs them, no filter bytes
  std::vector<uint8_t> palette;  // RGB triples
  std::vector<uint8_t> alphas;   // the tRNS entries of a palette
};

std::vector<uint8_t> write_png(const PngFixture& fixture);

}  // namespace testing_support
