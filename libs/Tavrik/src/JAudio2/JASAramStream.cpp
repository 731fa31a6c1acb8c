#include "JAudio2/JASAramStream.h"

#include <algorithm>
#include <cstdint>

#include "JAudio2/JASChannel.h"
#include "JAudio2/JASCriticalSection.h"
#include "JAudio2/JASDriverIF.h"
#include "JAudio2/JASDvd.h"
#include "JAudio2/JASKernel.h"
#include "JAudio2/JASOscillator.h"
#include "JAudio2/JASTaskThread.h"
#include "JKernel/JKRAram.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRSolidHeap.h"

namespace jas_aram_stream {

enum : uintptr_t { CMD_START = 0, CMD_STOP = 1, CMD_PAUSE = 2, CMD_RESUME = 3 };
enum : uintptr_t { STATUS_MSG_PREPARED = 4, STATUS_MSG_LOOP_END_IN_RING = 5 };

u16 be16(const u8* bytes) { return static_cast<u16>(bytes[0] << 8 | bytes[1]); }
u32 be32(const u8* bytes) {
  return static_cast<u32>(bytes[0]) << 24 | static_cast<u32>(bytes[1]) << 16 | static_cast<u32>(bytes[2]) << 8 |
         bytes[3];
}

const JASOscillator::Point kReleaseTable[] = {{0, 2, 0}, {15, 0, 0}};
const JASOscillator::Data kEnvelope = {JASOscillator::TARGET_VOLUME, 1.0f, nullptr, kReleaseTable, 1.0f, 0.0f};

}  // namespace jas_aram_stream

u32 JASAramStream::sBlockSize = 0;
u32 JASAramStream::sChannelMax = 0;
u8* JASAramStream::sReadBuffer = nullptr;
JASTaskThread* JASAramStream::sLoadThread = nullptr;
std::atomic<bool> JASAramStream::hasErrored{false};
std::atomic<bool> JASAramStream::dvdHasErrored{false};

u32 JASAramStream::blockSamplesOf(u16 format) { return format == 0 ? sBlockSize * 16 / 9 : sBlockSize / 2; }

u32 JASAramStream::blockOffset(const Header& header, u32 block) {
  return kHeaderSize + block * (header.mChannels * sBlockSize + kBlockHeaderSize);
}

bool JASAramStream::readHeader(const u8* bytes, u32 size, u32 fileLength, u32 ringSize, Header* out) {
  using jas_aram_stream::be16;
  using jas_aram_stream::be32;
  if (bytes == nullptr || size < kHeaderSize || sBlockSize == 0) {
    return false;
  }
  Header header;
  header.mFormat = be16(bytes + 0x08);
  header.mChannels = be16(bytes + 0x0C);
  header.mLoop = be16(bytes + 0x0E) != 0 ? 1 : 0;
  header.mSampleRate = be32(bytes + 0x10);
  header.mLoopStart = be32(bytes + 0x18);
  header.mLoopEnd = be32(bytes + 0x1C);
  header.mVolume = bytes[0x28] / 127.0f;
  const u32 channelMax = std::min(sChannelMax, kChannelLimit);
  const u32 blockSamples = blockSamplesOf(header.mFormat);
  if (header.mChannels == 0 || header.mChannels > channelMax || header.mSampleRate == 0 || blockSamples == 0 ||
      header.mLoopEnd == 0 || header.mLoopStart > header.mLoopEnd) {
    return false;
  }
  if (ringSize / sBlockSize / header.mChannels < 3) {
    return false;
  }
  // Every block up to the one that holds the loop end must start inside the file.
  const u64 lastBlock = (header.mLoopEnd - 1) / blockSamples;
  const u64 lastOffset = kHeaderSize + lastBlock * (u64{header.mChannels} * sBlockSize + kBlockHeaderSize);
  if (lastOffset + kBlockHeaderSize > fileLength) {
    return false;
  }
  *out = header;
  return true;
}

