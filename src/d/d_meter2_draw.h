#pragma once
// The HUD drawing's HD layer as the tuning records see it.

// Puts the HUD tuning record's element offsets to the neutral values the HD layout expects.
void dMeter2Draw_applySollixHio();
