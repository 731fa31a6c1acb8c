#pragma once
// One streamed sound: a file read block by block on the load thread into one ring per channel in audio
// memory, each ring played by a looping channel whose loop and end points are moved so that the file's
// own loop or end falls on the right sample.
#include <atomic>

#include "JAudio2/JASDSPInterface.h"
#include "narwick/dvd.h"
#include "narwick/os_message.h"
#include "narwick/types.h"

class JASChannel;
class JASTaskThread;

class JASAramStream {
 public:
  enum { REASON_FINISHED = 0, REASON_PREPARED = 1 };
  enum { STATUS_PAUSED = 0x01, STATUS_DRIVE_NOT_READY = 0x02, STATUS_LOADS_BEHIND = 0x04, STATUS_ERROR = 0x08 };
  static constexpr u32 kHeaderSize = 0x40;
  static constexpr u32 kBlockHeaderSize = 0x20;
  static constexpr u32 kChannelLimit = 6;
  // Samples before the end at which the loop or end point is moved into place.
  static constexpr u32 kLoopEndLead = 400;

  typedef void (*StreamCallback)(u32 reason, JASAramStream* stream, void* data);

  // What the stream reads of a file's header.
  struct Header {
    u16 mFormat = 0;
    u16 mChannels = 0;
    u8 mLoop = 0;
    u32 mSampleRate = 0;
    u32 mLoopStart = 0;
    u32 mLoopEnd = 0;
    f32 mVolume = 0.0f;
  };

  // Reads the 64-byte header; false unless it fits the file of `fileLength` bytes and a ring of
  // `ringSize` bytes under the configured block size and channel maximum.
  static bool readHeader(const u8* bytes, u32 size, u32 fileLength, u32 ringSize, Header* out);
  // The data bytes per channel of block `block` (D) from its header in `bytes` (`size` bytes read);
  // -1 unless D fits the block size and the bytes read.
  static s32 readBlockDataSize(const u8* bytes, u32 size, const Header& header, u32 block);
  // Samples in one channel's block (B) for a format.
  static u32 blockSamplesOf(u16 format);
  // The file offset of block `block`.
  static u32 blockOffset(const Header& header, u32 block);

  static void initSystem(u32 blockSize, u32 channelMax);
  static s32 dvdErrorCheck(void* unused);

  JASAramStream();
  ~JASAramStream();
  JASAramStream(const JASAramStream&) = delete;
  JASAramStream& operator=(const JASAramStream&) = delete;

  void init(u32 ringBase, u32 ringSize, StreamCallback callback, void* data);
  bool prepare(s32 entryNum, int preloadBlocks);
  bool start();
  bool stop(u16 release);
  bool pause(bool paused);
  bool cancel();
  u32 getBlockSamples() const { return blockSamplesOf(mFormat); }

  void setPitch(f32 pitch) { mPitch = pitch; }
  void setVolume(u32 channel, f32 volume) { if (channel < kChannelLimit) mVolume[channel] = volume; }
  void setPan(u32 channel, f32 pan) { if (channel < kChannelLimit) mPan[channel] = pan; }
  void setFxmix(u32 channel, f32 fxMix) { if (channel < kChannelLimit) mFxMix[channel] = fxMix; }
  void setDolby(u32 channel, f32 dolby) { if (channel < kChannelLimit) mDolby[channel] = dolby; }
  void setMixConfig(u32 channel, u16 value) { if (channel < kChannelLimit) mMixConfig[channel] = value; }

  u8 getStatus() const { return mStatus; }
  bool isPrepared() const { return mPrepared != 0; }
  bool isRefused() const { return mRefused.load(); }
  u16 getChannelCount() const { return mChannelNum; }
  u32 getRingBlocks() const { return mBlock; }
  u32 getUsableBlocks() const { return mUsableBlocks; }
  u32 getPosition() const { return mPosition; }
  s32 getPendingLoads() const;
  JASChannel* getChannel(u32 index) const { return index < kChannelLimit ? mChannels[index] : nullptr; }

  static u32 sBlockSize;
  static u32 sChannelMax;
  static u8* sReadBuffer;
  static JASTaskThread* sLoadThread;
  static std::atomic<bool> hasErrored;
  static std::atomic<bool> dvdHasErrored;

 private:
  struct TaskArgs {
    JASAramStream* mStream;
    u32 mLoadsToQueue;
    s32 mUntilPrepared;
  };

  static void headerLoadTask(void* args);
  static void firstLoadTask(void* args);
  static void loadTask(void* args);
  static void prepareFinishTask(void* args);
  static void finishTask(void* args);
  static s32 channelProcCallback(void* stream);
  static void channelCallback(u32 reason, JASChannel* channel, JASDsp::TChannel* record, void* stream);

  bool headerLoad(int preloadBlocks);
  bool load();
  void firstLoad(const TaskArgs& args);
  s32 channelProc();
  void channelStart();
  void channelStop(u16 release);
  void updateChannel(u32 reason, JASChannel* channel, JASDsp::TChannel* record);
  void updateLead(JASDsp::TChannel* record);
  bool queueTask(void (*task)(void*), const TaskArgs& args);
  void changePendingLoads(s32 delta);
  void refuse();

  OSMessageQueue mCommandQueue;
  OSMessage mCommands[16];
  OSMessageQueue mStatusQueue;
  OSMessage mStatusMessages[4];
  JASChannel* mChannels[kChannelLimit];
  JASChannel* mLead;
  u8 mPrepared;
  u8 mLoopEndInRing;
  u8 mStatus;
  u32 mRingLoadSlot;
  u32 mPrevCounter;
  u32 mPosition;
  u32 mLoopEndSlot;
  u8 mLoopEndArmed;
  DVDFileInfo mFile;
  bool mFileOpen;
  u32 mLoadLimit;
  u32 mWriteSlot;
  u32 mNextBlock;
  std::atomic<bool> mCancelled;
  std::atomic<bool> mRefused;
  bool mRefusalHandled;
  s32 mPendingLoads;
  u32 mOverrideRemaining;
  u32 mOverrideLoopStart;
  u32 mOverrideEnd;
  u16 mOverrideLoop;
  u8 mOverrideMask;
  u16 mHistory1[kChannelLimit];
  u16 mHistory2[kChannelLimit];
  u32 mRingBase;
  u32 mRingSize;
  StreamCallback mCallback;
  void* mCallbackData;
  u16 mFormat;
  u16 mChannelNum;
  u32 mUsableBlocks;
  u32 mBlock;
  u32 mSampleRate;
  u8 mLoop;
  u32 mLoopStart;
  u32 mLoopEnd;
  f32 mFileVolume;
  f32 mPitch;
  f32 mVolume[kChannelLimit];
  f32 mPan[kChannelLimit];
  f32 mFxMix[kChannelLimit];
  f32 mDolby[kChannelLimit];
  u16 mMixConfig[kChannelLimit];
};
