// Default mapping tables, display names and the shared PAD state.
#include <string>

#include "dadaza/config.h"
#include "narwick/pad/pad_internal.hpp"

namespace dadaza::pad {

namespace {

using Buttons = std::array<PADButtonMapping, PAD_BUTTON_COUNT>;

constexpr PADButtonMapping map(u16 button, s32 native) { return {native, button, 0}; }

// SDL buttons: 0 south, 1 east, 2 west, 3 north, 4 back, 6 start, 9/10 shoulders, 11..14 d-pad, 22/23 misc 3/4.
constexpr Buttons kStandard = {
    map(PAD_BUTTON_A, 0),      map(PAD_BUTTON_B, 1),        map(PAD_BUTTON_X, 3),     map(PAD_BUTTON_Y, 2),
    map(PAD_BUTTON_START, 6),  map(PAD_TRIGGER_Z, 9),       map(PAD_TRIGGER_L, -1),   map(PAD_TRIGGER_R, -1),
    map(PAD_BUTTON_UP, 11),    map(PAD_BUTTON_DOWN, 12),    map(PAD_BUTTON_LEFT, 13), map(PAD_BUTTON_RIGHT, 14)};

// Pads with the confirm button on the east face.
constexpr Buttons kEastConfirm = {
    map(PAD_BUTTON_A, 1),      map(PAD_BUTTON_B, 0),        map(PAD_BUTTON_X, 3),     map(PAD_BUTTON_Y, 2),
    map(PAD_BUTTON_START, 6),  map(PAD_TRIGGER_Z, 9),       map(PAD_TRIGGER_L, -1),   map(PAD_TRIGGER_R, -1),
    map(PAD_BUTTON_UP, 11),    map(PAD_BUTTON_DOWN, 12),    map(PAD_BUTTON_LEFT, 13), map(PAD_BUTTON_RIGHT, 14)};

// Console pads behind an adapter: analog L/R clicks arrive as misc buttons.
constexpr Buttons kVantor = {
    map(PAD_BUTTON_A, 0),      map(PAD_BUTTON_X, 1),        map(PAD_BUTTON_B, 2),     map(PAD_BUTTON_Y, 3),
    map(PAD_BUTTON_START, 6),  map(PAD_TRIGGER_Z, 10),      map(PAD_TRIGGER_L, 22),   map(PAD_TRIGGER_R, 23),
    map(PAD_BUTTON_UP, 11),    map(PAD_BUTTON_DOWN, 12),    map(PAD_BUTTON_LEFT, 13), map(PAD_BUTTON_RIGHT, 14)};

constexpr Buttons kVantorStyle = {
    map(PAD_BUTTON_A, 0),      map(PAD_BUTTON_X, 1),        map(PAD_BUTTON_B, 2),     map(PAD_BUTTON_Y, 3),
    map(PAD_BUTTON_START, 6),  map(PAD_TRIGGER_Z, 4),       map(PAD_TRIGGER_L, 9),    map(PAD_TRIGGER_R, 10),
    map(PAD_BUTTON_UP, 11),    map(PAD_BUTTON_DOWN, 12),    map(PAD_BUTTON_LEFT, 13), map(PAD_BUTTON_RIGHT, 14)};

constexpr PADAxisMapping axis(u16 padAxis, s32 native, s32 sign) { return {native, sign, -1, padAxis, 0}; }

// SDL axes: 0 left X, 1 left Y (down positive), 2 right X, 3 right Y, 4/5 triggers.
constexpr std::array<PADAxisMapping, PAD_AXIS_COUNT> kAxes = {
    axis(PAD_AXIS_LEFT_X_POS, 0, 1),  axis(PAD_AXIS_LEFT_X_NEG, 0, -1), axis(PAD_AXIS_LEFT_Y_POS, 1, -1),
    axis(PAD_AXIS_LEFT_Y_NEG, 1, 1),  axis(PAD_AXIS_RIGHT_X_POS, 2, 1), axis(PAD_AXIS_RIGHT_X_NEG, 2, -1),
    axis(PAD_AXIS_RIGHT_Y_POS, 3, -1), axis(PAD_AXIS_RIGHT_Y_NEG, 3, 1), axis(PAD_AXIS_TRIGGER_L, 4, 1),
    axis(PAD_AXIS_TRIGGER_R, 5, 1)};

constexpr std::array<Buttons, 12> kInitialButtons = {kStandard,    kStandard,    kStandard,    kStandard,
                                                     kStandard,    kStandard,    kEastConfirm, kEastConfirm,
                                                     kEastConfirm, kEastConfirm, kVantor,      kVantorStyle};

constexpr std::array<PADKeyButtonBinding, PAD_BUTTON_COUNT> make_default_keys() {
  std::array<PADKeyButtonBinding, PAD_BUTTON_COUNT> keys{};
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = {PAD_KEY_INVALID, kButtonOrder[i], 0};
  return keys;
}

constexpr std::array<PADKeyAxisBinding, PAD_AXIS_COUNT> make_default_key_axes() {
  std::array<PADKeyAxisBinding, PAD_AXIS_COUNT> keys{};
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = {PAD_KEY_INVALID, static_cast<u16>(i), 0};
  return keys;
}

constexpr PADKeyboardBindings make_unbound_keyboard() {
  PADKeyboardBindings table{};
  auto keys = make_default_keys();
  auto axes = make_default_key_axes();
  for (size_t i = 0; i < PAD_BUTTON_COUNT; ++i) table.buttons[i] = keys[i];
  for (size_t i = 0; i < PAD_AXIS_COUNT; ++i) table.axes[i] = axes[i];
  return table;
}

constexpr std::array<PADKeyboardBindings, PAD_MAX_CONTROLLERS> kUnboundTables = {
    make_unbound_keyboard(), make_unbound_keyboard(), make_unbound_keyboard(), make_unbound_keyboard()};

}  // namespace

bool g_padInitialized = false;
bool g_keyboardFileLoaded = false;
bool g_blockPAD = false;
bool g_unblockPending = false;
std::array<PADStatus, PAD_MAX_CONTROLLERS> g_virtualPadStatus{};
std::array<bool, PAD_MAX_CONTROLLERS> g_virtualPadActive{};
std::array<u16, PAD_MAX_CONTROLLERS> g_suppressedButtons{};
std::array<bool, PAD_MAX_CONTROLLERS> g_suppressLeftTrigger{};
std::array<bool, PAD_MAX_CONTROLLERS> g_suppressRightTrigger{};
std::array<PADKeyboardBindings, PAD_MAX_CONTROLLERS> g_keyboardBindings = kUnboundTables;

std::array<Buttons, 12> g_defaultButtons = kInitialButtons;
const Buttons g_defaultButtonsSteam = kEastConfirm;
std::array<PADAxisMapping, PAD_AXIS_COUNT> g_defaultAxes = kAxes;
const std::array<PADKeyButtonBinding, PAD_BUTTON_COUNT> g_defaultKeys = make_default_keys();
const std::array<PADKeyAxisBinding, PAD_AXIS_COUNT> g_defaultKeyAxis = make_default_key_axes();

PADKeyboardBindings unbound_keyboard() { return make_unbound_keyboard(); }

bool has_config_dir() { return g_config.configDir != nullptr && g_config.configDir[0] != '\0'; }

std::optional<std::filesystem::path> config_file(std::string_view name) {
  if (!has_config_dir()) return std::nullopt;
  return std::filesystem::path(g_config.configDir) / name;
}

namespace internal {
void reset() {
  g_padInitialized = false;
  g_keyboardFileLoaded = false;
  g_blockPAD = false;
  g_unblockPending = false;
  g_virtualPadStatus = {};
  g_virtualPadActive = {};
  g_suppressedButtons = {};
  g_suppressLeftTrigger = {};
  g_suppressRightTrigger = {};
  g_keyboardBindings = kUnboundTables;
  g_defaultButtons = kInitialButtons;
  g_defaultAxes = kAxes;
  set_keyboard_mouse_source(nullptr);
}
}  // namespace internal

}  // namespace dadaza::pad

