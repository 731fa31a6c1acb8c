#pragma once
// The two records that bring the engine up: the low layer (heaps, pools, the loading thread, the host
// output, the output level and the stream system) and the pools of the sound objects.
#include "narwick/types.h"

class JKRSolidHeap;

class JAU_JASInitializer {
 public:
  // Starts the host audio output in place of the console's audio thread; the host sets it.
  typedef void (*HostOutputStart)();
  static HostOutputStart sHostOutputStart;

  void initJASystem(JKRSolidHeap* heap);

  u32 mAudioMemory = 0;
  u32 mAudioMemSize = 0;
  u32 mRootHeapSize = 0x4000;
  s32 mDvdThreadPriority = 3;
  s32 mAudioThreadPriority = 2;
  s32 mDvdThreadSwitchId = -1;
  s32 mAudioThreadSwitchId = -1;
  s32 mTrackPoolCount = 128;
  s32 mChannelMgrPoolCount = 0;
  u32 mStreamBlockSize = 0x2760;
  u32 mStreamChannels = 2;
  f32 mDSPLevel = 1.0f;
  const char* mWaveDirectory = nullptr;
};

class JAU_JAIInitializer {
 public:
  void initJAInterface();

  s32 mSeCount = 100;
  s32 mSeqCount = 4;
  s32 mStreamCount = 2;
  s32 mChildCount = 16;
};
