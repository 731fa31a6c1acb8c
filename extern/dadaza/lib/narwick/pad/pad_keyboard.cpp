// Keyboard and mouse bindings per port, and their file "keyboard_bindings.dat".
#include <SDL.h>

#include <string>

#include "dadaza/io.hpp"
#include "narwick/pad/pad_file.hpp"
#include "narwick/pad/pad_internal.hpp"

namespace dadaza::pad {

namespace {

constexpr const char* kKeyboardFile = "keyboard_bindings.dat";

void decode_port(const u8* block, PADKeyboardBindings& table) {
  table.keyboardActive = block[0] != 0 ? 1 : 0;
  for (size_t i = 0; i < PAD_BUTTON_COUNT; ++i) {
    const u8* p = block + 1 + 8 * i;
    table.buttons[i] = {static_cast<s32>(le32(p)), le16(p + 4), 0};
  }
  for (size_t i = 0; i < PAD_AXIS_COUNT; ++i) {
    const u8* p = block + 1 + 96 + 8 * i;
    table.axes[i] = {static_cast<s32>(le32(p)), le16(p + 4), 0};
  }
}

void encode_port(const PADKeyboardBindings& table, std::string& out) {
  out.push_back(static_cast<char>(table.keyboardActive != 0 ? 1 : 0));
  for (const auto& b : table.buttons) {
    put_le32(out, static_cast<u32>(b.keyCode));
    put_le16(out, b.padButton);
    put_le16(out, 0);
  }
  for (const auto& a : table.axes) {
    put_le32(out, static_cast<u32>(a.keyCode));
    put_le16(out, a.padAxis);
    put_le16(out, 0);
  }
}

bool buttons_in_order(const PADKeyboardBindings& table) {
  for (size_t i = 0; i < PAD_BUTTON_COUNT; ++i) {
    if (table.buttons[i].padButton != kButtonOrder[i]) return false;
  }
  return true;
}

bool axes_in_order(const PADKeyboardBindings& table) {
  for (size_t i = 0; i < PAD_AXIS_COUNT; ++i) {
    if (table.axes[i].padAxis != i) return false;
  }
  return true;
}

bool all_unbound(const PADKeyboardBindings& table) {
  for (const auto& b : table.buttons) {
    if (b.keyCode != PAD_KEY_INVALID) return false;
  }
  for (const auto& a : table.axes) {
    if (a.keyCode != PAD_KEY_INVALID) return false;
  }
  return true;
}

PADKeyboardBindings* port_table(u32 port) {
  return port < PAD_MAX_CONTROLLERS ? &g_keyboardBindings[port] : nullptr;
}

}  // namespace

void load_keyboard_bindings() {
  auto path = config_file(kKeyboardFile);
  if (!path) return;
  io::StreamPtr file = io::open_file(*path, "rb");
  if (!file) return;

  u8 header[8] = {};
  if (!io::read_exact(file.get(), header, 4) || le32(header) != kKeyboardMagic) {
    Log.report(DADAZA_LOG_WARNING, "keyboard_bindings.dat: invalid magic");
    return;
  }
  s32 version = io::read_exact(file.get(), header + 4, 4) ? static_cast<s32>(le32(header + 4)) : 0;
  if (version != k_keyboardVersion) {
    Log.report(DADAZA_LOG_WARNING, "keyboard_bindings.dat: version mismatch (expected {}, got {})", k_keyboardVersion,
               version);
    return;
  }
  if (SDL_RWseek(file.get(), 32, RW_SEEK_SET) != 32) {
    Log.report(DADAZA_LOG_WARNING, "keyboard_bindings.dat: unable to seek to bindings");
    return;
  }

  auto tables = g_keyboardBindings;
  for (u32 port = 0; port < PAD_MAX_CONTROLLERS; ++port) {
    u8 block[kKeyboardPortBlock];
    if (!io::read_exact(file.get(), block, sizeof(block))) {
      Log.report(DADAZA_LOG_WARNING, "keyboard_bindings.dat: truncated bindings for port {}", port);
      return;
    }
    PADKeyboardBindings& table = tables[port];
    decode_port(block, table);
    if (!buttons_in_order(table)) {
      Log.report(DADAZA_LOG_WARNING, "keyboard_bindings.dat port={}: corrupt button identifiers, resetting to defaults",
                 port);
      for (size_t i = 0; i < PAD_BUTTON_COUNT; ++i) table.buttons[i] = g_defaultKeys[i];
    }
    if (!axes_in_order(table)) {
      Log.report(DADAZA_LOG_WARNING, "keyboard_bindings.dat port={}: corrupt axis identifiers, resetting to defaults",
                 port);
      for (size_t i = 0; i < PAD_AXIS_COUNT; ++i) table.axes[i] = g_defaultKeyAxis[i];
    }
    if (table.keyboardActive != 0 && all_unbound(table)) table.keyboardActive = 0;
  }
  g_keyboardBindings = tables;
}

void save_keyboard_bindings() {
  auto path = config_file(kKeyboardFile);
  if (!path) return;
  std::string bytes;
  put_le32(bytes, kKeyboardMagic);
  put_le32(bytes, static_cast<u32>(k_keyboardVersion));
  bytes.resize(32, '\0');
  for (const auto& table : g_keyboardBindings) encode_port(table, bytes);

  io::AtomicFileWriter writer = io::open_atomic_file(*path, io::AtomicFileMode::Empty);
  if (!writer.is_open()) {
    Log.report(DADAZA_LOG_WARNING, "save_keyboard_bindings: failed to open {} for writing: {}", path->string(),
               io::last_error());
    return;
  }
  if (!io::write_exact(writer.stream(), bytes.data(), bytes.size()) || !writer.commit()) {
    Log.report(DADAZA_LOG_WARNING, "save_keyboard_bindings: failed to write {}: {}", path->string(), io::last_error());
    writer.discard();
  }
}

}  // namespace dadaza::pad

