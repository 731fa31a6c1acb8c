#include <SDL_scancode.h>

#include <stdexcept>

#include "input_test_support.hpp"

using vesk::ActionBinds;
using namespace vesk;

namespace {

class ActionBindings : public input_test::InputTest {
 protected:
  config::ConfigVar<int>& binding(ActionBinds action, int port) { return getActionBinds().at(action).binds[port]; }

  struct Read {
    bool trig;
    bool hold;
  };
  Read read(ActionBinds action, uint32_t port = 0) {
    updateActionBindings();
    return {getActionBindTrig(action, port), getActionBindHold(action, port)};
  }
};

TEST_F(ActionBindings, TableHoldsEightRowsWithTheirNamesAndPortSettings) {
  const ActionBindTable& table = getActionBinds();
  ASSERT_EQ(table.size(), 8u);
  EXPECT_EQ(table.at(ActionBinds::CallDuvuz).name, "Call Duvuz (L)");
  EXPECT_EQ(table.at(ActionBinds::OpenBrevaneMenu).name, "Open Vellumire Menu");
  EXPECT_STREQ(binding(ActionBinds::CallDuvuz, 2).getName(), "actionBindings.callDuvuz_port2");
  EXPECT_EQ(getActionBindButton(ActionBinds::FirstPersonCamera, 0), 8);
  EXPECT_EQ(getActionBindButton(ActionBinds::UseItemR, 0), 10);
  EXPECT_EQ(getActionBindButton(ActionBinds::UseItemR, 1), -1);
}

TEST_F(ActionBindings, GamepadPressCountsTriggerOnceThenHoldAcrossThreeReads) {
  m_host.padPresent[0] = true;
  m_host.padButtons[{0, 9}] = true;  // left shoulder: call Duvuz
  Read first = read(ActionBinds::CallDuvuz);
  Read second = read(ActionBinds::CallDuvuz);
  Read third = read(ActionBinds::CallDuvuz);
  EXPECT_TRUE(first.trig);
  EXPECT_FALSE(first.hold);
  EXPECT_FALSE(second.trig);
  EXPECT_TRUE(second.hold);
  EXPECT_FALSE(third.trig);
  EXPECT_TRUE(third.hold);
  EXPECT_TRUE(getActionBindHoldAnyPort(ActionBinds::CallDuvuz));
  m_host.padButtons[{0, 9}] = false;
  Read released = read(ActionBinds::CallDuvuz);
  EXPECT_FALSE(released.trig);
  EXPECT_FALSE(released.hold);
}

TEST_F(ActionBindings, UnboundEverywhereNeverReadsAsPressed) {
  m_host.padPresent.fill(true);
  for (int button = 0; button < 26; ++button) m_host.padButtons[{0, button}] = true;
  EXPECT_FALSE(isActionBound(ActionBinds::OpenMapScreen, 0));
  EXPECT_FALSE(isActionBoundAnyPort(ActionBinds::OpenMapScreen));
  for (int i = 0; i < 2; ++i) {
    Read r = read(ActionBinds::OpenMapScreen);
    EXPECT_FALSE(r.trig);
    EXPECT_FALSE(r.hold);
  }
}

TEST_F(ActionBindings, PortWithoutGamepadIsSkipped) {
  m_host.padButtons[{0, 9}] = true;
  EXPECT_FALSE(read(ActionBinds::CallDuvuz).trig);
}

TEST_F(ActionBindings, KeyboardPortReadsScancodesAndMouseCodes) {
  struct Case {
    int value;
    uint32_t mouseMask;
    int key;
    bool pressed;
  };
  const Case cases[] = {
      {SDL_SCANCODE_Q, 0, SDL_SCANCODE_Q, true},
      {SDL_SCANCODE_Q, 0, SDL_SCANCODE_W, false},
      {-2, 1u << 0, -1, true},    // left
      {-3, 1u << 1, -1, true},    // middle
      {-4, 1u << 2, -1, true},    // right
      {-4, 1u << 0, -1, false},   // right bound, left pressed
      {-5, 1u << 3, -1, true},    // first extra
      {-6, 1u << 4, -1, true},    // second extra
      {-7, 0xFFFFFFFFu, -1, false},
      {512, 0, 511, false},       // at the key count
      {100000, 0, -1, false},
  };
  m_host.keyboardPort[1] = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    input::internal::reset_action_state();
    m_host.keys.fill(0);
    if (c.key >= 0) m_host.keys[static_cast<size_t>(c.key)] = 1;
    m_host.mouseMask = c.mouseMask;
    binding(ActionBinds::TurboButton, 1).setValue(c.value);
    EXPECT_EQ(read(ActionBinds::TurboButton, 1).trig, c.pressed);
  }
}

