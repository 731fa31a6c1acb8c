#include "testing/j3d_file_builder.hpp"

#include <algorithm>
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

namespace {

Bytes j3d_file(const char* magic, const char* type, const std::vector<Bytes>& blocks) {
  Be be;
  be.bytes(Bytes(magic, magic + 4)).bytes(Bytes(type, type + 4)).u32(0).u32(static_cast<uint32_t>(blocks.size()));
  be.zeros(16);
  for (const Bytes& block : blocks) {
    be.bytes(block);
  }
  write_be32(be.data, 8, be.size());
  return be.data;
}

}  // namespace

Bytes model_file(const char* type, const std::vector<Bytes>& blocks) { return j3d_file("J3D2", type, blocks); }

Bytes anim_file(const char* type, const std::vector<Bytes>& blocks) { return j3d_file("J3D1", type, blocks); }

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

uint32_t material_table_field(int version, MaterialTable table) {
  static constexpr uint32_t kV3[kMaterialTableCount] = {28, 32, 36, 40, 44, 52, 56, 64, 72, 76, 80, 84,
                                                       88, 92, 96, 100, 104, 108, 112, 116, 120, 124, 128, 132};
  static constexpr uint32_t kV2[kMaterialTableCount] = {24, 28, 32, 36, 0, 40, 44, 52, 60, 64, 68, 72,
                                                       76, 80, 84, 88, 92, 96, 100, 104, 108, 112, 116, 0};
  if (version == 2) {
    return kV2[table];
  }
  if (table == kPolygonOffsets && version != 4) {
    return 0;
  }
  return kV3[table];
}

namespace {

void put_entry(Be& be, const MaterialEntry& e, int version) {
  const auto list = [&be](const auto& values) {
    for (auto v : values) {
      if constexpr (sizeof(v) == 1) {
        be.u8(v);
      } else {
        be.u16(v);
      }
    }
  };
  be.u8(e.mode).u8(e.cull).u8(e.chanNum).u8(e.texGenNum).u8(e.tevStageNum).u8(e.zCompLoc).u8(e.zMode).u8(e.dither);
  list(e.matColor);
  list(e.colorChan);
  if (version != 2) {
    list(e.ambColor);
    be.zeros(16);
  }
  list(e.texCoord);
  be.zeros(16);
  list(e.texMtx);
  be.zeros(44);
  list(e.texNo);
  list(e.kColor);
  list(e.kColorSel);
  list(e.kAlphaSel);
  list(e.tevOrder);
  list(e.tevColor);
  list(e.tevStage);
  list(e.swapMode);
  list(e.swapTable);
  be.zeros(24);
  be.u16(e.fog).u16(e.alphaComp).u16(e.blend).u16(e.nbtScale);
  if (version == 4) {
    be.u16(e.polygonOffset);
  }
}

}  // namespace

Bytes material_block(const MaterialBlock& m) {
  const char* tag = m.version == 2 ? "MAT2" : m.version == 4 ? "MAT4" : "MAT3";
  Block block(tag, m.version == 2 ? 120 : m.version == 4 ? 136 : 132);
  std::vector<uint16_t> index = m.index;
  if (index.empty()) {
    for (uint16_t i = 0; i < m.entries.size(); ++i) {
      index.push_back(i);
    }
  }
  block.u16_at(8, static_cast<uint16_t>(index.size()));
  block.u16_at(10, 0xFFFF);
  Be entries;
  for (const MaterialEntry& e : m.entries) {
    put_entry(entries, e, m.version);
  }
  block.section(kMatEntries, entries.data);
  Be table;
  for (uint16_t v : index) {
    table.u16(v);
  }
  block.section(kMatIndex, table.data);
  if (!m.names.empty()) {
    block.section(kMatNames, name_table(m.names));
  }
  if (!m.indirect.empty() && m.version != 2) {
    block.section(kMatIndirect, m.indirect);
  }
  for (int t = 0; t < kMaterialTableCount; ++t) {
    const uint32_t field = material_table_field(m.version, static_cast<MaterialTable>(t));
    if (field != 0 && !m.tables[t].empty()) {
      block.section(field, m.tables[t]);
    }
  }
  return block.finish();
}

