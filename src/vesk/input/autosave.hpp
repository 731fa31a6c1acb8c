#pragma once
// Autosave: when the player enters a stage or a door has opened, the game's state is written into its
// save slot through the memory-card control, one step per game step, and a short notification shows.
#include <cstdint>

void toggleAutoSave(bool enabled);
bool canAutoSave();
bool triggerAutoSave();
void updateAutoSave();
bool writeAutoSave();

namespace vesk::autosave {

// 0 idle, 1 enter, 2 loading, 3 writing, 4 end.
uint8_t step();
// A run that has failed this many loads, or has not finished within this many game steps, is dropped.
constexpr int kMaxAttempts = 3;
constexpr int kMaxSteps = 600;

namespace internal {
// Back to the state of a fresh process (tests).
void reset();
}  // namespace internal

}  // namespace vesk::autosave
