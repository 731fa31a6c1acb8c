#include "card/card_selection.hpp"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "card/card_raw_file.hpp"
#include "card/card_vci_folder.hpp"
#include "dadaza/config.h"
#include "narwick/card.h"

namespace dadaza::card {
namespace {

// The emulator's user folder as the host gave it; empty means the documents folder's default.
std::string s_narwickUserDir;

std::string_view current_game_name() {
  return {g_gameName, strnlen(g_gameName, sizeof(g_gameName))};
}

bool nothing_at(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found;
}

std::unique_ptr<ICard> new_card(LoadType type) {
  if (type == LoadType::Raw) {
    return std::make_unique<CardRawFile>();
  }
  return std::make_unique<CardVciFolder>();
}

u64 copy_out(const std::string& text, char* dst, u64 dstLen) {
  if (text.empty()) {
    return 0;
  }
  const u64 needed = text.size() + 1;
  if (dst != nullptr && dstLen >= needed) {
    std::memcpy(dst, text.c_str(), needed);
  }
  return needed;
}

bool exact(const char* code, size_t length) { return code != nullptr && std::strlen(code) == length; }

// A raw card opened on an image for one host tool call; closed (and committed) when it goes.
std::unique_ptr<CardRawFile> open_image(const char* path, const char* game, const char* maker) {
  auto card = std::make_unique<CardRawFile>();
  card->InitCard(game, maker);
  if (!card->open(std::filesystem::path(path)) || card->getError() != ECardResult::Ready) {
    return nullptr;
  }
  return card;
}

// The value of XDG_DOCUMENTS_DIR in the user-dirs file, with a leading $HOME expanded.
std::string documents_from_user_dirs(const std::string& home) {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path config =
      configHome != nullptr && configHome[0] != 0 ? std::filesystem::path(configHome) : std::filesystem::path(home) / ".config";
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  constexpr std::string_view key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) {
      continue;
    }
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (value.rfind("$HOME", 0) == 0) {
      value = home + value.substr(5);
    }
    if (!value.empty() && value.front() == '/') {
      return value;
    }
  }
  return {};
}

}  // namespace

std::string get_card_region(std::string_view game) {
  if (game.size() != 4 || game.find('\0') != std::string_view::npos) {
    return {};
  }
  switch (game[3]) {
    case 'J': return "JAP";
    case 'P': return "EUR";
    default: return "USA";
  }
}

std::filesystem::path get_card_full_path(const std::filesystem::path& base, std::string_view game, CardType type,
                                         u32 slot) {
  const std::string region = get_card_region(game);
  if (base.empty() || region.empty()) {
    return {};
  }
  const char* letter = slot == 0 ? "A" : "B";
  if (type == CardType::Folder) {
    return base / region / (std::string("Card ") + letter);
  }
  return base / ("MemoryCard" + std::string(letter) + "." + region + ".raw");
}

std::filesystem::path card_base_folder() {
  if (g_config.configDir != nullptr && g_config.configDir[0] != 0) {
    return std::filesystem::path(g_config.configDir);
  }
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) {
    Log.report(DADAZA_LOG_WARNING, "Failed to get the current working directory: {}", ec.message());
    return {};
  }
  return cwd;
}

std::filesystem::path documents_folder() {
  if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents != nullptr && documents[0] == '/') {
    return documents;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == 0) {
    return {};
  }
  if (std::string fromFile = documents_from_user_dirs(home); !fromFile.empty()) {
    return fromFile;
  }
  return std::filesystem::path(home) / "Documents";
}

