#pragma once
// Where sounds get their sequence data, and how a provider asks the sounds' manager whether memory it
// wants to reuse is still playing.
#include "JAudio2/JAISoundID.h"
#include "narwick/types.h"

// A sequence's data: the start of the memory holding it, the offset of its first byte, and how many bytes
// from the start the interpreter may read.
struct JAISeqData {
  JAISeqData() = default;
  JAISeqData(const void* base, u32 offset, u32 size = 0) : mBase(base), mOffset(offset), mSize(size) {}
  void set(const void* base, u32 offset, u32 size) {
    mBase = base;
    mOffset = offset;
    mSize = size;
  }

  const void* mBase = nullptr;
  u32 mOffset = 0;
  u32 mSize = 0;
};

// A memory area holding sequence data.
struct JAISeqDataRegion {
  JAISeqDataRegion() = default;
  JAISeqDataRegion(const void* addr, u32 size) : mAddr(static_cast<const u8*>(addr)), mSize(size) {}
  // The data start no later than the area's end and the sequence begins no earlier than its start.
  bool intersects(const JAISeqData& data) const {
    const u8* base = static_cast<const u8*>(data.mBase);
    if (base == nullptr || mAddr == nullptr) {
      return false;
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(mAddr);
    const uintptr_t first = reinterpret_cast<uintptr_t>(base);
    return first <= start + mSize && first + data.mOffset >= start;
  }

  const u8* mAddr = nullptr;
  u32 mSize = 0;
};

class JAISeqDataUser {
 public:
  virtual ~JAISeqDataUser() = default;
  virtual bool isUsingSeqData(const JAISeqDataRegion& region) = 0;
  virtual int releaseSeqData(const JAISeqDataRegion& region) = 0;
};

class JAISeqDataMgr {
 public:
  enum SeqDataReturnValue {
    SeqDataReturnValue_0 = 0,  // not available
    SeqDataReturnValue_1 = 1,  // loading: ask again later
    SeqDataReturnValue_2 = 2,  // ready, the record filled
  };

  virtual ~JAISeqDataMgr() = default;
  virtual SeqDataReturnValue getSeqData(JAISoundID id, JAISeqData* data) = 0;
  virtual int releaseSeqData() = 0;
  virtual bool setSeqDataUser(JAISeqDataUser* user) = 0;
};
