#pragma once
// Writers of small big-endian sequence, function-value and camera-table files for the tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace studio_fixture {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v));
}
inline void put32(Bytes& b, std::uint32_t v) {
  put16(b, v >> 16);
  put16(b, v & 0xFFFF);
}
inline void putF32(Bytes& b, float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, 4);
  put32(b, v);
}
inline void putText(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
inline void pad4(Bytes& b) {
  while (b.size() % 4 != 0) b.push_back(0);
}
inline void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
inline Bytes floats(std::initializer_list<float> values) {
  Bytes b;
  for (float v : values) putF32(b, v);
  return b;
}
inline Bytes words(std::initializer_list<std::uint32_t> values) {
  Bytes b;
  for (std::uint32_t v : values) put32(b, v);
  return b;
}

// One command; types with bit 7 carry the payload.
inline Bytes command(std::uint8_t type, std::uint32_t value, const Bytes& payload = {}) {
  Bytes b;
  put32(b, (static_cast<std::uint32_t>(type) << 24) | ((type & 0x80) ? static_cast<std::uint32_t>(payload.size()) : (value & 0xFFFFFF)));
  append(b, payload);
  return b;
}
// A paragraph with the 16-bit head, content padded to 4.
inline Bytes paragraph(std::uint32_t type, const Bytes& content) {
  Bytes b;
  put16(b, static_cast<std::uint32_t>(content.size()));
  put16(b, type);
  append(b, content);
  pad4(b);
  return b;
}
inline Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) append(b, p);
  return b;
}

inline Bytes stbObject(std::uint32_t type, std::uint16_t flags, const std::string& id, const Bytes& sequence) {
  Bytes body;
  put32(body, type);
  put16(body, flags);
  put16(body, static_cast<std::uint32_t>(id.size()));
  putText(body, id);
  pad4(body);
  append(body, sequence);
  Bytes b;
  put32(b, static_cast<std::uint32_t>(body.size() + 4));
  append(b, body);
  return b;
}
// A block wrapping a whole embedded file ("JFVB" or "JCTB").
inline Bytes stbEmbedded(const char* tag, const Bytes& file) {
  Bytes b;
  put32(b, static_cast<std::uint32_t>(file.size() + 8));
  putText(b, std::string(tag, 4));
  append(b, file);
  return b;
}
inline Bytes stbFile(const std::vector<Bytes>& blocks, std::uint16_t version = 3, std::uint16_t jstudio = 6) {
  Bytes b;
  putText(b, std::string("STB\0", 4));
  b.push_back(0xFE);
  b.push_back(0xFF);
  put16(b, version);
  put32(b, 0);
  put32(b, static_cast<std::uint32_t>(blocks.size()));
  putText(b, std::string("jstudio\0", 8));
  b.resize(30, 0);
  put16(b, jstudio);
  for (const Bytes& block : blocks) append(b, block);
  return b;
}

inline Bytes smallFile(const char* signature, std::uint16_t version, const std::vector<Bytes>& blocks) {
  Bytes b;
  putText(b, std::string(signature, 4));
  b.push_back(0xFE);
  b.push_back(0xFF);
  put16(b, version);
  put32(b, 0);
  put32(b, static_cast<std::uint32_t>(blocks.size()));
  for (const Bytes& block : blocks) append(b, block);
  return b;
}
inline Bytes fvbBlock(std::uint16_t kind, const std::string& id, const Bytes& paragraphs) {
  Bytes body;
  put16(body, kind);
  put16(body, static_cast<std::uint32_t>(id.size()));
  putText(body, id);
  pad4(body);
  append(body, paragraphs);
  Bytes b;
  put32(b, static_cast<std::uint32_t>(body.size() + 4));
  append(b, body);
  return b;
}
inline Bytes fvbFile(const std::vector<Bytes>& blocks, std::uint16_t version = 256) {
  return smallFile("FVB\0", version, blocks);
}
inline Bytes ctbBlock(std::uint16_t scheme, const std::string& id, float x, float y, float z, float ry) {
  Bytes body;
  put16(body, scheme);
  put16(body, static_cast<std::uint32_t>(id.size()));
  putText(body, id);
  pad4(body);
  append(body, floats({x, y, z, ry}));
  Bytes b;
  put32(b, static_cast<std::uint32_t>(body.size() + 4));
  append(b, body);
  return b;
}
inline Bytes ctbFile(const std::vector<Bytes>& blocks, std::uint16_t version = 1) {
  return smallFile("CTB\0", version, blocks);
}

}  // namespace studio_fixture