using namespace dadaza::pad;

extern "C" {

void PADSetDefaultMapping(const PADDefaultMapping* mapping, u32 type) {
  if (g_padInitialized) Log.fatal("PADSetDefaultMapping called after PADInit()!");
  if (mapping == nullptr) return;
  if (type >= 1 && type <= 12) {
    for (size_t i = 0; i < PAD_BUTTON_COUNT; ++i) g_defaultButtons[type - 1][i] = mapping->buttons[i];
  }
  for (size_t i = 0; i < PAD_AXIS_COUNT; ++i) g_defaultAxes[i] = mapping->axes[i];
}

const char* PADGetButtonName(u16 button) {
  switch (button) {
    case PAD_BUTTON_LEFT: return "Left";
    case PAD_BUTTON_RIGHT: return "Right";
    case PAD_BUTTON_DOWN: return "Down";
    case PAD_BUTTON_UP: return "Up";
    case PAD_TRIGGER_Z: return "Z";
    case PAD_TRIGGER_R: return "R";
    case PAD_TRIGGER_L: return "L";
    case PAD_BUTTON_A: return "A";
    case PAD_BUTTON_B: return "B";
    case PAD_BUTTON_X: return "X";
    case PAD_BUTTON_Y: return "Y";
    case PAD_BUTTON_START: return "Start";
    default: return nullptr;
  }
}

const char* PADGetAxisName(u16 axis) {
  static constexpr const char* kNames[PAD_AXIS_COUNT] = {"Left X+",  "Left X-",  "Left Y+",  "Left Y-",
                                                         "Right X+", "Right X-", "Right Y+", "Right Y-",
                                                         "Trigger L", "Trigger R"};
  return axis < PAD_AXIS_COUNT ? kNames[axis] : nullptr;
}

const char* PADGetAxisDirectionLabel(u16 axis) {
  static constexpr const char* kLabels[PAD_AXIS_COUNT] = {"Right", "Left", "Up", "Down", "Right",
                                                          "Left",  "Up",   "Down", "N/A", "N/A"};
  return axis < PAD_AXIS_COUNT ? kLabels[axis] : nullptr;
}

}  // extern "C"
