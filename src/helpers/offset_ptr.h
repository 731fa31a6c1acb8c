#pragma once
// Offsets inside loaded stage, room, path and collision data, turned in place into links relative to
// the offset word itself, so that 32-bit records can be walked on a 64-bit host without widening them.
//
// Before relocation bit 31 is clear and the word is an offset from the start of its block. After it,
// bit 31 is set and the low 31 bits are the displacement from the word to the target (bit 30 is its
// sign). A word of 0 is the null pointer.
#include "narwick/types.h"

struct OffsetPtr {
  // The raw word, big-endian as stored in the data.
  u32 mRaw;

  u32 raw() const;
  bool isRelocated() const { return (raw() & 0x80000000u) != 0; }
  // Relocates against the block start; false when the word was relocated already.
  bool setBase(const void* base);
  // The same for a word of a block of `size` bytes: true when the word now links into the block (or up to
  // its end), relocated now or before. A raw word whose target lies outside the block,
  // and a relocated word that reaches outside it, are refused (false) and left as they were.
  bool setBase(const void* base, u32 size);
  // The target of a relocated word, or null for a word of 0.
  void* get() const;
  template <typename T>
  T* get() const {
    return static_cast<T*>(get());
  }

  static bool isRelocated(const void* field) { return static_cast<const OffsetPtr*>(field)->isRelocated(); }
  static bool setBase(void* field, const void* base) { return static_cast<OffsetPtr*>(field)->setBase(base); }
  static bool setBase(void* field, const void* base, u32 size) {
    return static_cast<OffsetPtr*>(field)->setBase(base, size);
  }
};
static_assert(sizeof(OffsetPtr) == 4, "an offset word is four bytes in the data");
