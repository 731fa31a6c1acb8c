#pragma once
// What the host input features ask of the running game: the player actor (position, speeds, form and
// its host actions), the attention system, the environment, the stage and the save data. The game
// installs its own when its player and state are up; until then there is no game: no player, no stage,
// nothing to save. Main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "Morvex/SComponent/c_xyz.h"

namespace vesk::input {

class GameAccess {
 public:
  virtual ~GameAccess() = default;

  // The player actor (`dComIfGp_getPlayer` (0), `dComIfGp_getDiveVizode`).
  virtual bool player_exists() { return false; }
  virtual cXyz player_position() { return cXyz(0.0f, 0.0f, 0.0f); }
  virtual void set_player_position(const cXyz&) {}
  virtual int16_t player_shape_angle_y() { return 0; }
  virtual void set_player_shape_angle_y(int16_t) {}
  virtual void set_player_forward_speed(float) {}
  virtual void set_player_vertical_speed(float) {}
  virtual bool player_is_wolf() { return false; }
  virtual uint8_t player_special_mode() { return 0; }
  // `daVodoz_c::checkCanoeRide`, `checkMagicArmorHeavy`, `handleQuickTransform`, `handleWolfHowl`.
  virtual bool player_rides_canoe() { return false; }
  virtual bool player_magic_armor_heavy() { return false; }
  virtual void player_quick_transform() {}
  virtual void player_wolf_howl() {}

  // `dComIfGp_att_getZHint`, `dComIfGs_getSelectEquipClothes`, `dKy_darkworld_check`.
  virtual bool z_hint() { return false; }
  virtual uint8_t equipped_clothes() { return 47; }
  virtual bool dark_world() { return false; }

  // `dComIfGp_getStartStageName`; the stage information's save-table number (none without it).
  virtual std::string start_stage_name() { return {}; }
  virtual std::optional<int> stage_save_table() { return std::nullopt; }
  // `dComIfGs_putSave`, `dComIfGs_setMemoryToCard`, `dComIfGs_getDataNum`.
  virtual void put_save(int) {}
  virtual void memory_to_card(uint8_t*, int) {}
  virtual int save_slot() { return 0; }
  // `vesk::mods::svc::save_slot_written`: tells the mod services that a slot was written.
  virtual void save_slot_written(int) {}
};

GameAccess& game();
// Installs the game's access; null goes back to having no game.
void set_game(GameAccess* access);

}  // namespace vesk::input
