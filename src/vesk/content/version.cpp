#include "vesk/content/version.hpp"

#include <bit>
#include <cstring>
#include <string_view>

#include "vesk/content/hd_content.hpp"
#include "vesk/content/iso.hpp"
#include "vesk/settings/settings.hpp"
#include "zuzuvavi/log.hpp"

namespace vesk::version {
namespace {

const zuzuvavi::Log VeskLog("vesk");

bool s_set = false;
GameVersion s_version = GameVersion::VantorUsa;
bool s_readDone = false;

GameVersion current() {
  if (!s_set) {
    VeskLog.fatal("The game version was asked for before vesk::version::init");
  }
  return s_version;
}

bool is_one_of(std::initializer_list<GameVersion> versions) {
  GameVersion v = current();
  for (GameVersion candidate : versions) {
    if (candidate == v) {
      return true;
    }
  }
  return false;
}

}  // namespace

DVDDiskID diskId{};

void init() {
  s_set = true;
  s_readDone = false;
  BOOL ok = DVDLowReadDiskID(&diskId, [](u32) { s_readDone = true; });
  if (!ok || !s_readDone) {
    VeskLog.fatal("DVDLowReadDiskID failed to return instantly.");
  }
  std::string_view code(diskId.gameCode, 4);
  std::string_view maker(diskId.makerCode, 2);
  if (maker != "77") {
    VeskLog.fatal("Wrong company ID in disc: {}", maker);
  }
  if (code == "KQ4E") {
    s_version = GameVersion::VantorUsa;
  } else if (code == "KQ4P") {
    s_version = GameVersion::VantorPal;
  } else if (code == "KQ4J") {
    s_version = GameVersion::VantorJpn;
  } else if (code == "VM8E" && diskId.gameVersion == 0) {
    s_version = GameVersion::PlimmUsa;
  } else if (code == "VM8E" && diskId.gameVersion == 2) {
    s_version = GameVersion::PlimmUsaRev2;
  } else if (code == "VM8P") {
    s_version = GameVersion::PlimmPal;
  } else if (code == "VM8J") {
    s_version = GameVersion::PlimmJpn;
  } else {
    VeskLog.fatal("Unknown/unsupported game version in disc: {}", code);
  }
  VeskLog.info("Loaded game disc is {}{}", code, maker);
}

GameVersion getGameVersion() { return current(); }

const DVDDiskID& getDiskID() { return diskId; }

bool isVcn() { return is_one_of({GameVersion::VantorUsa, GameVersion::VantorPal, GameVersion::VantorJpn}); }

bool isPlimm() {
  return is_one_of({GameVersion::PlimmUsa, GameVersion::PlimmPal, GameVersion::PlimmJpn, GameVersion::PlimmUsaRev2});
}

bool isRegionUsa() { return is_one_of({GameVersion::PlimmUsa, GameVersion::VantorUsa, GameVersion::PlimmUsaRev2}); }

bool isRegionPal() { return is_one_of({GameVersion::PlimmPal, GameVersion::VantorPal}); }

bool isRegionJpn() { return is_one_of({GameVersion::PlimmJpn, GameVersion::VantorJpn}); }

bool isLessThanPlimmJpn() { return static_cast<uint8_t>(current()) < static_cast<uint8_t>(GameVersion::PlimmJpn); }

bool isJpnOrLessThanPlimmJpn() { return isRegionJpn() || isLessThanPlimmJpn(); }

bool isPalOrAtLeastPlimmR2() { return isRegionPal() || (isPlimm() && current() != GameVersion::PlimmUsa); }

}  // namespace vesk::version

namespace vesk::language {
namespace {

GameLanguage setting() { return getSettings().game.language.getValue(); }

}  // namespace

std::vector<GameLanguage> available_languages(const iso::DiscInfo& disc) {
  using L = GameLanguage;
  if (avhd_active()) {
    return {L::English, L::German, L::French, L::Spanish, L::Italian, L::Japanese};
  }
  switch (disc.region) {
    case 1: return {L::English, L::German, L::French, L::Spanish, L::Italian};
    case 2: return {L::Japanese};
    case 0:
      if (disc.platform == 2 && disc.discVersion == 2) {
        return {L::English, L::French, L::Spanish};
      }
      return {L::English};
    default: return {L::English};
  }
}

const char* language_name(GameLanguage language) {
  switch (language) {
    case GameLanguage::German: return "Deutsch";
    case GameLanguage::French: return "Fran\xC3\xA7" "ais";
    case GameLanguage::Spanish: return "Espa\xC3\xB1ol";
    case GameLanguage::Italian: return "Italiano";
    case GameLanguage::EnglishAlt: return "English";
    case GameLanguage::Japanese: return "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
    default: return "English";
  }
}

const char* msg_folder() {
  bool europe = version::isRegionPal();
  bool hd = avhd_active();
  switch (setting()) {
    case GameLanguage::German: return "Msgde";
    case GameLanguage::French: return hd && !europe ? "Msgusfr" : "Msgfr";
    case GameLanguage::Spanish: return hd && !europe ? "Msgussp" : "Msgsp";
    case GameLanguage::Italian: return "Msgit";
    case GameLanguage::Japanese: return "Msgjp";
    default: return europe ? "Msguk" : "Msgus";
  }
}

const char* font_folder() {
  if (!avhd_active()) {
    return version::regionSelect("Fontus", "Fonteu", "Fontjp");
  }
  switch (setting()) {
    case GameLanguage::German:
    case GameLanguage::French:
    case GameLanguage::Spanish:
    case GameLanguage::Italian: return "Fonteu";
    case GameLanguage::Japanese: return "Fontjp";
    default: return version::isRegionPal() ? "Fonteu" : "Fontus";
  }
}

bool is_japanese() {
  if (version::isRegionJpn()) {
    return true;
  }
  return avhd_active() && setting() == GameLanguage::Japanese;
}

bool is_european_date() {
  GameLanguage language = setting();
  if (language == GameLanguage::English || language == GameLanguage::Japanese) {
    return false;
  }
  return avhd_active() ? true : version::isRegionPal();
}

}  // namespace vesk::language

namespace vesk {

LayoutRect LayoutRect::FitRectInRect(float containerWidth, float containerHeight, float contentWidth,
                                     float contentHeight) {
  float widthAtFullHeight = containerHeight / contentHeight * contentWidth;
  float heightAtFullWidth = containerWidth / contentWidth * contentHeight;
  float width = widthAtFullHeight;
  float height = containerHeight;
  if (widthAtFullHeight > containerWidth) {
    width = containerWidth;
    height = heightAtFullWidth;
  }
  LayoutRect rect;
  rect.left = (containerWidth - width) * 0.5f;
  rect.top = (containerHeight - height) * 0.5f;
  rect.right = rect.left + width;
  rect.bottom = rect.top + height;
  return rect;
}

}  // namespace vesk

extern "C" {

void __dcbz(void* address, int offset) { std::memset(static_cast<char*>(address) + offset, 0, 32); }

uint32_t __cntlzw(uint32_t value) { return static_cast<uint32_t>(std::countl_zero(value)); }
}
