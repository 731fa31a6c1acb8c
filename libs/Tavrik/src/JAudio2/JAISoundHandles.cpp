#include "JAudio2/JAISoundHandles.h"

JAISoundHandle* JAISoundHandles::getHandleSoundID(JAISoundID id) {
  for (s32 i = 0; i < mCount; ++i) {
    JAISound* sound = mHandles[i].mSound;
    if (sound != nullptr && sound->getID() == id) {
      return &mHandles[i];
    }
  }
  return nullptr;
}

JAISoundHandle* JAISoundHandles::getFreeHandle() {
  for (s32 i = 0; i < mCount; ++i) {
    if (mHandles[i].mSound == nullptr) {
      return &mHandles[i];
    }
  }
  return nullptr;
}
