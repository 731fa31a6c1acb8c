#pragma once
// The detached camera of the command console: held, placed or flown by hand while the game camera's own
// update is skipped. Main thread only.
#include <string>
#include <vector>

#include "vesk/modes/commands.hpp"

namespace vesk {

bool isCameraDetached();
// Once per game step, after the game step and before the sound step.
void processCameraCommands();
// The "camera" command; `args` holds every token, "camera" first.
void runCameraCommand(const std::vector<std::string>& args, CommandState& state, const CommandPrint& print);

namespace camera_commands::internal {
void reset();
}  // namespace camera_commands::internal

}  // namespace vesk
