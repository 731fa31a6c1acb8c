#pragma once
// The HUD meter as other parts of the game see it.
#include <cstddef>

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

// Resets the HUD's shared information record.
void dMeter2Info_Initialize();
// Starts the hot-water cooling timer of a bottle slot.
void dMeter2Info_setHotSpringTimer(u8 slot);
// The cooling timer of a bottle slot (11-14), 0 when none runs.
s16 dMeter2Info_getHotSpringTimer(u8 slot);
// Writes the text of a HUD message into the buffer; empty while no message data is loaded.
void dMeter2Info_getString(u32 messageNo, char* out, size_t size);
