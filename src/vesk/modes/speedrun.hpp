#pragma once
// Speedrun mode: a game mode that forces the settings that change the game's rules to fixed values while it
// is current, keeps its own save file and drives the split timer. Main thread only.
namespace vesk::speedrun {

constexpr const char* kSpeedrunModeId = "vanilla_speedrun";

void registerSpeedrunGameMode();
void unregisterSpeedrunGameMode();
void onSpeedrunModeActive();
void resetForSpeedrunMode();
void onSpeedrunModeDeactive();
void restoreFromSpeedrunMode();
void clearSpeedrunOverrides();

}  // namespace vesk::speedrun
