#pragma once
// The memory-card control: the card thread reads and writes the game's save file on request; the game
// polls the outcome.
#include <string>

#include "narwick/types.h"

class mDoMemCd_Ctrl_c {
 public:
  // The save file's three slots.
  static constexpr u32 kSaveFileSize = 8124;

  // Status numbers of getStatus.
  enum {
    STATUS_READY = 2,
    STATUS_BUSY_3 = 3,
    STATUS_BUSY_4 = 4,
    STATUS_BUSY_5 = 5,
    STATUS_THREAD_BUSY = 14,
  };
  // Outcome of a load or a save: running, finished, failed.
  enum { SYNC_RUNNING = 0, SYNC_DONE = 1, SYNC_FAILED = 2 };
  enum { COMMAND_NONE = 0, COMMAND_LOAD = 1, COMMAND_SAVE = 2 };

  mDoMemCd_Ctrl_c();

  u32 getStatus(u32 chan);
  void load();
  s32 LoadSync(void* buffer, u32 size, u32 offset);
  void save(void* buffer, u32 size, u32 offset);
  s32 SaveSync();
  void setFileName(std::string name);
  const std::string& getFileName() const { return mFileName; }

  // Set by the card thread.
  u32 mStatus;
  s32 mLoadResult;
  s32 mSaveResult;
  // Requested of the card thread.
  u8 mCommand;
  bool mNeedsRead;
  u8 mData[kSaveFileSize];
  // The version word of the last data block read, and the card's serial number then.
  u32 mDataVersion = 0;
  u64 mSerialNo = 0;
  std::string mFileName;
};

extern mDoMemCd_Ctrl_c g_mDoMemCd_control;
