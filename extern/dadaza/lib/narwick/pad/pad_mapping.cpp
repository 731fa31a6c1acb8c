// Per-controller mappings: defaults, the controller files, and the frontend's mapping and port calls.
#include <SDL.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "dadaza/io.hpp"
#include "dadaza/sdl3.hpp"
#include "narwick/pad/pad_file.hpp"
#include "narwick/pad/pad_gamepad.hpp"
#include "narwick/pad/pad_internal.hpp"

namespace dadaza::pad {

namespace {

constexpr u16 kSteamVendor = 0x28DE;
constexpr u16 kVantorStyleProduct = 0x2073;

std::vector<input::GameController*> connected() {
  std::vector<input::GameController*> list;
  for (auto& [id, controller] : input::g_GameControllers) list.push_back(&controller);
  return list;
}

input::GameController* by_index(s32 index) {
  if (index < 0) return nullptr;
  auto list = connected();
  return static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : nullptr;
}

input::GameController* by_port(s32 port) {
  if (port < 0 || port >= PAD_MAX_CONTROLLERS) return nullptr;
  return input::get_controller_for_player(port);
}

s32 gamepad_type(const input::GameController& c) { return input::controller_type(c.instanceId); }

// Gamepad names come from the device: keep them from naming another folder.
std::string file_safe(std::string name) {
  for (char& ch : name) {
    if (ch == '/' || ch == '\\' || static_cast<unsigned char>(ch) < 0x20) ch = '_';
  }
  return name;
}

std::filesystem::path mapping_path(const input::GameController& c) {
  std::string name = file_safe(input::controller_name(c.instanceId));
  return *config_file(fmt::format("{}_{:04X}_{:04X}.controller", name, c.vendorId, c.productId));
}

struct MappingRecord {
  PADDeadZones deadZones;
  std::array<PADButtonMapping, PAD_BUTTON_COUNT> buttons;
  std::array<PADAxisMapping, PAD_AXIS_COUNT> axes;
};

void decode_record(const u8* p, MappingRecord& r) {
  r.deadZones.triggerThresholdsEnabled = p[0];
  r.deadZones.stickDeadZonesEnabled = p[1];
  r.deadZones.stickDeadZone = le16(p + 2);
  r.deadZones.substickDeadZone = le16(p + 4);
  r.deadZones.leftTriggerThreshold = le16(p + 6);
  r.deadZones.rightTriggerThreshold = le16(p + 8);
  p += 10;
  for (auto& b : r.buttons) {
    b = {static_cast<s32>(le32(p)), le16(p + 4), 0};
    p += 8;
  }
  for (auto& a : r.axes) {
    a = {static_cast<s32>(le32(p)), static_cast<s32>(le32(p + 4)), static_cast<s32>(le32(p + 8)), le16(p + 12), 0};
    p += 16;
  }
}

void encode_record(const input::GameController& c, std::string& out) {
  out.push_back(static_cast<char>(c.deadZones.triggerThresholdsEnabled));
  out.push_back(static_cast<char>(c.deadZones.stickDeadZonesEnabled));
  put_le16(out, c.deadZones.stickDeadZone);
  put_le16(out, c.deadZones.substickDeadZone);
  put_le16(out, c.deadZones.leftTriggerThreshold);
  put_le16(out, c.deadZones.rightTriggerThreshold);
  for (const auto& b : c.buttonMappings) {
    put_le32(out, static_cast<u32>(b.nativeButton));
    put_le16(out, b.padButton);
    put_le16(out, 0);
  }
  for (const auto& a : c.axisMappings) {
    put_le32(out, static_cast<u32>(a.nativeAxis));
    put_le32(out, static_cast<u32>(a.sign));
    put_le32(out, static_cast<u32>(a.nativeButton));
    put_le16(out, a.padAxis);
    put_le16(out, 0);
  }
}

void copy_default_axes(input::GameController& c) {
  for (size_t i = 0; i < PAD_AXIS_COUNT; ++i) c.axisMappings[i] = g_defaultAxes[i];
}

}  // namespace

void __PADSetDefaultMapping(input::GameController& c) {
  const std::array<PADButtonMapping, PAD_BUTTON_COUNT>* table = &g_defaultButtons[0];
  if (c.vendorId == kSteamVendor) {
    table = &g_defaultButtonsSteam;
  } else {
    s32 type = gamepad_type(c);
    if ((type >= 2 && type <= 6) || (type >= 8 && type <= 11)) {
      table = &g_defaultButtons[static_cast<size_t>(type - 1)];
    } else if (type == 7) {
      table = &g_defaultButtons[c.productId == kVantorStyleProduct ? 11 : 6];
    }
  }
  for (size_t i = 0; i < PAD_BUTTON_COUNT; ++i) c.buttonMappings[i] = (*table)[i];
}

void EnsureMappingLoaded(input::GameController& c) {
  if (!c.mappingLoaded) __PADLoadMapping(c);
}

void __PADLoadMapping(input::GameController& c) {
  const int port = input::player_index(c.instanceId);
  if (port < 0 || !has_config_dir()) return;
  if (!c.mappingLoaded) {
    __PADSetDefaultMapping(c);
    copy_default_axes(c);
  }
  c.mappingLoaded = 1;

  const std::filesystem::path path = mapping_path(c);
  const std::string shown = path.string();
  io::StreamPtr file = io::open_file(path, "rb");
  if (!file) return;

  u8 header[9];
  if (!io::read_exact(file.get(), header, 4)) {
    Log.report(DADAZA_LOG_WARNING, "Unable to read controller bindings header! Path: \"{}\"", shown);
    return;
  }
  if (le32(header) != kMappingsMagic) {
    Log.report(DADAZA_LOG_WARNING, "Invalid controller mapping magic!");
    return;
  }
  if (!io::read_exact(file.get(), header + 4, 4)) {
    Log.report(DADAZA_LOG_WARNING, "Unable to read controller bindings header! Path: \"{}\"", shown);
    return;
  }
  const u32 version = le32(header + 4);
  if (version < k_minMappingsFileVersion || version > k_mappingsFileVersion) {
    Log.report(DADAZA_LOG_WARNING, "Invalid controller mapping version! (Expected {0}..{1}, found {2})",
               k_minMappingsFileVersion, k_mappingsFileVersion, version);
    return;
  }
  if (!io::read_exact(file.get(), header + 8, 1) || SDL_RWseek(file.get(), 32, RW_SEEK_SET) != 32) {
    Log.report(DADAZA_LOG_WARNING, "Unable to read controller bindings header! Path: \"{}\"", shown);
    return;
  }
  const bool adapterFile = header[8] != 0;
  if (adapterFile) {
    if (port > 3) return;
    const Sint64 offset = 32 + static_cast<Sint64>(kMappingRecordSize) * port;
    if (SDL_RWseek(file.get(), offset, RW_SEEK_SET) != offset) {
      Log.report(DADAZA_LOG_WARNING, "Unable to seek in controller bindings! Path: \"{}\"", shown);
      return;
    }
  }

  u8 record[kMappingRecordSize + 5];
  const size_t length = adapterFile ? kMappingRecordSize : kMappingRecordSize + (version > 3 ? 5 : 4);
  if (!io::read_exact(file.get(), record, length)) {
    Log.report(DADAZA_LOG_WARNING, "Unable to read controller bindings! Path: \"{}\"", shown);
    return;
  }
  MappingRecord loaded;
  decode_record(record, loaded);
  c.deadZones = loaded.deadZones;
  for (size_t i = 0; i < PAD_BUTTON_COUNT; ++i) c.buttonMappings[i] = loaded.buttons[i];
  for (size_t i = 0; i < PAD_AXIS_COUNT; ++i) c.axisMappings[i] = loaded.axes[i];
  if (!adapterFile) {
    c.rumbleLow = le16(record + kMappingRecordSize);
    c.rumbleHigh = le16(record + kMappingRecordSize + 2);
    if (version > 3) c.forceDeviceRumble = record[kMappingRecordSize + 4] != 0 ? 1 : 0;
  }

  // The sign multiplies the axis value: anything but -1 and +1 is as corrupt as an axis out of place.
  bool axesInOrder = true;
  for (size_t i = 0; i < PAD_AXIS_COUNT; ++i) {
    const PADAxisMapping& a = c.axisMappings[i];
    axesInOrder = axesInOrder && a.padAxis == i && (a.sign == 1 || a.sign == -1);
  }
  if (!axesInOrder) {
    Log.report(DADAZA_LOG_WARNING, "__PADLoadMapping port={}: corrupt axis data in file, resetting axes to defaults",
               port);
    copy_default_axes(c);
  }
  bool buttonsValid = true;
  for (const auto& b : c.buttonMappings) buttonsValid = buttonsValid && b.padButton != 0;
  if (!buttonsValid) {
    Log.report(DADAZA_LOG_WARNING,
               "__PADLoadMapping port={}: corrupt button data in file, resetting buttons to defaults", port);
    __PADSetDefaultMapping(c);
  }
}

void save_mapping(input::GameController& c) {
  EnsureMappingLoaded(c);
  // A gamepad without a port never had its mapping set up; writing it would only clobber the file that
  // another gamepad of the same model saved.
  if (!c.mappingLoaded) return;
  const std::filesystem::path path = mapping_path(c);
  const std::string shown = path.string();
  io::AtomicFileWriter writer = io::open_atomic_file(path, io::AtomicFileMode::CopyIfExists);
  if (!writer.is_open()) {
    Log.report(DADAZA_LOG_WARNING, "Unable to open controller bindings! Path: \"{}\": {}", shown, io::last_error());
    return;
  }
  std::string header;
  put_le32(header, kMappingsMagic);
  put_le32(header, k_mappingsFileVersion);
  header.push_back(static_cast<char>(c.isVantorAdapter ? 1 : 0));
  header.resize(32, '\0');

  u64 offset = 32;
  if (c.isVantorAdapter) {
    const int port = input::player_index(c.instanceId);
    if (port > 3) {
      Log.report(DADAZA_LOG_WARNING, "Unable to write controller bindings for invalid port {}! Path: \"{}\"", port,
                 shown);
      writer.discard();
      return;
    }
    offset += kMappingRecordSize * static_cast<u64>(port < 0 ? 0 : port);
  }
  std::string body;
  encode_record(c, body);
  if (!c.isVantorAdapter) {
    put_le16(body, c.rumbleLow);
    put_le16(body, c.rumbleHigh);
    body.push_back(static_cast<char>(c.forceDeviceRumble ? 1 : 0));
  }
  const bool written = io::write_at(writer.stream(), 0, header.data(), header.size()) &&
                       io::write_at(writer.stream(), offset, body.data(), body.size()) && writer.commit();
  if (!written) {
    Log.report(DADAZA_LOG_WARNING, "Unable to write controller bindings! Path: \"{}\": {}", shown, io::last_error());
    writer.discard();
  }
}

}  // namespace dadaza::pad

