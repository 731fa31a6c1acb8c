#include "d/d_particle.h"

#include "narwick/types.h"

u8 dPa_control_c::mStatus = 0;

// No emitters are made yet, so no group has anything to draw.
void dPa_control_c::draw(JPADrawInfo*, u8) {}
