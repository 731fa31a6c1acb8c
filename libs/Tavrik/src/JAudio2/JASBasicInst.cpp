#include "JAudio2/JASBasicInst.h"

#include "JKernel/JKRHeap.h"

JASBasicInst::~JASBasicInst() { jkrDeleteArray(mKeymap); }

void JASBasicInst::setKeyRegionCount(u32 count, JKRHeap* heap) {
  jkrDeleteArray(mKeymap);
  mKeymap = count != 0 ? jkrNewArray<TKeymap>(count, heap, 0) : nullptr;
  mKeymapCount = mKeymap != nullptr ? count : 0;
}

JASBasicInst::TKeymap* JASBasicInst::getKeyRegion(int index) {
  if (index < 0 || static_cast<u32>(index) >= mKeymapCount) {
    return nullptr;
  }
  return &mKeymap[index];
}

bool JASBasicInst::getParam(int key, int, JASInstParam* param) const {
  param->mSourceKind = 0;
  param->mOscCount = 2;
  param->mIsPercussion = 0;
  param->mOscTable = mOsc;
  param->mVolume = mVolume;
  param->mPitch = mPitch;
  for (u32 i = 0; i < mKeymapCount; ++i) {
    const TKeymap& region = mKeymap[i];
    if (region.mHighKey >= key) {
      param->mVolume *= region.mVolume;
      param->mPitch *= region.mPitch;
      param->mWaveId = region.mWaveId;
      return true;
    }
  }
  return false;
}
