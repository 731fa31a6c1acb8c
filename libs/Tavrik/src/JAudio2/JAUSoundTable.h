#pragma once
// The sound table (.bst): every sound id has a type and an item. Sections of the table are indexed by
// the id's first byte, groups by its second, entries by its 16-bit index.
#include "JAudio2/JAISound.h"
#include "JAudio2/JASGlobalInstance.h"
#include "narwick/types.h"

class JAUSoundTable : public JASGlobalInstance<JAUSoundTable> {
 public:
  static constexpr u8 kNoType = 0xFF;

  explicit JAUSoundTable(bool setInstance) : JASGlobalInstance<JAUSoundTable>(setInstance) {}

  // The specified form: the table is trusted.
  void init(const void* data);
  // Every table, entry, item and path must lie inside `size` bytes.
  void init(const void* data, u32 size);
  bool isValid() const { return mData != nullptr; }

  // 0xFF for the invalid id and ids beyond the table; with a slot, the slot's own type.
  u8 getTypeID(JAISoundID id, const JAISoundReplacementSlot& slot = nullptr) const;
  // The item; null where the type is 0xFF or the entry has no item.
  const u8* getData(JAISoundID id, const JAISoundReplacementSlot& slot = nullptr) const;
  // A terminated string at a file offset; null when it does not end inside the table.
  const char* getString(u32 offset) const;

  const u8* mData = nullptr;
  u32 mSize = 0;
  u32 mSectionTable = 0;

 private:
  // The entry word of the id; false when the id has none.
  bool getEntry(JAISoundID id, u32* entry) const;
};

// The sound name table (.bstn): only recognised.
class JAUSoundNameTable : public JASGlobalInstance<JAUSoundNameTable> {
 public:
  explicit JAUSoundNameTable(bool setInstance) : JASGlobalInstance<JAUSoundNameTable>(setInstance) {}
  void init(const void* data);
  void init(const void* data, u32 size);
  bool isValid() const { return mData != nullptr; }

  const u8* mData = nullptr;
  u32 mRoot = 0;
};

// An animation's sound list, read in place: a 16-bit entry count, entries of 32 bytes from byte 12 with
// their start frame first.
class JAUSoundAnimation {
 public:
  static constexpr u32 kFirstEntry = 12;
  static constexpr u32 kEntrySize = 32;

  // The specified form: the count is trusted.
  explicit JAUSoundAnimation(const void* data) : mData(static_cast<const u8*>(data)), mSize(0xFFFFFFFF) {}
  // The count is limited to the entries that fit in `size` bytes.
  JAUSoundAnimation(const void* data, u32 size) : mData(static_cast<const u8*>(data)), mSize(size) {}

  u16 getNumSounds() const;
  f32 getStartFrame(u16 index) const;
  // The first entry starting at or after the frame; the count when none.
  u16 getStartSoundIndex(f32 frame) const;
  // The first entry starting after the frame; the count when none.
  u16 getEndSoundIndex(f32 frame) const;

  const u8* mData;
  u32 mSize;
};
