#pragma once
// The game's sound manager.
#include "JAudio2/JAISound.h"
#include "narwick/types.h"

class JKRArchive;
class JKRSolidHeap;

class Q4AudioMgr {
 public:
  Q4AudioMgr();
  virtual ~Q4AudioMgr();
  Q4AudioMgr(const Q4AudioMgr&) = delete;
  Q4AudioMgr& operator=(const Q4AudioMgr&) = delete;

  // Sets up the sound system on its heap with the auxiliary memory size, the loaded sound bank and the
  // mounted sequence archive.
  void init(JKRSolidHeap* heap, u32 auxMemorySize, void* soundBank, JKRArchive* seqArchive);
  // Both refuse while resetting; otherwise the game sound manager starts the sound.
  virtual bool startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos);
  bool startLevelSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos);
  // One frame of the sound system.
  void gframeProcess();
  // The sound reset: started over a number of frames, polled, then recovered from.
  void resetProcess(u32 frames, bool fadeOut);
  bool hasReset() const;
  void resetRecover();

  bool isInitialized() const { return mInitialized; }
  bool isResetting() const { return mResetting; }
  u32 getFrameCount() const { return mFrameCount; }
  u32 getAuxMemorySize() const { return mAuxMemorySize; }

  // The sound output mode: 0 mono, 1 stereo, 2 surround.
  static void setOutputMode(u32 mode);
  static u32 getOutputMode() { return sOutputMode; }

  // The active sound manager.
  static Q4AudioMgr* mAudioMgrPtr;

 private:
  static u32 sOutputMode;
  bool mInitialized = false;
  bool mResetting = false;
  u32 mResetFrames = 0;
  u32 mFrameCount = 0;
  u32 mAuxMemorySize = 0;
};
