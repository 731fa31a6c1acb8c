#pragma once
// Game modes: named variants of play with their own save file and hooks that the game calls at fixed
// points. One manager keeps the registered modes and the current one. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace vesk::gamemode {

// The file-select screen's answer to a new save: 0 pending, 1 accept, 2 refuse.
using GameModeNewSaveState = int32_t;
constexpr GameModeNewSaveState kNewSavePending = 0;
constexpr GameModeNewSaveState kNewSaveAccept = 1;
constexpr GameModeNewSaveState kNewSaveRefuse = 2;

struct GameMode {
  GameMode(std::string id, std::string displayName, std::string saveName);

  std::string id;
  std::string displayName;
  std::string saveName;
  std::function<bool()> onActivate;
  std::function<bool()> onDeactivate;
  std::function<bool()> onPlay;
  std::function<bool()> onSaveLoaded;
  std::function<bool()> onNewSave;
  std::function<bool(GameModeNewSaveState*)> onNewSaveSelect;
  std::function<bool()> onReset;
  std::function<bool()> onTick;
};

constexpr const char* kVanillaId = "vanilla";
constexpr const char* kDefaultSaveName = "vcyelvina2";

class GameModeManager {
 public:
  GameModeManager();

  void registerGameMode(const GameMode& mode);
  void unregisterGameMode(const std::string& id);
  bool setCurrentGameMode(const std::string& id);
  void setGameModeToPrevious();
  const GameMode* getCurrentGameMode() const;
  const std::map<std::string, GameMode>& getGameModes() const { return m_modes; }
  const std::string& getCurrentGameModeId() const { return m_currentId; }

  // The game's call points. Each takes a copy of the hook before it runs, so a hook may unregister its own
  // mode (a mod unloading during its tick) without running from an erased entry.
  bool runPlay();  // false: back to "vanilla" and the game does not start
  void runSaveLoaded();
  void runNewSave();
  // Sets the answer to pending, runs the hook, and refuses when it says false; accepts without a hook.
  void runNewSaveSelect(GameModeNewSaveState* state);
  void runReset();
  void runTick();

 private:
  std::string m_currentId;
  std::map<std::string, GameMode> m_modes;
  // A switch in progress: a hook inside it cannot start another.
  bool m_switching = false;
};

extern GameModeManager g_GameModeManager;

}  // namespace vesk::gamemode