using namespace dadaza::pad;

extern "C" {

bool PADSetKeyButtonBinding(u32 port, PADKeyButtonBinding binding) {
  PADKeyboardBindings* table = port_table(port);
  if (table == nullptr) return false;
  for (auto& entry : table->buttons) {
    if (entry.padButton == binding.padButton) {
      entry.keyCode = binding.keyCode;
      return true;
    }
  }
  return false;
}

bool PADSetKeyButtonBindings(u32 port, const PADKeyButtonBinding bindings[PAD_BUTTON_COUNT]) {
  if (bindings == nullptr) return false;
  for (size_t i = 0; i < PAD_BUTTON_COUNT; ++i) {
    if (!PADSetKeyButtonBinding(port, bindings[i])) return false;
  }
  return true;
}

PADKeyButtonBinding* PADGetKeyButtonBindings(u32 port, u32* count) {
  PADKeyboardBindings* table = port_table(port);
  if (table == nullptr || table->keyboardActive == 0) return nullptr;
  if (count != nullptr) *count = PAD_BUTTON_COUNT;
  return table->buttons;
}

bool PADSetKeyAxisBinding(u32 port, PADKeyAxisBinding binding) {
  PADKeyboardBindings* table = port_table(port);
  if (table == nullptr) return false;
  for (auto& entry : table->axes) {
    if (entry.padAxis == binding.padAxis) {
      entry.keyCode = binding.keyCode;
      return true;
    }
  }
  return false;
}

bool PADSetKeyAxisBindings(u32 port, const PADKeyAxisBinding bindings[PAD_AXIS_COUNT]) {
  if (bindings == nullptr) return false;
  for (size_t i = 0; i < PAD_AXIS_COUNT; ++i) {
    if (!PADSetKeyAxisBinding(port, bindings[i])) return false;
  }
  return true;
}

PADKeyAxisBinding* PADGetKeyAxisBindings(u32 port, u32* count) {
  PADKeyboardBindings* table = port_table(port);
  if (table == nullptr || table->keyboardActive == 0) return nullptr;
  if (count != nullptr) *count = PAD_AXIS_COUNT;
  return table->axes;
}

void PADSetKeyboardActive(u32 port, bool active) {
  if (PADKeyboardBindings* table = port_table(port)) table->keyboardActive = active ? 1 : 0;
}

void PADClearKeyBindings(u32 port) {
  if (PADKeyboardBindings* table = port_table(port)) *table = unbound_keyboard();
}

}  // extern "C"
