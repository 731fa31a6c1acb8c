#include "Q4AudioLib/Q4SoundMgr.h"

#include "JAudio2/JAISeMgr.h"
#include "JAudio2/JAISeqMgr.h"

Q4SoundMgr* Q4SoundMgr::sInstance = nullptr;

Q4SoundMgr::Q4SoundMgr() { sInstance = this; }

Q4SoundMgr::~Q4SoundMgr() {
  if (sInstance == this) {
    sInstance = nullptr;
  }
}

void Q4SoundMgr::pauseAllGameSound(bool pause) { mGameSoundPaused = pause; }

bool Q4SoundMgr::startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos) {
  switch (id.getSection()) {
    case 0:
      if (JAISeMgr* effects = JAISeMgr::getInstance()) {
        return effects->startSound(id, handle, pos);
      }
      return false;
    case 1:
      if (JAISeqMgr* sequences = JAISeqMgr::getInstance()) {
        return sequences->startSound(id, handle, pos);
      }
      return false;
    default:
      return false;
  }
}
