#pragma once
// Stream tags: boxes of flowing water, kept in a list ordered by priority, that give a direction and a
// strength to the actors in them.
#include "f_op/f_op_actor.h"
#include "narwick/types.h"

class daTagStream_c : public fopAc_ac_c {
 public:
  ~daTagStream_c() override {}

  // Whether a position lies in the box, in the tag's own frame: 0 <= up <= scale.y, |side| <= scale.x,
  // |forward| <= scale.z.
  bool checkArea(const cXyz* pos) const;

  bool checkActive() const { return mActive != 0; }
  // The stream acts on the canoe too.
  bool checkCanoeOn() const { return mCanoeOn != 0; }
  u8 getPower() const { return mPower; }
  daTagStream_c* getNext() const { return mNext; }

  // Puts the tag into the list before the first tag of a higher priority value; takes it out again.
  void link();
  void unlink();

  u8 mPriority = 0;
  u8 mActive = 0;
  u8 mPower = 0;
  u8 mSwitch = 255;
  s32 mCanoeOn = 0;
  daTagStream_c* mPrev = nullptr;
  daTagStream_c* mNext = nullptr;

  static daTagStream_c* m_top;
};
