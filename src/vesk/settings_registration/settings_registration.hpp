#pragma once
// Registration of every user setting with the configuration store, and the apply hooks that push a changed
// setting into the subsystem that uses it at once. Loading the file and overrides notify nobody, so the
// entry applies the hooked values once by hand after the SDK layer is up.
#include "vesk/settings/settings_enums.hpp"

namespace vesk {

// Once, at start, before the configuration file is loaded. A second call is fatal.
void registerSettings();

// 0 lets the frame buffer follow the window.
void applyInternalResolutionScale(int scale);
void applyResampler(Resampler resampler);
// Output gamma of a brightness level 1..6; levels outside take the nearest end.
float brightnessGamma(int level);
void applyBrightness(int level);
// With the value in force of game.brightness.
void applyBrightness();
// Linear gain of a master volume in percent: 0 at 0 and below, 10^(2 (p/100 - 1)) above (a 40 dB range).
float masterVolumeGain(int percent);

}  // namespace vesk
