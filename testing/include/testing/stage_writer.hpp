#pragma once
// Writer of stage and room files (big-endian chunk images): a directory of {tag, count, offset} entries,
// then each chunk's bytes in order, four-byte aligned. Offsets inside chunks (room tables, path points, map
// path blocks) are patched in after every chunk is added, since the directory's length moves them all.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Big-endian bytes, appended field by field.
class StageBytes {
 public:
  StageBytes& u8(uint8_t v);
  StageBytes& u16(uint16_t v);
  StageBytes& u32(uint32_t v);
  StageBytes& f32(float v);
  // A NUL-padded name of `width` bytes (cut to it).
  StageBytes& name(const std::string& text, size_t width = 8);
  StageBytes& zeros(size_t n);
  StageBytes& bytes(const std::string& raw);
  size_t size() const { return m_data.size(); }
  const std::string& str() const { return m_data; }

 private:
  std::string m_data;
};

class StageFile {
 public:
  // Adds a chunk and returns its index; `count` is written as the directory's record count.
  int chunk(const std::string& tag, uint32_t count, const std::string& data);
  int chunk(const std::string& tag, uint32_t count, const StageBytes& data) { return chunk(tag, count, data.str()); }
  // A chunk of `count` records of `size` bytes each, record i filled with byte i + 1 (names included).
  int records(const std::string& tag, uint32_t count, size_t size);

  // File offset of a chunk's data in the built image.
  uint32_t dataOffset(int chunk) const;
  // Writes a big-endian word at `at` bytes into a chunk's data.
  void patch32(int chunk, size_t at, uint32_t value);
  // At build time, writes the file offset of byte `targetAt` of chunk `target` at `at` bytes into a chunk.
  void link(int chunk, size_t at, int target, size_t targetAt);
  void patch8(int chunk, size_t at, uint8_t value);
  // Overrides the directory: entry count, and a chunk's count or offset field.
  void setEntryCount(uint32_t n) { m_entryCount = n; m_entryCountSet = true; }
  void setCount(int chunk, uint32_t count) { m_chunks[chunk].count = count; }
  void setOffset(int chunk, uint32_t offset) { m_chunks[chunk].offset = offset; m_chunks[chunk].offsetSet = true; }

  std::vector<uint8_t> build() const;

 private:
  struct Chunk {
    std::string tag;
    uint32_t count = 0;
    std::string data;
    uint32_t offset = 0;
    bool offsetSet = false;
  };
  struct Link {
    int chunk;
    size_t at;
    int target;
    size_t targetAt;
  };
  std::vector<Chunk> m_chunks;
  std::vector<Link> m_links;
  uint32_t m_entryCount = 0;
  bool m_entryCountSet = false;
};

// Map-tool camera data as a stage or room file holds it: a camera list header (u32 count, self-relative
// offset), an arrow list header, then the 24-byte camera entries and the 20-byte arrows.
struct MapToolCamera {
  std::string type;        // up to 16 bytes
  uint8_t arrow = 255;
  uint8_t over[3] = {255, 255, 255};
  uint16_t word = 0x3FFF;  // kind bits 14-15, override value bits 0-13
  uint16_t cache = 0xFFFF;
};
struct MapToolArrow {
  float pos[3] = {0.0f, 0.0f, 0.0f};
  int16_t pitch = 0;
  int16_t heading = 0;
};
struct MapToolLists {
  std::vector<uint8_t> image;
  uint32_t cameraAt = 0;  // the camera list header
  uint32_t arrowAt = 0;   // the arrow list header
};
// With `signedOffsets` the entries lie before the headers and the offsets carry the 0x40000000 kind bit;
// otherwise they follow them and the offsets have the top bit set, as relocated data has.
MapToolLists write_map_tool_lists(const std::vector<MapToolCamera>& cameras, const std::vector<MapToolArrow>& arrows,
                                  bool signedOffsets = false);

}  // namespace testing_support
