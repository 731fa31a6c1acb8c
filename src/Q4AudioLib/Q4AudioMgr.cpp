#include "Q4AudioLib/Q4AudioMgr.h"

u32 Q4AudioMgr::sOutputMode = 1;
Q4AudioMgr* Q4AudioMgr::mAudioMgrPtr = nullptr;

Q4AudioMgr::Q4AudioMgr() { mAudioMgrPtr = this; }

Q4AudioMgr::~Q4AudioMgr() {
  if (mAudioMgrPtr == this) {
    mAudioMgrPtr = nullptr;
  }
}

void Q4AudioMgr::setOutputMode(u32 mode) {
  if (mode <= 2) {
    sOutputMode = mode;
  }
}

void Q4AudioMgr::init(JKRSolidHeap*, u32 auxMemorySize, void*, JKRArchive*) {
  mAuxMemorySize = auxMemorySize;
  mInitialized = true;
}

void Q4AudioMgr::gframeProcess() {
  ++mFrameCount;
  if (mResetting && mResetFrames > 0) {
    --mResetFrames;
  }
}

void Q4AudioMgr::resetProcess(u32 frames, bool) {
  mResetting = true;
  mResetFrames = frames;
}

bool Q4AudioMgr::hasReset() const { return !mResetting || mResetFrames == 0; }

void Q4AudioMgr::resetRecover() {
  mResetting = false;
  mResetFrames = 0;
}