using namespace dadaza;
using namespace dadaza::pad;

extern "C" {

u32 PADCount(void) { return static_cast<u32>(input::controller_count()); }

const char* PADGetNameForControllerIndex(s32 index) {
  input::GameController* c = by_index(index);
  return c != nullptr && c->gamepad != nullptr ? SDL_GameControllerName(c->gamepad) : nullptr;
}

_SDL_GameController* PADGetSDLGamepadForIndex(s32 index) {
  input::GameController* c = by_index(index);
  return c != nullptr ? c->gamepad : nullptr;
}

s32 PADGetControllerTypeForIndex(s32 index) {
  input::GameController* c = by_index(index);
  if (c == nullptr) return 0;
  s32 type = gamepad_type(*c);
  return type == 7 && c->productId == kVantorStyleProduct ? 12 : type;
}

void PADSetPortForIndex(s32 index, s32 port) {
  input::GameController* c = by_index(index);
  if (c == nullptr) return;
  input::GameController* current = input::get_controller_for_player(port);
  if (current != nullptr && current != c) input::set_player_index(current->instanceId, -1);
  const int previous = input::player_index(c->instanceId);
  if (previous >= 0 && previous != port) input::persist_controller_for_player(static_cast<u32>(previous), nullptr);
  input::set_player_index(c->instanceId, port);
  if (port >= 0) input::persist_controller_for_player(static_cast<u32>(port), c);
}

s32 PADGetIndexForPort(s32 port) {
  input::GameController* target = by_port(port);
  if (target == nullptr) return -1;
  auto list = connected();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == target) return static_cast<s32>(i);
  }
  return -1;
}

