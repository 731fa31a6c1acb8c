#pragma once
// Writer of the engine's resource archives ("RARC", big-endian): a tree of directories and files, with
// "." and ".." entries, stored names and hashes, and file data grouped into the main-memory, ARAM and
// disc parts that the member flags name.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// The archive's name hash: over the name's bytes, hash * 3 + byte, 16 bits.
uint16_t archive_name_hash(const std::string& name);

struct ArchiveLayout {
  uint32_t info_length = 0;
  uint32_t node_table = 0;    // file offsets of the tables
  uint32_t file_table = 0;
  uint32_t string_table = 0;
  uint32_t data_start = 0;
  uint32_t node_count = 0;
  uint32_t file_count = 0;
  std::vector<uint32_t> file_entries;  // entry index of each file, in the order they were added
};

class ResourceArchive {
 public:
  // Member flags: a file, in the main-memory part.
  static constexpr uint8_t kFile = 0x11;
  static constexpr uint8_t kYaz0 = 0x84;
  static constexpr uint8_t kYay0 = 0x04;
  static constexpr uint8_t kMemPart = 0x10;
  static constexpr uint8_t kAramPart = 0x20;
  static constexpr uint8_t kDiscPart = 0x40;

  explicit ResourceArchive(std::string root = "root");

  // `path` is below the root ("model" or "model/sub"); `type` is four characters, by default the
  // first four of the name in capitals.
  ResourceArchive& directory(const std::string& path, const std::string& type = "");
  // Stored bytes as given; `flags` says what they are (add kYaz0 or kYay0 to compressed bytes).
  ResourceArchive& file(const std::string& path, std::string bytes, uint8_t flags = kFile, int id = -1);
  // Whether directories get "." and ".." entries (default on).
  ResourceArchive& dot_entries(bool on);
  // Gives the last added file a stored hash of its own instead of its name's.
  ResourceArchive& stored_hash(uint16_t hash);

  std::string build(ArchiveLayout* layout = nullptr) const;

 private:
  struct Node {
    std::string name;
    std::string type;
    std::vector<size_t> dirs;   // child nodes, in order added
    std::vector<size_t> files;  // indexes into m_files
    std::vector<std::pair<bool, size_t>> order;  // (is dir, index) in order added
    size_t parent = 0;
  };
  struct File {
    std::string name;
    std::string bytes;
    uint8_t flags;
    int id;
    int hash = -1;
  };
  size_t ensure_directory(const std::string& path);

  std::vector<Node> m_nodes;
  std::vector<File> m_files;
  bool m_dots = true;
};

}  // namespace testing_support
