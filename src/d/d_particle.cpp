#include "d/d_particle.h"

#include "narwick/types.h"

u8 dPa_control_c::mStatus = 0;

bool dPa_control_c::readScene(u8 no, mDoDvdThd_command_c** command) {
  (void)no;
  if (command != nullptr) {
    *command = nullptr;
  }
  return false;
}

// No emitters are made yet, so no group has anything to draw.
void dPa_control_c::draw(JPADrawInfo*, u8) {}
