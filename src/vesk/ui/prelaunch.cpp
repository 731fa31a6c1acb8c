#include "vesk/ui/prelaunch.hpp"

namespace vesk::ui {
namespace {
uint64_t s_generation = 0;
PrelaunchState s_state;
}  // namespace

void Prelaunch::refresh_menu_buttons() { ++s_generation; }

uint64_t Prelaunch::menu_generation() { return s_generation; }

PrelaunchState& prelaunch_state() { return s_state; }

}  // namespace vesk::ui
