#include "testing/jpc_writer.hpp"

#include <cstring>

namespace testing_support {

namespace jpc_writer {

void put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
  put16(out, static_cast<uint16_t>(value >> 16));
  put16(out, static_cast<uint16_t>(value));
}

void put_tag(std::vector<uint8_t>& out, const std::string& tag) {
  for (size_t i = 0; i < 4; ++i) {
    out.push_back(static_cast<uint8_t>(i < tag.size() ? tag[i] : ' '));
  }
}

}  // namespace jpc_writer

JpcBlock& JpcBlock::set8(uint32_t offset, uint8_t value) { return set_bytes(offset, {value}); }

JpcBlock& JpcBlock::set16(uint32_t offset, uint16_t value) {
  return set_bytes(offset, {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}

JpcBlock& JpcBlock::set32(uint32_t offset, uint32_t value) {
  return set_bytes(offset, {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                        static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}

JpcBlock& JpcBlock::setf(uint32_t offset, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return set32(offset, bits);
}

JpcBlock& JpcBlock::set_bytes(uint32_t offset, const std::vector<uint8_t>& data) {
  const size_t at = offset - 8;
  if (body.size() < at + data.size()) {
    body.resize(at + data.size(), 0);
  }
  std::memcpy(body.data() + at, data.data(), data.size());
  return *this;
}

JpcBlock jpc_block(const std::string& tag, uint32_t size) {
  JpcBlock block;
  block.tag = tag;
  block.body.assign(size - 8, 0);
  return block;
}

JpcBlock jpc_bem1(uint32_t flags) {
  JpcBlock block = jpc_block("BEM1", 124);
  block.set32(8, flags);
  for (uint32_t i = 0; i < 3; ++i) {
    block.setf(16 + i * 4, 1.0f);
  }
  block.setf(44, 1.0f);  // direction (0, 1, 0)
  block.setf(76, 1.0f);
  block.set16(114, 30);
  return block;
}

JpcBlock jpc_bsp1(uint32_t flags) {
  JpcBlock block = jpc_block("BSP1", 52);
  block.set32(8, flags);
  block.setf(16, 1.0f);
  block.setf(20, 1.0f);
  block.set_bytes(38, {255, 255, 255, 255, 255, 255, 255, 255});
  return block;
}

void jpc_color_keys(JpcBlock& bsp, int which, const std::vector<std::array<uint16_t, 5>>& keys, int16_t length) {
  const auto at = static_cast<uint32_t>(bsp.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    const auto& key = keys[i];
    bsp.set16(at + static_cast<uint32_t>(i) * 6, key[0]);
    bsp.set_bytes(at + static_cast<uint32_t>(i) * 6 + 2,
              {static_cast<uint8_t>(key[1]), static_cast<uint8_t>(key[2]), static_cast<uint8_t>(key[3]),
               static_cast<uint8_t>(key[4])});
  }
  bsp.set16(12 + static_cast<uint32_t>(which) * 2, static_cast<uint16_t>(at));
  bsp.set8(34 + static_cast<uint32_t>(which), static_cast<uint8_t>(keys.size()));
  const uint8_t flag = bsp.body[33 - 8];
  bsp.set8(33, static_cast<uint8_t>(flag | (which == 0 ? 0x02 : 0x08)));
  bsp.set16(36, static_cast<uint16_t>(length));
}

JpcBlock jpc_esp1(uint32_t flags) {
  JpcBlock block = jpc_block("ESP1", 96);
  block.set32(8, flags);
  block.setf(12, 0.5f);
  block.setf(16, 0.5f);
  block.setf(48, 1.0f);
  block.setf(56, 1.0f);
  return block;
}

JpcBlock jpc_ssp1(uint32_t flags) {
  JpcBlock block = jpc_block("SSP1", 72);
  block.set32(8, flags);
  block.set16(64, 10);
  block.set16(66, 1);
  return block;
}

JpcBlock jpc_etx1(uint32_t flags) {
  JpcBlock block = jpc_block("ETX1", 40);
  block.set32(8, flags);
  return block;
}

JpcBlock jpc_fld1(uint32_t kind) {
  JpcBlock block = jpc_block("FLD1", 68);
  block.set32(8, kind);
  block.setf(28, -1.0f);
  block.setf(36, 0.5f);
  block.setf(60, 1.0f);
  return block;
}

JpcBlock jpc_kfa1(uint8_t target, const std::vector<std::array<float, 4>>& keys, bool loop) {
  JpcBlock block = jpc_block("KFA1", static_cast<uint32_t>(12 + keys.size() * 16));
  block.set8(8, target);
  block.set8(9, static_cast<uint8_t>(keys.size()));
  block.set8(11, loop ? 1 : 0);
  for (size_t i = 0; i < keys.size(); ++i) {
    for (uint32_t j = 0; j < 4; ++j) {
      block.setf(12 + static_cast<uint32_t>(i) * 16 + j * 4, keys[i][j]);
    }
  }
  return block;
}

JpcBlock jpc_tdb1(const std::vector<uint16_t>& textures) {
  JpcBlock block = jpc_block("TDB1", static_cast<uint32_t>(8 + textures.size() * 2));
  for (size_t i = 0; i < textures.size(); ++i) {
    block.set16(8 + static_cast<uint32_t>(i) * 2, textures[i]);
  }
  return block;
}

JpcTexture jpc_texture(const std::string& name, uint16_t width, uint16_t height, uint8_t levels) {
  JpcTexture texture;
  texture.name = name;
  texture.width = width;
  texture.height = height;
  texture.mipmap = levels > 1 ? 1 : 0;
  texture.mipmap_count = levels;
  if (levels > 1) {
    // Every level, each at least one 8 x 4 tile.
    uint32_t w = width;
    uint32_t h = height;
    for (uint8_t level = 0; level < levels; ++level) {
      const uint32_t bytes = ((w + 7) / 8) * ((h + 3) / 4) * 32;
      texture.image.insert(texture.image.end(), bytes, static_cast<uint8_t>(level));
      w = w > 1 ? w / 2 : 1;
      h = h > 1 ? h / 2 : 1;
    }
  }
  return texture;
}

std::vector<uint8_t> JpcWriter::write() const {
  using jpc_writer::put16;
  using jpc_writer::put32;
  std::vector<uint8_t> out;
  for (size_t i = 0; i < 8; ++i) {
    out.push_back(static_cast<uint8_t>(i < magic.size() ? magic[i] : ' '));
  }
  put16(out, static_cast<uint16_t>(resources.size()));
  put16(out, static_cast<uint16_t>(textures.size()));
  put32(out, 0);  // texture offset, below
  for (const JpcResource& resource : resources) {
    int fields = 0;
    int keys = 0;
    for (const JpcBlock& block : resource.blocks) {
      fields += block.tag == "FLD1" ? 1 : 0;
      keys += block.tag == "KFA1" ? 1 : 0;
    }
    put16(out, resource.user_index);
    put16(out, static_cast<uint16_t>(resource.block_count_override >= 0 ? resource.block_count_override
                                                                         : static_cast<int>(resource.blocks.size())));
    out.push_back(static_cast<uint8_t>(resource.field_count >= 0 ? resource.field_count : fields));
    out.push_back(static_cast<uint8_t>(resource.key_count >= 0 ? resource.key_count : keys));
    out.push_back(resource.third);
    out.push_back(0);
    for (const JpcBlock& block : resource.blocks) {
      jpc_writer::put_tag(out, block.tag);
      put32(out, block.size_override.value_or(block.size()));
      out.insert(out.end(), block.body.begin(), block.body.end());
    }
  }
  while (out.size() % 32 != 0) {
    out.push_back(0);
  }
  const auto textureOffset = static_cast<uint32_t>(out.size());
  const uint32_t writtenOffset = texture_offset_override != 0 ? texture_offset_override : textureOffset;
  for (int shift = 24, i = 12; shift >= 0; shift -= 8, ++i) {
    out[static_cast<size_t>(i)] = static_cast<uint8_t>(writtenOffset >> shift);
  }
  for (const JpcTexture& texture : textures) {
    std::vector<uint8_t> image = texture.image;
    if (image.empty()) {
      for (uint32_t i = 0; i < static_cast<uint32_t>(texture.width) * texture.height; ++i) {
        image.push_back(static_cast<uint8_t>(i));
      }
    }
    std::vector<uint8_t> block;
    jpc_writer::put_tag(block, "TEX1");
    put32(block, 0);  // size, below
    put32(block, 0);
    for (size_t i = 0; i < 20; ++i) {
      block.push_back(static_cast<uint8_t>(i < texture.name.size() ? texture.name[i] : 0));
    }
    block.push_back(texture.format);
    block.push_back(0);
    put16(block, texture.width);
    put16(block, texture.height);
    block.push_back(texture.wrap_s);
    block.push_back(texture.wrap_t);
    block.push_back(texture.palette_colors != 0 ? 1 : 0);
    block.push_back(0);
    put16(block, texture.palette_colors);
    put32(block, texture.palette_offset);
    block.push_back(texture.mipmap);
    block.push_back(0);
    block.push_back(0);
    block.push_back(0);
    block.push_back(texture.min_filter);
    block.push_back(1);  // mag filter
    block.push_back(0);
    block.push_back(0);
    block.push_back(texture.mipmap_count);
    block.push_back(0);
    put16(block, 0);
    put32(block, texture.image_offset);
    block.insert(block.end(), image.begin(), image.end());
    while (block.size() % 32 != 0) {
      block.push_back(0);
    }
    const uint32_t size = texture.size_override.value_or(static_cast<uint32_t>(block.size()));
    for (int shift = 24, i = 4; shift >= 0; shift -= 8, ++i) {
      block[static_cast<size_t>(i)] = static_cast<uint8_t>(size >> shift);
    }
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

}  // namespace testing_support
