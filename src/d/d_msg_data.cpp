#include "d/d_msg_data.h"

#include <cstring>

namespace d_msg_data {
namespace {

u32 read32(const u8* p) { return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | p[3]; }
u16 read16(const u8* p) { return static_cast<u16>((p[0] << 8) | p[1]); }

constexpr u32 kHeaderSize = 32;
constexpr u32 kInfoHeaderSize = 16;

}  // namespace
}  // namespace d_msg_data

dMsgData_c::dMsgData_c(const void* data, u32 size) {
  const u8* bytes = static_cast<const u8*>(data);
  if (bytes == nullptr || size < d_msg_data::kHeaderSize || std::memcmp(bytes, "MESGbmg1", 8) != 0) {
    return;
  }
  mData = bytes;
  mSize = size;
  u32 infSize = 0;
  mINF1 = getBlock("INF1", &infSize);
  u32 datSize = 0;
  mDAT1 = getBlock("DAT1", &datSize);
  if (mINF1 == nullptr || mDAT1 == nullptr || infSize < d_msg_data::kInfoHeaderSize) {
    mINF1 = nullptr;
    mDAT1 = nullptr;
    return;
  }
  mDAT1Size = datSize - 8;
  const u16 count = d_msg_data::read16(mINF1 + 8);
  const u16 entrySize = d_msg_data::read16(mINF1 + 10);
  if (entrySize < kMinEntrySize || u32(count) * entrySize > infSize - d_msg_data::kInfoHeaderSize) {
    return;
  }
  mEntryNum = count;
  mEntrySize = entrySize;
}

const u8* dMsgData_c::getBlock(const char* tag, u32* size) const {
  if (mData == nullptr) {
    return nullptr;
  }
  const u32 blockCount = d_msg_data::read32(mData + 12);
  u32 offset = d_msg_data::kHeaderSize;
  for (u32 i = 0; i < blockCount && mSize - offset >= 8; ++i) {
    const u8* block = mData + offset;
    const u32 blockSize = d_msg_data::read32(block + 4);
    if (blockSize < 8 || blockSize > mSize - offset) {
      return nullptr;
    }
    if (std::memcmp(block, tag, 4) == 0) {
      if (size != nullptr) {
        *size = blockSize;
      }
      return block;
    }
    offset += blockSize;
  }
  return nullptr;
}

const u8* dMsgData_c::getEntry(u32 index) const {
  if (index >= mEntryNum) {
    return nullptr;
  }
  return mINF1 + d_msg_data::kInfoHeaderSize + index * mEntrySize;
}

u16 dMsgData_c::getEntryID(u32 index) const {
  const u8* entry = getEntry(index);
  return entry != nullptr ? d_msg_data::read16(entry + 4) : 0;
}

u32 dMsgData_c::searchID(u32 id) const {
  for (u32 i = 0; i < mEntryNum; ++i) {
    if (getEntryID(i) == id) {
      return i;
    }
  }
  return kNotFound;
}

const char* dMsgData_c::getText(u32 index, u32* length) const {
  const u8* entry = getEntry(index);
  if (entry == nullptr) {
    return nullptr;
  }
  const u32 offset = d_msg_data::read32(entry);
  if (offset >= mDAT1Size) {
    return nullptr;
  }
  if (length != nullptr) {
    *length = mDAT1Size - offset;
  }
  return reinterpret_cast<const char*>(mDAT1 + 8 + offset);
}
