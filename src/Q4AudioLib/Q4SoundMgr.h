#pragma once
// The game's sound manager: the one entry to the engine's sound-effect, sequence and stream managers.
// The instance registers itself on construction.
#include "JAudio2/JAISoundID.h"
#include "narwick/mtx.h"

class JAISoundHandle;

class Q4SoundMgr {
 public:
  Q4SoundMgr();
  virtual ~Q4SoundMgr();
  Q4SoundMgr(const Q4SoundMgr&) = delete;
  Q4SoundMgr& operator=(const Q4SoundMgr&) = delete;

  static Q4SoundMgr* getInstance() { return sInstance; }

  // Starts a sound by its id's section: sound effects and sequences through their managers.
  virtual bool startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos);

  // Pauses or resumes every game sound (menus, the disc-error message).
  void pauseAllGameSound(bool pause);
  bool isGameSoundPaused() const { return mGameSoundPaused; }

 private:
  static Q4SoundMgr* sInstance;
  bool mGameSoundPaused = false;
};
