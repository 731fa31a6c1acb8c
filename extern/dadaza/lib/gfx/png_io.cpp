#include "gfx/png_io.hpp"

#include <csetjmp>
#include <cstring>
#include <limits>
#include <vector>

#include <png.h>

#include "dadaza/io.hpp"
#include "dadaza/logging.hpp"

namespace dadaza::gfx::png {
namespace png_io {

const Module Log("dadaza::gfx::png");

// The largest texture WebGPU takes; libpng refuses larger images before allocating anything.
constexpr uint32_t kMaxDimension = 16384;

struct MemoryReader {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t position = 0;
};

struct ReadStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~ReadStructs() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

}  // namespace png_io

void readPngData(png_struct_def* png, uint8_t* out, size_t length) {
  auto* reader = static_cast<png_io::MemoryReader*>(png_get_io_ptr(png));
  if (reader == nullptr || reader->size - reader->position < length) {
    png_error(png, "unexpected end of data");
  }
  std::memcpy(out, reader->data + reader->position, length);
  reader->position += length;
}

std::optional<ConvertedTexture> parse_png_bytes(std::span<const uint8_t> file) {
  png_io::ReadStructs s;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (s.png == nullptr) {
    png_io::Log.report(DADAZA_LOG_ERROR, "png_create_read_struct failed");
    return std::nullopt;
  }
  s.info = png_create_info_struct(s.png);
  if (s.info == nullptr) {
    png_io::Log.report(DADAZA_LOG_ERROR, "png_create_info_struct failed");
    return std::nullopt;
  }
  png_io::MemoryReader reader{file.data(), file.size(), 0};
  // Declared before the jump point, so that an error inside libpng leaves them whole.
  std::vector<uint8_t> pixels;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(s.png)) != 0) {
    png_io::Log.report(DADAZA_LOG_ERROR, "libpng encountered an error");
    return std::nullopt;
  }
  png_set_user_limits(s.png, png_io::kMaxDimension, png_io::kMaxDimension);
  png_set_read_fn(s.png, &reader, &readPngData);
  png_read_info(s.png, s.info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colorType = 0;
  int interlace = 0;
  int compression = 0;
  int filter = 0;
  if (png_get_IHDR(s.png, s.info, &width, &height, &bitDepth, &colorType, &interlace, &compression, &filter) == 0) {
    png_io::Log.report(DADAZA_LOG_ERROR, "libpng unable to read IHDR");
    return std::nullopt;
  }
  png_set_gray_to_rgb(s.png);
  png_set_filler(s.png, 0xFF, PNG_FILLER_AFTER);
  png_set_expand(s.png);
  png_set_strip_16(s.png);
  if (interlace != PNG_INTERLACE_NONE) {
    png_set_interlace_handling(s.png);
  }
  png_read_update_info(s.png, s.info);
  size_t rowBytes = png_get_rowbytes(s.png, s.info);
  uint64_t expected = uint64_t{width} * 4;
  if (rowBytes == 0 || height == 0 || rowBytes > std::numeric_limits<size_t>::max() / height ||
      rowBytes != expected) {
    png_io::Log.report(DADAZA_LOG_ERROR, "libpng encountered an error");
    return std::nullopt;
  }
  pixels.assign(rowBytes * height, 0);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    rows[y] = pixels.data() + rowBytes * y;
  }
  png_read_image(s.png, rows.data());
  png_read_end(s.png, nullptr);

  ConvertedTexture texture;
  texture.format = wgpu::TextureFormat::RGBA8Unorm;
  texture.width = width;
  texture.height = height;
  texture.mips = 1;
  texture.hasArbitraryMips = false;
  texture.data.append(pixels.data(), pixels.size());
  return texture;
}

std::optional<ConvertedTexture> load_png_file(const std::filesystem::path& path) {
  auto bytes = io::read_file(path);
  if (!bytes) {
    png_io::Log.report(DADAZA_LOG_ERROR, "failed to open file: {}", io::fs_path_to_string(path));
    return std::nullopt;
  }
  return parse_png_bytes(*bytes);
}

}  // namespace dadaza::gfx::png
