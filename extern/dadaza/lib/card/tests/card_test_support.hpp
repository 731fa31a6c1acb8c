#pragma once
// Shared helpers of the card tests: a fixed card clock, a log recorder and image editing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "card/big_endian.hpp"
#include "card/card_format.hpp"
#include "dadaza/config.h"
#include "testing/temp_dir.hpp"

namespace card_test {

using namespace dadaza::card;

struct Line {
  DadazaLogLevel level;
  std::string module;
  std::string text;
};

inline std::vector<Line>& lines() {
  static std::vector<Line> recorded;
  return recorded;
}

inline void record(DadazaLogLevel level, const char* module, const char* message, uint32_t length) {
  lines().push_back({level, module, std::string(message, length)});
}

inline bool logged(const std::string& text, DadazaLogLevel level) {
  for (const auto& line : lines()) {
    if (line.text == text && line.level == level && line.module == "dadaza::card") {
      return true;
    }
  }
  return false;
}

// 2024-01-01 00:00:00 UTC.
inline s64 fixed_clock() { return 1704067200; }

// Routes the layer's log into the recorder and fixes the card clock for one test.
class CardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lines().clear();
    dadaza::g_config = {};
    dadaza::g_config.logSink = &record;
    dadaza::g_config.logLevel = DADAZA_LOG_DEBUG;
    detail::set_wall_clock(&fixed_clock);
  }
  void TearDown() override {
    detail::set_wall_clock(nullptr);
    dadaza::g_config = {};
  }

  testing_support::TempDir dir;
};

inline std::string bytes_of(const std::filesystem::path& path) { return testing_support::read_file(path); }

inline std::vector<u8> pattern(size_t size, u8 seed) {
  std::vector<u8> bytes(size);
  for (size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<u8>(seed + i * 31 + (i >> 8));
  }
  return bytes;
}

// Rewrites both block-table copies of an image, with valid checksums.
template <typename Edit>
void edit_tables(const std::filesystem::path& image, Edit edit) {
  std::string bytes = bytes_of(image);
  for (size_t offset : {0x6000u, 0x8000u}) {
    auto* block = reinterpret_cast<u8*>(bytes.data() + offset);
    BlockAllocationTable table = BlockAllocationTable::from_be(block);
    edit(table);
    table.updateChecksum();
    table.to_be(block);
  }
  testing_support::write_file(image, bytes);
}

// Rewrites both directory copies of an image, with valid checksums.
template <typename Edit>
void edit_directories(const std::filesystem::path& image, Edit edit) {
  std::string bytes = bytes_of(image);
  for (size_t offset : {0x2000u, 0x4000u}) {
    auto* block = reinterpret_cast<u8*>(bytes.data() + offset);
    Directory dir = Directory::from_be(block);
    edit(dir);
    dir.updateChecksum();
    dir.to_be(block);
  }
  testing_support::write_file(image, bytes);
}

inline u16 be16_at(const std::string& bytes, size_t offset) {
  return be::load16(reinterpret_cast<const u8*>(bytes.data() + offset));
}

}  // namespace card_test
