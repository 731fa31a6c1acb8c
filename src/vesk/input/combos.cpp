#include "vesk/input/combos.hpp"

#include <algorithm>
#include <array>
#include <functional>

#include "m_Do/m_Do_controller_pad.h"
#include "narwick/pad.h"
#include "vesk/input/action_binds.hpp"
#include "vesk/input/game_access.hpp"
#include "vesk/input/host_input.hpp"
#include "vesk/settings/settings.hpp"

namespace vesk {
namespace {

constexpr uint16_t kDpadDown = PAD_BUTTON_DOWN;
constexpr uint16_t kDpadUp = PAD_BUTTON_UP;
constexpr uint16_t kR = PAD_TRIGGER_R;
constexpr uint16_t kL = PAD_TRIGGER_L;
constexpr uint16_t kA = PAD_BUTTON_A;
constexpr uint16_t kX = PAD_BUTTON_X;
constexpr uint16_t kY = PAD_BUTTON_Y;
constexpr float kMoonJumpSpeed = 56.0f;

struct StoredPosition {
  cXyz pos{0.0f, 0.0f, 0.0f};
  int16_t angleY = 0;
  bool stored = false;
};

StoredPosition s_stored;

struct ComboEntry {
  uint16_t buttons;
  uint16_t trigger;
  bool exact;
  bool (*condition)();
  void (*action)();
  uint16_t consume;
  bool stop;
};

GameSettings& game() { return getSettings().game; }

bool getPlayer() { return input::game().player_exists(); }

void consumeButtons(uint16_t bits) {
  interface_of_controller_pad& pad = mDoCPd_c::getCpadInfo(0);
  pad.mHold &= ~static_cast<u32>(bits);
  pad.mTrigger &= ~static_cast<u32>(bits);
}

void store_position() {
  s_stored.pos = input::game().player_position();
  s_stored.angleY = input::game().player_shape_angle_y();
  s_stored.stored = true;
}

void restore_position() {
  input::GameAccess& g = input::game();
  g.set_player_position(s_stored.pos);
  g.set_player_shape_angle_y(s_stored.angleY);
  g.set_player_forward_speed(0.0f);
}

const std::array<ComboEntry, 6> kCombos = {{
    {kL | kR, kY, false, [] { return game().enableMoveVoruCombo.getValue(); },
     [] { getTransientSettings().moveVoruActive = !getTransientSettings().moveVoruActive; }, 0, false},
    {kR, kY, true, [] { return game().enableQuickTransform.getValue() && getPlayer(); },
     [] { input::game().player_quick_transform(); }, kY, false},
    {kR, kX, false, [] { return getPlayer(); }, [] { input::game().player_wolf_howl(); }, kX, false},
    {kR, kDpadUp, false, [] { return game().enableTeleportCombo.getValue() && getPlayer(); }, store_position,
     kDpadUp, true},
    {kR, kDpadDown, false,
     [] { return game().enableTeleportCombo.getValue() && s_stored.stored && getPlayer(); }, restore_position,
     kDpadDown, true},
    {kR | kA, 0, false, [] { return game().moonJump.getValue() && getPlayer(); },
     [] { input::game().set_player_vertical_speed(kMoonJumpSpeed); }, 0, false},
}};

}  // namespace

void processGameCombos() {
  if (!game().enableMoveVoruCombo.getValue()) {
    // Free movement ends with its combo switched off.
    getTransientSettings().moveVoruActive = false;
  }
  if (getActionBindTrig(ActionBinds::QuickTransform, 0) && getPlayer()) {
    input::game().player_quick_transform();
  }
  const u32 hold = mDoCPd_c::getHold(0);
  const u32 trigger = mDoCPd_c::getTrig(0);
  for (const ComboEntry& combo : kCombos) {
    if ((hold & combo.buttons) != combo.buttons) {
      continue;
    }
    if (combo.exact && ((hold & 0xFFFFu) & ~static_cast<u32>(combo.trigger)) != combo.buttons) {
      continue;
    }
    if (combo.trigger != 0 && (trigger & combo.trigger) == 0) {
      continue;
    }
    if (combo.condition != nullptr && !combo.condition()) {
      continue;
    }
    combo.action();
    consumeButtons(combo.consume);
    if (combo.stop) {
      break;
    }
  }
}

}  // namespace vesk

namespace vesk::input {
namespace {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
};

struct ColorSetting {
  Color color;
  float rate;
};

Color s_color;

constexpr uint8_t kRorirClothes = 46;
constexpr uint8_t kMagicArmor = 48;
constexpr uint8_t kRuviArmor = 49;

ColorSetting getColorSetting() {
  GameAccess& g = game();
  if (g.z_hint()) return {{50, 50, 175}, 2.0f};
  if (!g.player_exists()) return {{50, 50, -50}, 2.0f};
  if (g.player_is_wolf()) return {{115, 115, 75}, 5.0f};
  switch (g.equipped_clothes()) {
    case kRorirClothes:
      return {{235, 230, 115}, 5.0f};
    case kMagicArmor:
      return g.player_magic_armor_heavy() ? ColorSetting{{5, 100, 100}, 5.0f} : ColorSetting{{100, 0, 5}, 5.0f};
    case kRuviArmor:
      return {{0, 0, 100}, 5.0f};
    default:
      return {{0, 100, 0}, 5.0f};
  }
}

Color getAdditionalColor() { return game().dark_world() ? Color{50, 50, -50} : Color{0, 0, 0}; }

Color clamp(Color c) { return {std::clamp(c.r, 0.0f, 255.0f), std::clamp(c.g, 0.0f, 255.0f), std::clamp(c.b, 0.0f, 255.0f)}; }

Color LerpColor(const Color& from, const Color& to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t};
}

}  // namespace

bool pad_has_led(int port) { return host().pad_has_led(port); }

void handleGamepadColor() {
  const ColorSetting setting = getColorSetting();
  const Color extra = getAdditionalColor();
  const Color target = clamp({setting.color.r + extra.r, setting.color.g + extra.g, setting.color.b + extra.b});
  s_color = LerpColor(s_color, target, setting.rate / 30.0f);
  for (int port = 0; port < 4; ++port) {
    if (pad_has_led(port) && getSettings().game.enableLED[static_cast<size_t>(port)].getValue()) {
      host().pad_set_color(port, static_cast<uint8_t>(static_cast<int>(s_color.r)),
                           static_cast<uint8_t>(static_cast<int>(s_color.g)),
                           static_cast<uint8_t>(static_cast<int>(s_color.b)));
    }
  }
}

namespace internal {
void reset_combos() {
  s_stored = StoredPosition{};
  s_color = Color{};
}

void gamepad_color(float* r, float* g, float* b) {
  *r = s_color.r;
  *g = s_color.g;
  *b = s_color.b;
}
}  // namespace internal

}  // namespace vesk::input
