#include "JGadget/vector.h"

#include <algorithm>
#include <cstring>

#include "JKernel/JKRHeap.h"

namespace JGadget {

u32 vector::extend_default(u32, u32 size, u32) { return size * 2; }

TVector_pointer_void::TVector_pointer_void(const TAllocator& allocator)
    : mAllocator(allocator), mBegin(nullptr), mFinish(nullptr), mCapacity(0), mExtend(&vector::extend_default) {}

TVector_pointer_void::~TVector_pointer_void() { operator delete(static_cast<void*>(mBegin), JKR_HEAP_TOKEN); }

void** TVector_pointer_void::Insert_raw(void** position, u32 count) {
  if (count == 0) {
    return position;
  }
  const u32 used = size();
  const u32 before = mBegin == nullptr ? 0 : static_cast<u32>(position - mBegin);
  if (mBegin == nullptr || used + count > mCapacity) {
    const u32 wanted = std::max(mExtend(mCapacity, used, count), used + count);
    void** buffer = static_cast<void**>(operator new(sizeof(void*) * wanted, JKR_HEAP_TOKEN));
    if (buffer == nullptr) {
      return nullptr;
    }
    if (mBegin != nullptr) {
      std::memcpy(buffer, mBegin, sizeof(void*) * before);
      std::memcpy(buffer + before + count, mBegin + before, sizeof(void*) * (used - before));
      operator delete(static_cast<void*>(mBegin), JKR_HEAP_TOKEN);
    }
    mBegin = buffer;
    mFinish = buffer + used + count;
    mCapacity = wanted;
    return buffer + before;
  }
  std::memmove(position + count, position, sizeof(void*) * (used - before));
  mFinish += count;
  return position;
}

void TVector_pointer_void::insert(void** position, void* const& value) {
  void* const copy = value;  // value may live inside the vector
  void** hole = Insert_raw(position, 1);
  if (hole != nullptr) {
    *hole = copy;
  }
}

void** TVector_pointer_void::erase(void** first, void** last) {
  if (first == last) {
    return first;
  }
  std::memmove(first, last, sizeof(void*) * static_cast<size_t>(mFinish - last));
  mFinish -= last - first;
  return first;
}

}  // namespace JGadget
