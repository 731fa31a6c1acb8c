#include "Q4AudioLib/Q4SoundMgr.h"

Q4SoundMgr* Q4SoundMgr::sInstance = nullptr;

Q4SoundMgr::Q4SoundMgr() { sInstance = this; }

Q4SoundMgr::~Q4SoundMgr() {
  if (sInstance == this) {
    sInstance = nullptr;
  }
}

void Q4SoundMgr::pauseAllGameSound(bool pause) { mGameSoundPaused = pause; }
