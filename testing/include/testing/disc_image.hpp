#pragma once
// Fixture writers for console disc images and executables, in the consoles' big-endian layouts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

void put_be16(std::string& bytes, size_t offset, uint16_t value);
void put_be32(std::string& bytes, size_t offset, uint32_t value);
uint32_t get_be32(const std::string& bytes, size_t offset);

// Deterministic filler, different for each seed.
std::string pattern_bytes(size_t size, uint32_t seed);

struct ExecutableSection {
  uint32_t address = 0;
  std::string bytes;
};

// A console main executable (NWK): a 0x100-byte header naming up to 7 text and 11 data sections (file
// offset, load address, size), the sections after it in order.
std::string make_executable(const std::vector<ExecutableSection>& text, const std::vector<ExecutableSection>& data);

// Where a built image placed things, for tests that damage or check them.
struct VantorLayout {
  uint32_t executable_offset = 0;
  uint32_t fst_offset = 0;
  uint32_t fst_size = 0;
  uint32_t entry_count = 0;
  struct Placed {
    std::string path;
    uint32_t index = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
    bool directory = false;
  };
  std::vector<Placed> entries;  // file-table order, root excluded
};

// A plain Vantor disc image: header with the platform magic and ids, a main executable and a file table
// whose folders and files come in the order they were added (depth-first).
class VantorImage {
 public:
  VantorImage& game_id(std::string_view id);
  VantorImage& disc_number(uint8_t value);
  VantorImage& version(uint8_t value);
  VantorImage& title(std::string_view text);
  VantorImage& folder(std::string_view path);
  VantorImage& file(std::string_view path, std::string bytes);
  VantorImage& executable(std::string bytes);
  // Bytes appended after the last file (a real disc is padded to its full size).
  VantorImage& padding(size_t bytes);

  std::string build(VantorLayout* layout = nullptr) const;
  const std::string& file_bytes(std::string_view path) const;

 private:
  struct Node {
    std::string name;
    bool directory = false;
    std::string bytes;
    std::vector<size_t> children;
  };
  size_t ensure_folder(std::string_view path);
  size_t child_named(size_t parent, std::string_view name) const;

  std::string m_gameId = "KQ4E77";
  uint8_t m_discNumber = 0;
  uint8_t m_version = 0;
  std::string m_title = "Test Disc";
  std::string m_executable;
  size_t m_padding = 0;
  std::vector<Node> m_nodes{Node{"", true, {}, {}}};
};

// The small disc most tests use: game "KQ4E77", folders /res and /sound, files /opening.bnr,
// /res/object.arc and /sound/stream.ast, and a main executable with one text and one data section.
VantorImage tiny_vantor_image();
// The sections of the tiny image's executable.
ExecutableSection tiny_text_section();
ExecutableSection tiny_data_section();

// A plain Plimm image: the header with ids and magic, a partition table at 0x40000 with one data partition
// whose data end at `logical_size`, and filler up to that size.
std::string plimm_image(std::string_view game_id, uint8_t disc_number, uint8_t version, size_t logical_size);

// An image of `size` bytes whose header carries the given id but no platform magic.
std::string raw_header_image(std::string_view game_id, size_t size);

}  // namespace testing_support
