#include "JAudio2/JASDrumSet.h"

#include "JKernel/JKRHeap.h"

namespace jas_drum_set {

// The one-entry oscillator table of every lookup; rewritten each time.
JASOscillator::Data sPercOsc = {0, 1.0f, nullptr, nullptr, 1.0f, 0.0f};
const JASOscillator::Data* const sPercOscTable[1] = {&sPercOsc};

}  // namespace jas_drum_set

JASDrumSet::~JASDrumSet() { jkrDeleteArray(mPercArray); }

void JASDrumSet::newPercArray(u8 count, JKRHeap* heap) {
  jkrDeleteArray(mPercArray);
  mPercArray = nullptr;
  mPercCount = 0;
  if (count == 0) {
    return;
  }
  mPercArray = jkrNewArray<TPerc*>(count, heap, 0);
  if (mPercArray == nullptr) {
    return;
  }
  for (u32 i = 0; i < count; ++i) {
    mPercArray[i] = nullptr;
  }
  mPercCount = count;
}

JASDrumSet::TPerc* JASDrumSet::getPerc(int index) const {
  if (mPercArray == nullptr || index < 0 || index >= mPercCount) {
    return nullptr;
  }
  return mPercArray[index];
}

bool JASDrumSet::getParam(int key, int, JASInstParam* param) const {
  const TPerc* perc = getPerc(key);
  if (perc == nullptr) {
    return false;
  }
  param->mSourceKind = 0;
  param->mIsPercussion = 1;
  param->mVolume = perc->mVolume * perc->mVelVolume;
  param->mPitch = perc->mPitch * perc->mVelPitch;
  param->mPan = perc->mPan;
  param->mRelease = perc->mRelease;
  jas_drum_set::sPercOsc = {0, 1.0f, nullptr, nullptr, 1.0f, 0.0f};
  param->mOscTable = jas_drum_set::sPercOscTable;
  param->mOscCount = 1;
  param->mWaveId = perc->mWaveId;
  return true;
}
