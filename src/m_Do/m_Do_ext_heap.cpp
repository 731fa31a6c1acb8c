#include "m_Do/m_Do_ext_heap.h"

#include <cstring>

#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRSolidHeap.h"
#include "narwick/os.h"
#include "narwick/os_thread.h"

JKRAssertHeap* AssertHeap = nullptr;
JKRExpHeap* DbPrintHeap = nullptr;
JKRExpHeap* gameHeap = nullptr;
JKRExpHeap* yelvinaHeap = nullptr;
JKRExpHeap* commandHeap = nullptr;
JKRExpHeap* archiveHeap = nullptr;
JKRExpHeap* j2dHeap = nullptr;
JKRExpHeap* HostIOHeap = nullptr;
JKRHeap* mDoExt_SaveCurrentHeap = nullptr;
DummyCheckHeap* dch = nullptr;

namespace {

s64 safeGameHeapSize = -1;
s64 safeYelvinaHeapSize = -1;
s64 safeCommandHeapSize = -1;
s64 safeArchiveHeapSize = -1;
s64 safeJ2dHeapSize = -1;
u32 aram_cache_size = 0;

// Management overhead the game adds to every solid heap it sizes itself.
constexpr u64 kSolidHeapOverhead = 272;

JKRExpHeap* create_named(JKRExpHeap** slot, u32 size, JKRHeap* parent, const char* name, bool firstFit) {
  JKRExpHeap* heap = JKRExpHeap::create(size, parent, true);
  *slot = heap;
  if (heap != nullptr) {
    if (firstFit) {
      heap->mAllocMode = 1;
    }
    heap->setName(name);
  }
  return heap;
}

// Measures a heap once, dumps it and moves its later blocks into group 7.
void record_safe_size(s64* safeSize, s64* store, JKRExpHeap* heap) {
  if (*safeSize >= 0 || heap == nullptr) {
    return;
  }
  *store = static_cast<s64>(heap->getTotalUsedSize());
  heap->dump();
  heap->changeGroupID(7);
}

}  // namespace

JKRAssertHeap* mDoExt_createAssertHeap(JKRHeap* parent) {
  AssertHeap = JKRAssertHeap::create(parent);
  if (AssertHeap != nullptr) {
    AssertHeap->setName("Assert");
  }
  return AssertHeap;
}

JKRExpHeap* mDoExt_createDbPrintHeap(u32 size, JKRHeap* parent) {
  return create_named(&DbPrintHeap, size, parent, "DbPrintHeap", false);
}
JKRExpHeap* mDoExt_createGameHeap(u32 size, JKRHeap* parent) {
  return create_named(&gameHeap, size, parent, "gameHeap", true);
}
JKRExpHeap* mDoExt_createYelvinaHeap(u32 size, JKRHeap* parent) {
  return create_named(&yelvinaHeap, size, parent, "yelvinaHeap", false);
}
JKRExpHeap* mDoExt_createCommandHeap(u32 size, JKRHeap* parent) {
  return create_named(&commandHeap, size, parent, "commandHeap", false);
}
JKRExpHeap* mDoExt_createArchiveHeap(u32 size, JKRHeap* parent) {
  return create_named(&archiveHeap, size, parent, "archiveHeap", true);
}
JKRExpHeap* mDoExt_createJ2dHeap(u32 size, JKRHeap* parent) {
  return create_named(&j2dHeap, size, parent, "j2dHeap", true);
}
JKRExpHeap* mDoExt_createHostIOHeap(u32 size, JKRHeap* parent) {
  return create_named(&HostIOHeap, size, parent, "HostIOHeap", false);
}

JKRAssertHeap* mDoExt_getAssertHeap() { return AssertHeap; }
JKRExpHeap* mDoExt_getDbPrintHeap() { return DbPrintHeap; }
JKRExpHeap* mDoExt_getGameHeap() { return gameHeap; }
JKRExpHeap* mDoExt_getYelvinaHeap() { return yelvinaHeap; }
JKRExpHeap* mDoExt_getCommandHeap() { return commandHeap; }
JKRExpHeap* mDoExt_getArchiveHeap() { return archiveHeap; }
JKRExpHeap* mDoExt_getArchiveHeapPtr() { return archiveHeap; }
JKRExpHeap* mDoExt_getJ2dHeap() { return j2dHeap; }
JKRExpHeap* mDoExt_getHostIOHeap() { return HostIOHeap; }

