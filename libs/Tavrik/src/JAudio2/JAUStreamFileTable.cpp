#include "JAudio2/JAUStreamFileTable.h"

#include <cstring>
#include <limits>

#include "JAudio2/JAUSoundReplacement.h"
#include "narwick/dvd.h"

namespace jau_stream_file_table {

u32 be32(const u8* bytes) {
  return (static_cast<u32>(bytes[0]) << 24) | (static_cast<u32>(bytes[1]) << 16) |
         (static_cast<u32>(bytes[2]) << 8) | bytes[3];
}

}  // namespace jau_stream_file_table

void JAUStreamFileTable::init(const void* data) { init(data, std::numeric_limits<u32>::max()); }

void JAUStreamFileTable::init(const void* data, u32 size) {
  mData = nullptr;
  mSize = 0;
  const u8* bytes = static_cast<const u8*>(data);
  if (bytes == nullptr || size < kHeaderSize || std::memcmp(bytes, "bsft", 4) != 0) {
    return;
  }
  mData = bytes;
  mSize = size;
}

u32 JAUStreamFileTable::getNumFiles() const {
  if (mData == nullptr) {
    return 0;
  }
  const u32 count = jau_stream_file_table::be32(mData + 4);
  // Only the offsets that lie inside the bytes count.
  const u32 fits = (mSize - kHeaderSize) / 4;
  return count < fits ? count : fits;
}

const char* JAUStreamFileTable::getFilePath(int index) const {
  if (mData == nullptr || index < 0 || static_cast<u32>(index) >= getNumFiles()) {
    return nullptr;
  }
  const s32 offset = static_cast<s32>(jau_stream_file_table::be32(mData + kHeaderSize + 4 * static_cast<u32>(index)));
  if (offset <= 0 || static_cast<u32>(offset) >= mSize) {
    return nullptr;
  }
  const char* path = reinterpret_cast<const char*>(mData + offset);
  const u32 room = mSize - static_cast<u32>(offset);
  if (std::memchr(path, '\0', room) == nullptr) {
    return nullptr;
  }
  return path;
}

bool JAUStreamFileTable::isContentPath(const char* path) {
  if (path == nullptr) {
    return false;
  }
  for (const char* part = path; *part != '\0';) {
    const char* end = part;
    while (*end != '\0' && *end != '/' && *end != '\\') {
      ++end;
    }
    if (end - part == 2 && part[0] == '.' && part[1] == '.') {
      return false;
    }
    part = *end != '\0' ? end + 1 : end;
  }
  return true;
}

s32 JAUStreamFileTable::convertPathToEntrynum(const char* path) {
  return isContentPath(path) ? DVDConvertPathToEntrynum(path) : -1;
}

s32 JAUStreamDataMgr_StreamFileTable::getStreamFileEntry(
    JAISoundID id, const std::shared_ptr<vesk::mods::svc::audio_res::bst::StreamReplacementSlot>& slot) {
  if (slot) {
    return -1;
  }
  const char* path = mTable.getFilePath(id.getIndex());
  return JAUStreamFileTable::convertPathToEntrynum(path);
}
