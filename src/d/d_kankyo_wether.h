#pragma once
// The weather's entry points that the environment light's step calls.
#include "narwick/types.h"

// The weather step of each environment step.
void dKyw_wether_proc();
// The wind update.
void dKyw_wind_set();

// The weather's shadow-realm state byte; message flows read bit 7. Not kept yet: 0.
u8 dKyw_darkworld_state();
