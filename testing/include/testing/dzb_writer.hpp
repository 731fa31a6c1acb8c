#pragma once
// Writer of polygon collision images (DZB, big-endian, raw as stored on the disc) and of polygon code
// tables (PLC). Tests poke the written bytes through the layout to make malformed images.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct DzbTri {
  uint16_t v0, v1, v2;
  uint16_t inf = 0;
  uint16_t grp = 0;
};

struct DzbNode {
  uint16_t flags = 0;  // bit 0: leaf
  std::array<uint16_t, 8> child{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
};

struct DzbGroup {
  std::string name = "grp";
  uint16_t parent = 0xFFFF;
  uint16_t next = 0xFFFF;
  uint16_t child = 0xFFFF;
  uint16_t room = 0;
  uint16_t tree = 0xFFFF;
  uint32_t info = 0;
};

struct DzbInfo {
  std::array<uint32_t, 4> word{0, 0, 0, 0};
};

// File offsets of the tables of a written image.
struct DzbLayout {
  enum { VTX, TRI, BLK, NODE, GRP, INF };
  std::array<uint32_t, 6> at{};
  uint32_t names = 0;  // the first group name
  uint32_t size = 0;
};

class DzbWriter {
 public:
  std::vector<std::array<float, 3>> vtx;
  std::vector<DzbTri> tri;
  std::vector<uint16_t> blk;
  std::vector<DzbNode> node;
  std::vector<DzbGroup> grp;
  std::vector<DzbInfo> inf;
  uint32_t flags = 0;

  DzbLayout layout() const;
  std::vector<uint8_t> write() const;

  // Adds a triangle over three new vertices.
  uint16_t add_tri(const std::array<float, 3>& a, const std::array<float, 3>& b, const std::array<float, 3>& c,
                   uint16_t infIndex = 0, uint16_t grpIndex = 3);
  // A mesh of the triangles added so far: one block, one leaf, groups root > room (room id) > part >
  // polys holding the tree; one polygon info per triangle unless some were given.
  void finish_simple(uint16_t roomId = 3);
};

void put_be32(std::vector<uint8_t>& image, uint32_t at, uint32_t value);
void put_be16(std::vector<uint8_t>& image, uint32_t at, uint16_t value);
uint32_t get_be32(const std::vector<uint8_t>& image, uint32_t at);

// A code table: an 8-byte header and 20-byte entries of five words.
std::vector<uint8_t> write_plc(const std::vector<std::array<uint32_t, 5>>& entries);

// A small terrain kit over the writer.
// A floor rectangle at height y from (x0, z0) to (x1, z1), facing up (or down: a roof).
void add_floor(DzbWriter& w, float y, float x0, float z0, float x1, float z1, bool down = false,
               uint16_t inf = 0);
// A wall across X at x, facing -X, from y0 to y1 and z0 to z1.
void add_wall_x(DzbWriter& w, float x, float y0, float y1, float z0, float z1, uint16_t inf = 0);
// A vertical wall from (ax, az) to (bx, bz) between heights y0 and y1, facing (-(bz - az), 0, bx - ax).
void add_wall(DzbWriter& w, float ax, float az, float bx, float bz, float y0, float y1, uint16_t inf = 0);
// Finishes a mesh whose triangles from `firstWater` on are a water volume's surface: root > room >
// part > polys (block 0) and root > water room (water group) > part > polys (block 1).
void finish_with_water(DzbWriter& w, uint16_t firstWater, uint16_t roomId = 3);

}  // namespace testing_support
