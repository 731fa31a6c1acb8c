#pragma once
// 2D animation files ("J3D1") built for tests: a file type and blocks whose header fields are set by
// offset and whose tables are appended and linked by offset, big-endian as on disc.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace testing_support {

class AnimationBlock {
 public:
  using Bytes = std::vector<uint8_t>;

  // A block with `header` bytes of fixed fields (tag and size included) before its tables.
  AnimationBlock(const char* tag, size_t header) : bytes_(header, 0) { std::memcpy(bytes_.data(), tag, 4); }

  AnimationBlock& u8at(size_t at, uint8_t v) {
    bytes_[at] = v;
    return *this;
  }
  AnimationBlock& u16at(size_t at, uint16_t v) {
    bytes_[at] = static_cast<uint8_t>(v >> 8);
    bytes_[at + 1] = static_cast<uint8_t>(v);
    return *this;
  }
  AnimationBlock& u32at(size_t at, uint32_t v) {
    u16at(at, static_cast<uint16_t>(v >> 16));
    return u16at(at + 2, static_cast<uint16_t>(v));
  }
  // Appends `data` (4-byte aligned) and stores its offset at `at`.
  AnimationBlock& link(size_t at, const Bytes& data) {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    u32at(at, static_cast<uint32_t>(bytes_.size()));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
  }

  static Bytes u16s(std::initializer_list<int> values) {
    Bytes b;
    for (int v : values) {
      b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
      b.push_back(static_cast<uint8_t>(v));
    }
    return b;
  }
  static Bytes f32s(std::initializer_list<float> values) {
    Bytes b;
    for (float f : values) {
      uint32_t v;
      std::memcpy(&v, &f, 4);
      for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
    }
    return b;
  }
  // A name table (the layout `JUTNameTab` reads).
  static Bytes names(std::initializer_list<std::string> list) {
    Bytes t = u16s({static_cast<int>(list.size()), 0});
    size_t at = 4 + 4 * list.size();
    for (const std::string& name : list) {
      uint32_t key = 0;
      for (char c : name) key = key * 3 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
      Bytes e = u16s({static_cast<int>(key & 0xFFFF), static_cast<int>(at)});
      t.insert(t.end(), e.begin(), e.end());
      at += name.size() + 1;
    }
    for (const std::string& name : list) {
      t.insert(t.end(), name.begin(), name.end());
      t.push_back(0);
    }
    return t;
  }

  Bytes build() const {
    Bytes b = bytes_;
    while (b.size() % 4 != 0) b.push_back(0);
    const auto size = static_cast<uint32_t>(b.size());
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(size >> (24 - 8 * i));
    return b;
  }

 private:
  Bytes bytes_;
};

class AnimationFile {
 public:
  using Bytes = std::vector<uint8_t>;

  explicit AnimationFile(const char* type) : type_(type) {}
  AnimationFile& block(const AnimationBlock& b) {
    blocks_.push_back(b.build());
    return *this;
  }
  Bytes build() const {
    Bytes f(32, 0);
    std::memcpy(f.data(), "J3D1", 4);
    std::memcpy(f.data() + 4, type_, 4);
    for (const Bytes& b : blocks_) f.insert(f.end(), b.begin(), b.end());
    put32(f, 8, static_cast<uint32_t>(f.size()));
    put32(f, 12, static_cast<uint32_t>(blocks_.size()));
    return f;
  }

 private:
  static void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  }
  const char* type_;
  std::vector<Bytes> blocks_;
};

}  // namespace testing_support
