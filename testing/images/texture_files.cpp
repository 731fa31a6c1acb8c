#include "testing/texture_files.hpp"

#include <algorithm>
#include <cstring>

#include <png.h>

namespace testing_support {
namespace texture_files {

void put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
  }
}

void append_png_bytes(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void flush_png(png_structp) {}

}  // namespace texture_files

uint64_t rgba_chain_size(uint32_t width, uint32_t height, uint32_t mips) {
  uint64_t total = 0;
  for (uint32_t level = 0; level < mips; ++level) {
    total += uint64_t{std::max(width >> level, 1u)} * std::max(height >> level, 1u) * 4;
  }
  return total;
}

DdsFixture rgba_dds(uint32_t width, uint32_t height, uint32_t mips) {
  DdsFixture f;
  f.width = width;
  f.height = height;
  f.mipCount = mips;
  if (mips > 1) {
    f.flags |= 0x20000;
    f.caps |= 0x400008;
  }
  f.data.resize(rgba_chain_size(width, height, std::max(mips, 1u)));
  for (size_t i = 0; i < f.data.size(); ++i) {
    f.data[i] = static_cast<uint8_t>(i * 7 + 1);
  }
  return f;
}

DdsFixture four_cc_dds(const std::string& fourCC, uint32_t width, uint32_t height, uint32_t mips, size_t dataBytes) {
  DdsFixture f = rgba_dds(width, height, mips);
  f.pixelFormatFlags = 0x4;
  f.fourCC = fourCC;
  f.bitCount = 0;
  f.redMask = f.greenMask = f.blueMask = f.alphaMask = 0;
  f.data.assign(dataBytes, 0x5A);
  return f;
}

std::vector<uint8_t> write_dds(const DdsFixture& f) {
  std::vector<uint8_t> out(f.dx10 ? 148 : 128, 0);
  std::memcpy(out.data(), "DDS ", 4);
  texture_files::put32(out, 4, f.headerSize);
  texture_files::put32(out, 8, f.flags);
  texture_files::put32(out, 12, f.height);
  texture_files::put32(out, 16, f.width);
  texture_files::put32(out, 28, f.mipCount);
  texture_files::put32(out, 76, f.pixelFormatSize);
  texture_files::put32(out, 80, f.pixelFormatFlags);
  if (f.fourCC.size() == 4) {
    std::memcpy(out.data() + 84, f.fourCC.data(), 4);
  }
  texture_files::put32(out, 88, f.bitCount);
  texture_files::put32(out, 92, f.redMask);
  texture_files::put32(out, 96, f.greenMask);
  texture_files::put32(out, 100, f.blueMask);
  texture_files::put32(out, 104, f.alphaMask);
  texture_files::put32(out, 108, f.caps);
  texture_files::put32(out, 112, f.caps2);
  if (f.dx10) {
    texture_files::put32(out, 128, f.dx10->dxgiFormat);
    texture_files::put32(out, 132, f.dx10->dimension);
    texture_files::put32(out, 140, f.dx10->arraySize);
  }
  out.insert(out.end(), f.data.begin(), f.data.end());
  return out;
}

std::vector<uint8_t> write_png(const PngFixture& f) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, &texture_files::append_png_bytes, &texture_files::flush_png);
  png_set_IHDR(png, info, f.width, f.height, f.bitDepth, f.colorType,
               f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (size_t i = 0; i + 2 < f.palette.size(); i += 3) {
    palette.push_back({f.palette[i], f.palette[i + 1], f.palette[i + 2]});
  }
  if (!palette.empty()) {
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  }
  if (!f.alphas.empty()) {
    png_set_tRNS(png, info, f.alphas.data(), static_cast<int>(f.alphas.size()), nullptr);
  }
  png_write_info(png, info);
  size_t rowBytes = png_get_rowbytes(png, info);
  std::vector<uint8_t> pixels = f.pixels;
  pixels.resize(rowBytes * f.height, 0);
  std::vector<png_bytep> rows(f.height);
  for (uint32_t y = 0; y < f.height; ++y) {
    rows[y] = pixels.data() + rowBytes * y;
  }
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace testing_support
