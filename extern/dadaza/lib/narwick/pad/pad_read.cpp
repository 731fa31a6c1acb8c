// PADInit and PADRead: the four console ports from gamepads, keyboard, mouse and virtual input.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "narwick/pad/pad_gamepad.hpp"
#include "narwick/pad/pad_internal.hpp"

namespace dadaza::pad {

namespace {

const u8* sdl_keyboard(int* length) { return SDL_GetKeyboardState(length); }
u32 sdl_mouse_buttons() { return SDL_GetMouseState(nullptr, nullptr); }

constexpr KeyboardMouseSource kSdlSource{&sdl_keyboard, &sdl_mouse_buttons};
const KeyboardMouseSource* g_source = &kSdlSource;

struct HostButton {
  u32 bit;
  s32 sdlButton;
};
constexpr HostButton kHostButtons[] = {
    {PAD_HOST_BACK, 4},           {PAD_HOST_GUIDE, 5},          {PAD_HOST_MISC1, 15},
    {PAD_HOST_MISC2, 21},         {PAD_HOST_MISC3, 22},         {PAD_HOST_MISC4, 23},
    {PAD_HOST_MISC5, 24},         {PAD_HOST_MISC6, 25},         {PAD_HOST_RIGHT_PADDLE1, 16},
    {PAD_HOST_LEFT_PADDLE1, 17},  {PAD_HOST_RIGHT_PADDLE2, 18}, {PAD_HOST_LEFT_PADDLE2, 19},
    {PAD_HOST_RIGHT_STICK, 8},    {PAD_HOST_LEFT_STICK, 7},     {PAD_HOST_TOUCHPAD, 20},
};

s8 clamp_stick(int value) { return static_cast<s8>(std::clamp(value, -127, 127)); }

struct KeyState {
  const u8* keys;
  int length;
  u32 mouse;

  bool held(s32 code) const {
    if (code >= 0) return code < length && keys != nullptr && keys[code] != 0;
    if (code <= PAD_KEY_MOUSE_LEFT && code >= PAD_KEY_MOUSE_X2) {
      int button = -code - 1;  // SDL mouse buttons 1..5
      return (mouse & (1u << (button - 1))) != 0;
    }
    return false;
  }
};

void read_keyboard(const PADKeyboardBindings& table, const KeyState& keys, PADStatus& s) {
  for (const auto& binding : table.buttons) {
    if (keys.held(binding.keyCode)) s.button |= binding.padButton;
  }
  int sticks[4] = {};
  int triggers[2] = {};
  for (const auto& binding : table.axes) {
    if (!keys.held(binding.keyCode)) continue;
    u16 axis = binding.padAxis;
    if (axis < 8) {
      sticks[axis / 2] += (axis % 2 == 0) ? 127 : -127;
    } else if (axis < PAD_AXIS_COUNT) {
      triggers[axis - 8] += 255;
    }
  }
  s.stickX = clamp_stick(sticks[0]);
  s.stickY = clamp_stick(sticks[1]);
  s.substickX = clamp_stick(sticks[2]);
  s.substickY = clamp_stick(sticks[3]);
  s.triggerL = static_cast<u8>(std::min(triggers[0], 255));
  s.triggerR = static_cast<u8>(std::min(triggers[1], 255));
}

// One stick from its four pad-axis values (right, left, up, down).
void read_stick(const s32* v, bool deadZones, u16 deadZone, s8& outX, s8& outY) {
  s32 dx = v[0] - v[1];
  s32 dy = (v[3] - v[2]) / 2;
  outX = static_cast<s8>(dx / 512);
  // floor((-dy - 1) / 256): a centred stick reads -1 on Y, as the console's did.
  outY = static_cast<s8>((~dy) >> 8);
  if (deadZones) {
    if (std::abs(dx / 2) <= deadZone) outX = 0;
    if (std::abs(dy) <= deadZone) outY = 0;
  }
}

u32 read_gamepad(input::GameController& c, int port, PADStatus& s) {
  EnsureMappingLoaded(c);
  bool lBound = false;
  bool rBound = false;
  for (const auto& m : c.buttonMappings) {
    if (gamepad_button(c, m.nativeButton)) s.button |= m.padButton;
    if (m.nativeButton != -1 && m.padButton == PAD_TRIGGER_L) lBound = true;
    if (m.nativeButton != -1 && m.padButton == PAD_TRIGGER_R) rBound = true;
  }
  for (const auto& host : kHostButtons) {
    if (gamepad_button(c, host.sdlButton)) s.hostButtons |= host.bit;
  }

  s32 values[PAD_AXIS_COUNT] = {};
  for (u16 a = 0; a < PAD_AXIS_COUNT; ++a) {
    for (const auto& m : c.axisMappings) {
      if (m.padAxis != a) continue;
      if (m.nativeAxis == -1) {
        values[a] = gamepad_button(c, m.nativeButton) ? 0x7FFF : 0;
      } else {
        values[a] = std::min(m.sign * gamepad_axis(c, m.nativeAxis), 0x7FFF);
      }
      break;
    }
  }

  const PADDeadZones& dz = c.deadZones;
  read_stick(&values[0], dz.stickDeadZonesEnabled != 0, dz.stickDeadZone, s.stickX, s.stickY);
  read_stick(&values[4], dz.stickDeadZonesEnabled != 0, dz.substickDeadZone, s.substickX, s.substickY);

  s32 l = std::max(values[PAD_AXIS_TRIGGER_L], 0);
  s32 r = std::max(values[PAD_AXIS_TRIGGER_R], 0);
  if (dz.triggerThresholdsEnabled != 0) {
    if (!lBound && l > dz.leftTriggerThreshold) s.button |= PAD_TRIGGER_L;
    if (!rBound && r > dz.rightTriggerThreshold) s.button |= PAD_TRIGGER_R;
  }
  s.triggerL = static_cast<u8>(l >> 7);
  s.triggerR = static_cast<u8>(r >> 7);
  if (s.button & PAD_TRIGGER_L) s.triggerL = 180;
  if (s.button & PAD_TRIGGER_R) s.triggerR = 180;

  if (c.hasLed && c.ledDirty) {
    gamepad_set_led(c, c.ledRed, c.ledGreen, c.ledBlue);
    c.ledDirty = 0;
  }
  return c.hasRumble ? (PAD_CHAN0_BIT >> port) : 0;
}

void suppress_after_unblock(int port, bool justUnblocked, PADStatus& s) {
  if (justUnblocked) {
    g_suppressLeftTrigger[port] = g_suppressLeftTrigger[port] || s.triggerL >= 31;
    g_suppressRightTrigger[port] = g_suppressRightTrigger[port] || s.triggerR >= 31;
    g_suppressedButtons[port] = s.button;
    s.button = 0;
  } else {
    g_suppressedButtons[port] &= s.button;
    s.button &= static_cast<u16>(~g_suppressedButtons[port]);
  }
  if (g_suppressLeftTrigger[port]) {
    if (s.triggerL > 30) {
      s.triggerL = 0;
    } else {
      g_suppressLeftTrigger[port] = false;
    }
  }
  if (g_suppressRightTrigger[port]) {
    if (s.triggerR > 30) {
      s.triggerR = 0;
    } else {
      g_suppressRightTrigger[port] = false;
    }
  }
}

s8 stronger(s8 physical, s8 virt) {
  int p = physical;
  int v = virt;
  return clamp_stick(std::abs(v) > std::abs(p) ? v : p);
}

void merge_virtual(const PADStatus& v, PADStatus& s) {
  s.button |= v.button;
  s.hostButtons |= v.hostButtons;
  s.stickX = stronger(s.stickX, v.stickX);
  s.stickY = stronger(s.stickY, v.stickY);
  s.substickX = stronger(s.substickX, v.substickX);
  s.substickY = stronger(s.substickY, v.substickY);
  s.triggerL = std::max(s.triggerL, v.triggerL);
  s.triggerR = std::max(s.triggerR, v.triggerR);
  s.analogA = std::max(s.analogA, v.analogA);
  s.analogB = std::max(s.analogB, v.analogB);
}

}  // namespace

void set_keyboard_mouse_source(const KeyboardMouseSource* source) {
  g_source = source != nullptr ? source : &kSdlSource;
}

}  // namespace dadaza::pad

