#include "Q4AudioLib/Q4AudioMgr.h"

#include "Q4AudioLib/Q4SoundMgr.h"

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

bool Q4AudioMgr::startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos) {
  if (mResetting) {
    return false;
  }
  Q4SoundMgr* sound = Q4SoundMgr::getInstance();
  return sound != nullptr && sound->startSound(id, handle, pos);
}

bool Q4AudioMgr::startLevelSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos) {
  if (mResetting) {
    return false;
  }
  Q4SoundMgr* sound = Q4SoundMgr::getInstance();
  return sound != nullptr && sound->startSound(id, handle, pos);
}