s32 JASAramStream::readBlockDataSize(const u8* bytes, u32 size, const Header& header, u32 block) {
  (void)block;
  if (bytes == nullptr || size < kBlockHeaderSize) {
    return -1;
  }
  const u32 dataSize = jas_aram_stream::be32(bytes + 4);
  if (dataSize > sBlockSize || kBlockHeaderSize + u64{header.mChannels} * dataSize > size) {
    return -1;
  }
  return static_cast<s32>(dataSize);
}

void JASAramStream::initSystem(u32 blockSize, u32 channelMax) {
  // A second start-up replaces the first one's drive check rather than adding another.
  JASDriver::rejectCallback(&JASAramStream::dvdErrorCheck, nullptr);
  if (!JASDriver::registerSubFrameCallback(&JASAramStream::dvdErrorCheck, nullptr)) {
    return;
  }
  if (sLoadThread == nullptr) {
    sLoadThread = JASDvd::getThreadPointer();
  }
  sBlockSize = blockSize;
  sChannelMax = channelMax;
  sReadBuffer = static_cast<u8*>(JKRHeap::alloc((blockSize + kBlockHeaderSize) * channelMax, 32, JASDram));
  hasErrored = false;
  dvdHasErrored = false;
}

s32 JASAramStream::dvdErrorCheck(void*) {
  switch (DVDGetDriveStatus()) {
    case 0:
      dvdHasErrored = false;
      break;
    case 1:
      break;
    default:
      dvdHasErrored = true;
      break;
  }
  return 0;
}

JASAramStream::JASAramStream() { init(0, 0, nullptr, nullptr); }

JASAramStream::~JASAramStream() {
  JASCriticalSection section;
  JASDriver::rejectCallback(&JASAramStream::channelProcCallback, this);
  for (JASChannel*& channel : mChannels) {
    if (channel != nullptr) {
      // The note may outlive the stream; it no longer reports here.
      channel->mCallback = nullptr;
      channel->mCallbackData = nullptr;
      channel->release(0);
      channel = nullptr;
    }
  }
  if (mFileOpen) {
    DVDClose(&mFile);
  }
}

void JASAramStream::init(u32 ringBase, u32 ringSize, StreamCallback callback, void* data) {
  std::fill(std::begin(mChannels), std::end(mChannels), nullptr);
  mLead = nullptr;
  mPrepared = 0;
  mLoopEndInRing = 0;
  mStatus = 0;
  mRingLoadSlot = 0;
  mPrevCounter = 0;
  mPosition = 0;
  mLoopEndSlot = 0;
  mLoopEndArmed = 0;
  mFile = DVDFileInfo{};
  mFileOpen = false;
  mLoadLimit = 0;
  mWriteSlot = 0;
  mNextBlock = 0;
  mCancelled = false;
  mRefused = false;
  mRefusalHandled = false;
  mPendingLoads = 0;
  mOverrideRemaining = mOverrideLoopStart = mOverrideEnd = 0;
  mOverrideLoop = 0;
  mOverrideMask = 0;
  std::fill(std::begin(mHistory1), std::end(mHistory1), 0);
  std::fill(std::begin(mHistory2), std::end(mHistory2), 0);
  mRingBase = ringBase;
  mRingSize = ringSize;
  mCallback = callback;
  mCallbackData = data;
  mFormat = 0;
  mChannelNum = 0;
  mUsableBlocks = 0;
  mBlock = 0;
  mSampleRate = 0;
  mLoop = 0;
  mLoopStart = 0;
  mLoopEnd = 0;
  mFileVolume = 1.0f;
  mPitch = 1.0f;
  std::fill(std::begin(mVolume), std::end(mVolume), 1.0f);
  std::fill(std::begin(mPan), std::end(mPan), 0.5f);
  std::fill(std::begin(mFxMix), std::end(mFxMix), 0.0f);
  std::fill(std::begin(mDolby), std::end(mDolby), 0.0f);
  std::fill(std::begin(mMixConfig), std::end(mMixConfig), 0);
  mMixConfig[0] = 0xFFFF;
  OSInitMessageQueue(&mCommandQueue, mCommands, 16);
  OSInitMessageQueue(&mStatusQueue, mStatusMessages, 4);
}

