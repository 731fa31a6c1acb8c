#pragma once
// The 64 DSP channel records handed to voices by priority, with their start, update and stop handshake.
#include "JAudio2/JASDSPInterface.h"
#include "narwick/types.h"

class JASDSPChannel {
 public:
  // Callback reasons.
  enum { REASON_UPDATE = 0, REASON_START = 1, REASON_FINISH = 2, REASON_DROP = 3 };
  enum { STATUS_ACTIVE = 0, STATUS_FREE = 1, STATUS_DROPPED = 2 };
  enum { FLAG_START = 1, FLAG_STOP = 2 };
  static constexpr int kChannels = JASDsp::kChannelCount;

  typedef s32 (*Callback)(u32 reason, JASDsp::TChannel* record, void* user);

  JASDSPChannel();

  void drop();
  void start() { mFlags |= FLAG_START; }
  void free();
  void setPriority(u8 priority) { mPriority = priority; }
  void updateProc();

  static void initAll();
  static JASDSPChannel* alloc(u8 priority, Callback callback, void* user);
  static JASDSPChannel* allocForce(u8 priority, Callback callback, void* user);
  static JASDSPChannel* getLowestChannel(int priority);
  static JASDSPChannel* getLowestActiveChannel();
  static int killActiveChannel();
  static void updateAll();
  static JASDSPChannel* getHandle(u32 index);
  static u32 getNumUse();
  static u32 getNumFree();
  static u32 getNumBreak();

  s32 mStatus;
  s16 mPriority;
  u32 mFlags;
  u32 mAge;
  Callback mCallback;
  void* mUser;
  JASDsp::TChannel* mChannel;

  static JASDSPChannel* sDspChannels;
};
