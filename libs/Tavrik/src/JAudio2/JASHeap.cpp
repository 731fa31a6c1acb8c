#include "JAudio2/JASHeap.h"

namespace jas_heap {

constexpr u32 kAlign = 32;

u32 round_up(u32 size) { return (size + kAlign - 1) & ~(kAlign - 1); }

JASHeap* heap_of(JSUPtrVoru* voru) { return voru != nullptr ? static_cast<JASHeap*>(voru->getObjectPtr()) : nullptr; }

// Holds an OS mutex for a scope.
class MutexScope {
 public:
  explicit MutexScope(OSMutex* mutex) : mMutex(mutex) { OSLockMutex(mMutex); }
  ~MutexScope() { OSUnlockMutex(mMutex); }
  MutexScope(const MutexScope&) = delete;
  MutexScope& operator=(const MutexScope&) = delete;

 private:
  OSMutex* mMutex;
};

}  // namespace jas_heap

JASHeap::JASHeap(JASDisposer* disposer)
    : mChildren(this), mVoru(this), mDisposer(disposer), mBase(nullptr), mSize(0), mCurrent(nullptr) {
  OSInitMutex(&mMutex);
}

JASHeap* JASHeap::getParent() const {
  // The parent owns the list this heap hangs in.
  JSUPtrList* list = mVoru.getList();
  return list != nullptr ? static_cast<TChildList*>(list)->mOwner : nullptr;
}

void JASHeap::initRootHeap(void* base, u32 size) {
  jas_heap::MutexScope lock(&mMutex);
  const uintptr_t address = reinterpret_cast<uintptr_t>(base);
  const uintptr_t rounded = (address + jas_heap::kAlign - 1) & ~static_cast<uintptr_t>(jas_heap::kAlign - 1);
  const u32 lost = static_cast<u32>(rounded - address);
  mBase = reinterpret_cast<void*>(rounded);
  mSize = size > lost ? size - lost : 0;
  mCurrent = nullptr;
}

bool JASHeap::alloc(JASHeap* mother, u32 size) {
  jas_heap::MutexScope lock(&mMutex);
  if (mBase != nullptr || mother == nullptr || mother->mBase == nullptr) {
    return false;
  }
  size = jas_heap::round_up(size);
  const u32 cur = mother->getCurOffset();
  const u32 tail = mother->getTailOffset();
  if (cur + size <= tail) {
    mother->insertChild(this, mother->getTailHeap(), reinterpret_cast<void*>(mother->baseAddress() + cur), size,
                        false);
    return true;
  }
  if (mother->mChildren.getNumVorus() == 0 || tail == 0) {
    return false;
  }
  OSLockMutex(&mother->mMutex);
  const u32 motherBase = static_cast<u32>(mother->baseAddress());
  const uintptr_t motherHigh = mother->baseAddress() - motherBase;
  const u32 limit = motherBase + tail;
  u32 prevEnd = motherBase;
  u32 best = 0xFFFFFFFF;
  u32 bestAddr = 0;
  JASHeap* bestNext = nullptr;
  bool found = false;
  for (JSUPtrVoru* voru = mother->mChildren.getFirstVoru(); voru != nullptr; voru = voru->getNext()) {
    JASHeap* child = jas_heap::heap_of(voru);
    const u32 childBase = static_cast<u32>(child->baseAddress());
    const u32 gap = childBase - prevEnd;
    if (size <= gap && gap < best) {
      best = gap;
      bestAddr = prevEnd;
      bestNext = child;
      found = true;
    }
    prevEnd = childBase + child->mSize;
    if (prevEnd >= limit) {
      break;
    }
  }
  if (prevEnd != motherBase && prevEnd < limit) {
    const u32 endGap = motherBase + mother->mSize - prevEnd;
    if (size <= endGap && endGap < best) {
      best = endGap;
      bestAddr = prevEnd;
      bestNext = nullptr;
      found = true;
    }
  }
  OSUnlockMutex(&mother->mMutex);
  if (!found) {
    return false;
  }
  mother->insertChild(this, bestNext, reinterpret_cast<void*>(motherHigh + bestAddr), size, false);
  return true;
}

