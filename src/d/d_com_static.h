#pragma once
// Statics shared by the actors: the suspend areas.
#include "Morvex/SComponent/c_xyz.h"
#include "narwick/types.h"

class fopAc_ac_c;

// Boxes in rooms that stop the actors inside them while their switch says so.
class daSus_c {
 public:
  static constexpr int DATA_MAX = 32;
  static constexpr int ROOM_MAX = 64;

  class data_c {
   public:
    bool isUsed() const { return mRoomNo >= 0; }
    bool contains(const cXyz& pos) const;

    s8 mRoomNo = -1;  // negative: free
    bool mSense = false;  // active when the switch state equals it
    u8 mSwitchNo = 0xFF;
    bool mDisabled = false;
    u8 mKind = 0;  // 0: stops actors; other: a room area asked by position
    cXyz mMin = cXyz(0.0f, 0.0f, 0.0f);
    cXyz mMax = cXyz(0.0f, 0.0f, 0.0f);
    data_c* mNext = nullptr;
  };

  class room_c {
   public:
    // Frees the actor areas at the front of the room's list.
    void reset();

    data_c* mHead = nullptr;
  };

  // True when an area was free. The box spans base -/+ size in x and z and base to base + size in y.
  static bool newData(s8 room, const cXyz& base, const cXyz& size, u8 switchNo, u8 sense, u8 kind);
  static void reset();
  // Each area follows its switch.
  static void execute();
  // Sets the actor's stop bit while its home and current positions lie in enabled actor areas.
  static void check(fopAc_ac_c* actor);
  static bool check(s8 room, const cXyz& pos);

  static data_c mData[DATA_MAX];
  static room_c mRoom[ROOM_MAX];
  static s16 mSetTop;
};

// The scarecrow's sword tutorial: its training step, result and success count. The scarecrow sets them;
// until it exists they stay 0.
u8 daNpcKakashi_getSwdTutorialStep();
bool daNpcKakashi_getSwdTutorialResult();
u8 daNpcKakashi_getSuccessCount();
void daNpcKakashi_setSwdTutorialStep(u8 step);
void daNpcKakashi_setSwdTutorialResult(bool result);
void daNpcKakashi_setSuccessCount(u8 count);
