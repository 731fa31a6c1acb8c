#include "testing/j3d_file_builder.hpp"

#include <cstring>
#include <stdexcept>

namespace testing_support::j3d {

Be& Be::u8(uint32_t v) {
  data.push_back(static_cast<uint8_t>(v));
  return *this;
}

Be& Be::u16(uint32_t v) { return u8(v >> 8).u8(v); }

Be& Be::u32(uint32_t v) { return u16(v >> 16).u16(v); }

Be& Be::f32(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return u32(bits);
}

Be& Be::bytes(const Bytes& more) {
  data.insert(data.end(), more.begin(), more.end());
  return *this;
}

Be& Be::zeros(uint32_t count) {
  data.insert(data.end(), count, 0);
  return *this;
}

Be& Be::pad(uint32_t align) {
  while (data.size() % align != 0) {
    data.push_back(0);
  }
  return *this;
}

uint32_t read_be32(const Bytes& image, uint32_t at) {
  return uint32_t(image.at(at)) << 24 | uint32_t(image.at(at + 1)) << 16 | uint32_t(image.at(at + 2)) << 8 |
         uint32_t(image.at(at + 3));
}

uint16_t read_be16(const Bytes& image, uint32_t at) {
  return static_cast<uint16_t>(image.at(at) << 8 | image.at(at + 1));
}

void write_be32(Bytes& image, uint32_t at, uint32_t value) {
  image.at(at) = static_cast<uint8_t>(value >> 24);
  image.at(at + 1) = static_cast<uint8_t>(value >> 16);
  image.at(at + 2) = static_cast<uint8_t>(value >> 8);
  image.at(at + 3) = static_cast<uint8_t>(value);
}

void write_be16(Bytes& image, uint32_t at, uint16_t value) {
  image.at(at) = static_cast<uint8_t>(value >> 8);
  image.at(at + 1) = static_cast<uint8_t>(value);
}

Block::Block(const char* tag, uint32_t headerSize) : m_data(headerSize, 0) {
  if (headerSize < 8 || std::strlen(tag) != 4) {
    throw std::invalid_argument("block header");
  }
  std::memcpy(m_data.data(), tag, 4);
}

uint32_t Block::append(const Bytes& section, uint32_t align) {
  while (m_data.size() % align != 0) {
    m_data.push_back(0);
  }
  const uint32_t at = static_cast<uint32_t>(m_data.size());
  m_data.insert(m_data.end(), section.begin(), section.end());
  return at;
}

uint32_t Block::section(uint32_t field, const Bytes& data, uint32_t align) {
  const uint32_t at = append(data, align);
  write_be32(m_data, field, at);
  return at;
}

Bytes Block::finish() const {
  Bytes out = m_data;
  while (out.size() % 32 != 0) {
    out.push_back(0);
  }
  write_be32(out, 4, static_cast<uint32_t>(out.size()));
  return out;
}

Bytes name_table(const std::vector<std::string>& names) {
  Be be;
  be.u16(static_cast<uint32_t>(names.size())).u16(0xFFFF);
  uint32_t at = 4 + 4 * static_cast<uint32_t>(names.size());
  for (const std::string& name : names) {
    uint32_t key = 0;
    for (char c : name) {
      key = key * 3 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    }
    be.u16(key & 0xFFFF).u16(at);
    at += static_cast<uint32_t>(name.size()) + 1;
  }
  for (const std::string& name : names) {
    be.bytes(Bytes(name.begin(), name.end())).u8(0);
  }
  return be.pad(4).data;
}

Bytes model_file(const char* type, const std::vector<Bytes>& blocks) {
  Be be;
  be.bytes(Bytes{'J', '3', 'D', '2'}).bytes(Bytes(type, type + 4)).u32(0).u32(static_cast<uint32_t>(blocks.size()));
  be.zeros(16);
  for (const Bytes& block : blocks) {
    be.bytes(block);
  }
  write_be32(be.data, 8, be.size());
  return be.data;
}

uint32_t block_offset(const Bytes& file, uint32_t index) {
  uint32_t at = 32;
  for (uint32_t i = 0; i < index; ++i) {
    at += read_be32(file, at + 4);
  }
  return at;
}

Bytes inf1_block(uint16_t flags, uint32_t packets, uint32_t positions, const std::vector<Node>& hierarchy) {
  Block block("INF1", 24);
  block.u16_at(8, flags);
  block.u32_at(12, packets);
  block.u32_at(16, positions);
  Be nodes;
  for (const Node& node : hierarchy) {
    nodes.u16(node.type).u16(node.index);
  }
  block.section(20, nodes.data);
  return block.finish();
}

Bytes jnt1_block(const std::vector<JointRecord>& records, std::vector<uint16_t> index,
                 const std::vector<std::string>& names) {
  if (index.empty()) {
    for (uint16_t i = 0; i < records.size(); ++i) {
      index.push_back(i);
    }
  }
  Block block("JNT1", 24);
  block.u16_at(8, static_cast<uint16_t>(index.size()));
  block.u16_at(10, 0xFFFF);
  Be body;
  for (const JointRecord& r : records) {
    body.u16(r.kind).u8(r.scaleCompensate).u8(0xFF);
    for (float v : r.scale) {
      body.f32(v);
    }
    for (int16_t v : r.rotation) {
      body.s16(v);
    }
    body.u16(0xFFFF);
    for (float v : r.translation) {
      body.f32(v);
    }
    body.f32(r.radius);
    for (float v : r.min) {
      body.f32(v);
    }
    for (float v : r.max) {
      body.f32(v);
    }
  }
  block.section(12, body.data);
  Be table;
  for (uint16_t v : index) {
    table.u16(v);
  }
  block.section(16, table.data);
  if (!names.empty()) {
    block.section(20, name_table(names));
  }
  return block.finish();
}

Bytes strip_list(uint8_t count) {
  Be be;
  be.u8(0x98).u16(count);
  for (uint8_t i = 0; i < count; ++i) {
    be.u8(i);
  }
  return be.pad(32).data;
}

Bytes shp1_block(const std::vector<ShapeRecord>& shapes, std::vector<uint16_t> index,
                 const std::vector<std::string>& names) {
  if (index.empty()) {
    for (uint16_t i = 0; i < shapes.size(); ++i) {
      index.push_back(i);
    }
  }
  Be records;
  Be desc;
  Be mtxTable;
  Be dlData;
  Be groups;
  Be dlRecords;
  uint32_t groupIndex = 0;
  uint32_t dlIndex = 0;
  for (const ShapeRecord& s : shapes) {
    const uint32_t descAt = desc.size();
    for (const VtxDesc& d : s.desc) {
      desc.u32(d.attr).u32(d.type);
    }
    desc.u32(255).u32(0);
    records.u8(s.mtxType).u8(0xFF).u16(static_cast<uint32_t>(s.groups.size())).u16(descAt).u16(groupIndex).u16(dlIndex);
    records.u16(0xFFFF).f32(s.radius);
    for (float v : s.min) {
      records.f32(v);
    }
    for (float v : s.max) {
      records.f32(v);
    }
    for (const MtxGroup& g : s.groups) {
      groups.u16(g.drawIndex).u16(static_cast<uint32_t>(g.matrices.size())).u32(mtxTable.size() / 2);
      for (uint16_t m : g.matrices) {
        mtxTable.u16(m);
      }
      ++groupIndex;
    }
    for (const Bytes& list : s.lists) {
      dlData.pad(32);
      dlRecords.u32(static_cast<uint32_t>(list.size())).u32(dlData.size());
      dlData.bytes(list);
      ++dlIndex;
    }
  }
  Block block("SHP1", 44);
  block.u16_at(8, static_cast<uint16_t>(index.size()));
  block.u16_at(10, 0xFFFF);
  block.section(kShpRecords, records.data);
  Be table;
  for (uint16_t v : index) {
    table.u16(v);
  }
  block.section(kShpIndex, table.data);
  if (!names.empty()) {
    block.section(kShpNames, name_table(names));
  }
  block.section(kShpDesc, desc.data);
  block.section(kShpMtxTable, mtxTable.data);
  block.section(kShpDLData, dlData.data, 32);
  block.section(kShpGroups, groups.data);
  block.section(kShpDLRecords, dlRecords.data);
  return block.finish();
}

Bytes vtx1_block(const std::vector<VtxFormat>& formats, const std::vector<VtxArray>& arrays) {
  Block block("VTX1", 64);
  Be list;
  for (const VtxFormat& f : formats) {
    list.u32(f.attr).u32(f.count).u32(f.type).u8(f.frac).u8(0xFF).u16(0xFFFF);
  }
  list.u32(255).u32(1).u32(0).u8(0).u8(0xFF).u16(0xFFFF);
  block.section(8, list.data);
  for (const VtxArray& a : arrays) {
    block.section(12 + 4 * a.slot, a.data, a.align);
  }
  return block.finish();
}

Bytes evp1_block(const std::vector<Envelope>& envelopes, const std::vector<std::array<float, 12>>& invBind) {
  Block block("EVP1", 28);
  block.u16_at(8, static_cast<uint16_t>(envelopes.size()));
  block.u16_at(10, 0xFFFF);
  Be counts;
  Be indices;
  Be weights;
  for (const Envelope& e : envelopes) {
    counts.u8(static_cast<uint32_t>(e.mix.size()));
    for (const auto& [joint, weight] : e.mix) {
      indices.u16(joint);
      weights.f32(weight);
    }
  }
  Be matrices;
  for (const auto& m : invBind) {
    for (float v : m) {
      matrices.f32(v);
    }
  }
  if (!envelopes.empty()) {
    block.section(12, counts.data);
    block.section(16, indices.data);
    block.section(20, weights.data);
  }
  if (!invBind.empty()) {
    block.section(24, matrices.data);
  }
  return block.finish();
}

Bytes drw1_block(const std::vector<std::pair<uint8_t, uint16_t>>& entries) {
  Block block("DRW1", 20);
  block.u16_at(8, static_cast<uint16_t>(entries.size()));
  block.u16_at(10, 0xFFFF);
  Be kinds;
  Be indices;
  for (const auto& [kind, index] : entries) {
    kinds.u8(kind);
    indices.u16(index);
  }
  block.section(12, kinds.data);
  block.section(16, indices.data);
  return block.finish();
}

Bytes tex1_block(const std::vector<TextureImage>& textures, const std::vector<std::string>& names) {
  Block block("TEX1", 20);
  block.u16_at(8, static_cast<uint16_t>(textures.size()));
  block.u16_at(10, 0xFFFF);
  // Headers first, then the images, each header's image offset relative to itself.
  const uint32_t headerBytes = 32 * static_cast<uint32_t>(textures.size());
  Be images;
  std::vector<uint32_t> imageAt;
  for (const TextureImage& t : textures) {
    images.pad(32);
    imageAt.push_back(images.size());
    images.bytes(t.image);
  }
  Be headers;
  for (size_t i = 0; i < textures.size(); ++i) {
    const TextureImage& t = textures[i];
    const uint32_t self = 32 * static_cast<uint32_t>(i);
    headers.u8(t.format).u8(0).u16(t.width).u16(t.height).u8(0).u8(0).u8(0).u8(0).u16(0).u32(0);
    headers.u8(0).u8(0).u8(0).u8(0).u8(1).u8(1).u8(0).u8(0).u8(1).u8(0).u16(0);
    headers.u32(headerBytes - self + imageAt[i]);
  }
  headers.bytes(images.data);
  block.section(12, headers.data, 32);
  if (!names.empty()) {
    block.section(16, name_table(names));
  }
  return block.finish();
}

}  // namespace testing_support::j3d
