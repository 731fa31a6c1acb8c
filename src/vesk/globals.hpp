#pragma once
// Process-wide flags and folders of the host layer.
#include <cstdint>
#include <filesystem>
#include <string>

namespace vesk {

struct StageRequest {
  std::string stage;
  bool active = false;
  int8_t room = 0;
  int16_t point = 0;
  int8_t layer = -1;
};

extern bool IsRunning;
extern bool RestartRequested;
extern bool IsShuttingDown;
extern bool IsGameLaunched;
extern uint8_t SaveRequested;
extern StageRequest StageRequested;
extern std::filesystem::path ConfigPath;
extern std::filesystem::path CachePath;

// Ends the loops and starts the program anew once game_main returns.
void RequestRestart();

}  // namespace vesk
