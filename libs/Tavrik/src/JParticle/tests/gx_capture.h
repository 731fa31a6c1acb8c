#pragma once
// The GX calls of a particle draw, recorded as a display list (or read from the FIFO) and split into
// commands: register loads, transform-unit loads, called lists, host commands and primitives.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

#include "narwick/gx.h"

namespace jpa_gx {

using Bytes = std::vector<uint8_t>;

struct Command {
  uint8_t op = 0;
  // BP and CP loads.
  uint32_t value = 0;
  uint8_t cpReg = 0;
  // Transform-unit loads: the first address and the words.
  uint16_t xfAddress = 0;
  std::vector<uint32_t> words;
  // Host commands: the id and, for called lists and sized draws, the bytes that follow.
  uint16_t hostId = 0;
  uint8_t hostPrim = 0;
  Bytes payload;
  // Primitives: the vertex count and the vertex bytes.
  uint16_t count = 0;
};

inline uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
inline uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline float bef(const uint8_t* p) { return std::bit_cast<float>(be32(p)); }
inline float word_f(uint32_t w) { return std::bit_cast<float>(w); }

// What `body` sends, as a display list (empty when it sent nothing or overflowed the list).
inline Bytes record(const std::function<void()>& body) {
  alignas(32) static std::array<uint8_t, 65536> list;
  GXBeginDisplayList(list.data(), list.size());
  body();
  const uint32_t size = GXEndDisplayList();
  return Bytes(list.begin(), list.begin() + size);
}

// Splits a command stream; primitives take `stride` bytes per vertex. Padding ends the stream.
inline std::vector<Command> parse(const Bytes& bytes, uint32_t stride = 0) {
  std::vector<Command> out;
  size_t i = 0;
  while (i < bytes.size()) {
    const uint8_t* p = bytes.data() + i;
    const size_t left = bytes.size() - i;
    Command c;
    c.op = p[0];
    if (c.op == 0x00) {
      ++i;
      continue;
    }
    if (c.op == 0x61 && left >= 5) {
      c.value = be32(p + 1);
      i += 5;
    } else if (c.op == 0x08 && left >= 6) {
      c.cpReg = p[1];
      c.value = be32(p + 2);
      i += 6;
    } else if (c.op == 0x10 && left >= 5) {
      const uint32_t head = be32(p + 1);
      const uint32_t n = (head >> 16) + 1;
      c.xfAddress = static_cast<uint16_t>(head & 0xFFFF);
      if (left < 5 + 4 * n) {
        ADD_FAILURE() << "short transform load";
        break;
      }
      for (uint32_t k = 0; k < n; ++k) {
        c.words.push_back(be32(p + 5 + 4 * k));
      }
      i += 5 + 4 * n;
    } else if (c.op == 0x50 && left >= 3) {
      c.hostId = be16(p + 1);
      if (c.hostId == 0x0042 && left >= 7) {
        const uint32_t n = be32(p + 3);
        c.payload.assign(p + 7, p + 7 + std::min<size_t>(n, left - 7));
        i += 7 + n;
      } else if (c.hostId == 0x0040 && left >= 8) {
        c.hostPrim = p[3];
        const uint32_t n = be32(p + 4);
        c.payload.assign(p + 8, p + 8 + std::min<size_t>(n, left - 8));
        i += 8 + n;
      } else if (c.hostId >= 0x0010 && c.hostId <= 0x001F && left >= 3 + 13) {
        // Array base: u64 address, u32 size, u8 byte order.
        c.payload.assign(p + 3, p + 3 + 13);
        i += 3 + 13;
      } else if (c.hostId == 0x0030 && left >= 3 + 34) {
        // Texture object: map, data, width, height, format, palette, mipmap, id, generation.
        c.payload.assign(p + 3, p + 3 + 34);
        i += 3 + 34;
      } else if (c.hostId == 0x0031 && left >= 3 + 23) {
        c.payload.assign(p + 3, p + 3 + 23);
        i += 3 + 23;
      } else {
        ADD_FAILURE() << "unknown host command " << c.hostId;
        break;
      }
    } else if (c.op >= 0x80 && c.op < 0xC0 && left >= 3 && stride != 0) {
      c.count = be16(p + 1);
      const size_t n = static_cast<size_t>(c.count) * stride;
      c.payload.assign(p + 3, p + 3 + std::min(n, left - 3));
      i += 3 + n;
    } else {
      ADD_FAILURE() << "unexpected opcode " << int(c.op) << " at " << i;
      break;
    }
    out.push_back(std::move(c));
  }
  return out;
}

// The BP loads of one register (the top byte), in order.
inline std::vector<uint32_t> bp_values(const std::vector<Command>& commands, uint8_t reg) {
  std::vector<uint32_t> out;
  for (const Command& c : commands) {
    if (c.op == 0x61 && (c.value >> 24) == reg) {
      out.push_back(c.value & 0xFFFFFF);
    }
  }
  return out;
}

// The last transform load at `address` as a 3 x 4 matrix (position matrix 0 is at 0).
inline bool matrix_at(const std::vector<Command>& commands, uint16_t address, float out[3][4]) {
  bool found = false;
  for (const Command& c : commands) {
    if (c.op == 0x10 && c.xfAddress == address && c.words.size() == 12) {
      for (int k = 0; k < 12; ++k) {
        out[k / 4][k % 4] = word_f(c.words[k]);
      }
      found = true;
    }
  }
  return found;
}

inline int count_op(const std::vector<Command>& commands, uint8_t op, uint16_t hostId = 0) {
  int n = 0;
  for (const Command& c : commands) {
    n += c.op == op && (op != 0x50 || c.hostId == hostId) ? 1 : 0;
  }
  return n;
}

}  // namespace jpa_gx
