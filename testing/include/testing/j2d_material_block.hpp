#pragma once
// The material block ("MAT1") of a version-2 screen layout, built for tests: material records that name
// their values by index into shared value tables, big-endian as on disc.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testing_support {

class MaterialBlock {
 public:
  using Bytes = std::vector<uint8_t>;

  // The value tables in header order (offset 0x1C onwards).
  enum Table {
    kCullMode, kMatColor, kColorChanNum, kColorChan, kTexGenNum, kTexCoord, kTexMtx, kTexNo, kFontNo,
    kTevOrder, kTevColor, kTevKColor, kTevStageNum, kTevStage, kTevSwapMode, kTevSwapModeTable, kAlphaComp,
    kBlend, kDither, kTableCount
  };

  // One 232-byte material record; every index starts as "none".
  struct Record {
    std::array<uint8_t, 232> bytes;
    Record() {
      bytes.fill(0xFF);
      bytes[0] = 1;
      bytes[6] = 0;
      bytes[7] = 0;
      bytes[230] = bytes[231] = 0;
    }
    Record& u8at(size_t at, uint8_t v) {
      bytes[at] = v;
      return *this;
    }
    Record& u16at(size_t at, uint16_t v) {
      bytes[at] = static_cast<uint8_t>(v >> 8);
      bytes[at + 1] = static_cast<uint8_t>(v);
      return *this;
    }
  };

  // The 296-byte indirect record of one material.
  struct IndRecord {
    std::array<uint8_t, 296> bytes{};
  };

  // Appends an entry to a value table and returns its index.
  uint16_t add(Table table, const Bytes& entry) {
    Bytes& t = tables_[table];
    const auto index = static_cast<uint16_t>(entry.empty() ? 0 : t.size() / entry.size());
    t.insert(t.end(), entry.begin(), entry.end());
    return index;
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
  static Bytes u16s(std::initializer_list<uint16_t> values) {
    Bytes b;
    for (uint16_t v : values) {
      b.push_back(static_cast<uint8_t>(v >> 8));
      b.push_back(static_cast<uint8_t>(v));
    }
    return b;
  }

  // Adds a material with its own record; returns its number.
  uint16_t material(const Record& record, const std::string& name) {
    records_.push_back(record);
    ids_.push_back(static_cast<uint16_t>(records_.size() - 1));
    names_.push_back(name);
    return static_cast<uint16_t>(ids_.size() - 1);
  }
  // Adds a material that shares the record of material `other`.
  uint16_t share(uint16_t other, const std::string& name) {
    ids_.push_back(ids_[other]);
    names_.push_back(name);
    return static_cast<uint16_t>(ids_.size() - 1);
  }
  void indirect(const std::vector<IndRecord>& records) { ind_ = records; }
  // Places the indirect records `distance` bytes after the name table's offset instead.
  void indirect_offset_after_names(uint32_t distance) { ind_distance_ = distance; }
  // Overrides the material index table entry of material `index`.
  void set_id(uint16_t index, uint16_t record) { ids_[index] = record; }

  // The body after the 8-byte block header, for LayoutFile::block("MAT1", ...).
  Bytes body() const {
    const Bytes all = build();
    return Bytes(all.begin() + 8, all.end());
  }

  Bytes build() const {
    Bytes b(0x68, 0);
    std::memcpy(b.data(), "MAT1", 4);
    put16(b, 8, static_cast<uint16_t>(ids_.size()));
    auto place = [&](uint32_t header, const Bytes& data) {
      if (data.empty()) return;
      while (b.size() % 4 != 0) b.push_back(0);
      put32(b, header, static_cast<uint32_t>(b.size()));
      b.insert(b.end(), data.begin(), data.end());
    };
    Bytes recs;
    for (const Record& r : records_) recs.insert(recs.end(), r.bytes.begin(), r.bytes.end());
    place(0x0C, recs);
    Bytes ids;
    for (uint16_t id : ids_) {
      ids.push_back(static_cast<uint8_t>(id >> 8));
      ids.push_back(static_cast<uint8_t>(id));
    }
    place(0x10, ids);
    place(0x14, name_table());
    if (ind_distance_ != 0) {
      const uint32_t names = get32(b, 0x14);
      put32(b, 0x18, names + ind_distance_);
    } else {
      Bytes ind;
      for (const IndRecord& r : ind_) ind.insert(ind.end(), r.bytes.begin(), r.bytes.end());
      place(0x18, ind);
    }
    for (int t = 0; t < kTableCount; ++t) place(0x1C + 4 * static_cast<uint32_t>(t), tables_[t]);
    while (b.size() % 4 != 0) b.push_back(0);
    put32(b, 4, static_cast<uint32_t>(b.size()));
    return b;
  }

 private:
  Bytes name_table() const {
    Bytes t;
    const size_t n = names_.size();
    t.push_back(static_cast<uint8_t>(n >> 8));
    t.push_back(static_cast<uint8_t>(n));
    t.push_back(0);
    t.push_back(0);
    size_t at = 4 + 4 * n;
    for (const std::string& name : names_) {
      uint32_t key = 0;
      for (char c : name) key = key * 3 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
      t.push_back(static_cast<uint8_t>(key >> 8));
      t.push_back(static_cast<uint8_t>(key));
      t.push_back(static_cast<uint8_t>(at >> 8));
      t.push_back(static_cast<uint8_t>(at));
      at += name.size() + 1;
    }
    for (const std::string& name : names_) {
      t.insert(t.end(), name.begin(), name.end());
      t.push_back(0);
    }
    return t;
  }
  static void put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
  }
  static void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, static_cast<uint16_t>(v >> 16));
    put16(b, at + 2, static_cast<uint16_t>(v));
  }
  static uint32_t get32(const Bytes& b, size_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
  }

  Bytes tables_[kTableCount];
  std::vector<Record> records_;
  std::vector<uint16_t> ids_;
  std::vector<std::string> names_;
  std::vector<IndRecord> ind_;
  uint32_t ind_distance_ = 0;
};

}  // namespace testing_support
