#include "JAudio2/JAISoundStarter.h"

bool JAISoundStarter::startLevelSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos) {
  JAISound* sound = handle->mSound;
  if (sound == nullptr || sound->getID() != id) {
    if (!startSound(id, handle, pos)) {
      return false;
    }
    if (JAISound* started = handle->mSound) {
      started->setLifeTime(1);
      started->mStatus.mBehaviour = static_cast<u8>(started->mStatus.mBehaviour | JAISoundStatus_::BEHAVIOUR_KEEP_ALIVE |
                                                    JAISoundStatus_::BEHAVIOUR_LIFETIME);
    }
    return true;
  }
  if (sound->getLifeTime() == 0) {
    sound->setLifeTime(1);
  }
  if (pos != nullptr && sound->mAudible != nullptr) {
    sound->mAudible->mPos = *pos;
  }
  return true;
}