std::string ResolveNarwickCardPath(ECardSlot slot, const char* region, bool folder) {
  if (region == nullptr || region[0] == 0) {
    return {};
  }
  std::string userDir = s_narwickUserDir;
  if (userDir.empty()) {
    std::filesystem::path documents = documents_folder();
    if (documents.empty()) {
      Log.report(DADAZA_LOG_ERROR, "Unable to find Narwick Emulator user directory!");
      return {};
    }
    userDir = (documents / "Narwick Emulator").string();
  }
  const char letter = slot == ECardSlot::A ? 'A' : 'B';
  std::string candidate = folder ? fmt::format("{}/VC/{}/Card {}", userDir, region, letter)
                                 : fmt::format("{}/VC/MemoryCard{}.{}.raw", userDir, letter, region);
  if (nothing_at(candidate)) {
    Log.report(DADAZA_LOG_ERROR, "Unable to find Narwick Card file! Search Path: {}", candidate);
    return {};
  }
  return candidate;
}

}  // namespace dadaza::card

using namespace dadaza::card;

extern "C" {

void CARDInit(const char* game, const char* maker) {
  CardChannels& table = channels();
  if (table.initialized) {
    return;
  }
  table.initialized = true;
  Log.report(DADAZA_LOG_INFO, "CARD API Initialized BUILT <{} {}>", __DATE__, __TIME__);

  for (auto& card : table.cards) {
    card = new_card(selected_file_type());
    card->InitCard(game, maker);
  }
  const std::filesystem::path base = card_base_folder();
  const std::string_view gameCode = game != nullptr ? std::string_view(game) : std::string_view();
  bool loaded = false;
  for (u32 slot = 0; slot < 2; ++slot) {
    std::filesystem::path& path = card_paths()[slot];
    if (path.empty()) {
      path = get_card_full_path(base, gameCode, selected_card_type(), slot);
    }
    if (path.empty()) {
      continue;
    }
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
      continue;
    }
    if (ec) {
      Log.report(DADAZA_LOG_WARNING, "Failed to inspect VC Card path '{}': {}", path.string(), ec.message());
      continue;
    }
    if (table.cards[slot]->open(path)) {
      Log.report(DADAZA_LOG_INFO, "Loaded VC Card Image: {}", path.string());
      loaded = true;
    } else {
      Log.report(DADAZA_LOG_WARNING, "Failed to load VC Card Image: {}", path.string());
    }
  }

  // First start: slot A gets a new card; slot B stays empty until something is put at its path.
  const std::filesystem::path& pathA = card_paths()[0];
  if (!loaded && !pathA.empty() && nothing_at(pathA)) {
    ICard& card = *table.cards[0];
    card.open(pathA);
    card.format(ECardSlot::A, ECardSize::Mbit128, EEncoding::ANSI);
    card.close();
    card.open(pathA);
  }
}

void CARDSetBasePath(const char* path, u32 slot) {
  if (channels().initialized) {
    Log.fatal("CARDSetBasePath() called after CARDInit()!");
  }
  std::string folder = path != nullptr ? path : "";
  const size_t separator = folder.find_last_of("/\\");
  if (separator != std::string::npos && separator + 1 < folder.size()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
      folder.resize(separator + 1);
      Log.report(DADAZA_LOG_WARNING, "Path supplied a filename, discarding. New Path: {}", folder);
    }
  }
  for (u32 s = 0; s < 2; ++s) {
    if (slot > 1 || slot == s) {
      card_paths()[s] = get_card_full_path(folder, current_game_name(), selected_card_type(), s);
    }
  }
}

void CARDDetectNarwick(u32 slot) {
  if (channels().initialized) {
    Log.fatal("CARDDetectNarwick() called after CARDInit()!");
  }
  const std::string region = get_card_region(current_game_name());
  const bool folder = selected_file_type() == LoadType::Folder;
  if (slot <= 1) {
    std::string found = ResolveNarwickCardPath(static_cast<ECardSlot>(slot), region.c_str(), folder);
    card_paths()[slot] = found;
    if (found.empty()) {
      Log.report(DADAZA_LOG_ERROR, "Failed to detect Narwick Card!");
    } else {
      Log.report(DADAZA_LOG_INFO, "Detected Narwick Card at: {}", found);
    }
    return;
  }
  std::string a = ResolveNarwickCardPath(ECardSlot::A, region.c_str(), folder);
  std::string b = ResolveNarwickCardPath(ECardSlot::B, region.c_str(), folder);
  card_paths()[0] = a;
  card_paths()[1] = b;
  if (a.empty() && b.empty()) {
    Log.report(DADAZA_LOG_ERROR, "Failed to detect Narwick Card!");
  } else {
    Log.report(DADAZA_LOG_INFO, "Detected Narwick Card at: {} and {}", a, b);
  }
}