Bytes mdl3_block(const std::vector<LockedMaterial>& materials, const std::vector<std::string>& names) {
  Block block("MDL3", 36);
  block.u16_at(8, static_cast<uint16_t>(materials.size()));
  block.u16_at(10, 0xFFFF);
  // Records first, then the lists; each record's offset is relative to itself.
  const uint32_t recordsAt = block.append(Bytes(8 * materials.size(), 0), 4);
  Be lists;
  std::vector<uint32_t> listAt;
  for (const LockedMaterial& m : materials) {
    lists.pad(32);
    listAt.push_back(lists.size());
    lists.bytes(m.list);
  }
  const uint32_t listsAt = block.append(lists.data, 32);
  Be records;
  for (size_t i = 0; i < materials.size(); ++i) {
    const uint32_t self = recordsAt + 8 * static_cast<uint32_t>(i);
    records.u32(listsAt + listAt[i] - self).u32(static_cast<uint32_t>(materials[i].list.size()));
  }
  Be patches;
  Be mtx;
  Be modes;
  for (const LockedMaterial& m : materials) {
    for (uint16_t p : m.patch) {
      patches.u16(p);
    }
    mtx.u32(m.mtxA).u32(m.mtxB);
    modes.u8(m.mode);
  }
  Bytes out = block.finish();
  std::copy(records.data.begin(), records.data.end(), out.begin() + recordsAt);
  write_be32(out, 12, recordsAt);
  // The remaining tables go after the padded block; rebuild it with them.
  Block full("MDL3", 36);
  Bytes body(out.begin() + 36, out.end());
  full.u16_at(8, static_cast<uint16_t>(materials.size()));
  full.u16_at(10, 0xFFFF);
  full.append(body, 4);
  full.u32_at(12, recordsAt);
  full.section(16, patches.data);
  full.section(20, mtx.data);
  full.section(24, modes.data);
  if (!names.empty()) {
    full.section(32, name_table(names));
  }
  return full.finish();
}

MaterialBlock tiny_material(int version) {
  MaterialBlock m;
  m.version = version;
  m.names = {"mat"};
  m.tables[kCullModes] = Be().u32(2).data;
  m.tables[kMatColors] = Be().u32(0xFFFFFFFF).data;
  m.tables[kChanNums] = Be().u8(1).data;
  m.tables[kColorChans] = Be().u8(0).u8(1).u8(0).u8(0).u8(2).u8(0).u16(0xFFFF).data;
  m.tables[kTexGenNums] = Be().u8(1).data;
  m.tables[kTexCoords] = Be().u8(1).u8(4).u8(60).u8(0xFF).data;
  m.tables[kTexNos] = Be().u16(0).data;
  m.tables[kTevOrders] = Be().u8(0).u8(0).u8(4).u8(0xFF).data;
  m.tables[kTevStageNums] = Be().u8(1).data;
  // Texture times rasterised colour.
  m.tables[kTevStages] = Be().u8(0xFF).u8(0xF).u8(8).u8(10).u8(0xF).u8(0).u8(0).u8(0).u8(1).u8(0)
                             .u8(7).u8(4).u8(5).u8(7).u8(0).u8(0).u8(0).u8(1).u8(0).u8(0xFF).data;
  m.tables[kBlends] = Be().u8(0).u8(1).u8(0).u8(5).data;
  m.tables[kZModes] = Be().u8(1).u8(3).u8(1).u8(0xFF).data;
  m.tables[kZCompLocs] = Be().u8(1).data;
  m.tables[kDithers] = Be().u8(1).data;
  MaterialEntry e;
  e.cull = 0;
  e.chanNum = 0;
  e.texGenNum = 0;
  e.tevStageNum = 0;
  e.zCompLoc = 0;
  e.zMode = 0;
  e.dither = 0;
  e.matColor[0] = 0;
  e.colorChan[0] = 0;
  e.texCoord[0] = 0;
  e.texNo[0] = 0;
  e.tevOrder[0] = 0;
  e.tevStage[0] = 0;
  e.blend = 0;
  m.entries.push_back(e);
  return m;
}

TinyModelBlocks tiny_model(const TinyModel& model) {
  TinyModelBlocks b;
  b.inf1 = inf1_block(model.infFlags, 1, static_cast<uint32_t>(model.positions.size()),
                      {{kNodeJoint, 0}, {kNodeBegin, 0}, {kNodeMaterial, 0}, {kNodeBegin, 0}, {kNodeShape, 0},
                       {kNodeClose, 0}, {kNodeClose, 0}, {kNodeEnd, 0}});
  Be pos;
  for (const auto& p : model.positions) {
    pos.f32(p[0]).f32(p[1]).f32(p[2]);
  }
  const Bytes colors = Be().u32(0xFF0000FF).u32(0x00FF00FF).u32(0x0000FFFF).data;
  const Bytes uvs = Be().f32(0).f32(0).f32(1).f32(0).f32(0.5f).f32(1).data;
  b.vtx1 = vtx1_block({{9, 1, 4}, {11, 1, 5}, {13, 1, 4}}, {{0, pos.data}, {3, colors}, {5, uvs}});
  b.evp1 = evp1_block({}, {});
  b.drw1 = drw1_block({{0, 0}});
  b.jnt1 = jnt1_block({JointRecord{}}, {}, model.names ? std::vector<std::string>{"root"} : std::vector<std::string>{});
  ShapeRecord shape;
  shape.mtxType = model.shapeMtxType;
  shape.desc = {{9, 2}, {11, 2}, {13, 2}};
  Be strip;
  strip.u8(0x98).u16(3);
  for (uint8_t i = 0; i < 3; ++i) {
    strip.u8(i).u8(i).u8(i);
  }
  shape.lists = {strip.pad(32).data};
  b.shp1 = shp1_block({shape});
  b.mat = material_block(tiny_material(model.materialVersion));
  TextureImage texture;
  texture.image.assign(8 * 8 * 4, 0xFF);
  b.tex1 = tex1_block({texture}, {"tex"});
  return b;
}

}  // namespace testing_support::j3d
