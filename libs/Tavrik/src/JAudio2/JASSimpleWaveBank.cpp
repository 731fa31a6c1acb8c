#include "JAudio2/JASSimpleWaveBank.h"

#include "JKernel/JKRHeap.h"

s64 JASSimpleWaveBank::TWaveHandle::getWavePtr() const {
  JASHeap* heap = mHeap.load(std::memory_order_acquire);
  if (heap == nullptr || heap->getBase() == nullptr) {
    return 0;
  }
  return static_cast<s64>(reinterpret_cast<uintptr_t>(heap->getBase())) + static_cast<s32>(mInfo.mOffset);
}

JASSimpleWaveBank::~JASSimpleWaveBank() { jkrDeleteArray(mHandles); }

JASWaveHandle* JASSimpleWaveBank::getWaveHandle(u32 wave) const {
  return wave < mHandleCount ? &mHandles[wave] : nullptr;
}

void JASSimpleWaveBank::setWaveTableSize(u32 size, JKRHeap* heap) {
  jkrDeleteArray(mHandles);
  mHandles = jkrNewArray<TWaveHandle>(size, heap, 0);
  mHandleCount = mHandles != nullptr ? size : 0;
}

void JASSimpleWaveBank::setWaveInfo(u32 wave, const JASWaveInfo& info) {
  if (wave >= mHandleCount) {
    return;
  }
  mHandles[wave].mInfo = info;
  mHandles[wave].mInfo.mLoaded = getStatusWord();
  mHandles[wave].mHeap.store(getHeap(), std::memory_order_release);
}
