#pragma once
// Program entry, console decision and restart.
#include <string>
#include <vector>

int VeskMain(int argc, char** argv);

namespace vesk::detail {
bool ShouldShowWindowsConsole(int argc, char** argv);
void WindowsSetupConsole(bool show);
bool RestartProcess();
// Starts `executable` with `args` (args[0] included); writes the failure text to standard error.
bool spawn_process(const std::string& executable, const std::vector<std::string>& args);
}  // namespace vesk::detail
