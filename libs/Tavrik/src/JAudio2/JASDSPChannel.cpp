#include "JAudio2/JASDSPChannel.h"

#include "JAudio2/JASKernel.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRSolidHeap.h"

JASDSPChannel* JASDSPChannel::sDspChannels = nullptr;

namespace jas_dsp_channel {

u32 count_status(s32 status) {
  u32 count = 0;
  for (int i = 0; i < JASDSPChannel::kChannels && JASDSPChannel::sDspChannels != nullptr; ++i) {
    count += JASDSPChannel::sDspChannels[i].mStatus == status ? 1 : 0;
  }
  return count;
}

}  // namespace jas_dsp_channel

JASDSPChannel::JASDSPChannel()
    : mStatus(STATUS_FREE), mPriority(-1), mFlags(0), mAge(0), mCallback(nullptr), mUser(nullptr), mChannel(nullptr) {}

void JASDSPChannel::free() {
  mCallback = nullptr;
  mUser = nullptr;
}

void JASDSPChannel::drop() {
  if (mCallback != nullptr) {
    mCallback(REASON_DROP, nullptr, mUser);
  }
  mCallback = nullptr;
  mUser = nullptr;
  mPriority = -1;
  mFlags &= ~FLAG_START;
  if (mStatus == STATUS_ACTIVE) {
    mFlags |= FLAG_STOP;
    mStatus = STATUS_DROPPED;
  }
}

void JASDSPChannel::initAll() {
  sDspChannels = jkrNewArray<JASDSPChannel>(kChannels, JASDram, 32);
  for (int i = 0; i < kChannels; ++i) {
    sDspChannels[i].mChannel = JASDsp::getDSPHandle(i);
  }
}

JASDSPChannel* JASDSPChannel::alloc(u8 priority, Callback callback, void* user) {
  JASDSPChannel* channel = getLowestChannel(priority);
  if (channel == nullptr) {
    return nullptr;
  }
  channel->drop();
  channel->mPriority = priority;
  channel->mAge = 0;
  channel->mCallback = callback;
  channel->mUser = user;
  return channel;
}

JASDSPChannel* JASDSPChannel::allocForce(u8 priority, Callback callback, void* user) {
  JASDSPChannel* channel = getLowestChannel(priority);
  if (channel == nullptr) {
    return nullptr;
  }
  channel->mStatus = STATUS_FREE;
  channel->drop();
  channel->mPriority = priority;
  channel->mAge = 0;
  channel->mCallback = callback;
  channel->mUser = user;
  return channel;
}

JASDSPChannel* JASDSPChannel::getLowestChannel(int priority) {
  if (sDspChannels == nullptr) {
    return nullptr;
  }
  JASDSPChannel* best = nullptr;
  for (int i = 0; i < kChannels; ++i) {
    JASDSPChannel& channel = sDspChannels[i];
    if (channel.mPriority < 0) {
      return &channel;
    }
    if (channel.mPriority > priority) {
      continue;
    }
    if (best == nullptr || channel.mPriority < best->mPriority ||
        (channel.mPriority == best->mPriority && channel.mAge > best->mAge)) {
      best = &channel;
    }
  }
  return best;
}

JASDSPChannel* JASDSPChannel::getLowestActiveChannel() {
  if (sDspChannels == nullptr) {
    return nullptr;
  }
  JASDSPChannel* best = nullptr;
  for (int i = 0; i < kChannels; ++i) {
    JASDSPChannel& channel = sDspChannels[i];
    if (channel.mStatus != STATUS_ACTIVE || channel.mPriority >= 127) {
      continue;
    }
    if (best == nullptr || channel.mPriority < best->mPriority ||
        (channel.mPriority == best->mPriority && channel.mAge > best->mAge)) {
      best = &channel;
    }
  }
  return best;
}

int JASDSPChannel::killActiveChannel() {
  JASDSPChannel* channel = getLowestActiveChannel();
  if (channel == nullptr) {
    return 0;
  }
  channel->drop();
  return 1;
}

void JASDSPChannel::updateProc() {
  JASDsp::TChannel* record = mChannel;
  if (record->isFinish()) {
    mFlags &= ~FLAG_STOP;
    if (mStatus == STATUS_ACTIVE) {
      if (mCallback == nullptr || mCallback(REASON_FINISH, nullptr, mUser) < 0) {
        mPriority = -1;
        // The owner is gone; a later drop must not call it.
        mCallback = nullptr;
        mUser = nullptr;
      }
    }
    mStatus = STATUS_FREE;
    record->replyFinishRequest();
    record->flush();
    return;
  }
  if ((mFlags & FLAG_STOP) != 0) {
    mFlags &= ~FLAG_STOP;
    record->forceStop();
    record->flush();
    return;
  }
  if (mStatus == STATUS_DROPPED) {
    return;
  }
  if (mStatus == STATUS_FREE) {
    if ((mFlags & FLAG_START) == 0) {
      return;
    }
    mFlags &= ~(FLAG_START | FLAG_STOP);
    mStatus = STATUS_ACTIVE;
    record->init();
    s32 result = mCallback != nullptr ? mCallback(REASON_START, record, mUser) : 0;
    if (result < 0) {
      mStatus = STATUS_FREE;
      if (mCallback == nullptr || mCallback(REASON_FINISH, nullptr, mUser) < 0) {
        mPriority = -1;
      }
    } else {
      record->playStart();
    }
    record->flush();
    return;
  }
  if (mCallback == nullptr) {
    ++mAge;
    return;
  }
  if (mCallback(REASON_UPDATE, record, mUser) >= 0) {
    ++mAge;
  } else {
    mStatus = STATUS_FREE;
    if (mCallback == nullptr || mCallback(REASON_FINISH, nullptr, mUser) < 0) {
      mPriority = -1;
    }
    record->playStop();
  }
  record->flush();
}

void JASDSPChannel::updateAll() {
  if (sDspChannels == nullptr) {
    return;
  }
  for (int i = 0; i < kChannels; ++i) {
    sDspChannels[i].updateProc();
    if ((i & 15) == 15) {
      JASDsp::releaseHalt(static_cast<u32>(i >> 4));
    }
  }
}

JASDSPChannel* JASDSPChannel::getHandle(u32 index) {
  return sDspChannels != nullptr && index < kChannels ? &sDspChannels[index] : nullptr;
}

u32 JASDSPChannel::getNumUse() { return jas_dsp_channel::count_status(STATUS_ACTIVE); }

u32 JASDSPChannel::getNumFree() { return jas_dsp_channel::count_status(STATUS_FREE); }

u32 JASDSPChannel::getNumBreak() { return jas_dsp_channel::count_status(STATUS_DROPPED); }
