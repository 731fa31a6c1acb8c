#include "JAudio2/JASBasicWaveBank.h"

#include "JKernel/JKRHeap.h"

const u32 JASBasicWaveBank::mNoLoad = 0;

s64 JASBasicWaveBank::TWaveHandle::getWavePtr() const {
  JASHeap* heap = mHeap.load(std::memory_order_acquire);
  if (heap == nullptr || heap->getBase() == nullptr) {
    return 0;
  }
  return static_cast<s64>(reinterpret_cast<uintptr_t>(heap->getBase())) + static_cast<s32>(mInfo.mOffset);
}

JASBasicWaveBank::TWaveGroup::~TWaveGroup() { jkrDeleteArray(mWaves); }

void JASBasicWaveBank::TWaveGroup::onLoadDone() { mBank->incWaveTable(this); }

void JASBasicWaveBank::TWaveGroup::onEraseDone() { mBank->decWaveTable(this); }

void JASBasicWaveBank::TWaveGroup::setWaveCount(u32 count, JKRHeap* heap) {
  jkrDeleteArray(mWaves);
  mWaves = jkrNewArray<TGroupWaveInfo>(count, heap, 0);
  mWaveCount = mWaves != nullptr ? static_cast<u16>(count) : 0;
}

JASBasicWaveBank::JASBasicWaveBank() { OSInitMutex(&mMutex); }

JASBasicWaveBank::~JASBasicWaveBank() {
  // Groups go first: erasing a loaded one walks the handle table.
  jkrDeleteArray(mGroups);
  jkrDeleteArray(mHandles);
}

JASWaveHandle* JASBasicWaveBank::getWaveHandle(u32 wave) const {
  if (wave >= mWaveTableSize || mHandles[wave].mHeap.load(std::memory_order_acquire) == nullptr) {
    return nullptr;
  }
  return &mHandles[wave];
}

JASBasicWaveBank::TWaveGroup* JASBasicWaveBank::getWaveGroup(int index) {
  if (index < 0 || index >= mGroupCount) {
    return nullptr;
  }
  return &mGroups[index];
}

void JASBasicWaveBank::setGroupCount(u32 count, JKRHeap* heap) {
  jkrDeleteArray(mGroups);
  mGroups = jkrNewArray<TWaveGroup>(count, heap, 0);
  mGroupCount = mGroups != nullptr ? static_cast<u16>(count) : 0;
  for (u32 i = 0; i < mGroupCount; ++i) {
    mGroups[i].mBank = this;
  }
}

void JASBasicWaveBank::setWaveTableSize(u32 size, JKRHeap* heap) {
  jkrDeleteArray(mHandles);
  mHandles = jkrNewArray<TWaveHandle>(size, heap, 0);
  mWaveTableSize = mHandles != nullptr ? static_cast<u16>(size) : 0;
  for (u32 i = 0; i < mWaveTableSize; ++i) {
    mHandles[i].mInfo.mLoaded = &mNoLoad;
  }
}

void JASBasicWaveBank::setWaveInfo(TWaveGroup* group, int index, u16 wave, const JASWaveInfo& info) {
  if (index < 0 || index >= group->mWaveCount) {
    return;
  }
  if (wave < mWaveTableSize) {
    TWaveHandle& handle = mHandles[wave];
    handle.mInfo = info;
    handle.mInfo.mLoaded = &mNoLoad;
    handle.mInfo.mOffset = static_cast<u32>(-1);
  }
  group->mWaves[index].mWave = wave;
  group->mWaves[index].mOffset = static_cast<s32>(info.mOffset);
}

void JASBasicWaveBank::incWaveTable(const TWaveGroup* group) {
  OSLockMutex(&mMutex);
  JASHeap* heap = const_cast<TWaveGroup*>(group)->getHeap();
  for (u32 i = 0; i < group->mWaveCount; ++i) {
    const TGroupWaveInfo& entry = group->mWaves[i];
    if (entry.mWave >= mWaveTableSize) {
      continue;
    }
    TWaveHandle& handle = mHandles[entry.mWave];
    if (handle.mHeap.load(std::memory_order_relaxed) != nullptr) {
      continue;
    }
    handle.mInfo.mOffset = static_cast<u32>(entry.mOffset);
    handle.mInfo.mLoaded = group->getStatusWord();
    handle.mHeap.store(heap, std::memory_order_release);
  }
  OSUnlockMutex(&mMutex);
}

void JASBasicWaveBank::decWaveTable(const TWaveGroup* group) {
  OSLockMutex(&mMutex);
  const JASHeap* heap = const_cast<TWaveGroup*>(group)->getHeap();
  for (u32 i = 0; i < group->mWaveCount; ++i) {
    const TGroupWaveInfo& entry = group->mWaves[i];
    if (entry.mWave >= mWaveTableSize) {
      continue;
    }
    TWaveHandle& handle = mHandles[entry.mWave];
    if (handle.mHeap.load(std::memory_order_relaxed) != heap) {
      continue;
    }
    handle.mHeap.store(nullptr, std::memory_order_release);
    handle.mInfo.mLoaded = &mNoLoad;
    handle.mInfo.mOffset = static_cast<u32>(-1);
  }
  OSUnlockMutex(&mMutex);
}
