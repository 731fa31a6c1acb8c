#pragma once
// Host actions that the console pad has no button for, bound per port to a gamepad button, a key or a
// mouse button. Sampled once per pad read; game code reads their trigger and hold state.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "vesk/config/config.hpp"

namespace vesk {

enum class ActionBinds : uint8_t {
  FirstPersonCamera = 0,
  CallDuvuz = 1,
  OpenMapScreen = 2,
  ToggleMinimap = 3,
  OpenBrevaneMenu = 4,
  TurboButton = 5,
  UseItemR = 6,
  QuickTransform = 7,
};

constexpr int kActionCount = 8;

struct ActionBindData {
  // The first of the action's four per-port binding settings (ports 0 to 3 follow in order).
  config::ConfigVar<int>* binds = nullptr;
  std::string name;
};

using ActionBindTable = std::unordered_map<ActionBinds, ActionBindData>;

const ActionBindTable& getActionBinds();

bool isActionBound(ActionBinds action, uint32_t port);
int getActionBindButton(ActionBinds action, uint32_t port);
bool isActionBoundAnyPort(ActionBinds action);
void updateActionBindings();
void setVirtualActionBind(ActionBinds action, uint32_t port, bool pressed, bool bound);
void clearVirtualActionBind(ActionBinds action, uint32_t port);
void clearAllVirtualActionBinds();
bool getActionBindTrig(ActionBinds action, uint32_t port);
bool getActionBindHold(ActionBinds action, uint32_t port);
bool getActionBindHoldAnyPort(ActionBinds action);

namespace input::internal {
// Forgets every action state and virtual binding (tests).
void reset_action_state();
}  // namespace input::internal

}  // namespace vesk

namespace vesk::config {
// Unbinds, or restores the defaults of, every action of one port (0 to 3) and saves the configuration.
// Another port throws std::out_of_range.
void ClearAllActionBindings(int port);
void RestoreDefaultActionBindings(int port);
}  // namespace vesk::config