bool JASHeap::allocTail(JASHeap* mother, u32 size) {
  jas_heap::MutexScope lock(&mMutex);
  if (mBase != nullptr || mother == nullptr || mother->mBase == nullptr) {
    return false;
  }
  size = jas_heap::round_up(size);
  const u32 cur = mother->getCurOffset();
  const u32 tail = mother->getTailOffset();
  if (cur + size > tail) {
    return false;
  }
  mother->insertChild(this, mother->getTailHeap(), reinterpret_cast<void*>(mother->baseAddress() + tail - size),
                      size, true);
  return true;
}

void JASHeap::insertChild(JASHeap* child, JASHeap* next, void* addr, u32 size, bool tail) {
  jas_heap::MutexScope lock(&mMutex);
  if (!tail) {
    JSUPtrVoru* prevVoru = next != nullptr ? next->mVoru.getPrev() : mChildren.getLastVoru();
    JASHeap* prev = jas_heap::heap_of(prevVoru);
    if ((prev != nullptr && prev == mCurrent) || (prev == nullptr && mCurrent == nullptr)) {
      mCurrent = child;
    }
  }
  child->mBase = addr;
  child->mSize = size;
  child->mCurrent = nullptr;
  mChildren.insert(next != nullptr ? &next->mVoru : nullptr, &child->mVoru);
}

bool JASHeap::free() {
  jas_heap::MutexScope lock(&mMutex);
  if (mBase == nullptr) {
    return false;
  }
  for (JSUPtrVoru* voru = mChildren.getFirstVoru(); voru != nullptr;) {
    JSUPtrVoru* next = voru->getNext();
    jas_heap::heap_of(voru)->free();
    voru = next;
  }
  if (JASHeap* parent = getParent()) {
    jas_heap::MutexScope parentLock(&parent->mMutex);
    if (parent->mCurrent == this) {
      parent->mCurrent = jas_heap::heap_of(mVoru.getPrev());
    }
    parent->mChildren.remove(&mVoru);
  }
  mBase = nullptr;
  mCurrent = nullptr;
  mSize = 0;
  if (mDisposer != nullptr) {
    mDisposer->onDispose();
  }
  return true;
}

u32 JASHeap::getCurOffset() {
  jas_heap::MutexScope lock(&mMutex);
  if (mCurrent == nullptr) {
    return 0;
  }
  return static_cast<u32>(mCurrent->baseAddress() - baseAddress()) + mCurrent->mSize;
}

JASHeap* JASHeap::getTailHeap() {
  jas_heap::MutexScope lock(&mMutex);
  if (mCurrent == nullptr) {
    return jas_heap::heap_of(mChildren.getFirstVoru());
  }
  return jas_heap::heap_of(mCurrent->mVoru.getNext());
}

u32 JASHeap::getTailOffset() {
  jas_heap::MutexScope lock(&mMutex);
  JASHeap* tail = getTailHeap();
  if (tail == nullptr) {
    return mSize;
  }
  return static_cast<u32>(tail->baseAddress() - baseAddress());
}

u32 JASHeap::getFreeSize() {
  jas_heap::MutexScope lock(&mMutex);
  uintptr_t prevEnd = baseAddress();
  u32 largest = 0;
  for (JSUPtrVoru* voru = mChildren.getFirstVoru(); voru != nullptr; voru = voru->getNext()) {
    JASHeap* child = jas_heap::heap_of(voru);
    const u32 gap = static_cast<u32>(child->baseAddress() - prevEnd);
    largest = gap > largest ? gap : largest;
    prevEnd = child->baseAddress() + child->mSize;
  }
  const u32 endGap = static_cast<u32>(baseAddress() + mSize - prevEnd);
  return endGap > largest ? endGap : largest;
}

u32 JASHeap::getTotalFreeSize() {
  jas_heap::MutexScope lock(&mMutex);
  uintptr_t prevEnd = baseAddress();
  u32 total = 0;
  for (JSUPtrVoru* voru = mChildren.getFirstVoru(); voru != nullptr; voru = voru->getNext()) {
    JASHeap* child = jas_heap::heap_of(voru);
    total += static_cast<u32>(child->baseAddress() - prevEnd);
    prevEnd = child->baseAddress() + child->mSize;
  }
  return total + static_cast<u32>(baseAddress() + mSize - prevEnd);
}
