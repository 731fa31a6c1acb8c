#include "testing/dzb_writer.hpp"

#include <cstring>

namespace testing_support {

void put_be32(std::vector<uint8_t>& image, uint32_t at, uint32_t value) {
  image.at(at) = uint8_t(value >> 24);
  image.at(at + 1) = uint8_t(value >> 16);
  image.at(at + 2) = uint8_t(value >> 8);
  image.at(at + 3) = uint8_t(value);
}

void put_be16(std::vector<uint8_t>& image, uint32_t at, uint16_t value) {
  image.at(at) = uint8_t(value >> 8);
  image.at(at + 1) = uint8_t(value);
}

uint32_t get_be32(const std::vector<uint8_t>& image, uint32_t at) {
  return (uint32_t(image.at(at)) << 24) | (uint32_t(image.at(at + 1)) << 16) | (uint32_t(image.at(at + 2)) << 8) |
         uint32_t(image.at(at + 3));
}

DzbLayout DzbWriter::layout() const {
  DzbLayout l;
  uint32_t at = 52;
  const auto place = [&at](uint32_t bytes) {
    const uint32_t here = at;
    at = (at + bytes + 3) & ~3u;
    return here;
  };
  l.at[DzbLayout::VTX] = place(uint32_t(vtx.size()) * 12);
  l.at[DzbLayout::TRI] = place(uint32_t(tri.size()) * 10);
  l.at[DzbLayout::BLK] = place(uint32_t(blk.size()) * 2);
  l.at[DzbLayout::NODE] = place(uint32_t(node.size()) * 20);
  l.at[DzbLayout::GRP] = place(uint32_t(grp.size()) * 52);
  l.at[DzbLayout::INF] = place(uint32_t(inf.size()) * 16);
  l.names = at;
  for (const DzbGroup& g : grp) {
    at += uint32_t(g.name.size()) + 1;
  }
  l.size = (at + 3) & ~3u;
  return l;
}

std::vector<uint8_t> DzbWriter::write() const {
  const DzbLayout l = layout();
  std::vector<uint8_t> out(l.size, 0);
  const uint32_t counts[6] = {uint32_t(vtx.size()), uint32_t(tri.size()), uint32_t(blk.size()),
                              uint32_t(node.size()), uint32_t(grp.size()), uint32_t(inf.size())};
  for (int i = 0; i < 6; ++i) {
    put_be32(out, i * 8, counts[i]);
    put_be32(out, i * 8 + 4, l.at[i]);
  }
  put_be32(out, 48, flags);
  for (size_t i = 0; i < vtx.size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      uint32_t bits;
      std::memcpy(&bits, &vtx[i][k], 4);
      put_be32(out, l.at[DzbLayout::VTX] + uint32_t(i) * 12 + k * 4, bits);
    }
  }
  for (size_t i = 0; i < tri.size(); ++i) {
    const uint32_t at = l.at[DzbLayout::TRI] + uint32_t(i) * 10;
    put_be16(out, at, tri[i].v0);
    put_be16(out, at + 2, tri[i].v1);
    put_be16(out, at + 4, tri[i].v2);
    put_be16(out, at + 6, tri[i].inf);
    put_be16(out, at + 8, tri[i].grp);
  }
  for (size_t i = 0; i < blk.size(); ++i) {
    put_be16(out, l.at[DzbLayout::BLK] + uint32_t(i) * 2, blk[i]);
  }
  for (size_t i = 0; i < node.size(); ++i) {
    const uint32_t at = l.at[DzbLayout::NODE] + uint32_t(i) * 20;
    put_be16(out, at, node[i].flags);
    for (int k = 0; k < 8; ++k) {
      put_be16(out, at + 4 + k * 2, node[i].child[k]);
    }
  }
  uint32_t name = l.names;
  for (size_t i = 0; i < grp.size(); ++i) {
    const uint32_t at = l.at[DzbLayout::GRP] + uint32_t(i) * 52;
    put_be32(out, at, name);
    std::memcpy(out.data() + name, grp[i].name.c_str(), grp[i].name.size() + 1);
    name += uint32_t(grp[i].name.size()) + 1;
    put_be16(out, at + 36, grp[i].parent);
    put_be16(out, at + 38, grp[i].next);
    put_be16(out, at + 40, grp[i].child);
    put_be16(out, at + 42, grp[i].room);
    put_be16(out, at + 46, grp[i].tree);
    put_be32(out, at + 48, grp[i].info);
  }
  for (size_t i = 0; i < inf.size(); ++i) {
    for (int k = 0; k < 4; ++k) {
      put_be32(out, l.at[DzbLayout::INF] + uint32_t(i) * 16 + k * 4, inf[i].word[k]);
    }
  }
  return out;
}

