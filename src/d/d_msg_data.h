#pragma once
// A read-only view of a message file ("MESGbmg1", big-endian) of a known size. Blocks are found by
// walking their tags from byte 32; the message entries are read at the file's own entry size and
// every text stops at the end of the text block. A file that breaks any of these bounds reads as one
// without entries.
#include "narwick/types.h"

class dMsgData_c {
 public:
  // The index searches' answer for "not found".
  static const u32 kNotFound = 612;
  // Entry bytes the game reads; smaller entries are refused.
  static const u16 kMinEntrySize = 20;

  dMsgData_c() {}
  dMsgData_c(const void* data, u32 size);

  bool hasEntries() const { return mEntryNum != 0; }
  u16 getEntryNum() const { return mEntryNum; }
  u16 getEntrySize() const { return mEntrySize; }
  // The entry's bytes (at least 20), or null past the entries.
  const u8* getEntry(u32 index) const;
  // The message id of an entry (0 past the entries).
  u16 getEntryID(u32 index) const;
  // The first entry with that id, or 612.
  u32 searchID(u32 id) const;
  // The entry's text and the bytes from it to the end of the text block; null when its offset lies
  // outside the text block.
  const char* getText(u32 index, u32* length) const;
  // A block by tag and its size (frame included), or null.
  const u8* getBlock(const char* tag, u32* size) const;

 private:
  const u8* mData = nullptr;
  u32 mSize = 0;
  const u8* mINF1 = nullptr;
  const u8* mDAT1 = nullptr;
  u32 mDAT1Size = 0;
  u16 mEntryNum = 0;
  u16 mEntrySize = 0;
};
