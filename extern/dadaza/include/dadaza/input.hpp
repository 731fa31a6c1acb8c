#pragma once
// The controller registry: one record per connected gamepad, which gamepad serves which of the four console
// ports, and the user's port choices kept in "controller_ports.dat". Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "narwick/pad.h"

namespace dadaza::input {

constexpr uint32_t kInvalidInstance = 0xFFFFFFFF;
constexpr uint32_t kPortPreferencesMagic = 0x54525043;  // "CPRT"
constexpr uint32_t kPortPreferencesVersion = 3;
constexpr const char* kPortPreferencesFile = "controller_ports.dat";

struct GameController {
  _SDL_GameController* gamepad = nullptr;
  bool isVantorAdapter = false;
  uint32_t instanceId = 0;
  bool hasRumble = true;
  PADDeadZones deadZones{1, 1, 8000, 8000, 31150, 31150};
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  PADButtonMapping buttonMappings[PAD_BUTTON_COUNT] = {};
  PADAxisMapping axisMappings[PAD_AXIS_COUNT] = {};
  uint16_t rumbleLow = 0x7FFF;
  uint16_t rumbleHigh = 0x7FFF;
  bool forceDeviceRumble = false;
  bool mappingLoaded = false;
  uint8_t ledRed = 255;
  uint8_t ledGreen = 255;
  uint8_t ledBlue = 255;
  bool ledDirty = true;
  bool hasLed = false;
};

// Keyed by SDL joystick instance id; walks over the gamepads follow this order.
extern std::map<uint32_t, GameController> g_GameControllers;

struct ControllerIdentity {
  std::string guid;    // SDL's 32-hex-digit GUID text
  std::string serial;  // normalised; empty when SDL reports none
};

enum class PortMode : uint8_t { Unset = 0, Empty = 1, Device = 2 };

struct PortPreference {
  PortMode mode = PortMode::Unset;
  ControllerIdentity identity;
};

struct DeviceRumble {
  uint16_t low = 0x8000;
  uint16_t high = 0x8000;
};

// Starts SDL's joystick, haptic, gamepad and sensor subsystems; failure is fatal.
void initialize();
void shutdown();

// `deviceIndex` is SDL2's joystick device index. Returns the instance id, or kInvalidInstance when the gamepad
// cannot be opened or is refused.
uint32_t add_controller(int deviceIndex);
void remove_controller(uint32_t instance);
size_t controller_count();

GameController* get_controller_for_player(int32_t port);
uint32_t get_instance_for_player(int32_t port);
int32_t player_index(uint32_t instance);
void set_player_index(uint32_t instance, int32_t index);
bool is_vantor(uint32_t instance);
std::string controller_name(uint32_t instance);
bool controller_has_rumble(uint32_t instance);
void controller_rumble(uint32_t instance, uint16_t low, uint16_t high, uint16_t durationMs);
// SDL3 gamepad type of a registered gamepad; 0 when not registered.
int32_t controller_type(uint32_t instance);

void persist_controller_for_player(uint32_t port, const GameController* controller);
void get_device_rumble_intensity(uint16_t* low, uint16_t* high);
void set_device_rumble_intensity(uint16_t low, uint16_t high);
const PortPreference& port_preference(uint32_t port);

void set_mouse_scroll(float x, float y);
void get_mouse_scroll(float* x, float* y);

// The identity a gamepad is remembered by.
ControllerIdentity identity_of(_SDL_GameController* gamepad);

namespace detail {

enum class Match { None, Weak, Strong };

std::string normalize_serial(const char* serial);
bool serials_match(const std::string& a, const std::string& b);
Match compare_identity(const ControllerIdentity& remembered, const ControllerIdentity& candidate);

struct PortFile {
  std::array<PortPreference, 4> ports;
  std::optional<DeviceRumble> rumble;  // version 3 only
};
// Whole-file parse; none for anything short or malformed.
std::optional<PortFile> parse_port_preferences(std::span<const uint8_t> bytes);
std::vector<uint8_t> serialize_port_preferences(const std::array<PortPreference, 4>& ports, DeviceRumble rumble);

// One gamepad as the port assignment sees it.
struct Candidate {
  uint32_t instance = 0;
  int32_t playerIndex = -1;
  ControllerIdentity identity;
  std::string name;
};
// Applies the port preferences to the candidates (in registry order), changing their player indices.
// Returns the instance that was auto-assigned to port 1, if any.
std::optional<uint32_t> assign_ports(const std::array<PortPreference, 4>& prefs, std::vector<Candidate>& candidates);

}  // namespace detail

namespace internal {
// Back to a fresh process: no gamepads, preferences not loaded, defaults (tests).
void reset();
}  // namespace internal

}  // namespace dadaza::input
