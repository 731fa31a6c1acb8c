#include "testing/stage_writer.hpp"

#include <bit>
#include <cstring>

namespace testing_support {

StageBytes& StageBytes::u8(uint8_t v) {
  m_data.push_back(static_cast<char>(v));
  return *this;
}
StageBytes& StageBytes::u16(uint16_t v) { return u8(static_cast<uint8_t>(v >> 8)).u8(static_cast<uint8_t>(v)); }
StageBytes& StageBytes::u32(uint32_t v) { return u16(static_cast<uint16_t>(v >> 16)).u16(static_cast<uint16_t>(v)); }
StageBytes& StageBytes::f32(float v) { return u32(std::bit_cast<uint32_t>(v)); }
StageBytes& StageBytes::name(const std::string& text, size_t width) {
  std::string padded = text.substr(0, width);
  padded.resize(width, '\0');
  m_data += padded;
  return *this;
}
StageBytes& StageBytes::zeros(size_t n) {
  m_data.append(n, '\0');
  return *this;
}
StageBytes& StageBytes::bytes(const std::string& raw) {
  m_data += raw;
  return *this;
}

int StageFile::chunk(const std::string& tag, uint32_t count, const std::string& data) {
  Chunk c;
  c.tag = tag.substr(0, 4);
  c.tag.resize(4, ' ');
  c.count = count;
  c.data = data;
  m_chunks.push_back(c);
  return static_cast<int>(m_chunks.size()) - 1;
}

int StageFile::records(const std::string& tag, uint32_t count, size_t size) {
  std::string data;
  for (uint32_t i = 0; i < count; ++i) {
    data.append(size, static_cast<char>(i + 1));
  }
  return chunk(tag, count, data);
}

uint32_t StageFile::dataOffset(int chunk) const {
  size_t at = 4 + 12 * m_chunks.size();
  for (int i = 0; i < chunk; ++i) {
    at += (m_chunks[i].data.size() + 3) & ~size_t(3);
  }
  return static_cast<uint32_t>(at);
}

void StageFile::patch32(int chunk, size_t at, uint32_t value) {
  std::string& d = m_chunks[chunk].data;
  if (d.size() < at + 4) {
    d.resize(at + 4, '\0');
  }
  for (int i = 0; i < 4; ++i) {
    d[at + i] = static_cast<char>(value >> (24 - 8 * i));
  }
}

void StageFile::patch8(int chunk, size_t at, uint8_t value) {
  std::string& d = m_chunks[chunk].data;
  if (d.size() < at + 1) {
    d.resize(at + 1, '\0');
  }
  d[at] = static_cast<char>(value);
}

void StageFile::link(int chunk, size_t at, int target, size_t targetAt) {
  patch32(chunk, at, 0);
  m_links.push_back({chunk, at, target, targetAt});
}

std::vector<uint8_t> StageFile::build() const {
  if (!m_links.empty()) {
    StageFile linked = *this;
    linked.m_links.clear();
    for (const Link& l : m_links) {
      linked.patch32(l.chunk, l.at, dataOffset(l.target) + static_cast<uint32_t>(l.targetAt));
    }
    return linked.build();
  }
  StageBytes out;
  out.u32(m_entryCountSet ? m_entryCount : static_cast<uint32_t>(m_chunks.size()));
  for (size_t i = 0; i < m_chunks.size(); ++i) {
    const Chunk& c = m_chunks[i];
    out.name(c.tag, 4).u32(c.count).u32(c.offsetSet ? c.offset : dataOffset(static_cast<int>(i)));
  }
  for (const Chunk& c : m_chunks) {
    out.bytes(c.data).zeros(((c.data.size() + 3) & ~size_t(3)) - c.data.size());
  }
  const std::string& s = out.str();
  return std::vector<uint8_t>(s.begin(), s.end());
}

MapToolLists write_map_tool_lists(const std::vector<MapToolCamera>& cameras, const std::vector<MapToolArrow>& arrows,
                                  bool signedOffsets) {
  StageBytes entries;
  for (const MapToolCamera& c : cameras) {
    entries.name(c.type, 16).u8(c.arrow).u8(c.over[0]).u8(c.over[1]).u8(c.over[2]).u16(c.word).u16(c.cache);
  }
  const uint32_t arrowEntriesAt = static_cast<uint32_t>(entries.size());
  for (const MapToolArrow& a : arrows) {
    entries.f32(a.pos[0]).f32(a.pos[1]).f32(a.pos[2]).u16(static_cast<uint16_t>(a.pitch))
        .u16(static_cast<uint16_t>(a.heading)).u32(0);
  }
  MapToolLists out;
  const uint32_t headers = signedOffsets ? static_cast<uint32_t>(entries.size()) : 0;
  const uint32_t data = signedOffsets ? 0 : 16;
  out.cameraAt = headers;
  out.arrowAt = headers + 8;
  auto offset = [&](uint32_t field, uint32_t target) {
    const int64_t d = int64_t(target) - int64_t(field);
    return signedOffsets ? (static_cast<uint32_t>(static_cast<int32_t>(d)) | 0x40000000u)
                         : (static_cast<uint32_t>(d) | 0x80000000u);
  };
  StageBytes head;
  head.u32(static_cast<uint32_t>(cameras.size())).u32(offset(out.cameraAt + 4, data));
  head.u32(static_cast<uint32_t>(arrows.size())).u32(offset(out.arrowAt + 4, data + arrowEntriesAt));
  const std::string all = signedOffsets ? entries.str() + head.str() : head.str() + entries.str();
  out.image.assign(all.begin(), all.end());
  return out;
}

}  // namespace testing_support
