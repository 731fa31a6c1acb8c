#pragma once
// The pause menu window's pad tests and flags that other screens read.
#include "narwick/types.h"

// Pad 0's d-pad left or right went down this step and d-pad up did not.
bool dMw_LEFT_TRIGGER();
bool dMw_RIGHT_TRIGGER();
// Pad 0's d-pad up went down this step.
bool dMw_UP_TRIGGER();

// Makes the stamp menu open by itself.
extern u8 g_dMw_avhdStampAutoOpen;
