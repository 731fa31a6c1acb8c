#pragma once
// RGBA8 PNG files for the backend's golden images.
#include <cstdint>
#include <string>
#include <vector>

namespace gl_test {

struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;  // rows top to bottom
};

// False with `error` set when the file is missing or not an image libpng reads.
bool read_png(const std::string& path, Image& out, std::string& error);
bool write_png(const std::string& path, const Image& image, std::string& error);

}  // namespace gl_test
