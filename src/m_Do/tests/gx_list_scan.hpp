#pragma once
// Reads back a recorded GX display list: register loads (last value per register, in order), array bases
// and primitives with their vertex bytes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "narwick/gx.h"

namespace gx_list_scan {

struct Draw {
  uint8_t primitive;  // opcode without the vertex format
  uint8_t format;
  uint16_t count;
  std::vector<uint8_t> data;

  float f32(size_t offset) const {
    const uint32_t bits = (uint32_t{data[offset]} << 24) | (uint32_t{data[offset + 1]} << 16) |
                          (uint32_t{data[offset + 2]} << 8) | data[offset + 3];
    float out;
    std::memcpy(&out, &bits, 4);
    return out;
  }
  uint16_t u16(size_t offset) const { return static_cast<uint16_t>((data[offset] << 8) | data[offset + 1]); }
};

struct Scan {
  std::map<uint8_t, uint32_t> bp;            // last value of each BP register
  std::vector<std::pair<uint8_t, uint32_t>> bpLoads;
  std::map<uint16_t, std::vector<uint32_t>> xf;  // last words loaded at each XF address
  std::map<uint8_t, uint32_t> cp;
  std::map<uint16_t, uint64_t> arrays;       // array base command id -> host address
  std::vector<Draw> draws;
  uint32_t outsideLists = 0;
  bool complete = true;

  int bpCount(uint8_t reg) const {
    int n = 0;
    for (auto& [r, v] : bpLoads) n += r == reg;
    return n;
  }
};

inline uint32_t be(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

// `vertexSize` gives the bytes of one vertex of a draw in the given vertex format.
inline void scan_into(Scan& out, const uint8_t* p, size_t size, const std::function<size_t(uint8_t)>& vertexSize) {
  size_t pos = 0;
  while (pos < size) {
    const uint8_t op = p[pos];
    if (op == 0x00 || op == 0x48) {
      pos += 1;
    } else if (op == 0x61) {
      const uint32_t word = be(p + pos + 1, 4);
      out.bp[static_cast<uint8_t>(word >> 24)] = word & 0xFFFFFF;
      out.bpLoads.emplace_back(static_cast<uint8_t>(word >> 24), word & 0xFFFFFF);
      pos += 5;
    } else if (op == 0x08) {
      out.cp[p[pos + 1]] = be(p + pos + 2, 4);
      pos += 6;
    } else if (op == 0x10) {
      const uint32_t head = be(p + pos + 1, 4);
      const uint32_t n = (head >> 16) + 1;
      std::vector<uint32_t> words;
      for (uint32_t i = 0; i < n; ++i) words.push_back(be(p + pos + 5 + 4 * i, 4));
      out.xf[static_cast<uint16_t>(head & 0xFFFF)] = words;
      pos += 5 + 4 * n;
    } else if (op >= 0x20 && op <= 0x38 && (op & 7) == 0) {
      pos += 5;
    } else if (op == 0x50) {
      const uint16_t id = static_cast<uint16_t>(be(p + pos + 1, 2));
      if (id >= 0x10 && id <= 0x1F) {
        uint64_t address = 0;
        for (int i = 0; i < 8; ++i) address = (address << 8) | p[pos + 3 + i];
        out.arrays[id] = address;
        pos += 3 + 8 + 4 + 1;
      } else if (id == 0x30) {
        pos += 3 + 34;  // texture object: map, data, size, format, palette, mipmaps, id, generation
      } else if (id == 0x31) {
        pos += 3 + 23;
      } else if (id == 0x32 || id == 0x33) {
        pos += 3 + 4;
      } else if (id == 0x42) {
        const uint32_t n = be(p + pos + 3, 4);
        ++out.outsideLists;
        scan_into(out, p + pos + 7, n, vertexSize);
        pos += 7 + n;
      } else {
        out.complete = false;
        ADD_FAILURE() << "unknown host command " << id << " at " << pos;
        return;
      }
    } else if (op >= 0x80 && op <= 0xBF) {
      Draw draw{static_cast<uint8_t>(op & 0xF8), static_cast<uint8_t>(op & 7),
                static_cast<uint16_t>(be(p + pos + 1, 2)), {}};
      const size_t bytes = vertexSize(draw.format) * draw.count;
      draw.data.assign(p + pos + 3, p + pos + 3 + bytes);
      out.draws.push_back(std::move(draw));
      pos += 3 + bytes;
    } else {
      out.complete = false;
      std::string bytes;
      for (size_t i = pos; i < size && i < pos + 24; ++i) bytes += std::to_string(p[i]) + " ";
      ADD_FAILURE() << "unknown command at " << pos << ": " << bytes;
      return;
    }
  }
}

// The shadow registers carry their ids only after GXInit.
inline void init_gx() {
  alignas(32) static uint8_t fifo[64 * 1024];
  GXInit(fifo, sizeof(fifo));
}

// Records what `fn` sends and reads it back.
template <typename Fn>
Scan record(Fn&& fn, const std::function<size_t(uint8_t)>& vertexSize) {
  alignas(32) static std::array<uint8_t, 0x10000> list;
  GXBeginDisplayList(list.data(), list.size());
  fn();
  const uint32_t size = GXEndDisplayList();
  Scan out;
  scan_into(out, list.data(), size, vertexSize);
  return out;
}

}  // namespace gx_list_scan
