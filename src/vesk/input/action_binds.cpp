#include "vesk/input/action_binds.hpp"

#include <array>
#include <stdexcept>

#include "vesk/input/host_input.hpp"
#include "vesk/settings/settings.hpp"

namespace vesk {
namespace {

constexpr uint32_t kPorts = 4;

struct ActionState {
  bool current = false;
  bool previous = false;
};

struct VirtualBind {
  bool pressed = false;
  bool bound = false;
};

std::array<std::array<ActionState, kActionCount>, kPorts> s_state{};
std::array<std::array<VirtualBind, kActionCount>, kPorts> s_virtual{};

constexpr int kFirstMouseCode = -6;
constexpr int kLastMouseCode = -2;

const ActionBindData* find_row(ActionBinds action) {
  const ActionBindTable& table = getActionBinds();
  auto it = table.find(action);
  return it == table.end() ? nullptr : &it->second;
}

size_t index_of(ActionBinds action) { return static_cast<size_t>(action); }

bool keyboard_pressed(int value) {
  input::HostInput& h = input::host();
  if (value >= kFirstMouseCode && value <= kLastMouseCode) {
    return (h.mouse_buttons() >> (-value - 2)) & 1u;
  }
  if (value < 0) {
    return false;
  }
  int count = 0;
  const uint8_t* keys = h.keyboard_state(&count);
  return keys != nullptr && value < count && keys[value] != 0;
}

// One port's binding variable of a row; a bad port gets the checked array's own error.
config::ConfigVar<int>& binding_var(const ActionBindData& row, int port) {
  if (static_cast<uint32_t>(port) >= kPorts) {
    throw std::out_of_range("invalid array<T, N> subscript");
  }
  return row.binds[port];
}

}  // namespace

const ActionBindTable& getActionBinds() {
  static const ActionBindTable table = [] {
    ActionBindingSettings& s = getSettings().actionBindings;
    ActionBindTable t;
    t.emplace(ActionBinds::FirstPersonCamera, ActionBindData{s.firstPersonCamera.data(), "First Person Camera"});
    t.emplace(ActionBinds::CallDuvuz, ActionBindData{s.callDuvuz.data(), "Call Duvuz (L)"});
    t.emplace(ActionBinds::OpenMapScreen, ActionBindData{s.openMapScreen.data(), "Open Map Screen"});
    t.emplace(ActionBinds::ToggleMinimap, ActionBindData{s.toggleMinimap.data(), "Toggle Minimap"});
    t.emplace(ActionBinds::OpenBrevaneMenu, ActionBindData{s.openBrevaneMenu.data(), "Open Vellumire Menu"});
    t.emplace(ActionBinds::TurboButton, ActionBindData{s.turboButton.data(), "Turbo Speed Button"});
    t.emplace(ActionBinds::UseItemR, ActionBindData{s.useItemR.data(), "Extra Item Button (R)"});
    t.emplace(ActionBinds::QuickTransform, ActionBindData{s.quickTransform.data(), "Quick Wolf Transform"});
    return t;
  }();
  return table;
}

bool isActionBound(ActionBinds action, uint32_t port) {
  const ActionBindData* row = find_row(action);
  if (row == nullptr || port >= kPorts) {
    return false;
  }
  if (s_virtual[port][index_of(action)].bound) {
    return true;
  }
  return row->binds[port].getValue() != -1;
}

int getActionBindButton(ActionBinds action, uint32_t port) {
  const ActionBindData* row = find_row(action);
  if (row == nullptr || port >= kPorts) {
    return -1;
  }
  return row->binds[port].getValue();
}

bool isActionBoundAnyPort(ActionBinds action) {
  for (uint32_t port = 0; port < kPorts; ++port) {
    if (isActionBound(action, port)) {
      return true;
    }
  }
  return false;
}

void updateActionBindings() {
  input::HostInput& h = input::host();
  const ActionBindTable& table = getActionBinds();
  for (uint32_t port = 0; port < kPorts; ++port) {
    for (ActionState& state : s_state[port]) {
      state.previous = state.current;
      state.current = false;
    }
    const bool documentVisible = h.any_document_visible();
    uint32_t keyCount = 0;
    const bool keyboardPort = h.key_bindings(port, &keyCount) != nullptr;
    for (const auto& [action, row] : table) {
      const int value = row.binds[port].getValue();
      if (value == -1) {
        continue;
      }
      // Over a frontend document only the host menu's own action is read.
      if (documentVisible && action != ActionBinds::OpenBrevaneMenu) {
        continue;
      }
      ActionState& state = s_state[port][index_of(action)];
      if (keyboardPort) {
        if (keyboard_pressed(value)) {
          state.current = true;
        }
        continue;
      }
      std::optional<bool> down = h.gamepad_button(static_cast<int>(port), value);
      if (down.has_value() && *down) {
        state.current = true;
      }
    }
    for (const auto& [action, row] : table) {
      const VirtualBind& v = s_virtual[port][index_of(action)];
      if (v.bound && v.pressed && !documentVisible) {
        s_state[port][index_of(action)].current = true;
      }
    }
  }
}

void setVirtualActionBind(ActionBinds action, uint32_t port, bool pressed, bool bound) {
  if (port >= kPorts || index_of(action) >= kActionCount) {
    return;
  }
  s_virtual[port][index_of(action)] = VirtualBind{pressed, bound};
}

void clearVirtualActionBind(ActionBinds action, uint32_t port) { setVirtualActionBind(action, port, false, false); }

void clearAllVirtualActionBinds() {
  for (auto& port : s_virtual) {
    port.fill(VirtualBind{});
  }
}

bool getActionBindTrig(ActionBinds action, uint32_t port) {
  if (port >= kPorts || index_of(action) >= kActionCount) {
    return false;
  }
  const ActionState& s = s_state[port][index_of(action)];
  return s.current && !s.previous;
}

bool getActionBindHold(ActionBinds action, uint32_t port) {
  if (port >= kPorts || index_of(action) >= kActionCount) {
    return false;
  }
  const ActionState& s = s_state[port][index_of(action)];
  return s.current && s.previous;
}

bool getActionBindHoldAnyPort(ActionBinds action) {
  for (uint32_t port = 0; port < kPorts; ++port) {
    if (getActionBindHold(action, port)) {
      return true;
    }
  }
  return false;
}

namespace input::internal {
void reset_action_state() {
  for (auto& port : s_state) {
    port.fill(ActionState{});
  }
  clearAllVirtualActionBinds();
}
}  // namespace input::internal

}  // namespace vesk

namespace vesk::config {

void ClearAllActionBindings(int port) {
  for (const auto& [action, row] : getActionBinds()) {
    binding_var(row, port).setValue(-1, true);
  }
  save();
}

void RestoreDefaultActionBindings(int port) {
  for (const auto& [action, row] : getActionBinds()) {
    ConfigVar<int>& var = binding_var(row, port);
    var.setValue(var.getDefaultValue(), true);
  }
  save();
}

}  // namespace vesk::config
