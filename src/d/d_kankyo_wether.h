#pragma once
// The weather's entry points that the environment light's step calls.

// The weather step of each environment step.
void dKyw_wether_proc();
// The wind update.
void dKyw_wind_set();
