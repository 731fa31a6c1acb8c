#pragma once
// State shared by the PAD sources: keyboard tables, virtual input, input block and default tables.
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include "dadaza/logging.hpp"
#include "narwick/pad.h"

namespace dadaza::input {
struct GameController;
}

namespace dadaza::pad {

inline constexpr Module Log("dadaza::input");

inline constexpr s32 k_keyboardVersion = 3;
inline constexpr u32 kKeyboardMagic = 0x444E424B;  // "KBND"
inline constexpr u32 kMappingsMagic = 0x4C525443;  // "CTRL"
inline constexpr u32 k_mappingsFileVersion = 4;
inline constexpr u32 k_minMappingsFileVersion = 3;
inline constexpr size_t kMappingRecordSize = 10 + 96 + 160;
inline constexpr size_t kKeyboardPortBlock = 1 + 96 + 80;

// A, B, X, Y, Start, Z, L, R, Up, Down, Left, Right.
inline constexpr std::array<u16, PAD_BUTTON_COUNT> kButtonOrder = {
    PAD_BUTTON_A, PAD_BUTTON_B,  PAD_BUTTON_X,  PAD_BUTTON_Y,    PAD_BUTTON_START, PAD_TRIGGER_Z,
    PAD_TRIGGER_L, PAD_TRIGGER_R, PAD_BUTTON_UP, PAD_BUTTON_DOWN, PAD_BUTTON_LEFT,  PAD_BUTTON_RIGHT};

extern bool g_padInitialized;
extern bool g_keyboardFileLoaded;
extern bool g_blockPAD;
extern bool g_unblockPending;
extern std::array<PADStatus, PAD_MAX_CONTROLLERS> g_virtualPadStatus;
extern std::array<bool, PAD_MAX_CONTROLLERS> g_virtualPadActive;
extern std::array<u16, PAD_MAX_CONTROLLERS> g_suppressedButtons;
extern std::array<bool, PAD_MAX_CONTROLLERS> g_suppressLeftTrigger;
extern std::array<bool, PAD_MAX_CONTROLLERS> g_suppressRightTrigger;
extern std::array<PADKeyboardBindings, PAD_MAX_CONTROLLERS> g_keyboardBindings;

// Default tables (writable until PADInit).
extern std::array<std::array<PADButtonMapping, PAD_BUTTON_COUNT>, 12> g_defaultButtons;  // mapping types 1..12
extern const std::array<PADButtonMapping, PAD_BUTTON_COUNT> g_defaultButtonsSteam;
extern std::array<PADAxisMapping, PAD_AXIS_COUNT> g_defaultAxes;
extern const std::array<PADKeyButtonBinding, PAD_BUTTON_COUNT> g_defaultKeys;
extern const std::array<PADKeyAxisBinding, PAD_AXIS_COUNT> g_defaultKeyAxis;

// Unbound keyboard table of one port.
PADKeyboardBindings unbound_keyboard();

// Configuration folder joined with a file name; none when no folder is set.
std::optional<std::filesystem::path> config_file(std::string_view name);
bool has_config_dir();

// Keyboard bindings file.
void load_keyboard_bindings();
void save_keyboard_bindings();

// Per-controller mapping set-up, loading and saving.
void __PADSetDefaultMapping(input::GameController& controller);
void EnsureMappingLoaded(input::GameController& controller);
void __PADLoadMapping(input::GameController& controller);
void save_mapping(input::GameController& controller);

// Keyboard and mouse as PADRead sees them. SDL's own state unless a test installs its own.
struct KeyboardMouseSource {
  const u8* (*keyboard)(int* length);
  u32 (*mouseButtons)();  // SDL button mask: bit (n - 1) for mouse button n
};
void set_keyboard_mouse_source(const KeyboardMouseSource* source);

namespace internal {
// Back to the state of a fresh process (tests).
void reset();
}  // namespace internal

}  // namespace dadaza::pad
