#pragma once
// A growable vector of untyped pointers over the program-wide allocation.
#include "narwick/types.h"

namespace JGadget {

struct TAllocator {};

namespace vector {
// Twice the size.
u32 extend_default(u32 capacity, u32 size, u32 count);
}  // namespace vector

class TVector_pointer_void {
 public:
  typedef u32 (*ExtendFunc)(u32 capacity, u32 size, u32 count);

  explicit TVector_pointer_void(const TAllocator& allocator = TAllocator());
  ~TVector_pointer_void();
  TVector_pointer_void(const TVector_pointer_void&) = delete;
  TVector_pointer_void& operator=(const TVector_pointer_void&) = delete;

  void** begin() const { return mBegin; }
  void** end() const { return mFinish; }
  u32 size() const { return mBegin == nullptr ? 0 : static_cast<u32>(mFinish - mBegin); }
  u32 capacity() const { return mCapacity; }

  void insert(void** position, void* const& value);
  void** erase(void** first, void** last);
  void push_back(void* const& value) { insert(end(), value); }
  // Opens a hole of count elements at position; returns the hole.
  void** Insert_raw(void** position, u32 count);

  TAllocator mAllocator;
  void** mBegin;
  void** mFinish;
  u32 mCapacity;
  ExtendFunc mExtend;
};

}  // namespace JGadget
