#pragma once
// Wave handles, wave banks and wave archives: where wave N's samples lie in audio memory and whether they
// are there.
#include <atomic>
#include <memory>

#include "JAudio2/JASHeap.h"
#include "JAudio2/JASWaveInfo.h"
#include "narwick/os_thread.h"
#include "narwick/types.h"

class JASWaveHandle {
 public:
  virtual ~JASWaveHandle() = default;
  virtual const JASWaveInfo* getWaveInfo() const = 0;
  // Audio-memory address of the samples, 0 when not available.
  virtual s64 getWavePtr() const = 0;
  // Host base of the samples; null for waves in audio memory.
  virtual const void* getAramBaseAddress() const { return nullptr; }
  virtual std::unique_ptr<JASSampleDataReference> getSampleReference() const;
};

class JASWaveArc;

class JASWaveBank {
 public:
  virtual ~JASWaveBank() = default;
  virtual JASWaveHandle* getWaveHandle(u32 wave) const = 0;
  virtual JASWaveArc* getWaveArc(int index) = 0;
  virtual u32 getArcCount() const = 0;

  u32 mNumber = 0;
};

class JASWaveArc : public JASDisposer {
 public:
  enum LoadState : u32 { LOAD_IDLE, LOAD_LOADING, LOAD_LOADED };

  JASWaveArc();
  ~JASWaveArc() override;
  void onDispose() override;
  virtual void onLoadDone() {}
  virtual void onEraseDone() {}

  // Starts loading the archive into a block at the front (or back) of parent; null parent: the root heap.
  bool load(JASHeap* parent);
  bool loadTail(JASHeap* parent);
  bool erase();
  // Resolves name inside the current wave directory; unknown names leave the archive without an entry.
  void setFileName(const char* name);
  void setEntryNum(s32 entry);
  // Completion of the transfer the load with this serial started; runs on the disc task thread.
  void transferDone(u16 serial, bool ok);

  JASHeap* getHeap() { return &mHeap; }
  const u32* getStatusWord() const { return &mStatus; }
  u32 getLoadState() const;
  s32 getEntryNum() const { return mEntryNum; }
  u32 getFileSize() const { return mFileSize; }
  u16 getLoadSerial() const { return mSerial; }

 private:
  bool sendLoadCmd(JASHeap* parent, bool tail);

  JASHeap mHeap;
  // Read by the audio thread without the lock; written atomically.
  u32 mStatus = 0;
  u32 mLoadState = LOAD_IDLE;
  s32 mEntryNum = -1;
  u32 mFileSize = 0;
  u16 mSerial = 0;
  u16 mInFlight = 0;
  // Set when an erase met a transfer still in flight: the block stays taken until it completes.
  bool mFreeAfterTransfer = false;
  mutable OSMutex mMutex;
};

class JASWaveArcLoader {
 public:
  static void setCurrentDir(const char* path);
  static const char* getCurrentDir();
  static JASHeap* getRootHeap();

  static char sCurrentDir[64];
  static JASHeap* sAramHeap;
};
