// libFuzzer entry point: console texture data from file headers. Byte 0 picks the texture format, bytes 1-4 the
// width and height (big-endian u16), byte 5 the level count, byte 6 the palette format and byte 7 the palette's
// entry count; the rest is the texel data, whose second half also serves as the palette.
#include <cstddef>
#include <cstdint>
#include <span>

#include "gfx/texture_convert.hpp"

namespace texture_convert_fuzz {

constexpr uint32_t kFormats[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 14, 65, 67, 70, 78, 7};

}  // namespace texture_convert_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace texture_convert_fuzz;
  if (size < 8) {
    return 0;
  }
  uint32_t format = kFormats[data[0] % std::size(kFormats)];
  uint32_t width = (uint32_t{data[1]} << 8 | data[2]) % 1025;
  uint32_t height = (uint32_t{data[3]} << 8 | data[4]) % 1025;
  uint32_t mips = data[5] % 13;
  uint32_t tlutFormat = data[6] % 5;
  auto entries = static_cast<uint16_t>(data[7] + 1);
  std::span<const uint8_t> texels(data + 8, size - 8);
  std::span<const uint8_t> palette = texels.subspan(texels.size() / 2);

  dadaza::gfx::ConvertedTexture texture = dadaza::gfx::convert_texture(format, width, height, mips, texels);
  if (texture.data.size() != 0 && texture.mips != mips) {
    __builtin_trap();
  }
  dadaza::gfx::convert_tlut(format, entries, palette);
  dadaza::gfx::convert_texture_palette(format, width, height, mips, texels, tlutFormat, entries, palette);
  return 0;
}
