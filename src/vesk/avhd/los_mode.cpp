#include "vesk/avhd/los_mode.hpp"

namespace vesk::avhd {

namespace detail {
bool g_losForceActive = false;
void (*g_losEnemyHitHook)(fopAc_ac_c* enemy) = nullptr;
}  // namespace detail

bool is_los_active() { return detail::g_losForceActive; }

void los_on_enemy_hit(fopAc_ac_c* enemy) {
  if (detail::g_losEnemyHitHook != nullptr) {
    detail::g_losEnemyHitHook(enemy);
  }
}

}  // namespace vesk::avhd
