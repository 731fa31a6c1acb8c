#pragma once
// The player's sound set: the player's state as far as sound cares. This form only keeps the state the
// other sound managers read (hit points, state flags, stillness, the body position); it plays nothing.
#include "narwick/mtx.h"
#include "narwick/types.h"

class Q4CreatureVoru {
 public:
  // State flag bits.
  enum : u8 { STATE_WOLF_EYE_OPEN = 0x01, STATE_UNDERWATER = 0x02, STATE_RIDING = 0x40 };

  // The one player sound set registers itself as the player.
  Q4CreatureVoru();
  ~Q4CreatureVoru();
  Q4CreatureVoru(const Q4CreatureVoru&) = delete;
  Q4CreatureVoru& operator=(const Q4CreatureVoru&) = delete;

  // The body position is required; it is the owner's vector and must outlive the sound set.
  void init(Vec* bodyPos) { mBodyPos = bodyPos; }
  const Vec* getPosition() const { return mBodyPos; }

  void setVoruHp(u8 life, u8 maximum);
  u8 getVoruHp() const { return mHitPoints; }
  void setUnderwater(bool on) { setStateBit(STATE_UNDERWATER, on); }
  bool isUnderwater() const { return (mStateFlags & STATE_UNDERWATER) != 0; }
  void setRiding(bool on) { setStateBit(STATE_RIDING, on); }
  bool isRiding() const { return (mStateFlags & STATE_RIDING) != 0; }
  u8 getStillness() const { return mStillness; }
  void setStillness(u8 stillness) { mStillness = stillness; }

  // The registered player, null while there is none.
  static Q4CreatureVoru* mVoruPtr;

 private:
  void setStateBit(u8 bit, bool on) { mStateFlags = static_cast<u8>(on ? (mStateFlags | bit) : (mStateFlags & ~bit)); }

  Vec* mBodyPos = nullptr;
  u8 mHitPoints = 0;
  u8 mStillness = 0;
  u8 mStateFlags = 0;
};
