#include "Q4AudioLib/Q4SoundStarter.h"

#include <algorithm>

#include "JAudio2/JASCriticalSection.h"
#include "JAudio2/JASTrack.h"
#include "Q4AudioLib/Q4AudioMgr.h"
#include "Q4AudioLib/Q4EnvSeMgr.h"
#include "Q4AudioLib/Q4SceneMgr.h"
#include "Q4AudioLib/Q4StatusMgr.h"

Q4SoundStarter::Q4SoundStarter(bool setInstance)
    : JAISoundStarter(setInstance), JASGlobalInstance<Q4SoundStarter>(setInstance) {}

bool Q4SoundStarter::startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos) {
  return startSound(id, handle, pos, 0, 0.0f, 1.0f, 1.0f, -1.0f, -1.0f, 0);
}

bool Q4SoundStarter::startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos, u32 port, f32 fxMix, f32 pitch,
                                f32 volume, f32 pan, f32 dolby, u32 moveFrames) {
  bool echo = false;
  const u32 raw = id.get();
  if (port == 6 && (raw == 0x0006002B || raw == 0x0006002C || raw == 0x0006002D)) {
    id = raw + 3;
    echo = true;
  } else {
    echo = id.getGroup() != 0 && id.getGroup() != 9;
  }
  if (echo) {
    const Q4SceneMgr* scene = Q4SceneMgr::getInstance();
    const Q4StatusMgr* status = Q4StatusMgr::getInstance();
    if ((scene != nullptr && scene->inDarkness != 0) || (status != nullptr && status->underWaterRatio > 0.0f)) {
      fxMix = 1.0f;
    } else {
      const Q4EnvSeMgr* env = Q4EnvSeMgr::getInstance();
      fxMix = std::min(1.0f, fxMix + 0.5f * (env != nullptr ? env->getFogDensity() : 0.0f));
    }
  }
  Q4AudioMgr* root = Q4AudioMgr::mAudioMgrPtr;
  const bool result = root != nullptr && root->startSound(id, handle, pos);
  if (handle == nullptr || !handle->isSoundAttached()) {
    return result;
  }
  if (port != 0) {
    setPortData(handle, 6, static_cast<u16>(port), -1);
  }
  JAISoundParamsMove& move = handle->getSound()->getAuxiliary();
  if (fxMix > 0.0f) {
    move.moveFxMix(fxMix, moveFrames);
  }
  if (pitch != 1.0f) {
    move.movePitch(pitch, moveFrames);
  }
  if (volume != 1.0f) {
    move.moveVolume(volume, moveFrames);
  }
  if (pan != -1.0f) {
    move.movePan(pan, moveFrames);
  }
  if (dolby != -1.0f) {
    move.moveDolby(dolby, moveFrames);
  }
  return result;
}

void Q4SoundStarter::setPortData(JAISoundHandle* handle, u32 port, u16 value, int child) {
  if (handle == nullptr || !handle->isSoundAttached()) {
    return;
  }
  JASTrack* track = handle->getSound()->getTrack();
  if (track == nullptr) {
    return;
  }
  JASCriticalSection section;
  if (child != -1) {
    if (child < 0) {
      return;
    }
    JASTrack* childTrack = track->getChild(static_cast<u32>(child));
    if (childTrack == nullptr) {
      childTrack = track->openChild(static_cast<u32>(child));
    }
    track = childTrack;
  }
  if (track != nullptr) {
    track->writePort(port, value);
  }
}

u16 Q4SoundStarter::getPortData(JAISoundHandle* handle, u32 port, int child) {
  if (handle == nullptr || !handle->isSoundAttached()) {
    return 0;
  }
  JAISound* sound = handle->getSound();
  JASTrack* track = child == -1 ? sound->getTrack() : sound->getChildTrack(child);
  if (track == nullptr) {
    return 0;
  }
  JASCriticalSection section;
  return track->readPort(port);
}