void PADClearPort(s32 port) {
  if (port < 0 || port >= PAD_MAX_CONTROLLERS) return;
  input::persist_controller_for_player(static_cast<u32>(port), nullptr);
  if (input::GameController* c = input::get_controller_for_player(port)) input::set_player_index(c->instanceId, -1);
}

const char* PADGetName(s32 port) {
  input::GameController* c = by_port(port);
  return c != nullptr && c->gamepad != nullptr ? SDL_GameControllerName(c->gamepad) : nullptr;
}

void PADGetVidPid(s32 port, u32* vid, u32* pid) {
  if (vid != nullptr) *vid = 0;
  if (pid != nullptr) *pid = 0;
  input::GameController* c = by_port(port);
  if (c == nullptr) return;
  if (vid != nullptr) *vid = c->vendorId;
  if (pid != nullptr) *pid = c->productId;
}

s32 PADGetControllerType(s32 port) {
  input::GameController* c = by_port(port);
  return c != nullptr ? gamepad_type(*c) : 0;
}

bool PADIsVCAdapter(s32 port) {
  input::GameController* c = by_port(port);
  return c != nullptr && c->isVantorAdapter;
}

PADButtonMapping* PADGetButtonMappings(s32 port, u32* count) {
  input::GameController* c = by_port(port);
  if (c == nullptr) {
    if (count != nullptr) *count = 0;
    return nullptr;
  }
  EnsureMappingLoaded(*c);
  if (count != nullptr) *count = PAD_BUTTON_COUNT;
  return c->buttonMappings;
}