bool JASAramStream::prepare(s32 entryNum, int preloadBlocks) {
  if (!DVDFastOpen(entryNum, &mFile)) {
    return false;
  }
  mFileOpen = true;
  if (!JASDriver::registerSubFrameCallback(&JASAramStream::channelProcCallback, this)) {
    return false;
  }
  if (!queueTask(&JASAramStream::headerLoadTask, TaskArgs{this, 0, preloadBlocks})) {
    JASCriticalSection section;
    JASDriver::rejectCallback(&JASAramStream::channelProcCallback, this);
    return false;
  }
  return true;
}

bool JASAramStream::start() {
  return OSSendMessage(&mCommandQueue, reinterpret_cast<OSMessage>(jas_aram_stream::CMD_START), OS_MESSAGE_NOBLOCK);
}

bool JASAramStream::stop(u16 release) {
  const uintptr_t command = jas_aram_stream::CMD_STOP + (uintptr_t{release} << 16);
  return OSSendMessage(&mCommandQueue, reinterpret_cast<OSMessage>(command), OS_MESSAGE_NOBLOCK);
}

bool JASAramStream::pause(bool paused) {
  const uintptr_t command = paused ? jas_aram_stream::CMD_PAUSE : jas_aram_stream::CMD_RESUME;
  return OSSendMessage(&mCommandQueue, reinterpret_cast<OSMessage>(command), OS_MESSAGE_NOBLOCK);
}

bool JASAramStream::cancel() {
  mCancelled = true;
  return queueTask(&JASAramStream::finishTask, TaskArgs{this, 0, 0});
}

bool JASAramStream::queueTask(void (*task)(void*), const TaskArgs& args) {
  return sLoadThread != nullptr && sLoadThread->sendCmdMsg(task, &args, sizeof(args)) != 0;
}

void JASAramStream::changePendingLoads(s32 delta) {
  JASCriticalSection section;
  mPendingLoads += delta;
}

s32 JASAramStream::getPendingLoads() const {
  JASCriticalSection section;
  return mPendingLoads;
}

void JASAramStream::refuse() {
  mCancelled = true;
  mRefused = true;
}

void JASAramStream::headerLoadTask(void* args) {
  const TaskArgs* task = static_cast<const TaskArgs*>(args);
  task->mStream->headerLoad(task->mUntilPrepared);
}

bool JASAramStream::headerLoad(int preloadBlocks) {
  if (hasErrored || mCancelled) {
    return false;
  }
  if (sReadBuffer == nullptr || DVDReadPrio(&mFile, sReadBuffer, kHeaderSize, 0, 1) != static_cast<s32>(kHeaderSize)) {
    hasErrored = true;
    return false;
  }
  Header header;
  if (!readHeader(sReadBuffer, kHeaderSize, mFile.fileLength, mRingSize, &header)) {
    refuse();
    return false;
  }
  mFormat = header.mFormat;
  mChannelNum = header.mChannels;
  mSampleRate = header.mSampleRate;
  mLoop = header.mLoop;
  mLoopStart = header.mLoopStart;
  mLoopEnd = header.mLoopEnd;
  mFileVolume = header.mVolume;
  {
    JASCriticalSection section;
    mPendingLoads = 0;
  }
  mWriteSlot = 0;
  mNextBlock = 0;
  mBlock = mRingSize / sBlockSize / mChannelNum;
  mUsableBlocks = mBlock - 1;
  mLoadLimit = mBlock - 1;
  if (mCancelled) {
    return false;
  }
  const s32 untilPrepared =
      preloadBlocks >= 0 && preloadBlocks <= static_cast<s32>(mBlock - 1) ? preloadBlocks : static_cast<s32>(mBlock - 1);
  if (queueTask(&JASAramStream::firstLoadTask, TaskArgs{this, mBlock - 2, untilPrepared})) {
    changePendingLoads(1);
  } else {
    hasErrored = true;
  }
  return true;
}

