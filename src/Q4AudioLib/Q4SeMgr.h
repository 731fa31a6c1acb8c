#pragma once
// The game's entry point for sound effects that no sound object owns: one-shot starts, effects that last
// while they are asked for every frame, emitters of one id merged into one sound per frame, throttles,
// culling and the crowd murmur.
#include "JAudio2/JAISoundHandles.h"
#include "JAudio2/JAISoundID.h"
#include "JAudio2/JASGlobalInstance.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

// The emitters of one id in one frame.
class Q4MultiSeMgr {
 public:
  Q4MultiSeMgr() { resetMultiSePos(); }
  void resetMultiSePos();
  // The emitter count after this position (unchanged when it is not heard).
  s8 registMultiSePos(const Vec* pos);
  f32 getPanPower() const;
  f32 getDolbyPower() const;

  f32 mDistanceScale = 1.0f;
  f32 mMaxVolume;
  f32 mMaxLeft;
  f32 mMaxRight;
  f32 mMaxFront;
  f32 mMaxRear;
  u8 mCount;
};

class Q4MultiSeObj : public Q4MultiSeMgr {
 public:
  void reset() {
    resetMultiSePos();
    mSoundID = 0xFFFFFFFF;
    mReverb = 0;
  }

  u32 mSoundID = 0xFFFFFFFF;
  s8 mReverb = 0;
};

class Q4SeMgr : public JASGlobalInstance<Q4SeMgr> {
 public:
  static constexpr int kHandles = 24;
  static constexpr int kMultiSlots = 10;
  static constexpr int kHeightSlots = 8;

  // Called for every start with the arguments as given; null in the program.
  typedef void (*StartListener)(JAISoundID id, const Vec* pos, u32 port, s8 reverb, f32 pitch, f32 volume, f32 pan,
                                f32 surround, u8 multi);

  Q4SeMgr();
  Q4SeMgr(const Q4SeMgr&) = delete;
  Q4SeMgr& operator=(const Q4SeMgr&) = delete;

  // A one-shot effect; whether it started.
  bool seStart(JAISoundID id, const Vec* pos, u32 port, s8 reverb, f32 pitch, f32 volume, f32 pan, f32 surround,
               u8 multi);
  // An effect that lasts while it is asked for every frame.
  bool seStartLevel(JAISoundID id, const Vec* pos, u32 port, s8 reverb, f32 pitch, f32 volume, f32 pan, f32 surround,
                    u8 multi);
  void seStop(JAISoundID id, u32 fadeFrames);
  // A sound a message flow asks for. The message sounds are not known yet: the last request is kept
  // and nothing plays.
  void messageSePlay(u8 kind, const Vec* pos, s8 reverb);
  struct MessageSeRequest {
    u8 kind = 0;
    bool positioned = false;
    Vec pos = {0.0f, 0.0f, 0.0f};
    s8 reverb = 0;
    u32 count = 0;
  };
  const MessageSeRequest& getLastMessageSe() const { return mLastMessageSe; }
  void seStopAll(u32 fadeFrames);
  // Categories 1 to 8 and 9 (atmosphere) move to their default volume times the factor over the frames.
  void seMoveVolumeAll(f32 factor, u32 frames);
  // Effect volumes for talks, leaving them and menus (once the scene is ready).
  void talkInSe();
  void talkOutSe();
  void menuInSe();
  void incrCrowdSize();
  void decrCrowdSize();
  u8 getCrowdSize() const { return mCrowdSize; }

  static bool isLevelSe(JAISoundID id);
  bool isSoundCulling(JAISoundID id);
  void setMultiTriggerSE(JAISoundID id, const Vec* pos, s8 reverb);
  void setLevObjSE(JAISoundID id, const Vec* pos, s8 reverb);
  // Lowers a position above the listener camera to its height, through one of 8 slots.
  void modHeightAtCamera(const Vec** pos);
  void initSe();
  void resetModY();
  void processSeFramework();

  // The default volume of a category of the game (0 to 9); 1.0 for the others.
  static f32 getDefaultVolume(int category);
  // The crowd murmur's factor for an hour of the day (0 to 23).
  static f32 getCrowdHourFactor(int hour);
  // The crowd murmur's volume for the crowd size, the hour and the player's x (used in room 3).
  f32 calcCrowdVolume(int hour, f32 playerX) const;

  JAISoundHandle* getHandle(int index) { return &mHandles[index]; }
  const Q4MultiSeObj& getLevelSlot(int index) const { return mLevelSlots[index]; }
  const Q4MultiSeObj& getTriggerSlot(int index) const { return mTriggerSlots[index]; }
  u8 getLevelSlotCount() const { return mLevelCount; }
  u8 getTriggerSlotCount() const { return mTriggerCount; }

  static StartListener sStartListener;

 private:
  Q4MultiSeObj* findSlot_(Q4MultiSeObj* slots, u8* count, JAISoundID id);
  // The level start itself, without the report to the listener.
  bool seStartLevel_(JAISoundID id, const Vec* pos, u32 port, s8 reverb, f32 pitch, f32 volume, f32 pan, f32 surround,
                     u8 multi);
  // Categories 0 to 8 (and 9 unless the atmosphere is off) to one of the volume families over 2 frames.
  void moveCategoryVolumes_(int family);

  JAISoundHandle mHandles[kHandles];
  JAISoundHandles mSoundHandles;
  Q4MultiSeObj mLevelSlots[kMultiSlots];
  u8 mLevelCount = 0;
  Q4MultiSeObj mTriggerSlots[kMultiSlots];
  u8 mTriggerCount = 0;
  Vec mHeightPos[kHeightSlots];
  const Vec* mHeightSource[kHeightSlots] = {};
  u8 mCounters[9] = {};
  u8 mFrameFlags[3] = {};
  u8 mCrowdSize = 0;
  MessageSeRequest mLastMessageSe;
};
