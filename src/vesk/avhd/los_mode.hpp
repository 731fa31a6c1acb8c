#pragma once
// The HD edition's floor-by-floor dungeon mode.

namespace vesk::avhd {

// True while the mode runs: the HD content is active, its floor table is loaded and the start stage is its
// dungeon. The floor table is not read by this program, so the mode never runs.
bool is_los_active();

}  // namespace vesk::avhd