void mDoExt_setSafeGameHeapSize() { record_safe_size(&safeGameHeapSize, &safeGameHeapSize, gameHeap); }
void mDoExt_setSafeYelvinaHeapSize() { record_safe_size(&safeYelvinaHeapSize, &safeGameHeapSize, gameHeap); }
void mDoExt_setSafeCommandHeapSize() { record_safe_size(&safeCommandHeapSize, &safeCommandHeapSize, gameHeap); }
void mDoExt_setSafeArchiveHeapSize() { record_safe_size(&safeArchiveHeapSize, &safeArchiveHeapSize, archiveHeap); }
void mDoExt_setSafeJ2dHeapSize() { record_safe_size(&safeJ2dHeapSize, &safeJ2dHeapSize, j2dHeap); }
s64 mDoExt_getSafeGameHeapSize() { return safeGameHeapSize; }
s64 mDoExt_getSafeYelvinaHeapSize() { return safeYelvinaHeapSize; }
s64 mDoExt_getSafeCommandHeapSize() { return safeCommandHeapSize; }
s64 mDoExt_getSafeArchiveHeapSize() { return safeArchiveHeapSize; }
s64 mDoExt_getSafeJ2dHeapSize() { return safeJ2dHeapSize; }

void mDoExt_addSafeYelvinaHeapSize(s64 n) {
  safeYelvinaHeapSize -= n;
  if (yelvinaHeap != nullptr) {
    yelvinaHeap->changeGroupID(static_cast<u8>(yelvinaHeap->getCurrentGroupId() + 1));
  }
}

JKRSolidHeap* mDoExt_createSolidHeap(u32 size, JKRHeap* parent, u32 alignment) {
  if (parent == nullptr) {
    parent = JKRHeap::getCurrentHeap();
  }
  JKRSolidHeap* heap;
  if (size == 0 || size == 0xFFFFFFFF) {
    heap = JKRSolidHeap::create(0xFFFFFFFF, parent, false);
  } else {
    const u64 total = ((static_cast<u64>(size) + 15) & ~u64{15}) + (alignment > 16 ? alignment - 16 : 0) +
                      kSolidHeapOverhead;
    // A size that overflows would come back as a tiny heap.
    if (total >= 0xFFFFFFFF) {
      return nullptr;
    }
    heap = JKRSolidHeap::create(static_cast<u32>(total), parent, false);
  }
  if (heap != nullptr) {
    heap->setErrorFlag(true);
  }
  return heap;
}

JKRSolidHeap* mDoExt_createSolidHeapFromGame(u32 size, u32 alignment) {
  return mDoExt_createSolidHeap(size, gameHeap, alignment);
}

JKRSolidHeap* mDoExt_createSolidHeapFromSystem(u32 size, u32 alignment) {
  return mDoExt_createSolidHeap(size, yelvinaHeap, alignment);
}

JKRSolidHeap* mDoExt_createSolidHeapToCurrent(JKRHeap** slot, u32 size, JKRHeap* parent, u32 alignment) {
  if (slot != nullptr) {
    *slot = mDoExt_getCurrentHeap();
  }
  JKRSolidHeap* heap = mDoExt_createSolidHeap(size, parent, alignment);
  if (heap != nullptr) {
    mDoExt_setCurrentHeap(heap);
  }
  return heap;
}

JKRSolidHeap* mDoExt_createSolidHeapToCurrent(u32 size, JKRHeap* parent, u32 alignment) {
  return mDoExt_createSolidHeapToCurrent(&mDoExt_SaveCurrentHeap, size, parent, alignment);
}

JKRSolidHeap* mDoExt_createSolidHeapFromGameToCurrent(JKRHeap** slot, u32 size, u32 alignment) {
  return mDoExt_createSolidHeapToCurrent(slot, size, gameHeap, alignment);
}

JKRSolidHeap* mDoExt_createSolidHeapFromGameToCurrent(u32 size, u32 alignment) {
  return mDoExt_createSolidHeapToCurrent(size, gameHeap, alignment);
}

