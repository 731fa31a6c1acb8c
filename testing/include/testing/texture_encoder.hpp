#pragma once
// Writes console textures for tests: RGBA8 texels into every tiled format (and the linear host formats), palette
// indices into the indexed formats, palette entries into the TLUT formats. Each call writes one level; chains
// are levels appended one after the other.
#include <array>
#include <cstdint>
#include <vector>

namespace testing_support {

// `rgba` holds width × height texels (R, G, B, A), rows top to bottom. Intensity formats take intensity from R
// and alpha from A; tiles reaching past the level's edge are padded with zero bytes.
std::vector<uint8_t> encode_texture(uint32_t format, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba);
// Indices of formats 8 (4-bit), 9 (8-bit) and 10 (14-bit).
std::vector<uint8_t> encode_indices(uint32_t format, uint32_t width, uint32_t height,
                                    const std::vector<uint16_t>& indices);
// Entries (R, G, B, A each) in TLUT format 0 (IA8), 1 (RGB565), 2 (RGB5A3) or 3 (RGBA8 of the host).
std::vector<uint8_t> encode_palette(uint32_t tlutFormat, const std::vector<uint8_t>& rgba);
// The texel a format keeps of `rgba` (what decoding the encoded texel gives); not for the block formats.
std::array<uint8_t, 4> representable_texel(uint32_t format, std::array<uint8_t, 4> rgba);
// Every texel of `rgba` through representable_texel.
std::vector<uint8_t> representable_image(uint32_t format, const std::vector<uint8_t>& rgba);

}  // namespace testing_support
