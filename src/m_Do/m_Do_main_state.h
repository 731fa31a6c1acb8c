#pragma once
// State of the game's start-up that the host reads and changes.
#include "narwick/types.h"

namespace mDoMain {
// The game's developer mode: 1 on, -1 off.
extern s8 developmentMode;
}  // namespace mDoMain

// The console language that the game is told (0-based); set from the settings at start-up.
extern u8 selectedLanguage;
u8 OSGetLanguage();
