#include "vesk/modes/gamemode.hpp"

#include <utility>

#include "JUtility/JUTGamePad.h"
#include "m_Do/m_Do_MemCard.h"
#include "vesk/config/config.hpp"
#include "vesk/settings/settings.hpp"
#include "vesk/ui/prelaunch.hpp"
#include "zuzuvavi/log.hpp"

namespace vesk::gamemode {
namespace {

const zuzuvavi::Log Log("vesk::gamemode");

template <typename Hook>
Hook copy_hook(const GameModeManager& manager, Hook GameMode::*member) {
  const GameMode* mode = manager.getCurrentGameMode();
  return mode != nullptr ? mode->*member : Hook{};
}

void remember(const std::string& id) {
  getSettings().game.lastSelectedGameModeId.setValue(id, true);
  config::save();
}

}  // namespace

GameMode::GameMode(std::string id_, std::string displayName_, std::string saveName_)
    : id(std::move(id_)),
      displayName(std::move(displayName_)),
      saveName(saveName_.empty() ? std::string(kDefaultSaveName) : std::move(saveName_)) {}

GameModeManager g_GameModeManager;

GameModeManager::GameModeManager() : m_currentId(kVanillaId) {
  m_modes.emplace(kVanillaId, GameMode(kVanillaId, "Vanilla", ""));
}

void GameModeManager::registerGameMode(const GameMode& mode) {
  if (mode.id.empty()) {
    Log.fatal("No game mode ID specified in GameModeManager::registerGameMode");
  }
  if (mode.displayName.empty()) {
    Log.fatal("No display name specified for game mode {}", mode.id);
  }
  if (m_modes.count(mode.id) != 0) {
    Log.warn("Attempting to re-register existing game mode {}", mode.id);
    return;
  }
  m_modes.emplace(mode.id, mode);
  ui::Prelaunch::refresh_menu_buttons();
}

void GameModeManager::unregisterGameMode(const std::string& id) {
  if (m_modes.count(id) == 0) {
    Log.warn("Attempting to unregister unknown game mode {}", id);
    return;
  }
  if (id == m_currentId) {
    ui::prelaunch_state().returnToPrelaunch = true;
    JUTGamePad::C3ButtonReset::sResetSwitchPushing = true;
    setCurrentGameMode(kVanillaId);
  }
  // "vanilla" stays for the manager's whole life: getCurrentGameMode falls back on it.
  if (id != kVanillaId) {
    m_modes.erase(id);
  }
  ui::Prelaunch::refresh_menu_buttons();
}

bool GameModeManager::setCurrentGameMode(const std::string& id) {
  if (id == m_currentId) {
    return true;
  }
  if (m_modes.count(id) == 0) {
    Log.warn("Attempting to configure unknown game mode {}", id);
    return false;
  }
  if (m_switching) {
    // A hook of the switch in progress asked for another one; the running switch decides.
    return false;
  }
  m_switching = true;
  if (auto onDeactivate = copy_hook(*this, &GameMode::onDeactivate)) {
    onDeactivate();
  }
  m_currentId = id;
  const GameMode* mode = getCurrentGameMode();
  g_mDoMemCd_control.setFileName(mode->saveName);
  auto onActivate = mode->onActivate;
  if (onActivate && !onActivate()) {
    m_currentId = kVanillaId;
    const GameMode* vanilla = getCurrentGameMode();
    g_mDoMemCd_control.setFileName(vanilla->saveName);
    if (auto vanillaActivate = vanilla->onActivate) {
      vanillaActivate();
    }
    m_switching = false;
    remember(kVanillaId);
    return false;
  }
  m_switching = false;
  remember(m_currentId);
  return true;
}

void GameModeManager::setGameModeToPrevious() {
  const std::string& previous = getSettings().game.lastSelectedGameModeId.getValue();
  setCurrentGameMode(m_modes.count(previous) != 0 ? std::string(previous) : std::string(kVanillaId));
}

const GameMode* GameModeManager::getCurrentGameMode() const {
  auto it = m_modes.find(m_currentId);
  if (it == m_modes.end()) {
    it = m_modes.find(kVanillaId);
  }
  return it != m_modes.end() ? &it->second : nullptr;
}

bool GameModeManager::runPlay() {
  auto onPlay = copy_hook(*this, &GameMode::onPlay);
  if (onPlay && !onPlay()) {
    setCurrentGameMode(kVanillaId);
    return false;
  }
  return true;
}

void GameModeManager::runSaveLoaded() {
  if (auto hook = copy_hook(*this, &GameMode::onSaveLoaded)) hook();
}

void GameModeManager::runNewSave() {
  if (auto hook = copy_hook(*this, &GameMode::onNewSave)) hook();
}

void GameModeManager::runNewSaveSelect(GameModeNewSaveState* state) {
  *state = kNewSavePending;
  auto hook = copy_hook(*this, &GameMode::onNewSaveSelect);
  if (!hook) {
    *state = kNewSaveAccept;
    return;
  }
  if (!hook(state)) {
    *state = kNewSaveRefuse;
  }
}

void GameModeManager::runReset() {
  if (auto hook = copy_hook(*this, &GameMode::onReset)) hook();
}

void GameModeManager::runTick() {
  if (auto hook = copy_hook(*this, &GameMode::onTick)) hook();
}

}  // namespace vesk::gamemode
