#include "Q4AudioLib/Q4SoundHandles.h"

#include "JAudio2/JAISoundInfo.h"

Q4SoundHandles::~Q4SoundHandles() { deleteHandlesPool(); }

void Q4SoundHandles::deleteHandlesPool() {
  while (JSUVoru<Q4SoundHandlePool>* voru = getFirst()) {
    Q4SoundHandlePool* handle = voru->getObject();
    remove(voru);
    handle->releaseSound();
    delete handle;
  }
  mMaxHandles = 0;
}

Q4SoundHandlePool* Q4SoundHandles::getFreeHandle() {
  for (JSUVoru<Q4SoundHandlePool>* voru = getFirst(); voru != nullptr; voru = voru->getNext()) {
    if (!voru->getObject()->isSoundAttached()) {
      return voru->getObject();
    }
  }
  if (getNumVorus() >= mMaxHandles) {
    return nullptr;
  }
  Q4SoundHandlePool* handle = new Q4SoundHandlePool();
  if (handle == nullptr) {
    return nullptr;
  }
  append(&handle->mVoru);
  return handle;
}

Q4SoundHandlePool* Q4SoundHandles::getHandleSoundID(JAISoundID id) {
  for (JSUVoru<Q4SoundHandlePool>* voru = getFirst(); voru != nullptr; voru = voru->getNext()) {
    JAISound* sound = voru->getObject()->getSound();
    if (sound != nullptr && sound->getID() == id) {
      return voru->getObject();
    }
  }
  return nullptr;
}

Q4SoundHandlePool* Q4SoundHandles::getHandleUserData(u64 value) {
  for (JSUVoru<Q4SoundHandlePool>* voru = getFirst(); voru != nullptr; voru = voru->getNext()) {
    JAISound* sound = voru->getObject()->getSound();
    if (sound != nullptr && sound->getUserData() == value) {
      return voru->getObject();
    }
  }
  return nullptr;
}

Q4SoundHandlePool* Q4SoundHandles::getLowPrioSound(JAISoundID id) {
  const JAISoundInfo* info = JAISoundInfo::getInstance();
  Q4SoundHandlePool* lowest = nullptr;
  u32 lowestPriority = 0xFFFF;
  for (JSUVoru<Q4SoundHandlePool>* voru = getFirst(); voru != nullptr; voru = voru->getNext()) {
    JAISound* sound = voru->getObject()->getSound();
    if (sound == nullptr) {
      return voru->getObject();
    }
    const u32 priority = info != nullptr ? info->getPriority(sound->getID(), sound->getReplacementSlot()) : 0;
    if (priority < lowestPriority) {
      lowestPriority = priority;
      lowest = voru->getObject();
    }
  }
  if (lowest == nullptr) {
    return nullptr;
  }
  const u32 wanted = info != nullptr ? info->getPriority(id, nullptr) : 0;
  return wanted < lowestPriority ? nullptr : lowest;
}

void Q4SoundHandles::stopAllSounds(u32 fadeFrames) {
  for (JSUVoru<Q4SoundHandlePool>* voru = getFirst(); voru != nullptr; voru = voru->getNext()) {
    if (JAISound* sound = voru->getObject()->getSound()) {
      sound->stop(fadeFrames);
    }
  }
}

bool Q4SoundHandles::isActive() const {
  for (JSUVoru<Q4SoundHandlePool>* voru = getFirst(); voru != nullptr; voru = voru->getNext()) {
    if (voru->getObject()->isSoundAttached()) {
      return true;
    }
  }
  return false;
}

void Q4SoundHandles::setPos(const Vec& pos) {
  JSUVoru<Q4SoundHandlePool>* voru = getFirst();
  while (voru != nullptr) {
    JSUVoru<Q4SoundHandlePool>* next = voru->getNext();
    Q4SoundHandlePool* handle = voru->getObject();
    if (JAISound* sound = handle->getSound()) {
      if (sound->getAudible() != nullptr) {
        sound->getAudible()->mPos = pos;
      }
    } else {
      remove(voru);
      delete handle;
    }
    voru = next;
  }
}