void JASAramStream::firstLoadTask(void* args) {
  const TaskArgs* task = static_cast<const TaskArgs*>(args);
  task->mStream->firstLoad(*task);
}

void JASAramStream::firstLoad(const TaskArgs& args) {
  if (!load()) {
    return;
  }
  TaskArgs next = args;
  if (next.mUntilPrepared > 0 && --next.mUntilPrepared == 0) {
    if (!queueTask(&JASAramStream::prepareFinishTask, next)) {
      hasErrored = true;
    }
  }
  if (next.mLoadsToQueue > 0) {
    --next.mLoadsToQueue;
    if (queueTask(&JASAramStream::firstLoadTask, next)) {
      changePendingLoads(1);
    } else {
      hasErrored = true;
    }
  }
}

void JASAramStream::loadTask(void* args) { static_cast<const TaskArgs*>(args)->mStream->load(); }

bool JASAramStream::load() {
  changePendingLoads(-1);
  if (hasErrored || mCancelled) {
    return false;
  }
  const u32 blockSamples = getBlockSamples();
  const u32 lastBlock = (mLoopEnd - 1) / blockSamples;
  const u32 loopBlock = mLoopStart / blockSamples;
  if (mNextBlock > lastBlock) {
    return false;
  }
  Header header;
  header.mChannels = mChannelNum;
  const u32 offset = blockOffset(header, mNextBlock);
  const u32 fullSize = mChannelNum * sBlockSize + kBlockHeaderSize;
  const u32 size = offset < mFile.fileLength ? std::min(fullSize, mFile.fileLength - offset) : 0;
  if (size == 0 || DVDReadPrio(&mFile, sReadBuffer, static_cast<s32>(size), static_cast<s32>(offset), 1) !=
                       static_cast<s32>(size)) {
    hasErrored = true;
    return false;
  }
  const s32 dataSize = readBlockDataSize(sReadBuffer, size, header, mNextBlock);
  if (dataSize < 0) {
    refuse();
    return false;
  }
  for (u32 i = 0; i < mChannelNum; ++i) {
    const u32 address = mRingBase + i * mBlock * sBlockSize + mWriteSlot * sBlockSize;
    if (dataSize > 0 && JKRAram::mainRamToAram(sReadBuffer + kBlockHeaderSize + dataSize * i, address,
                                               static_cast<u32>(dataSize), EXPAND_SWITCH_UNKNOWN0, 0, nullptr, -1,
                                               nullptr) == nullptr) {
      hasErrored = true;
      return false;
    }
  }
  if (++mWriteSlot == mLoadLimit) {
    u32 block = mLoadLimit + mNextBlock - 1;
    if (mLoop != 0 && block > lastBlock) {
      const u32 period = lastBlock - loopBlock;
      block = period == 0 ? lastBlock : block - (block - lastBlock + period - 1) / period * period;
    }
    if (block == lastBlock || block + 2 == lastBlock) {
      mLoadLimit = mBlock;
      OSSendMessage(&mStatusQueue, reinterpret_cast<OSMessage>(jas_aram_stream::STATUS_MSG_LOOP_END_IN_RING),
                    OS_MESSAGE_BLOCK);
    } else {
      mLoadLimit = mBlock - 1;
    }
    for (u32 i = 0; i < mChannelNum; ++i) {
      mHistory1[i] = jas_aram_stream::be16(sReadBuffer + 0x08 + 4 * i);
      mHistory2[i] = jas_aram_stream::be16(sReadBuffer + 0x0A + 4 * i);
    }
    mWriteSlot = 0;
  }
  if (++mNextBlock > lastBlock && mLoop != 0) {
    mNextBlock = loopBlock;
  }
  return true;
}

