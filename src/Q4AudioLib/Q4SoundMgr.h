#pragma once
// The game's sound manager: the one entry to the engine's sound-effect, sequence and stream managers. It
// picks the manager by the sound id, applies the game's per-id rules, steps and mixes all three each
// frame, pauses the game's sound for menus and filters effects while the player is in darkness.
#include "JAudio2/JAISeMgr.h"
#include "JAudio2/JAISeqMgr.h"
#include "JAudio2/JAIStreamMgr.h"
#include "JAudio2/JASGlobalInstance.h"

class JASTrack;

class Q4SoundMgr : public JASGlobalInstance<Q4SoundMgr> {
 public:
  // The neutral filter: 0x7FFF and seven zeros.
  static const s16 cResetFilterTable[8];

  explicit Q4SoundMgr(bool setInstance = true);
  virtual ~Q4SoundMgr();
  Q4SoundMgr(const Q4SoundMgr&) = delete;
  Q4SoundMgr& operator=(const Q4SoundMgr&) = delete;

  virtual bool startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos);
  void calc();
  void mixOut();
  void framework();
  // Pauses or resumes every game sound (menus, the disc-error message); categories 10 to 15 go on.
  void pauseAllGameSound(bool pause);
  bool isGameSoundPaused() const { return mGameSoundPaused; }
  void stopSoundID(JAISoundID id);
  void stop();
  // Stops everything and steps the effects and sequences until they are gone; streams are not waited for.
  void stopSync();
  void initParams();
  bool isPlayingSoundID(JAISoundID id);
  void multiVolumeSoundID(JAISoundID id, f32 factor);
  void setIIR(JAISound* sound, const s16* coefficients);
  void setFilterOff(JAISound* sound);
  void resetFilterAll();

  JAISeMgr* getSeMgr() { return &mSeMgr; }
  JAISeqMgr* getSeqMgr() { return &mSeqMgr; }
  JAIStreamMgr* getStreamMgr() { return &mStreamMgr; }
  JAISoundID getDuckingID() const { return mDuckingID; }

  // The sequence interpreter's callback for the game's own commands; always 0.
  static u16 seqCallback(JASTrack* track, u16 code);

  JAISeMgr mSeMgr;
  JAISeqMgr mSeqMgr;
  JAIStreamMgr mStreamMgr;
  JAISoundID mDuckingID;

 private:
  // Calls `action` for every effect of categories 1 to 8 (0 to 8 when system sounds follow the darkness
  // setting) inside its category's active window.
  template <typename Action>
  void forDarkWindow_(Action action);

  bool mGameSoundPaused = false;
};
