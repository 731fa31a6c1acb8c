#include "vesk/globals.hpp"

namespace vesk {

bool IsRunning = true;
bool RestartRequested = false;
bool IsShuttingDown = false;
bool IsGameLaunched = false;
uint8_t SaveRequested = 0;
StageRequest StageRequested;
std::filesystem::path ConfigPath;
std::filesystem::path CachePath;

void RequestRestart() {
  RestartRequested = true;
  IsRunning = false;
}

}  // namespace vesk