PADAxisMapping* PADGetAxisMappings(s32 port, u32* count) {
  input::GameController* c = by_port(port);
  if (c == nullptr) {
    if (count != nullptr) *count = 0;
    return nullptr;
  }
  EnsureMappingLoaded(*c);
  if (count != nullptr) *count = PAD_AXIS_COUNT;
  return c->axisMappings;
}

void PADSetButtonMapping(s32 port, PADButtonMapping mapping) {
  input::GameController* c = by_port(port);
  if (c == nullptr) return;
  EnsureMappingLoaded(*c);
  for (auto& entry : c->buttonMappings) {
    if (entry.padButton == mapping.padButton) {
      entry = mapping;
      return;
    }
  }
}

void PADSetAllButtonMappings(s32 port, const PADButtonMapping mappings[PAD_BUTTON_COUNT]) {
  if (mappings == nullptr) return;
  for (size_t i = 0; i < PAD_BUTTON_COUNT; ++i) PADSetButtonMapping(port, mappings[i]);
}

void PADSetAxisMapping(s32 port, const PADAxisMapping* mapping) {
  input::GameController* c = by_port(port);
  if (c == nullptr || mapping == nullptr) return;
  EnsureMappingLoaded(*c);
  for (auto& entry : c->axisMappings) {
    if (entry.padAxis == mapping->padAxis) {
      entry = *mapping;
      return;
    }
  }
}

void PADSetAllAxisMappings(s32 port, const PADAxisMapping mappings[PAD_AXIS_COUNT]) {
  if (mappings == nullptr) return;
  for (size_t i = 0; i < PAD_AXIS_COUNT; ++i) PADSetAxisMapping(port, &mappings[i]);
}

PADDeadZones* PADGetDeadZones(s32 port) {
  input::GameController* c = by_port(port);
  if (c == nullptr) return nullptr;
  EnsureMappingLoaded(*c);
  return &c->deadZones;
}

void PADRestoreDefaultMapping(s32 port) {
  input::GameController* c = by_port(port);
  if (c == nullptr) return;
  EnsureMappingLoaded(*c);
  __PADSetDefaultMapping(*c);
  for (size_t i = 0; i < PAD_AXIS_COUNT; ++i) c->axisMappings[i] = g_defaultAxes[i];
}

s32 PADGetNativeButtonPressed(s32 port) {
  input::GameController* c = by_port(port);
  if (c == nullptr) return -1;
  const bool touchFaced = c->vendorId == 0x0F0D && (c->productId == 0x01AB || c->productId == 0x0196);
  for (s32 button = 0; button < sdl3::GAMEPAD_BUTTON_COUNT; ++button) {
    // Capacitive touch surfaces read as held whenever a finger rests on them.
    if (touchFaced && (button == 22 || button == 23)) continue;
    if (c->vendorId == 0x28DE && button >= 22 && button <= 25) continue;
    if (gamepad_button(*c, button)) return button;
  }
  return -1;
}

PADAxisPull PADGetNativeAxisPulled(s32 port) {
  input::GameController* c = by_port(port);
  if (c == nullptr) return {-1, 1};
  for (s32 axis = 0; axis < 4; ++axis) {
    s32 value = gamepad_axis(*c, axis);
    if (value > 16383) return {axis, 1};
    if (value < -16383) return {axis, -1};
  }
  for (s32 axis = 4; axis < 6; ++axis) {
    if (gamepad_axis(*c, axis) > 16383) return {axis, 1};
  }
  return {-1, 1};
}

const char* PADGetNativeButtonName(s32 sdlButton) {
  // SDL2 knows the names of buttons 0..20; the rest are SDL3's own.
  static constexpr const char* kSdl3Only[] = {"misc2", "misc3", "misc4", "misc5", "misc6"};
  if (sdlButton >= sdl3::GAMEPAD_BUTTON_MISC2 && sdlButton < sdl3::GAMEPAD_BUTTON_COUNT) {
    return kSdl3Only[sdlButton - sdl3::GAMEPAD_BUTTON_MISC2];
  }
  int sdl2 = sdl3::button_to_sdl2(sdlButton);
  return sdl2 < 0 ? nullptr : SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(sdl2));
}

const char* PADGetNativeAxisName(s32 sdlAxis) {
  int sdl2 = sdl3::axis_to_sdl2(sdlAxis);
  return sdl2 < 0 ? nullptr : SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(sdl2));
}

void PADSerializeMappings(void) {
  if (!has_config_dir()) return;
  for (input::GameController* c : connected()) save_mapping(*c);
  save_keyboard_bindings();
}

}  // extern "C"