void JASAramStream::prepareFinishTask(void* args) {
  JASAramStream* stream = static_cast<const TaskArgs*>(args)->mStream;
  OSSendMessage(&stream->mStatusQueue, reinterpret_cast<OSMessage>(jas_aram_stream::STATUS_MSG_PREPARED),
                OS_MESSAGE_BLOCK);
  if (stream->mCallback != nullptr) {
    stream->mCallback(REASON_PREPARED, stream, stream->mCallbackData);
  }
}

void JASAramStream::finishTask(void* args) {
  JASAramStream* stream = static_cast<const TaskArgs*>(args)->mStream;
  {
    JASCriticalSection section;
    JASDriver::rejectCallback(&JASAramStream::channelProcCallback, stream);
  }
  StreamCallback callback = stream->mCallback;
  stream->mCallback = nullptr;
  if (callback != nullptr) {
    callback(REASON_FINISHED, stream, stream->mCallbackData);
  }
}

s32 JASAramStream::channelProcCallback(void* stream) { return static_cast<JASAramStream*>(stream)->channelProc(); }

s32 JASAramStream::channelProc() {
  if (mRefused && !mRefusalHandled) {
    // A file that does not fit the model ends as a sound whose data cannot be had.
    mRefusalHandled = true;
    mStatus |= STATUS_ERROR;
    bool playing = false;
    for (JASChannel* channel : mChannels) {
      if (channel != nullptr) {
        channel->mPaused = 1;
        channel->release(0);
        playing = true;
      }
    }
    if (!playing && !queueTask(&JASAramStream::finishTask, TaskArgs{this, 0, 0})) {
      hasErrored = true;
    }
    return 0;
  }
  OSMessage message;
  while (OSReceiveMessage(&mStatusQueue, &message, OS_MESSAGE_NOBLOCK)) {
    const uintptr_t status = reinterpret_cast<uintptr_t>(message);
    if (status == jas_aram_stream::STATUS_MSG_LOOP_END_IN_RING) {
      mLoopEndInRing = 1;
    } else if (status == jas_aram_stream::STATUS_MSG_PREPARED) {
      mPrepared = 1;
    }
  }
  if (mPrepared == 0 || mRefused) {
    return 0;
  }
  while (OSReceiveMessage(&mCommandQueue, &message, OS_MESSAGE_NOBLOCK)) {
    const uintptr_t command = reinterpret_cast<uintptr_t>(message);
    switch (command & 0xFFFF) {
      case jas_aram_stream::CMD_START:
        channelStart();
        break;
      case jas_aram_stream::CMD_STOP:
        channelStop(static_cast<u16>(command >> 16));
        break;
      case jas_aram_stream::CMD_PAUSE:
        mStatus |= STATUS_PAUSED;
        break;
      case jas_aram_stream::CMD_RESUME:
        mStatus &= ~STATUS_PAUSED;
        break;
      default:
        break;
    }
  }
  if (hasErrored) {
    mStatus |= STATUS_ERROR;
  }
  if (dvdHasErrored) {
    mStatus |= STATUS_DRIVE_NOT_READY;
  }
  for (u32 i = 0; i < kChannelLimit; ++i) {
    if (JASChannel* channel = mChannels[i]) {
      channel->mOwnerParams.mVolume = mFileVolume * mVolume[i];
      channel->mOwnerParams.mPitch = mPitch;
      channel->mOwnerParams.mOctave = 0.0f;
      channel->mOwnerParams.mPan = mPan[i];
      channel->mOwnerParams.mFxMix = mFxMix[i];
      channel->mOwnerParams.mDolby = mDolby[i];
    }
  }
  return 0;
}

