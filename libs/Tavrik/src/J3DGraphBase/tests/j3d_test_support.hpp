#pragma once
// Display-list capture for the model-engine tests: GD lists into a fixed buffer, and the GX command
// stream recorded as a display list.
#include <cstdint>
#include <functional>
#include <vector>

#include "narwick/gd.h"
#include "narwick/gx.h"

namespace j3d_test {

using Bytes = std::vector<uint8_t>;

// Runs `body` with a fresh current GD list of `size` bytes and returns what it wrote.
inline Bytes gd_bytes(const std::function<void()>& body, uint32_t size = 512) {
  alignas(32) static uint8_t buffer[4096];
  GDLObj dl;
  GDInitGDLObj(&dl, buffer, size);
  __GDCurrentDL = &dl;
  body();
  Bytes out(dl.bufStart, dl.writePtr);
  __GDCurrentDL = nullptr;
  return out;
}

// What `body` sends through the GX command calls, as a display list padded to 32 bytes.
inline Bytes gx_bytes(const std::function<void()>& body) {
  alignas(32) static uint8_t list[8192];
  GXBeginDisplayList(list, sizeof(list));
  body();
  const uint32_t size = GXEndDisplayList();
  return Bytes(list, list + size);
}

// Big-endian command builder for expectations.
struct Expect {
  Bytes bytes;
  Expect& u8(uint32_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  Expect& u16(uint32_t v) { return u8(v >> 8).u8(v); }
  Expect& u32(uint32_t v) { return u16(v >> 16).u16(v); }
  Expect& f32(float v) {
    uint32_t bits;
    __builtin_memcpy(&bits, &v, 4);
    return u32(bits);
  }
  Expect& bp(uint32_t reg, uint32_t value) { return u8(0x61).u32(reg << 24 | (value & 0xFFFFFF)); }
  Expect& bp_word(uint32_t word) { return u8(0x61).u32(word); }
  Expect& cp(uint32_t reg, uint32_t value) { return u8(0x08).u8(reg).u32(value); }
  Expect& xf(uint32_t address, uint32_t count) { return u8(0x10).u16(count - 1).u16(address); }
  // The bytes as a recorded display list holds them: zero-padded to 32 bytes.
  Bytes padded() const {
    Bytes out = bytes;
    out.resize((out.size() + 31) / 32 * 32, 0);
    return out;
  }
};

}  // namespace j3d_test
