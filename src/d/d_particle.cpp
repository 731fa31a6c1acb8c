#include "d/d_particle.h"

u8 dPa_control_c::mStatus = 0;
