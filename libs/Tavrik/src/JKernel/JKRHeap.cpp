#include "JKernel/JKRHeap.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "JUtility/JUTException.h"
#include "narwick/os.h"
#include "narwick/os_memory.h"

JKRHeap* JKRHeap::sRootHeap = nullptr;
JKRHeap* JKRHeap::sRootHeap2 = nullptr;
JKRHeap* JKRHeap::sSystemHeap = nullptr;
thread_local JKRHeap* JKRHeap::sCurrentHeap = nullptr;
JKRErrorHandler JKRHeap::mErrorHandler = nullptr;
bool JKRHeap::sDefaultFillFlag = true;
void* JKRHeap::mCodeStart = nullptr;
void* JKRHeap::mCodeEnd = nullptr;
void* JKRHeap::mUserRamStart = nullptr;
void* JKRHeap::mUserRamEnd = nullptr;
u32 JKRHeap::mMemorySize = 0;

u32 ARALT_AramStartAdr = 0x90000000;
s32 fillcheck_dispcount = 100;
bool data_8074A8D0_debug = true;

JKRHeap::JKRHeap(void* start, u32 size, JKRHeap* parent, bool errorFlag)
    : JKRDisposer(), mChildList(this), mChildVoru(this), mDisposerList(true) {
  OSInitMutex(&mMutex);
  mSize = size;
  mStart = static_cast<u8*>(start);
  mEnd = mStart + size;
  if (parent != nullptr) {
    parent->mChildList.append(&mChildVoru);
    if (sSystemHeap == sRootHeap) {
      becomeSystemHeap();
    }
    if (sCurrentHeap == sRootHeap) {
      becomeCurrentHeap();
    }
  } else {
    becomeSystemHeap();
    becomeCurrentHeap();
  }
  mErrorFlag = errorFlag;
  if (mErrorFlag && mErrorHandler == nullptr) {
    mErrorHandler = JKRDefaultMemoryErrorRoutine;
  }
  mFillFlag = sDefaultFillFlag;
  std::memset(mName, 0, sizeof(mName));
}

JKRHeap::~JKRHeap() {
  JKRHeap* parent = getParent();
  if (parent != nullptr) {
    parent->mChildList.remove(&mChildVoru);
  }
  JKRHeap* replacement = sRootHeap;
  if (sRootHeap != nullptr && sRootHeap->mChildList.getFirstVoru() != nullptr) {
    replacement = static_cast<JKRHeap*>(sRootHeap->mChildList.getFirstVoru()->getObjectPtr());
  }
  // Only the calling thread's current heap is handed over; other threads keep theirs.
  if (sCurrentHeap == this) {
    sCurrentHeap = replacement;
  }
  if (sSystemHeap == this) {
    sSystemHeap = replacement;
  }
}

JKRHeap* JKRHeap::getParent() const {
  JSUPtrList* list = mChildVoru.getList();
  if (list == nullptr) {
    return nullptr;
  }
  return static_cast<TChildList*>(list)->mOwner;
}

void JKRHeap::appendDisposer(JKRDisposer* disposer) {
  JKRHeapLock lock(this);
  mDisposerList.append(&disposer->mVoru);
}

void JKRHeap::removeDisposer(JKRDisposer* disposer) {
  JKRHeapLock lock(this);
  mDisposerList.remove(&disposer->mVoru);
}

void JKRHeap::callAllDisposer() {
  JKRHeapLock lock(this);
  while (JSUVoru<JKRDisposer>* voru = mDisposerList.getFirst()) {
    voru->getObject()->~JKRDisposer();
  }
}

bool JKRHeap::dump_sort() { return true; }

u8 JKRHeap::do_changeGroupID(u8) { return 0; }

u8 JKRHeap::do_getCurrentGroupId() { return 0; }

void JKRHeap::state_register(TState*, u32) const {}

bool JKRHeap::state_compare(const TState& a, const TState& b) const { return a.mCheckCode == b.mCheckCode; }

void JKRHeap::state_dump(const TState&) const {}

JKRHeap* JKRHeap::becomeSystemHeap() {
  JKRHeap* previous = sSystemHeap;
  sSystemHeap = this;
  return previous;
}

JKRHeap* JKRHeap::becomeCurrentHeap() {
  JKRHeap* previous = sCurrentHeap;
  sCurrentHeap = this;
  return previous;
}

u32 JKRHeap::getMaxAllocatableSize(int alignment) {
  const u32 block = static_cast<u32>(reinterpret_cast<uintptr_t>(getMaxFreeBlock()));
  const u32 freeSize = static_cast<u32>(getFreeSize());
  const u32 align = static_cast<u32>(alignment);
  const u32 padding = (align - (block & 31)) & (align - 1);
  return (freeSize - padding) & -align;
}