using namespace dadaza;
using namespace dadaza::pad;

extern "C" {

BOOL PADInit(void) {
  if (g_padInitialized) return TRUE;
  g_padInitialized = true;
  for (auto& table : g_keyboardBindings) table = unbound_keyboard();
  if (!g_keyboardFileLoaded && has_config_dir()) {
    g_keyboardFileLoaded = true;
    load_keyboard_bindings();
  }
  return TRUE;
}

void PADSetSpec(u32) {}
void PADSetAnalogMode(u32) {}
BOOL PADReset(u32) { return TRUE; }
BOOL PADRecalibrate(u32) { return TRUE; }

u32 PADRead(PADStatus status[PAD_MAX_CONTROLLERS]) {
  if (!g_padInitialized) Log.fatal("PADRead called before PADInit()!");
  KeyState keys{};
  keys.keys = g_source->keyboard(&keys.length);
  keys.mouse = g_source->mouseButtons();
  const bool justUnblocked = g_unblockPending && !g_blockPAD;
  g_unblockPending = false;

  u32 mask = 0;
  for (int port = 0; port < PAD_MAX_CONTROLLERS; ++port) {
    PADStatus& s = status[port];
    s = PADStatus{};
    input::GameController* c = input::get_controller_for_player(port);
    const PADKeyboardBindings& table = g_keyboardBindings[port];
    if (c == nullptr && table.keyboardActive == 0 && !g_virtualPadActive[port]) {
      s.err = PAD_ERR_NO_CONTROLLER;
      g_suppressedButtons[port] = 0;
      g_suppressLeftTrigger[port] = false;
      g_suppressRightTrigger[port] = false;
      continue;
    }
    s.err = PAD_ERR_NONE;
    if (table.keyboardActive != 0) read_keyboard(table, keys, s);
    if (c != nullptr) mask |= read_gamepad(*c, port, s);

    if (g_blockPAD) {
      // The frontend owns the input: the game sees a connected pad at rest.
      s.button = 0;
      s.stickX = s.stickY = s.substickX = s.substickY = 0;
      s.triggerL = s.triggerR = s.analogA = s.analogB = 0;
      continue;
    }
    suppress_after_unblock(port, justUnblocked, s);
    if (g_virtualPadActive[port]) merge_virtual(g_virtualPadStatus[port], s);
  }
  return mask;
}

void PADSetVirtualStatus(u32 port, const PADStatus* status) {
  if (port >= PAD_MAX_CONTROLLERS || status == nullptr) return;
  g_virtualPadStatus[port] = *status;
  g_virtualPadStatus[port].err = PAD_ERR_NONE;
  g_virtualPadActive[port] = true;
}

void PADClearVirtualStatus(u32 port) {
  if (port >= PAD_MAX_CONTROLLERS) return;
  g_virtualPadActive[port] = false;
  g_virtualPadStatus[port] = PADStatus{};
}

void PADClearAllVirtualStatus(void) {
  for (u32 port = 0; port < PAD_MAX_CONTROLLERS; ++port) PADClearVirtualStatus(port);
}

void PADBlockInput(bool block) {
  if (!block && g_blockPAD) g_unblockPending = true;
  g_blockPAD = block;
}

}  // extern "C"
