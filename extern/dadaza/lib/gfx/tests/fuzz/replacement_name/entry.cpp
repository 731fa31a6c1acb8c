// libFuzzer entry point: a replacement file name parsed, and a parsed key formatted and parsed back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gfx/texture_replacement.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view name(reinterpret_cast<const char*>(data), size);
  auto key = dadaza::texture::parse_replacement_filename(name);
  if (key && dadaza::texture::parse_replacement_filename(dadaza::texture::format_replacement_filename(*key)) != key) {
    std::abort();
  }
  return 0;
}
