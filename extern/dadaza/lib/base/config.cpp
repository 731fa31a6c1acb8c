#include "dadaza/config.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace dadaza {

DadazaConfig g_config{};
char g_gameName[4] = {};
uint32_t g_sdlCustomEventsStart = 0;

namespace {
const char* duplicate(const char* text) { return text != nullptr ? strdup(text) : nullptr; }
}  // namespace

void apply_config(const DadazaConfig& config) {
  DadazaConfig result = config;
  result.appName = config.appName != nullptr ? duplicate(config.appName) : "Dadaza";
  result.configDir = duplicate(config.configDir);
  result.cacheDir = duplicate(config.cacheDir);
  result.resourceDir = duplicate(config.resourceDir);
  if (result.configDir == nullptr || result.cacheDir == nullptr) {
    if (result.configDir == nullptr) {
      result.configDir = SDL_GetPrefPath(nullptr, result.appName);
    }
    if (result.cacheDir == nullptr) {
      result.cacheDir = SDL_GetPrefPath(nullptr, result.appName);
    }
  }
  if (result.resourceDir == nullptr) {
    result.resourceDir = SDL_GetBasePath();
  }
  if (result.sampleCount == 0) {
    result.sampleCount = 1;
  }
  if (result.maxAnisotropy == 0) {
    result.maxAnisotropy = 16;
  }
  g_config = result;
}

}  // namespace dadaza