TEST_F(ActionBindings, FrontendDocumentLeavesOnlyTheMenuActionAndNoVirtualPress) {
  m_host.padPresent[0] = true;
  binding(ActionBinds::OpenBrevaneMenu, 0).setValue(4);
  m_host.padButtons[{0, 4}] = true;
  m_host.padButtons[{0, 9}] = true;
  setVirtualActionBind(ActionBinds::OpenMapScreen, 0, true, true);
  setVirtualActionBind(ActionBinds::OpenBrevaneMenu, 0, true, true);
  m_host.documentVisible = true;
  updateActionBindings();
  EXPECT_TRUE(getActionBindTrig(ActionBinds::OpenBrevaneMenu, 0));
  EXPECT_FALSE(getActionBindTrig(ActionBinds::CallDuvuz, 0));
  EXPECT_FALSE(getActionBindTrig(ActionBinds::OpenMapScreen, 0));

  // Only the physical press held action 4 down.
  m_host.padButtons[{0, 4}] = false;
  updateActionBindings();
  EXPECT_FALSE(getActionBindHold(ActionBinds::OpenBrevaneMenu, 0));
}

TEST_F(ActionBindings, VirtualBindingBindsAndPressesFromTheNextRead) {
  ASSERT_EQ(getActionBindButton(ActionBinds::ToggleMinimap, 0), -1);
  setVirtualActionBind(ActionBinds::ToggleMinimap, 0, true, true);
  EXPECT_TRUE(isActionBound(ActionBinds::ToggleMinimap, 0));
  EXPECT_EQ(getActionBindButton(ActionBinds::ToggleMinimap, 0), -1);
  EXPECT_FALSE(getActionBindTrig(ActionBinds::ToggleMinimap, 0));
  EXPECT_TRUE(read(ActionBinds::ToggleMinimap).trig);
  EXPECT_TRUE(read(ActionBinds::ToggleMinimap).hold);  // lasts until its owner changes it
  clearVirtualActionBind(ActionBinds::ToggleMinimap, 0);
  EXPECT_FALSE(isActionBound(ActionBinds::ToggleMinimap, 0));
  EXPECT_FALSE(read(ActionBinds::ToggleMinimap).hold);

  // Bound but not pressed binds without pressing.
  setVirtualActionBind(ActionBinds::ToggleMinimap, 0, false, true);
  EXPECT_TRUE(isActionBound(ActionBinds::ToggleMinimap, 0));
  EXPECT_FALSE(read(ActionBinds::ToggleMinimap).trig);
  clearAllVirtualActionBinds();
  EXPECT_FALSE(isActionBound(ActionBinds::ToggleMinimap, 0));
}

TEST_F(ActionBindings, VirtualBindingOnPortFourChangesNothing) {
  setVirtualActionBind(ActionBinds::OpenMapScreen, 4, true, true);
  EXPECT_FALSE(isActionBoundAnyPort(ActionBinds::OpenMapScreen));
  setVirtualActionBind(ActionBinds::OpenMapScreen, 3, true, true);
  clearVirtualActionBind(ActionBinds::OpenMapScreen, 4);
  EXPECT_TRUE(isActionBound(ActionBinds::OpenMapScreen, 3));
  EXPECT_TRUE(isActionBoundAnyPort(ActionBinds::OpenMapScreen));
}

TEST_F(ActionBindings, ClearAndRestoreOnePortAndSave) {
  config::ClearAllActionBindings(0);
  EXPECT_TRUE(config_file_written());
  for (const auto& [action, row] : getActionBinds()) {
    EXPECT_EQ(row.binds[0].getValue(), -1);
  }
  binding(ActionBinds::UseItemR, 2).setValue(3);
  config::RestoreDefaultActionBindings(0);
  EXPECT_EQ(getActionBindButton(ActionBinds::FirstPersonCamera, 0), 8);
  EXPECT_EQ(getActionBindButton(ActionBinds::CallDuvuz, 0), 9);
  EXPECT_EQ(getActionBindButton(ActionBinds::UseItemR, 0), 10);
  EXPECT_EQ(getActionBindButton(ActionBinds::UseItemR, 2), 3);  // other ports untouched
  config::RestoreDefaultActionBindings(2);
  EXPECT_EQ(getActionBindButton(ActionBinds::UseItemR, 2), -1);
}

TEST_F(ActionBindings, ClearingPortFourThrowsAndSavesNothing) {
  EXPECT_THROW(config::ClearAllActionBindings(4), std::out_of_range);
  EXPECT_THROW(config::RestoreDefaultActionBindings(-1), std::out_of_range);
  EXPECT_FALSE(config_file_written());
  EXPECT_EQ(getActionBindButton(ActionBinds::CallDuvuz, 0), 9);
}

}  // namespace
