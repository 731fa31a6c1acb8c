#pragma once
// A scripted game for the input tests: a player, its environment and a save image.
#include <array>
#include <vector>

#include "vesk/input/game_access.hpp"

namespace input_test {

class FakeGame : public vesk::input::GameAccess {
 public:
  bool player_exists() override { return player; }
  cXyz player_position() override { return pos; }
  void set_player_position(const cXyz& p) override { pos = p; }
  int16_t player_shape_angle_y() override { return angleY; }
  void set_player_shape_angle_y(int16_t a) override { angleY = a; }
  void set_player_forward_speed(float v) override { forwardSpeed = v; }
  void set_player_vertical_speed(float v) override { verticalSpeed = v; }
  bool player_is_wolf() override { return wolf; }
  uint8_t player_special_mode() override { return specialMode; }
  bool player_rides_canoe() override { return canoe; }
  bool player_magic_armor_heavy() override { return armorHeavy; }
  void player_quick_transform() override { ++quickTransforms; }
  void player_wolf_howl() override { ++howls; }
  bool z_hint() override { return zHint; }
  uint8_t equipped_clothes() override { return clothes; }
  bool dark_world() override { return darkWorld; }
  std::string start_stage_name() override { return stage; }
  std::optional<int> stage_save_table() override { return saveTable; }
  void put_save(int table) override { putSaves.push_back(table); }
  void memory_to_card(uint8_t* buffer, int slot) override {
    for (int i = 0; i < 2392; ++i) buffer[slot * 2708 + i] = imageByte;
  }
  int save_slot() override { return slot; }
  void save_slot_written(int s) override { written.push_back(s); }

  bool player = true;
  cXyz pos{0.0f, 0.0f, 0.0f};
  int16_t angleY = 0;
  float forwardSpeed = 0.0f;
  float verticalSpeed = 0.0f;
  bool wolf = false;
  uint8_t specialMode = 0;
  bool canoe = false;
  bool armorHeavy = false;
  int quickTransforms = 0;
  int howls = 0;
  bool zHint = false;
  uint8_t clothes = 47;
  bool darkWorld = false;
  std::string stage = "F_SP103";
  std::optional<int> saveTable = 5;
  std::vector<int> putSaves;
  uint8_t imageByte = 0x5A;
  int slot = 1;
  std::vector<int> written;
};

}  // namespace input_test