void JASAramStream::channelStart() {
  const u32 blockSamples = getBlockSamples();
  for (u32 i = 0; i < mChannelNum; ++i) {
    if (mChannels[i] != nullptr) {
      continue;
    }
    JASChannel* channel = new JASChannel(&JASAramStream::channelCallback, this);
    if (channel == nullptr) {
      refuse();
      return;
    }
    channel->mPriority = 0x7F;
    channel->mReleasePriority = 0x7F;
    for (u32 j = 0; j < JASDsp::kMixerEntries; ++j) {
      channel->setMixConfig(j, mMixConfig[j]);
    }
    channel->mNoteParams.mPitch = static_cast<f32>(mSampleRate) / JASDriver::getDacRate();
    channel->setOscInit(0, &jas_aram_stream::kEnvelope);
    JASWaveInfo& wave = channel->mWaveInfo;
    wave.mFormat = mFormat == 0 ? 0 : 3;
    wave.mBaseKey = 60;
    wave.mLoop = 1;
    wave.mLoopStart = 0;
    wave.mLoopEnd = mUsableBlocks * blockSamples;
    wave.mSampleCount = mUsableBlocks * blockSamples;
    wave.mPredictor[0] = wave.mPredictor[1] = 0;
    wave.mLoaded = &JASWaveInfo::one;
    channel->mWaveAddress = mRingBase + i * mBlock * sBlockSize;
    channel->mSourceKind = JASChannel::SOURCE_WAVE;
    mChannels[i] = channel;
    // A note that cannot start deletes itself and reports its end.
    channel->playForce();
  }
  mLead = nullptr;
}

void JASAramStream::channelStop(u16 release) {
  for (JASChannel* channel : mChannels) {
    if (channel != nullptr) {
      channel->release(release);
    }
  }
}

void JASAramStream::channelCallback(u32 reason, JASChannel* channel, JASDsp::TChannel* record, void* stream) {
  static_cast<JASAramStream*>(stream)->updateChannel(reason, channel, record);
}

void JASAramStream::updateChannel(u32 reason, JASChannel* channel, JASDsp::TChannel* record) {
  const u32 blockSamples = getBlockSamples();
  switch (reason) {
    case JASChannel::MSG_START:
      if (mLead == nullptr) {
        mLead = channel;
        mPrevCounter = mUsableBlocks * blockSamples;
        mPosition = 0;
        mRingLoadSlot = 0;
        mLoopEndSlot = (mLoopEnd - 1) / blockSamples;
        mLoopEndArmed = 0;
        mOverrideMask = 0;
      }
      break;
    case JASChannel::MSG_DISPOSE: {
      bool remaining = false;
      for (JASChannel*& slot : mChannels) {
        if (slot == channel) {
          slot = nullptr;
        } else if (slot != nullptr) {
          remaining = true;
        }
      }
      if (mLead == channel) {
        mLead = nullptr;
      }
      if (!remaining) {
        mCancelled = true;
        if (!queueTask(&JASAramStream::finishTask, TaskArgs{this, 0, 0})) {
          hasErrored = true;
        }
      }
      return;
    }
    case JASChannel::MSG_UPDATE:
      if (record != nullptr && record->mResetRequest == 0) {
        if (channel == mLead) {
          updateLead(record);
        } else {
          if (mOverrideMask & 1) record->mRemaining = mOverrideRemaining;
          if (mOverrideMask & 2) record->mLoopStart = mOverrideLoopStart;
          if (mOverrideMask & 4) record->mEnd = mOverrideEnd;
          if (mOverrideMask & 8) record->mLoop = mOverrideLoop;
        }
        for (u32 i = 0; i < kChannelLimit; ++i) {
          if (mChannels[i] == channel) {
            record->mLoopHistory1 = static_cast<s16>(mHistory1[i]);
            record->mLoopHistory2 = static_cast<s16>(mHistory2[i]);
          }
        }
      }
      break;
    default:
      break;
  }
  channel->mPaused = mStatus != 0 ? 1 : 0;
}

