#pragma once
// The polygon code table (PLC) of a prism mesh: an 8-byte header and 20-byte entries.
#include "narwick/types.h"

struct sBgPc {
  u32 m_code[5];
};

class dBgPlc {
 public:
  static constexpr u32 HEADER_SIZE = 8;
  static constexpr u32 ENTRY_SIZE = 20;

  dBgPlc() : m_base(nullptr), m_size(0) {}
  ~dBgPlc() {}

  // The table as loaded, unbounded.
  void setBase(void* base) {
    m_base = base;
    m_size = 0xFFFFFFFF;
  }
  // The table of `size` bytes; entries past it read as all-zero codes.
  void setBase(void* base, u32 size) {
    m_base = base;
    m_size = size;
  }
  // Copies the entry's words as stored (big-endian).
  void getCode(int index, sBgPc* out) const;
  // Word 4 of the entry, byte-swapped.
  u32 getGrpCode(int index) const;
  // How many whole entries the bounded table holds.
  u32 getEntryNum() const { return m_size < HEADER_SIZE ? 0 : (m_size - HEADER_SIZE) / ENTRY_SIZE; }

  void* m_base;
  u32 m_size;
};
