#pragma once
// The game's audio root: it holds the whole game-side sound system, brings the engine up with the game's
// sizes, steps every manager once per game step and drives the sound reset.
#include "JAudio2/JAISound.h"
#include "JAudio2/JASAudioReseter.h"
#include "Q4AudioLib/Q4Audience.h"
#include "Q4AudioLib/Q4FxLineMgr.h"
#include "Q4AudioLib/Q4SceneMgr.h"
#include "Q4AudioLib/Q4SeMgr.h"
#include "Q4AudioLib/Q4SeqMgr.h"
#include "Q4AudioLib/Q4SoundInfo.h"
#include "Q4AudioLib/Q4SoundMgr.h"
#include "Q4AudioLib/Q4SoundStarter.h"
#include "Q4AudioLib/Q4SpeechMgr2.h"
#include "Q4AudioLib/Q4StatusMgr.h"
#include "narwick/types.h"

class JAIStreamAramMgr;
class JKRArchive;
class JKRSolidHeap;

class Q4AudioMgr : public Q4SeMgr, public Q4SeqMgr, public Q4SceneMgr, public Q4StatusMgr {
 public:
  // Stream buffer: 20 blocks of the stream block size.
  static constexpr u32 kStreamAramBlocks = 20;
  static constexpr u32 kDynamicSeqBlocks[3] = {3584, 6112, 21376};

  Q4AudioMgr();
  virtual ~Q4AudioMgr();
  Q4AudioMgr(const Q4AudioMgr&) = delete;
  Q4AudioMgr& operator=(const Q4AudioMgr&) = delete;

  // Brings the engine up on its heap with the auxiliary memory size, the sound archive image (its size
  // bounds every read) and the mounted sequence archive.
  void init(JKRSolidHeap* heap, u32 auxMemorySize, void* soundBank, u32 soundBankSize, JKRArchive* seqArchive);
  // Both refuse while resetting; otherwise the game sound manager starts the sound.
  virtual bool startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos);
  bool startLevelSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos);
  // One game step of the sound system.
  void gframeProcess();
  // The sound reset: started over a number of frames, polled, then recovered from.
  void resetProcess(u32 frames, bool keepSounds);
  bool hasReset() const;
  void resetRecover();

  bool isInitialized() const { return mInitialized; }
  bool isResetting() const { return mResetting; }
  u32 getFrameCount() const { return mFrameCount; }
  u32 getAuxMemorySize() const { return mAuxMemorySize; }

  Q4SoundMgr& getSoundMgr() { return mSoundMgr; }
  Q4SoundInfo& getSoundInfo() { return mSoundInfo; }
  Q4Audience& getAudience() { return mAudience; }
  JAIStreamAramMgr* getStreamAramMgr() const { return mStreamAramMgr; }

  // The sound output mode: 0 mono, 1 stereo, 2 surround; larger values are ignored.
  static void setOutputMode(u32 mode);
  static u32 getOutputMode() { return sOutputMode; }

  // The active sound manager.
  static Q4AudioMgr* mAudioMgrPtr;

  bool mResetting = false;
  bool mResetKeepSounds = false;
  JASAudioReseter mReseter;
  Q4SoundStarter mSoundStarter;
  Q4SoundMgr mSoundMgr;
  Q4SoundInfo mSoundInfo;
  Q4Audience mAudience;
  Q4SpeechMgr2 mSpeechMgr;
  Q4FxLineMgr mFxLineMgr;

 private:
  static u32 sOutputMode;
  bool resetDone_() const;

  JAIStreamAramMgr* mStreamAramMgr = nullptr;
  bool mInitialized = false;
  u32 mResetFramesLeft = 0;
  u32 mFrameCount = 0;
  u32 mAuxMemorySize = 0;
};
