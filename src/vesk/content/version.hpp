#pragma once
// The game's release (from the mounted disc's id), its region and the language folders it uses.
#include <cstdint>
#include <vector>

#include "narwick/dvd.h"
#include "vesk/settings/settings_enums.hpp"

namespace vesk::iso {
struct DiscInfo;
}

namespace vesk::version {

enum class GameVersion : uint8_t {
  PlimmUsa = 0,
  PlimmPal = 1,
  PlimmJpn = 2,
  VantorUsa = 3,
  VantorPal = 4,
  VantorJpn = 5,
  PlimmUsaRev2 = 6,  // second revision of the North American Plimm disc
};

extern DVDDiskID diskId;

// Reads the disc id once at boot; an unknown disc ends the program.
void init();
GameVersion getGameVersion();
const DVDDiskID& getDiskID();
bool isVcn();
bool isPlimm();
bool isRegionUsa();
bool isRegionPal();
bool isRegionJpn();
bool isLessThanPlimmJpn();
bool isJpnOrLessThanPlimmJpn();
bool isPalOrAtLeastPlimmR2();

template <typename T>
T regionSelect(T usa, T pal, T jpn) {
  if (isRegionUsa()) {
    return usa;
  }
  return isRegionPal() ? pal : jpn;
}

}  // namespace vesk::version

namespace vesk::language {

std::vector<GameLanguage> available_languages(const iso::DiscInfo& disc);
const char* language_name(GameLanguage language);
const char* msg_folder();
const char* font_folder();
bool is_japanese();
bool is_european_date();

}  // namespace vesk::language

namespace vesk {

struct LayoutRect {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;

  // The largest rectangle of the content's aspect ratio, centred in the container.
  static LayoutRect FitRectInRect(float containerWidth, float containerHeight, float contentWidth,
                                  float contentHeight);
};

}  // namespace vesk

// What the game code expects of the console's compiler.
extern "C" {
void __dcbz(void* address, int offset);
uint32_t __cntlzw(uint32_t value);
}
