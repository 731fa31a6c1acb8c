#pragma once
// What the command console reaches in the running game: the process tree and its actors, the player, the
// save's life, gems and time, the stage request and the cut-scene skip state. The game installs its own
// once its process tree and state are up; until then there is no game: no player and no processes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Morvex/SComponent/c_xyz.h"

namespace vesk {

struct CommandActor {
  uint32_t procId = 0;
  int16_t profName = 0;
  cXyz pos{0.0f, 0.0f, 0.0f};
  int16_t angleY = 0;  // shape angle about the vertical axis
  int8_t room = 0;
};

class CommandGame {
 public:
  virtual ~CommandGame() = default;

  // The player actor's process id (`dComIfGp_getPlayer` (0)).
  virtual std::optional<uint32_t> player_id() { return std::nullopt; }
  // `fpcEx_SearchByID`, `fopAc_IsActor`.
  virtual bool process_exists(uint32_t) { return false; }
  virtual std::optional<CommandActor> actor(uint32_t) { return std::nullopt; }
  // Every actor from the root layer, depth first through the process nodes' layers, in layer order.
  virtual std::vector<CommandActor> walk_actors() { return {}; }
  virtual void set_actor_position(uint32_t, const cXyz&) {}
  virtual void set_actor_angle(uint32_t, int16_t) {}
  // `fpcM_Delete`, `fpcM_PauseEnable` / `fpcM_PauseDisable` (mode 1), the global actor freeze.
  virtual void delete_process(uint32_t) {}
  virtual void pause_actor(uint32_t, bool) {}
  virtual void set_global_freeze(bool) {}
  // `fopAcM_create` in the play scene's layer; 0 on failure.
  virtual uint32_t spawn(int16_t, uint32_t, const cXyz&, int8_t, const csXyz&) { return 0; }
  // `dStage_searchNameCI`; `dStage_getName` (profile, -1).
  virtual std::optional<int16_t> search_name(std::string_view) { return std::nullopt; }
  virtual std::optional<std::string> stage_name_of(int16_t) { return std::nullopt; }
  // Save data and environment.
  virtual int16_t life() { return 0; }
  virtual void set_life(int16_t) {}
  virtual int16_t max_life() { return 0; }
  virtual int16_t gems() { return 0; }
  virtual void set_gems(int16_t) {}
  virtual int16_t gem_max() { return 0; }
  virtual float time_of_day() { return 0.0f; }
  virtual void set_time_of_day(float) {}
  virtual int hour() { return 0; }
  virtual int minute() { return 0; }
  // `dComIfGp_setNextStage`, `dComIfGp_getStartStageName`, `dComIfGp_getStartStagePoint`.
  virtual void set_next_stage(const std::string&, int16_t, int8_t, int8_t) {}
  virtual std::string start_stage_name() { return {}; }
  virtual int16_t start_stage_point() { return 0; }
  // `daVodoz_c::procCoMetamorphoseInit`.
  virtual void transform_player() {}
  // `cDmr_SkipInfo`.
  virtual uint8_t skip_info() { return 0; }
  virtual void set_skip_info(uint8_t) {}
};

CommandGame& command_game();
// Installs the game's access; null goes back to having no game.
void set_command_game(CommandGame* game);

}  // namespace vesk