uint16_t DzbWriter::add_tri(const std::array<float, 3>& a, const std::array<float, 3>& b,
                            const std::array<float, 3>& c, uint16_t infIndex, uint16_t grpIndex) {
  const uint16_t first = uint16_t(vtx.size());
  vtx.push_back(a);
  vtx.push_back(b);
  vtx.push_back(c);
  tri.push_back({first, uint16_t(first + 1), uint16_t(first + 2), infIndex, grpIndex});
  return uint16_t(tri.size() - 1);
}

void DzbWriter::finish_simple(uint16_t roomId) {
  blk = {0};
  DzbNode leaf;
  leaf.flags = 1;
  leaf.child[0] = 0;
  node = {leaf};
  DzbGroup root;
  root.name = "root";
  root.child = 1;
  DzbGroup room;
  room.name = "room";
  room.parent = 0;
  room.child = 2;
  room.room = roomId;
  DzbGroup part;
  part.name = "part";
  part.parent = 1;
  part.child = 3;
  DzbGroup polys;
  polys.name = "polys";
  polys.parent = 2;
  polys.tree = 0;
  grp = {root, room, part, polys};
  if (inf.empty()) {
    inf.resize(tri.empty() ? 1 : tri.size());
  }
}

std::vector<uint8_t> write_plc(const std::vector<std::array<uint32_t, 5>>& entries) {
  std::vector<uint8_t> out(8 + entries.size() * 20, 0);
  put_be16(out, 6, uint16_t(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    for (int k = 0; k < 5; ++k) {
      put_be32(out, 8 + uint32_t(i) * 20 + k * 4, entries[i][k]);
    }
  }
  return out;
}

void add_floor(DzbWriter& w, float y, float x0, float z0, float x1, float z1, bool down, uint16_t inf) {
  if (down) {
    w.add_tri({x0, y, z0}, {x1, y, z0}, {x0, y, z1}, inf);
    w.add_tri({x1, y, z1}, {x0, y, z1}, {x1, y, z0}, inf);
  } else {
    w.add_tri({x0, y, z0}, {x0, y, z1}, {x1, y, z0}, inf);
    w.add_tri({x1, y, z1}, {x1, y, z0}, {x0, y, z1}, inf);
  }
}

void add_wall_x(DzbWriter& w, float x, float y0, float y1, float z0, float z1, uint16_t inf) {
  w.add_tri({x, y0, z0}, {x, y0, z1}, {x, y1, z0}, inf);
  w.add_tri({x, y1, z1}, {x, y1, z0}, {x, y0, z1}, inf);
}

void add_wall(DzbWriter& w, float ax, float az, float bx, float bz, float y0, float y1, uint16_t inf) {
  w.add_tri({ax, y0, az}, {bx, y0, bz}, {ax, y1, az}, inf);
  w.add_tri({bx, y1, bz}, {ax, y1, az}, {bx, y0, bz}, inf);
}

void finish_with_water(DzbWriter& w, uint16_t firstWater, uint16_t roomId) {
  w.finish_simple(roomId);
  w.blk = {0, firstWater};
  DzbNode water;
  water.flags = 1;
  water.child[0] = 1;
  w.node.push_back(water);
  w.grp[1].next = 4;
  DzbGroup room;
  room.name = "water";
  room.parent = 0;
  room.child = 5;
  room.room = roomId;
  room.info = 0x100;
  DzbGroup part;
  part.name = "wpart";
  part.parent = 4;
  part.child = 6;
  DzbGroup polys;
  polys.name = "wpolys";
  polys.parent = 5;
  polys.tree = 1;
  w.grp.push_back(room);
  w.grp.push_back(part);
  w.grp.push_back(polys);
  for (size_t i = firstWater; i < w.tri.size(); ++i) {
    w.tri[i].grp = 6;
  }
}

}  // namespace testing_support
