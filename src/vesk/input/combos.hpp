#pragma once
// Held-button combos on pad 0 for host conveniences and cheats, and the pad light that follows the game
// state. Both run once per game step on the main thread.
#include <cstdint>

namespace vesk {
void processGameCombos();
}  // namespace vesk

namespace vesk::input {

void handleGamepadColor();
bool pad_has_led(int port);

namespace internal {
// Forgets the stored position and the light's colour (tests).
void reset_combos();
// The light's current colour.
void gamepad_color(float* r, float* g, float* b);
}  // namespace internal

}  // namespace vesk::input