JKRHeap* JKRHeap::find(void* ptr) const {
  if (static_cast<u8*>(ptr) < mStart || static_cast<u8*>(ptr) >= mEnd) {
    return nullptr;
  }
  for (JSUPtrVoru* voru = mChildList.getFirstVoru(); voru != nullptr; voru = voru->getNext()) {
    JKRHeap* found = static_cast<JKRHeap*>(voru->getObjectPtr())->find(ptr);
    if (found != nullptr) {
      return found;
    }
  }
  return const_cast<JKRHeap*>(this);
}

JKRHeap* JKRHeap::findAllHeap(void* ptr) const {
  for (JSUPtrVoru* voru = mChildList.getFirstVoru(); voru != nullptr; voru = voru->getNext()) {
    JKRHeap* found = static_cast<JKRHeap*>(voru->getObjectPtr())->findAllHeap(ptr);
    if (found != nullptr) {
      return found;
    }
  }
  if (static_cast<u8*>(ptr) >= mStart && static_cast<u8*>(ptr) < mEnd) {
    return const_cast<JKRHeap*>(this);
  }
  return nullptr;
}

bool JKRHeap::isSubHeap(JKRHeap* heap) const {
  if (heap == nullptr) {
    return false;
  }
  for (JSUPtrVoru* voru = mChildList.getFirstVoru(); voru != nullptr; voru = voru->getNext()) {
    JKRHeap* child = static_cast<JKRHeap*>(voru->getObjectPtr());
    if (child == heap || child->isSubHeap(heap)) {
      return true;
    }
  }
  return false;
}

bool JKRHeap::dispose(void* ptr, u32 size) {
  dispose(ptr, static_cast<u8*>(ptr) + size);
  return false;
}

void JKRHeap::dispose(void* begin, void* end) {
  JKRHeapLock lock(this);
  JSUPtrVoru* previous = nullptr;
  JSUPtrVoru* voru = mDisposerList.getFirstVoru();
  while (voru != nullptr) {
    void* object = voru->getObjectPtr();
    if (object >= begin && object < end) {
      static_cast<JKRDisposer*>(object)->~JKRDisposer();
      voru = previous != nullptr ? previous->getNext() : mDisposerList.getFirstVoru();
    } else {
      previous = voru;
      voru = voru->getNext();
    }
  }
}

void JKRHeap::dispose() { callAllDisposer(); }

bool JKRHeap::setErrorFlag(bool flag) {
  const bool previous = mErrorFlag;
  mErrorFlag = flag;
  return previous;
}

void JKRHeap::setName(const char* name) {
  std::memset(mName, 0, sizeof(mName));
  if (name != nullptr) {
    std::strncpy(mName, name, sizeof(mName) - 1);
  }
}

void JKRHeap::setNamef(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(mName, sizeof(mName), format, args);
  va_end(args);
}

void* JKRHeap::alloc(u32 size, int alignment, JKRHeap* heap) {
  if (heap != nullptr) {
    return heap->alloc(size, alignment);
  }
  if (sCurrentHeap != nullptr) {
    return sCurrentHeap->alloc(size, alignment);
  }
  return nullptr;
}

void JKRHeap::free(void* ptr, JKRHeap* heap) {
  if (heap == nullptr) {
    heap = findFromRoot(ptr);
    if (heap == nullptr) {
      return;
    }
  }
  heap->free(ptr);
}

s32 JKRHeap::resize(void* ptr, u32 size, JKRHeap* heap) {
  if (heap == nullptr) {
    heap = findFromRoot(ptr);
    if (heap == nullptr) {
      return -1;
    }
  }
  return heap->resize(ptr, size);
}

s32 JKRHeap::getSize(void* ptr, JKRHeap* heap) {
  if (heap == nullptr) {
    heap = findFromRoot(ptr);
    if (heap == nullptr) {
      return -1;
    }
  }
  return heap->getSize(ptr);
}

JKRHeap* JKRHeap::findFromRoot(void* ptr) {
  if (sRootHeap == nullptr) {
    return nullptr;
  }
  if (static_cast<u8*>(ptr) >= sRootHeap->mStart && static_cast<u8*>(ptr) < sRootHeap->mEnd) {
    return sRootHeap->find(ptr);
  }
  return sRootHeap->findAllHeap(ptr);
}

JKRErrorHandler JKRHeap::setErrorHandler(JKRErrorHandler handler) {
  JKRErrorHandler previous = mErrorHandler;
  mErrorHandler = handler != nullptr ? handler : JKRDefaultMemoryErrorRoutine;
  return previous;
}

