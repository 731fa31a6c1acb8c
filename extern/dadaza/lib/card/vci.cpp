#include "card/vci.hpp"

#include <cstring>

#include "narwick/card.h"

namespace dadaza::card {
namespace {

bool has_zero(std::string_view text) { return text.find('\0') != std::string_view::npos; }

char safe(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || std::strchr("<>:\"/\\|?*", c) != nullptr) {
    return '_';
  }
  return c;
}

constexpr std::string_view kExtension = ".vci";

}  // namespace

std::string vci_filename(std::string_view game, std::string_view maker, std::string_view fileName) {
  if (game.size() != 4 || maker.size() != 2 || fileName.size() > 32 || has_zero(game) || has_zero(maker) ||
      has_zero(fileName)) {
    return {};
  }
  std::string name;
  name.reserve(maker.size() + game.size() + fileName.size() + 2 + kExtension.size());
  name.append(maker).append("-").append(game).append("-").append(fileName);
  for (char& c : name) {
    c = safe(c);
  }
  name.append(kExtension);
  return name;
}

bool is_vci_filename(std::string_view name) {
  if (name.size() < 13 || name.size() > 44 || name[2] != '-' || name[7] != '-' ||
      name.substr(name.size() - kExtension.size()) != kExtension) {
    return false;
  }
  std::string_view fileName = name.substr(8, name.size() - 8 - kExtension.size());
  return vci_filename(name.substr(3, 4), name.substr(0, 2), fileName) == name;
}

}  // namespace dadaza::card

extern "C" u64 dadaza_card_vci_filename(const char* game, const char* maker, const char* fileName, char* dst,
                                        u64 dstLen) {
  if (dst != nullptr && dstLen != 0) {
    dst[0] = 0;
  }
  if (game == nullptr || maker == nullptr || fileName == nullptr) {
    return 0;
  }
  std::string name = dadaza::card::vci_filename(game, maker, fileName);
  if (name.empty()) {
    return 0;
  }
  const u64 needed = name.size() + 1;
  if (dst != nullptr && dstLen >= needed) {
    std::memcpy(dst, name.c_str(), needed);
  }
  return needed;
}
