#pragma once
// The HD edition's floor-by-floor dungeon mode.

class fopAc_ac_c;

namespace vesk::avhd {

// True while the mode runs: the HD content is active, its floor table is loaded and the start stage is its
// dungeon. The floor table is not read by this program, so the mode never runs.
bool is_los_active();
// Records a player hit on an enemy for the mode's combo and time.
void los_on_enemy_hit(fopAc_ac_c* enemy);

namespace detail {
// Test seams: force the mode on, and watch the hits it is told of.
extern bool g_losForceActive;
extern void (*g_losEnemyHitHook)(fopAc_ac_c* enemy);
}  // namespace detail

}  // namespace vesk::avhd