void JASAramStream::updateLead(JASDsp::TChannel* record) {
  const u32 blockSamples = getBlockSamples();
  const u32 ringSamples = mUsableBlocks * blockSamples;
  mOverrideMask = 0;
  const u32 counter = record->mBlockSamples + record->mRemaining;
  if (mPrevCounter >= counter) {
    mPosition += mPrevCounter - counter;
  } else if (mLoopEndArmed != 0) {
    mPosition = ringSamples + mPrevCounter + mPosition - (counter + record->mLoopStart + mLoopEnd) + mLoopStart;
    record->mLoopStart = 0;
    mOverrideMask |= 2;
    mLoopEndArmed = 0;
  } else {
    mPosition = mPrevCounter + mPosition + ringSamples - counter;
  }
  if (mPosition > mLoopEnd) {
    hasErrored = true;
  }
  const u32 waveAddress = mLead->mWaveAddress;
  u32 played = record->mReadAddress == waveAddress ? 0 : (record->mReadAddress - waveAddress - 1) / sBlockSize;
  // A read position past the usable slots (the file's end read on linearly) asks for no more than the ring.
  played = std::min(played, mUsableBlocks - 1);
  const u32 before = mRingLoadSlot;
  bool loadNeeded = false;
  // Bounded: a read position outside the usable ring never queues more than one ring of loads.
  for (u32 guard = 0; mRingLoadSlot != played && guard < mBlock; ++guard) {
    if (!queueTask(&JASAramStream::loadTask, TaskArgs{this, 0, 0})) {
      hasErrored = true;
      break;
    }
    changePendingLoads(1);
    loadNeeded = true;
    mRingLoadSlot = mRingLoadSlot + 1 >= mUsableBlocks ? 0 : mRingLoadSlot + 1;
  }
  if (played < before) {
    mLoopEndSlot -= mUsableBlocks;
    if (mLoopEndInRing != 0) {
      // The ring grows by its spare slot once; a second pass of N loads keeps it as it is.
      if (mUsableBlocks != mBlock) {
        if (mLoopEndArmed == 0) {
          record->mRemaining += blockSamples;
          mOverrideMask |= 1;
        }
        record->mEnd += blockSamples;
        mOverrideMask |= 4;
        mUsableBlocks = mBlock;
      }
      mLoopEndInRing = 0;
    } else if (mUsableBlocks != mBlock - 1) {
      mUsableBlocks = mBlock - 1;
      record->mEnd -= blockSamples;
      mOverrideMask |= 4;
      if (mLoopEndArmed == 0) {
        record->mRemaining -= blockSamples;
        mOverrideMask |= 1;
      }
    }
  }
  // Armed after the ring's own wrap is accounted, so a loop end just past the wrap is counted in this pass.
  if (mLoopEndArmed == 0 && u64{mPosition} + kLoopEndLead >= mLoopEnd) {
    if (mLoop != 0) {
      const u32 slot = mLoopEndSlot + 1 < mUsableBlocks ? mLoopEndSlot + 1 : 0;
      record->mLoopStart = mLoopStart % blockSamples + slot * blockSamples;
      mOverrideMask |= 2;
    } else {
      record->mLoop = 0;
      mOverrideMask |= 8;
    }
    // Samples of the loop end's block up to the loop end: a whole block when the end is block-aligned.
    record->mRemaining += (mLoopEnd - 1) % blockSamples + 1 + (mLoopEndSlot - mUsableBlocks) * blockSamples;
    mOverrideMask |= 1;
    mLoopEndSlot += (mLoopEnd - 1) / blockSamples - mLoopStart / blockSamples + 1;
    mLoopEndArmed = 1;
  }
  s32 pending;
  {
    JASCriticalSection section;
    pending = mPendingLoads;
  }
  if (!loadNeeded && pending == 0 && !dvdHasErrored) {
    mStatus &= ~(STATUS_DRIVE_NOT_READY | STATUS_LOADS_BEHIND);
  }
  mPrevCounter = record->mBlockSamples + record->mRemaining;
  if (pending >= static_cast<s32>(mBlock) - 2) {
    mStatus |= STATUS_LOADS_BEHIND;
  }
  mOverrideRemaining = record->mRemaining;
  mOverrideLoopStart = record->mLoopStart;
  mOverrideEnd = record->mEnd;
  mOverrideLoop = record->mLoop;
}
