#include "JAudio2/JASAudioReseter.h"

#include "JAudio2/JASAudioThread.h"
#include "JAudio2/JASDSPChannel.h"
#include "JAudio2/JASDriverIF.h"
#include "JAudio2/JASCriticalSection.h"

JASAudioReseter::JASAudioReseter()
    : mRemaining(0), mSavedLevel(JASDriver::getDSPLevel()), mDone(1), mStopAudioThread(false) {}

JASAudioReseter::~JASAudioReseter() = default;

bool JASAudioReseter::start(u32 subFrames, bool stopAudioThread) {
  JASCriticalSection section;
  if (mDone == 0) {
    return false;
  }
  mStopAudioThread = stopAudioThread;
  const bool registered = JASDriver::registerDspSyncCallback(&JASAudioReseter::callback, this);
  if (registered) {
    mSavedLevel = JASDriver::getDSPLevel();
    mRemaining = subFrames;
    mDone = 0;
  }
  return registered;
}

void JASAudioReseter::resume() { JASDriver::setDSPLevel(mSavedLevel); }

s32 JASAudioReseter::calc() {
  if (mRemaining != 0) {
    const u32 n = mRemaining;
    mRemaining = n - 1;
    JASDriver::setDSPLevel(JASDriver::getDSPLevel() * static_cast<float>(n - 1) / static_cast<float>(n));
    return 0;
  }
  for (int i = 0; i < JASDSPChannel::kChannels; ++i) {
    JASDSPChannel* channel = JASDSPChannel::getHandle(i);
    if (channel != nullptr && channel->mStatus == JASDSPChannel::STATUS_ACTIVE) {
      channel->drop();
    }
  }
  if (mStopAudioThread) {
    if (JASAudioThread* thread = JASAudioThread::getInstance()) {
      thread->stop();
    }
  }
  mDone = 1;
  return -1;
}

s32 JASAudioReseter::callback(void* reseter) { return static_cast<JASAudioReseter*>(reseter)->calc(); }
