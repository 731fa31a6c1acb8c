// The gamepad behind a port: buttons and axes in SDL3's numbering, rumble, LED, sensors, battery, SIProbe.
#include <SDL.h>

#include "dadaza/device.hpp"
#include "dadaza/sdl3.hpp"
#include "narwick/pad/pad_gamepad.hpp"
#include "narwick/pad/pad_internal.hpp"

namespace dadaza::pad {

bool gamepad_button(const input::GameController& c, s32 button) {
  if (c.gamepad == nullptr || button < 0) return false;
  int sdl2 = sdl3::button_to_sdl2(button);
  return sdl2 >= 0 && SDL_GameControllerGetButton(c.gamepad, static_cast<SDL_GameControllerButton>(sdl2)) != 0;
}

s32 gamepad_axis(const input::GameController& c, s32 axis) {
  if (c.gamepad == nullptr || axis < 0) return 0;
  int sdl2 = sdl3::axis_to_sdl2(axis);
  return sdl2 < 0 ? 0 : SDL_GameControllerGetAxis(c.gamepad, static_cast<SDL_GameControllerAxis>(sdl2));
}

bool gamepad_set_led(const input::GameController& c, u8 r, u8 g, u8 b) {
  return c.gamepad != nullptr && SDL_GameControllerSetLED(c.gamepad, r, g, b) == 0;
}

}  // namespace dadaza::pad

using namespace dadaza;
using namespace dadaza::pad;

namespace {

input::GameController* port_controller(s32 port) {
  if (port < 0 || port >= PAD_MAX_CONTROLLERS) return nullptr;
  return input::get_controller_for_player(port);
}

bool supports_intensity(const input::GameController* c) {
  return c != nullptr && !c->isVantorAdapter && c->hasRumble;
}

bool gamepad_has_sensor(const input::GameController* c, s32 type) {
  return c != nullptr && c->gamepad != nullptr &&
         SDL_GameControllerHasSensor(c->gamepad, static_cast<SDL_SensorType>(type)) == SDL_TRUE;
}

// Port 0 may fall back to the host device's own accelerometer or gyroscope.
bool device_fallback(s32 port, s32 type) {
  if (port != 0) return false;
  if (type == sdl3::SENSOR_ACCEL) return device::accel_available();
  if (type == sdl3::SENSOR_GYRO) return device::gyro_available();
  return false;
}

}  // namespace