bool JKRHeap::initArena(char** start, u32* size, int) {
  u8* lo = static_cast<u8*>(OSGetArenaLo());
  u8* hi = static_cast<u8*>(OSGetArenaHi());
  OSReport("[JKRHeap] initArena: Lo=%p Hi=%p Size=0x%X\n", static_cast<void*>(lo), static_cast<void*>(hi),
           static_cast<u32>(hi - lo));
  if (lo == hi) {
    return false;
  }
  const uintptr_t ramStart = (reinterpret_cast<uintptr_t>(lo) + 31) & ~static_cast<uintptr_t>(31);
  const uintptr_t ramEnd = reinterpret_cast<uintptr_t>(hi) & ~static_cast<uintptr_t>(31);
  mCodeStart = nullptr;
  mCodeEnd = nullptr;
  mUserRamStart = reinterpret_cast<void*>(ramStart);
  mUserRamEnd = reinterpret_cast<void*>(ramEnd);
  mMemorySize = static_cast<u32>(ramEnd - ramStart);
  *start = static_cast<char*>(mUserRamStart);
  *size = mMemorySize;
  return true;
}

void JKRHeap::copyMemory(void* dst, void* src, u32 size) {
  // Exactly size bytes, lowest address first (the console copied whole words and ran past the end).
  u8* out = static_cast<u8*>(dst);
  const u8* in = static_cast<const u8*>(src);
  for (u32 i = 0; i < size; ++i) {
    out[i] = in[i];
  }
}

void JKRHeap::fillMemory(u8* dst, u32 size, u8 value) {
  std::memset(dst, value, size);
  const uintptr_t begin = reinterpret_cast<uintptr_t>(dst) & ~static_cast<uintptr_t>(31);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(dst) + size + 31) & ~static_cast<uintptr_t>(31);
  DCFlushRange(reinterpret_cast<void*>(begin), static_cast<u32>(end - begin));
}

bool JKRHeap::checkMemoryFilled(u8* src, u32 size, u8 value) {
  bool filled = true;
  for (u32 i = 0; i < size; ++i) {
    if (src[i] == value) {
      continue;
    }
    filled = false;
    if (data_8074A8D0_debug) {
      if (fillcheck_dispcount > 0) {
        --fillcheck_dispcount;
        break;
      }
    } else if (fillcheck_dispcount > 0) {
      --fillcheck_dispcount;
    }
  }
  return filled;
}

u32 JKRHeap::getAltAramStartAdr() { return ARALT_AramStartAdr; }

void JKRDefaultMemoryErrorRoutine(void*, u32, int) {
  JUTException::panic_f("libs/Tavrik/src/JKernel/JKRHeap", 831, "%s", "abort\n");
}

namespace {

// The C runtime's aligned allocation, for requests no heap can serve.
void* fallback_alloc(size_t size, int alignment, bool report) {
  if (report) {
    JKRHeap* current = JKRHeap::getCurrentHeap();
    OSReport("[NEW] JKRHeap (%s) FULL! Fallback to malloc for size %u\n",
             current != nullptr ? current->getName() : "<null>", static_cast<u32>(size));
  }
  size_t align = alignment == 0 ? 8 : static_cast<size_t>(alignment < 0 ? -static_cast<s64>(alignment) : alignment);
  size_t rounded = alignof(std::max_align_t);
  while (rounded < align) {
    rounded <<= 1;
  }
  void* block = nullptr;
  if (posix_memalign(&block, rounded, size == 0 ? 1 : size) != 0) {
    return nullptr;
  }
  return block;
}

void* heap_alloc(size_t size, int alignment, JKRHeap* heap) {
  if (size > 0xFFFFFFFFu) {
    return nullptr;
  }
  return JKRHeap::alloc(static_cast<u32>(size), alignment, heap);
}

[[noreturn]] void forbidden_array_new() {
  OSPanic(__FILE__, __LINE__, "Allocation should go through JKR_NEW_ARRAY instead");
}

}  // namespace

void* operator new(size_t size, JKRHeapToken) {
  JKRHeap* heap = JKRHeap::getCurrentHeap();
  if (heap == nullptr) {
    return fallback_alloc(size, 8, false);
  }
  if (void* block = heap_alloc(size, 8, heap)) {
    return block;
  }
  return fallback_alloc(size, 8, true);
}

void* operator new(size_t size, JKRHeapToken, int alignment) {
  if (void* block = heap_alloc(size, alignment, nullptr)) {
    return block;
  }
  return fallback_alloc(size, alignment, true);
}

void* operator new(size_t size, JKRHeapToken, JKRHeap* heap, int alignment) {
  if (void* block = heap_alloc(size, alignment, heap)) {
    return block;
  }
  return fallback_alloc(size, alignment, true);
}

void operator delete(void* ptr, JKRHeapToken) {
  if (ptr == nullptr) {
    return;
  }
  if (JKRHeap* heap = JKRHeap::findFromRoot(ptr)) {
    heap->free(ptr);
    return;
  }
  std::free(ptr);
}

void operator delete[](void* ptr, JKRHeapToken token) { operator delete(ptr, token); }

void* operator new[](size_t, JKRHeapToken) { forbidden_array_new(); }
void* operator new[](size_t, JKRHeapToken, int) { forbidden_array_new(); }
void* operator new[](size_t, JKRHeapToken, JKRHeap*, int) { forbidden_array_new(); }