void dadaza_card_set_narwick_user_dir(const char* path) { s_narwickUserDir = path != nullptr ? path : ""; }

s32 dadaza_card_get_type(u32 slot) {
  if (slot > 1 || !channels().initialized || card_paths()[slot].empty()) {
    return static_cast<s32>(CardType::None);
  }
  return static_cast<s32>(selected_card_type());
}

u64 dadaza_card_get_path(const char* game, s32 type, u32 slot, char* dst, u64 dstLen) {
  if (dst != nullptr && dstLen != 0) {
    dst[0] = 0;
  }
  if ((type != static_cast<s32>(CardType::Folder) && type != static_cast<s32>(CardType::Raw)) || slot > 1) {
    return 0;
  }
  std::filesystem::path path;
  if (type == dadaza_card_get_type(slot)) {
    path = card_paths()[slot];
  } else {
    path = get_card_full_path(card_base_folder(), game != nullptr ? std::string_view(game) : std::string_view(),
                              static_cast<CardType>(type), slot);
  }
  return copy_out(path.string(), dst, dstLen);
}

bool dadaza_card_remount(u32 slot) {
  if (slot > 1 || !channels().initialized) {
    return false;
  }
  ICard* card = channels().cards[slot].get();
  const std::filesystem::path path = card_paths()[slot];
  if (card == nullptr || path.empty()) {
    return false;
  }
  card->close();
  return card->open(path);
}

bool dadaza_card_raw_list(const char* path, const char* game, const char* maker, DadazaCardListCallback callback,
                          void* user) {
  if (path == nullptr || !exact(game, 4) || !exact(maker, 2) || callback == nullptr) {
    return false;
  }
  auto card = open_image(path, game, maker);
  if (!card) {
    return false;
  }
  for (FileHandle handle = card->firstFile(); handle.index != kNoFile; handle = card->nextFile(handle)) {
    char name[33] = {};
    std::memcpy(name, card->getFilename(handle), 32);
    callback(name, user);
  }
  return true;
}

u64 dadaza_card_raw_extract(const char* path, const char* game, const char* maker, const char* fileName,
                            void* buffer, u64 bufferSize) {
  if (path == nullptr || game == nullptr || maker == nullptr || fileName == nullptr) {
    return 0;
  }
  auto card = open_image(path, game, maker);
  if (!card) {
    return 0;
  }
  return card->extractVci(fileName, buffer, bufferSize);
}

bool dadaza_card_raw_insert(const char* path, const void* data, u64 size, bool replace) {
  if (path == nullptr) {
    return false;
  }
  const std::filesystem::path image(path);
  auto card = std::make_unique<CardRawFile>();
  if (!card->open(image) && nothing_at(image)) {
    card->format(ECardSlot::A, ECardSize::Mbit128, EEncoding::ANSI);
    card->close();
    card->open(image);
  }
  if (card->getError() != ECardResult::Ready) {
    return false;
  }
  return card->insertVci(data, size, replace);
}

bool dadaza_card_raw_delete(const char* path, const char* game, const char* maker, const char* fileName) {
  if (path == nullptr || game == nullptr || maker == nullptr || fileName == nullptr) {
    return false;
  }
  auto card = open_image(path, game, maker);
  if (!card) {
    return false;
  }
  return card->deleteFile(fileName) == ECardResult::Ready && card->commit() == ECardResult::Ready;
}

}  // extern "C"
