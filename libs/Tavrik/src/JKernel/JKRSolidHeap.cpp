#include "JKernel/JKRSolidHeap.h"

#include <new>

#include "JUtility/JUTConsole.h"

namespace {

constexpr uintptr_t solid_round_up(uintptr_t value, uintptr_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

constexpr uintptr_t solid_round_down(uintptr_t value, uintptr_t alignment) { return value / alignment * alignment; }

constexpr u32 kSolidObjectSize = static_cast<u32>(solid_round_up(sizeof(JKRSolidHeap), 16));
// The game reserves 272 bytes of management overhead per solid heap.
static_assert(kSolidObjectSize <= 272, "the solid heap object must fit the overhead the game reserves");

uintptr_t solid_addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

JKRSolidHeap* JKRSolidHeap::create(u32 size, JKRHeap* parent, bool errorFlag) {
  if (parent == nullptr) {
    parent = sRootHeap;
    if (parent == nullptr) {
      return nullptr;
    }
  }
  if (size == 0xFFFFFFFF) {
    size = parent->getMaxAllocatableSize(16);
  }
  if (size < 272) {
    return nullptr;
  }
  const u32 blockSize = size & ~15u;
  void* memory = JKRHeap::alloc(blockSize, 16, parent);
  if (memory == nullptr) {
    return nullptr;
  }
  return new (memory)
      JKRSolidHeap(static_cast<u8*>(memory) + kSolidObjectSize, blockSize - kSolidObjectSize, parent, errorFlag);
}

JKRSolidHeap::JKRSolidHeap(void* start, u32 size, JKRHeap* parent, bool errorFlag)
    : JKRHeap(start, size, parent, errorFlag), mFreeSize(mSize), mSolidHead(mStart), mSolidTail(mEnd) {}

JKRSolidHeap::~JKRSolidHeap() { dispose(); }

s32 JKRSolidHeap::adjustSize() {
  JKRHeap* parent = getParent();
  if (parent == nullptr) {
    return -1;
  }
  JKRHeapLock lock(this);
  const u32 headSize = static_cast<u32>(solid_round_up(solid_addr(mSolidHead) - solid_addr(mStart), 32));
  const u32 total = static_cast<u32>(solid_addr(mStart) - solid_addr(this)) + headSize;
  if (parent->resize(this, total) != -1) {
    mFreeSize = 0;
    mSize = headSize;
    mEnd = mStart + headSize;
    mSolidHead = mEnd;
    mSolidTail = mEnd;
  }
  return static_cast<s32>(total);
}

void* JKRSolidHeap::do_alloc(u32 size, int alignment) {
  JKRHeapLock lock(this);
  if (size < 4) {
    size = 4;
  }
  if (alignment >= 0) {
    return allocFromHead(size, alignment < 5 ? 4u : static_cast<u32>(alignment));
  }
  const u32 align = static_cast<u32>(-static_cast<s64>(alignment));
  return allocFromTail(size, align < 5 ? 4u : align);
}

void* JKRSolidHeap::allocFromHead(u32 size, u32 alignment) {
  const u64 request = solid_round_up(size, 8);
  const uintptr_t data = solid_round_up(solid_addr(mSolidHead), alignment);
  const u64 cost = (data - solid_addr(mSolidHead)) + request;
  if (cost > mFreeSize) {
    JUTWarningConsole_f("allocFromHead: cannot alloc memory (0x%x byte).\n", static_cast<u32>(cost));
    if (mErrorFlag && mErrorHandler != nullptr) {
      mErrorHandler(this, static_cast<u32>(request), static_cast<int>(alignment));
    }
    return nullptr;
  }
  mSolidHead += cost;
  mFreeSize -= static_cast<u32>(cost);
  return reinterpret_cast<void*>(data);
}

void* JKRSolidHeap::allocFromTail(u32 size, u32 alignment) {
  const u64 request = solid_round_up(size, 8);
  const u64 cost = request > solid_addr(mSolidTail) ? ~0ull : solid_addr(mSolidTail) - solid_round_down(solid_addr(mSolidTail) - request, alignment);
  if (cost > mFreeSize) {
    JUTWarningConsole_f("allocFromTail: cannot alloc memory (0x%x byte).\n", static_cast<u32>(cost));
    if (mErrorFlag && mErrorHandler != nullptr) {
      mErrorHandler(this, static_cast<u32>(request), static_cast<int>(alignment));
    }
    return nullptr;
  }
  mSolidTail -= cost;
  mFreeSize -= static_cast<u32>(cost);
  return mSolidTail;
}

void JKRSolidHeap::do_free(void* ptr) {
  JUTWarningConsole_f("free: cannot free memory block (%p)\n", ptr);
}

void JKRSolidHeap::do_freeAll() {
  JKRHeapLock lock(this);
  callAllDisposer();
  mFreeSize = mSize;
  mSolidHead = mStart;
  mSolidTail = mEnd;
}

void JKRSolidHeap::do_freeTail() {
  JKRHeapLock lock(this);
  if (mSolidTail != mEnd) {
    dispose(mSolidTail, mEnd);
  }
  mFreeSize += static_cast<u32>(mEnd - mSolidTail);
  mSolidTail = mEnd;
}

void JKRSolidHeap::do_fillFreeArea() {}

s32 JKRSolidHeap::do_resize(void* ptr, u32 size) {
  JUTWarningConsole_f("resize: cannot resize memory block (%p: %d)\n", ptr, static_cast<int>(size));
  return -1;
}

s32 JKRSolidHeap::do_getSize(void* ptr) {
  JUTWarningConsole_f("getSize: cannot get memory block size (%p)\n", ptr);
  return -1;
}

s32 JKRSolidHeap::do_getFreeSize() { return static_cast<s32>(mFreeSize); }

void* JKRSolidHeap::do_getMaxFreeBlock() { return mSolidHead; }

s32 JKRSolidHeap::do_getTotalFreeSize() { return static_cast<s32>(mFreeSize); }

bool JKRSolidHeap::check() {
  JKRHeapLock lock(this);
  const u32 total = static_cast<u32>(mSolidHead - mStart) + mFreeSize + static_cast<u32>(mEnd - mSolidTail);
  if (total != mSize) {
    JUTWarningConsole_f("check: bad total memory block size (%08X, %08X)\n", mSize, total);
    return false;
  }
  return true;
}

bool JKRSolidHeap::dump() {
  const bool result = check();
  JKRHeapLock lock(this);
  const u32 headUsed = static_cast<u32>(mSolidHead - mStart);
  const u32 tailUsed = static_cast<u32>(mEnd - mSolidTail);
  JUTReportConsole_f("head %p: %08x\n", static_cast<void*>(mStart), headUsed);
  JUTReportConsole_f("tail %p: %08x\n", static_cast<void*>(mSolidTail), tailUsed);
  const u32 used = headUsed + tailUsed;
  const float ratio = mSize != 0 ? static_cast<float>(used) / static_cast<float>(mSize) * 100.0f : 0.0f;
  JUTReportConsole_f("%d / %d bytes (%6.2f%%) used\n", used, mSize, ratio);
  return result;
}

void JKRSolidHeap::do_destroy() {
  JKRHeap* parent = getParent();
  if (parent != nullptr) {
    this->~JKRSolidHeap();
    parent->free(this);
  }
}

void JKRSolidHeap::state_register(TState* state, u32 id) const {
  state->mId = id;
  state->mUsedSize = mSize - mFreeSize;
  state->mCheckCode = static_cast<u32>(solid_addr(mSolidTail) * 3 + solid_addr(mSolidHead));
}

bool JKRSolidHeap::state_compare(const TState& a, const TState& b) const {
  return a.mUsedSize == b.mUsedSize && a.mCheckCode == b.mCheckCode;
}

JKRAssertHeap* JKRAssertHeap::create(JKRHeap* parent) {
  if (parent == nullptr) {
    parent = sRootHeap;
    if (parent == nullptr) {
      return nullptr;
    }
  }
  void* memory = JKRHeap::alloc(sizeof(JKRAssertHeap), 16, parent);
  if (memory == nullptr) {
    return nullptr;
  }
  return new (memory) JKRAssertHeap(parent);
}

JKRAssertHeap::JKRAssertHeap(JKRHeap* parent) : JKRHeap(nullptr, 0, parent, false) {}

JKRAssertHeap::~JKRAssertHeap() { dispose(); }

void JKRAssertHeap::do_destroy() { this->~JKRAssertHeap(); }
