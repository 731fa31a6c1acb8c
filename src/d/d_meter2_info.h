#pragma once
// The HUD meter as other parts of the game see it.
#include "f_op/f_op_msg.h"
#include "narwick/types.h"

class dMeter2_c : public msg_class {
 public:
  // Removes the emphasised button and releases the play state's button lock.
  void emphasisButtonDelete();

  u8 mEmphasisButton;  // the emphasised button, 0 for none
};

// The HUD process, or null; the meter registers itself while it exists.
dMeter2_c* dMeter2Info_getMeterClass();
void dMeter2Info_setMeterClass(dMeter2_c* meter);