extern "C" {

void PADControlMotor(s32 port, u32 command) {
  input::GameController* c = port_controller(port);
  if (c == nullptr) return;
  u16 low = 0;
  u16 high = 0;
  u16 duration = 0;
  switch (command) {
    case PAD_MOTOR_STOP:
      // Other pads stop through a 1 ms effect of nothing.
      if (c->isVantorAdapter) {
        high = 1;
      } else {
        duration = 1;
      }
      break;
    case PAD_MOTOR_RUMBLE:
      if (c->isVantorAdapter) {
        low = 1;
        high = 1;
      } else {
        low = c->rumbleLow;
        high = c->rumbleHigh;
      }
      break;
    case PAD_MOTOR_STOP_HARD: break;
    default: return;
  }
  input::controller_rumble(c->instanceId, low, high, duration);
}

void PADControlAllMotors(const u32 commands[PAD_MAX_CONTROLLERS]) {
  if (commands == nullptr) return;
  for (s32 port = 0; port < PAD_MAX_CONTROLLERS; ++port) PADControlMotor(port, commands[port]);
}

bool PADSupportsRumbleIntensity(s32 port) { return supports_intensity(port_controller(port)); }

bool PADSetRumbleIntensity(s32 port, u16 low, u16 high) {
  input::GameController* c = port_controller(port);
  if (!supports_intensity(c)) return false;
  // Loaded first, so that the file cannot overwrite the change later.
  EnsureMappingLoaded(*c);
  c->rumbleLow = low;
  c->rumbleHigh = high;
  return true;
}

bool PADGetRumbleIntensity(s32 port, u16* low, u16* high) {
  input::GameController* c = port_controller(port);
  if (!supports_intensity(c)) {
    if (low != nullptr) *low = 0;
    if (high != nullptr) *high = 0;
    return false;
  }
  EnsureMappingLoaded(*c);
  if (low != nullptr) *low = c->rumbleLow;
  if (high != nullptr) *high = c->rumbleHigh;
  return true;
}

// The desktop has no rumble of its own.
bool PADCanForceDeviceRumble(s32) { return device::rumble_available(); }
bool PADGetForceDeviceRumble(s32) { return false; }
bool PADSetForceDeviceRumble(s32, bool) { return false; }

bool PADSetColor(s32 port, u8 r, u8 g, u8 b) {
  input::GameController* c = port_controller(port);
  if (c == nullptr) return false;
  c->ledRed = r;
  c->ledGreen = g;
  c->ledBlue = b;
  c->ledDirty = 1;
  return true;
}

bool PADGetColor(s32 port, u8* r, u8* g, u8* b) {
  input::GameController* c = port_controller(port);
  if (c == nullptr) return false;
  if (r != nullptr) *r = c->ledRed;
  if (g != nullptr) *g = c->ledGreen;
  if (b != nullptr) *b = c->ledBlue;
  return true;
}

bool PADHasLED(s32 port) {
  input::GameController* c = port_controller(port);
  return c != nullptr && c->hasLed;
}

bool PADHasSensor(s32 port, s32 type) {
  input::GameController* c = port_controller(port);
  return gamepad_has_sensor(c, type) || device_fallback(port, type);
}

bool PADSetSensorEnabled(s32 port, s32 type, bool enabled) {
  input::GameController* c = port_controller(port);
  if (gamepad_has_sensor(c, type)) {
    return SDL_GameControllerSetSensorEnabled(c->gamepad, static_cast<SDL_SensorType>(type),
                                              enabled ? SDL_TRUE : SDL_FALSE) == 0;
  }
  return device_fallback(port, type);
}

bool PADGetSensorData(s32 port, s32 type, float* data, s32 count) {
  input::GameController* c = port_controller(port);
  if (data == nullptr || count <= 0) return false;
  if (gamepad_has_sensor(c, type)) {
    return SDL_GameControllerGetSensorData(c->gamepad, static_cast<SDL_SensorType>(type), data, count) == 0;
  }
  if (!device_fallback(port, type)) return false;
  return type == sdl3::SENSOR_ACCEL ? device::accel(data, static_cast<size_t>(count))
                                    : device::gyro(data, static_cast<size_t>(count));
}

s32 PADGetBatteryState(s32 port, float* level) {
  input::GameController* c = port_controller(port);
  if (c == nullptr) return -1;
  SDL_Joystick* joystick = c->gamepad != nullptr ? SDL_GameControllerGetJoystick(c->gamepad) : nullptr;
  int sdl2Level = joystick != nullptr ? SDL_JoystickCurrentPowerLevel(joystick) : SDL_JOYSTICK_POWER_UNKNOWN;
  int percent = sdl3::battery_percent_from_sdl2(sdl2Level);
  if (level != nullptr) *level = percent < 0 ? -1.0f : static_cast<float>(percent) / 100.0f;
  return sdl3::power_state_from_sdl2(sdl2Level);
}

u32 SIProbe(s32 port) {
  input::GameController* c = port_controller(port);
  if (c == nullptr) return SI_ERROR_NO_RESPONSE;
  if (c->isVantorAdapter) {
    SDL_Joystick* joystick = c->gamepad != nullptr ? SDL_GameControllerGetJoystick(c->gamepad) : nullptr;
    int sdl2Level = joystick != nullptr ? SDL_JoystickCurrentPowerLevel(joystick) : SDL_JOYSTICK_POWER_UNKNOWN;
    if (sdl3::power_state_from_sdl2(sdl2Level) == sdl3::POWERSTATE_UNKNOWN) return SI_TYPE_WIRELESS_RECEIVER;
  }
  return SI_TYPE_CONTROLLER;
}

}  // extern "C"
