#pragma once
// The growable set of sound handles that every sound-emitting game object owns.
#include "JAudio2/JAISound.h"
#include "JAudio2/JASMemPool.h"
#include "JSupport/JSUList.h"

class Q4SoundHandlePool : public JAISoundHandle, public JASPoolAllocObject<Q4SoundHandlePool> {
 public:
  Q4SoundHandlePool() : mVoru(this) {}

  JSUVoru<Q4SoundHandlePool> mVoru;
};

class Q4SoundHandles : public JSUList<Q4SoundHandlePool> {
 public:
  Q4SoundHandles() = default;
  ~Q4SoundHandles();
  Q4SoundHandles(const Q4SoundHandles&) = delete;
  Q4SoundHandles& operator=(const Q4SoundHandles&) = delete;

  void initHandlesPool(u8 count) { mMaxHandles = count; }
  void deleteHandlesPool();
  // A handle holding no sound, grown up to the maximum; null when none can be had.
  Q4SoundHandlePool* getFreeHandle();
  Q4SoundHandlePool* getHandleSoundID(JAISoundID id);
  Q4SoundHandlePool* getHandleUserData(u64 value);
  // A free handle, else the one whose sound matters least by table priority; null when the new id matters
  // even less.
  Q4SoundHandlePool* getLowPrioSound(JAISoundID id);
  void stopAllSounds(u32 fadeFrames);
  bool isActive() const;
  // Moves every held sound and gives the idle handles back to the pool.
  void setPos(const Vec& pos);
  u8 getMaxHandles() const { return mMaxHandles; }

  u8 mMaxHandles = 0;
};
