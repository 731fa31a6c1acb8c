#pragma once
// The emitters that actors own for their sounds. This form keeps an emitter's state (budget, position,
// defaults, activity) and walks the sound-animation table of an animation emitter frame by frame; it
// starts no sound yet.
#include "JAudio2/JAISoundID.h"
#include "Q4AudioLib/Q4SoundHandles.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class Q4SoundStarter;

class Q4SoundObjBase : public Q4SoundHandles {
 public:
  Q4SoundObjBase();
  Q4SoundObjBase(const Q4SoundObjBase&) = delete;
  Q4SoundObjBase& operator=(const Q4SoundObjBase&) = delete;

  // Stores the defaults used by starts that pass port value 0 or a negative reverb.
  virtual void framework(u32 port, s8 reverb);
  // Inactive from now on: every start is refused.
  virtual void dispose();
  virtual bool stopOK(Q4SoundHandlePool* node);
  virtual void init(Vec* position, u32 budget);
  // Null: this form starts no sound.
  virtual Q4SoundHandlePool* startSound(JAISoundID id, u32 port, s8 reverb);
  virtual Q4SoundHandlePool* startLevelSound(JAISoundID id, u32 port, s8 reverb);
  // Disposes and gives every handle node back; the budget becomes 0.
  void deleteObject();
  void setSoundStarter(Q4SoundStarter* starter) { mSoundStarter = starter; }
  u8 getActive() const { return mActive; }
  const Vec* getPosition() const { return mPosition; }
  u16 getDefaultPort() const { return mDefaultPort; }
  s8 getDefaultReverb() const { return static_cast<s8>(mDefaultReverb); }

 protected:
  ~Q4SoundObjBase();

  Q4SoundStarter* mSoundStarter;
  Vec* mPosition = nullptr;
  u16 mDefaultPort = 0;
  u8 mDefaultReverb = 0;
  u8 mActive = 0;
};

class Q4SoundObjSimple : public Q4SoundObjBase {
 public:
  Q4SoundObjSimple() = default;
  ~Q4SoundObjSimple() = default;
};

// An emitter driven by a sound-animation table: entries (32 bytes each, big-endian, after an 8-byte
// header with the entry count) sorted by their start frame.
class Q4SoundObjAnime : public Q4SoundObjBase {
 public:
  Q4SoundObjAnime() = default;
  ~Q4SoundObjAnime() = default;

  // Binds `table` (null unbinds) for an animation running forward or backward from `frame`.
  void initAnime(const void* table, bool forward, f32 loopFrame, f32 frame);
  // Moves through the entries due between the previous frame and `frame`.
  void updateAnime(f32 frame, f32 rate);

  const void* getAnime() const { return mAnime; }
  void setAnime(const void* table) { mAnime = table; }
  f32 getPrevFrame() const { return mPrevFrame; }
  s32 getStartIndex() const { return mStartIndex; }
  s32 getEndIndex() const { return mEndIndex; }
  s32 getLoopCount() const { return mLoopCount; }
  s32 getCurrentIndex() const { return mCurrentIndex; }
  bool isReverse() const { return mReverse != 0; }

  static u16 getSoundNum(const void* table);
  static f32 getStartFrame(const void* table, s32 index);
  static f32 getEndFrame(const void* table, s32 index);
  static u32 getFlags(const void* table, s32 index);

 private:
  // First entry starting at or after `frame` (strictly after when `after`); the count when none.
  s32 findIndex(f32 frame, bool after) const;
  bool isDue(s32 index, f32 frame) const;

  const void* mAnime = nullptr;
  f32 mPrevFrame = 0.0f;
  f32 mLoopStartFrame = 0.0f;
  f32 mLoopEndFrame = 0.0f;
  s32 mStartIndex = 0;
  s32 mEndIndex = 0;
  s32 mLoopCount = 0;
  s32 mCurrentIndex = 0;
  u8 mReverse = 0;
};
