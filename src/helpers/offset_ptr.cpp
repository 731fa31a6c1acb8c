#include "helpers/offset_ptr.h"

#include <cstdint>
#include <cstring>

#include "narwick/os.h"

namespace offset_ptr_detail {

u32 readBE(const u32* word) {
  u8 b[4];
  std::memcpy(b, word, 4);
  return (u32(b[0]) << 24) | (u32(b[1]) << 16) | (u32(b[2]) << 8) | u32(b[3]);
}

void writeBE(u32* word, u32 v) {
  const u8 b[4] = {u8(v >> 24), u8(v >> 16), u8(v >> 8), u8(v)};
  std::memcpy(word, b, 4);
}

constexpr int64_t kReach = int64_t(1) << 30;

}  // namespace offset_ptr_detail

u32 OffsetPtr::raw() const { return offset_ptr_detail::readBE(&mRaw); }

bool OffsetPtr::setBase(const void* base) {
  const u32 value = raw();
  if ((value & 0x80000000u) != 0) {
    return false;
  }
  const int64_t target = int64_t(reinterpret_cast<uintptr_t>(base)) + int64_t(static_cast<s32>(value));
  const int64_t d = target - int64_t(reinterpret_cast<uintptr_t>(this));
  if (d < -offset_ptr_detail::kReach || d >= offset_ptr_detail::kReach) {
    OSPanic(__FILE__, __LINE__, "Not enough space in StageOffsetPtr!");
  }
  offset_ptr_detail::writeBE(&mRaw, static_cast<u32>(d) | 0x80000000u);
  return true;
}

bool OffsetPtr::setBase(const void* base, u32 size) {
  const u32 value = raw();
  const uintptr_t start = reinterpret_cast<uintptr_t>(base);
  if ((value & 0x80000000u) != 0) {
    const uintptr_t target = reinterpret_cast<uintptr_t>(get());
    return target >= start && target - start <= size;
  }
  if (value > size) {
    return false;
  }
  return setBase(base);
}

void* OffsetPtr::get() const {
  const u32 value = raw();
  if (value == 0) {
    return nullptr;
  }
  const int64_t d = (value & 0x40000000u) != 0 ? int64_t(static_cast<s32>(value)) : int64_t(value & 0x7FFFFFFFu);
  return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(this) + static_cast<uintptr_t>(d));
}
