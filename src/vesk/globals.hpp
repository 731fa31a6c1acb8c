#pragma once
// Process-wide flags and folders of the host layer.
#include <cstdint>
#include <filesystem>
#include <string>

namespace vesk {

struct StageRequest {
  std::string stage;
  bool active = false;
  uint8_t room = 0;
  uint16_t point = 0;
  uint8_t layer = 0;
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
