#pragma once
// The SDL gamepad behind a controller record, read and driven in SDL3's numbering.
#include "dadaza/input.hpp"
#include "narwick/types.h"

namespace dadaza::pad {

// False for -1 and for buttons SDL2 lacks (SDL3's misc 2..6), which therefore never fire.
bool gamepad_button(const input::GameController& c, s32 button);
// -32768..32767; 0 for an unknown axis.
s32 gamepad_axis(const input::GameController& c, s32 axis);
bool gamepad_set_led(const input::GameController& c, u8 r, u8 g, u8 b);

}  // namespace dadaza::pad
