#pragma once
// The pre-launch menu as the rest of the host sees it.
#include <cstdint>

namespace vesk::ui {

class Prelaunch {
 public:
  // Rebuilds the menu's buttons (the mode carousel among them) from the current registrations.
  static void refresh_menu_buttons();
  // Counts the rebuilds, so that a menu on screen knows its buttons are stale.
  static uint64_t menu_generation();
};

struct PrelaunchState {
  // When set, the game's next reset reopens the pre-launch menu (and clears it).
  bool returnToPrelaunch = false;
};

PrelaunchState& prelaunch_state();

}  // namespace vesk::ui