u32 mDoExt_adjustSolidHeap(JKRSolidHeap* heap) {
  if (heap == nullptr) {
    return 0xFFFFFFFF;
  }
  JKRHeap* parent = heap->getParent();
  if (parent != nullptr && parent->getHeapType() == JKRExpHeap::kType) {
    const s32 result = heap->adjustSize();
    if (result < 0) {
      OSReport_Error("adjustSize失敗 %p\n", static_cast<void*>(heap));
      return 0xFFFFFFFF;
    }
    return result > 127 ? static_cast<u32>(result - 128) : static_cast<u32>(result);
  }
  OSReport_Error("親ヒープがExpでないのでアジャストできません %p %p\n", static_cast<void*>(heap),
                 static_cast<void*>(parent));
  return 0xFFFFFFFF;
}

u32 mDoExt_adjustSolidHeapToSystem(JKRSolidHeap* heap) {
  const u32 result = mDoExt_adjustSolidHeap(heap);
  mDoExt_restoreCurrentHeap();
  return result;
}

void mDoExt_restoreCurrentHeap() {
  if (mDoExt_SaveCurrentHeap != nullptr) {
    mDoExt_SaveCurrentHeap->becomeCurrentHeap();
    mDoExt_SaveCurrentHeap = nullptr;
  }
}

JKRHeap* mDoExt_setCurrentHeap(JKRHeap* heap) {
  if (heap == nullptr) {
    JKRHeap* previous = JKRHeap::getCurrentHeap();
    JKRHeap::setCurrentHeap(nullptr);
    return previous;
  }
  return heap->becomeCurrentHeap();
}

JKRHeap* mDoExt_getCurrentHeap() { return JKRHeap::getCurrentHeap(); }

void mDoExt_destroySolidHeap(JKRSolidHeap* heap) {
  if (heap != nullptr) {
    heap->destroy();
  }
}

void mDoExt_destroyExpHeap(JKRExpHeap* heap) {
  if (heap != nullptr) {
    heap->destroy();
  }
}

OSThread* mDoExt_GetCurrentRunningThread() {
  OSThread* thread = OSGetCurrentThread();
  if (thread != nullptr && thread->state == OS_THREAD_STATE_RUNNING) {
    return thread;
  }
  return nullptr;
}

u32 mDoExt_getAraCacheSize() { return aram_cache_size; }

void mDoExt_setAraCacheSize(u32 size) { aram_cache_size = size; }

DummyCheckHeap::~DummyCheckHeap() {
  if (mpHeap != nullptr) {
    JKRHeap* heap = mpHeap;
    mpHeap = nullptr;
    mpData = nullptr;
    heap->destroy();
  }
}

void DummyCheckHeap::setHeap(JKRHeap* heap) {
  mpHeap = heap;
  mDataSize = heap->getFreeSize();
  mpData = static_cast<u8*>(heap->alloc(static_cast<u32>(mDataSize), 0));
  if (mpData != nullptr) {
    std::memset(mpData, 0xDD, static_cast<size_t>(mDataSize));
  }
}

JKRHeap* DummyCheckHeap::getHeap() {
  JKRHeap* heap = mpHeap;
  if (heap != nullptr && mpData != nullptr) {
    heap->free(mpData);
  }
  mpData = nullptr;
  mpHeap = nullptr;
  return heap;
}

int DummyCheckHeap::isVirgin() const {
  if (mpData == nullptr) {
    return 1;
  }
  for (s32 i = 0; i < mDataSize; ++i) {
    if (mpData[i] != 0xDD) {
      return 0;
    }
  }
  return 1;
}

int DummyCheckHeap_init() {
  if (dch == nullptr) {
    void* memory = operator new(sizeof(DummyCheckHeap), JKR_HEAP_TOKEN, yelvinaHeap, 0);
    if (memory != nullptr) {
      dch = new (memory) DummyCheckHeap();
    }
  }
  return dch != nullptr ? 1 : 0;
}

int DummyCheckHeap_create() {
  if (dch == nullptr) {
    return 0;
  }
  if (dch->mpHeap != nullptr) {
    return 1;
  }
  JKRExpHeap* heap = JKRExpHeap::create(0x60000, JKRHeap::sRootHeap2, false);
  if (heap == nullptr) {
    return 0;
  }
  dch->setHeap(heap);
  return 1;
}

int DummyCheckHeap_isVirgin() {
  if (dch == nullptr) {
    return 1;
  }
  return dch->isVirgin();
}

void DummyCheckHeap_destroy() {
  if (dch != nullptr && dch->mpHeap != nullptr) {
    JKRHeap* heap = dch->getHeap();
    heap->destroy();
  }
}

void DummyCheckHeap_check() {}
