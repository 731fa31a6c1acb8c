#pragma once
// The stream file table (.bsft) of the audio archive: the paths of the stream files, found by a stream
// id's index; and the stream data manager that looks the paths up on every call.
#include "JAudio2/JAIStreamDataMgr.h"
#include "narwick/types.h"

class JAUStreamFileTable {
 public:
  static constexpr u32 kHeaderSize = 8;

  // A null image, or one whose magic is not "bsft", is absent. The sized form keeps every path inside
  // `size` bytes; a path without its terminator there is missing.
  void init(const void* data);
  void init(const void* data, u32 size);
  bool isValid() const { return mData != nullptr; }
  u32 getNumFiles() const;
  // Null without a table, at or past the file count, or for a path that leaves the bytes.
  const char* getFilePath(int index) const;

  // Stream paths come from data: one that climbs with a ".." part names no file of the content.
  static bool isContentPath(const char* path);
  // The entry number of a stream path; -1 for none or one that climbs.
  static s32 convertPathToEntrynum(const char* path);

  const u8* mData = nullptr;
  u32 mSize = 0;
};

// Converts the path of the id's file to an entry number on every call; -1 when there is none.
class JAUStreamDataMgr_StreamFileTable : public JAIStreamDataMgr {
 public:
  JAUStreamDataMgr_StreamFileTable() = default;
  void init(const void* data, u32 size) { mTable.init(data, size); }
  void init(const void* data) { mTable.init(data); }
  bool isValid() const { return mTable.isValid(); }
  // Replacements are not served here: with a slot the answer is -1.
  s32 getStreamFileEntry(JAISoundID id, const std::shared_ptr<vesk::mods::svc::audio_res::bst::StreamReplacementSlot>&
                                            slot) override;

  JAUStreamFileTable mTable;
};
