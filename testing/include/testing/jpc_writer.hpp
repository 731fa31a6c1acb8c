#pragma once
// Writer of particle containers ("JPAC2-10", big-endian): the 16-byte header, effect entries of framed
// blocks, then texture blocks with their image headers. Blocks are zero-filled at their full size and
// filled by offset from the block start, so tests can make any field malformed.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct JpcBlock {
  std::string tag;
  // The bytes after the 8-byte frame.
  std::vector<uint8_t> body;
  // Written as the block size instead of the real one.
  std::optional<uint32_t> size_override;

  uint32_t size() const { return static_cast<uint32_t>(body.size() + 8); }
  // Offsets count from the block start, frame included; the block grows to hold what is written.
  JpcBlock& set8(uint32_t offset, uint8_t value);
  JpcBlock& set16(uint32_t offset, uint16_t value);
  JpcBlock& set32(uint32_t offset, uint32_t value);
  JpcBlock& setf(uint32_t offset, float value);
  JpcBlock& set_bytes(uint32_t offset, const std::vector<uint8_t>& data);
};

// A zero-filled block of `size` bytes in all.
JpcBlock jpc_block(const std::string& tag, uint32_t size);
// Dynamics with rate 1, life time 30 frames and the given flags.
JpcBlock jpc_bem1(uint32_t flags = 0);
// Base shape of the given flags (shape in bits 0-3), base size 1, white colours, texture number 0.
JpcBlock jpc_bsp1(uint32_t flags = 2);
// Appends colour keys (frame, R, G, B, A) to a base shape and points its primary (which 0) or
// environment (which 1) key list at them; sets the animated bit and the length.
void jpc_color_keys(JpcBlock& bsp, int which, const std::vector<std::array<uint16_t, 5>>& keys, int16_t length);
JpcBlock jpc_esp1(uint32_t flags = 0);
JpcBlock jpc_ssp1(uint32_t flags = 2);
JpcBlock jpc_etx1(uint32_t flags = 0);
JpcBlock jpc_fld1(uint32_t kind = 0);
// Keys of (frame, value, incoming slope, outgoing slope).
JpcBlock jpc_kfa1(uint8_t target, const std::vector<std::array<float, 4>>& keys, bool loop = false);
JpcBlock jpc_tdb1(const std::vector<uint16_t>& textures);

struct JpcResource {
  uint16_t user_index = 0;
  // Negative: the number of such blocks in `blocks`.
  int field_count = -1;
  int key_count = -1;
  uint8_t third = 0;
  std::vector<JpcBlock> blocks;
  // Not negative: written as the block count instead of the real one.
  int block_count_override = -1;
};

struct JpcTexture {
  std::string name = "tex";
  uint8_t format = 1;  // 8-bit intensity
  uint16_t width = 8;
  uint16_t height = 4;
  uint8_t wrap_s = 0;
  uint8_t wrap_t = 0;
  uint8_t min_filter = 1;
  uint8_t mipmap = 0;
  uint8_t mipmap_count = 1;
  uint32_t image_offset = 32;  // from the image header
  uint16_t palette_colors = 0;
  uint32_t palette_offset = 0;
  // Empty: width x height bytes of a ramp.
  std::vector<uint8_t> image;
  std::optional<uint32_t> size_override;
};

// An 8-bit intensity texture of that name and size, `levels` mipmap levels when above 1.
JpcTexture jpc_texture(const std::string& name, uint16_t width = 8, uint16_t height = 4, uint8_t levels = 1);

struct JpcWriter {
  std::string magic = "JPAC2-10";
  std::vector<JpcResource> resources;
  std::vector<JpcTexture> textures;
  // Nonzero: written as the texture offset instead of the real one.
  uint32_t texture_offset_override = 0;

  std::vector<uint8_t> write() const;
};

}  // namespace testing_support
