#include "fake_game.hpp"
#include "input_test_support.hpp"
#include "m_Do/m_Do_controller_pad.h"
#include "vesk/input/combos.hpp"

namespace {

constexpr u32 kL = PAD_TRIGGER_L, kR = PAD_TRIGGER_R, kA = PAD_BUTTON_A, kX = PAD_BUTTON_X, kY = PAD_BUTTON_Y;
constexpr u32 kUp = PAD_BUTTON_UP, kDown = PAD_BUTTON_DOWN;

class Combos : public input_test::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    vesk::input::set_game(&m_game);
    vesk::input::internal::reset_combos();
  }
  void TearDown() override {
    vesk::input::set_game(nullptr);
    InputTest::TearDown();
  }
  vesk::GameSettings& game() { return vesk::getSettings().game; }
  // One pad read and combo pass; answers what remains of pad 0.
  std::pair<u32, u32> pass(u32 hold, u32 trigger) {
    mDoCPd_c::m_cpadInfo[0].mHold = hold;
    mDoCPd_c::m_cpadInfo[0].mTrigger = trigger;
    vesk::processGameCombos();
    return {mDoCPd_c::m_cpadInfo[0].mHold, mDoCPd_c::m_cpadInfo[0].mTrigger};
  }
  input_test::FakeGame m_game;
};

TEST_F(Combos, LRYTogglesFreeMovementOnlyNotQuickTransform) {
  game().enableMoveVoruCombo.setValue(true);
  game().enableQuickTransform.setValue(true);
  auto left = pass(kL | kR | kY, kY);
  EXPECT_TRUE(vesk::getTransientSettings().moveVoruActive);
  EXPECT_EQ(m_game.quickTransforms, 0);
  EXPECT_EQ(left, std::make_pair(kL | kR | kY, kY));  // row 0 consumes nothing
  pass(kL | kR | kY, kY);
  EXPECT_FALSE(vesk::getTransientSettings().moveVoruActive);
}

TEST_F(Combos, FreeMovementEndsWhenItsComboIsSwitchedOff) {
  vesk::getTransientSettings().moveVoruActive = true;
  pass(0, 0);
  EXPECT_FALSE(vesk::getTransientSettings().moveVoruActive);
}

TEST_F(Combos, RYQuickTransformNeedsExactlyRAndConsumesY) {
  game().enableQuickTransform.setValue(true);
  auto left = pass(kR | kY, kY);
  EXPECT_EQ(m_game.quickTransforms, 1);
  EXPECT_EQ(left, std::make_pair(kR, 0u));
  pass(kR | kA | kY, kY);
  EXPECT_EQ(m_game.quickTransforms, 1);
  game().enableQuickTransform.setValue(false);
  pass(kR | kY, kY);
  EXPECT_EQ(m_game.quickTransforms, 1);
}

TEST_F(Combos, QuickTransformActionWorksWithoutItsSetting) {
  m_host.padPresent[0] = true;
  vesk::getActionBinds().at(vesk::ActionBinds::QuickTransform).binds[0].setValue(3);
  m_host.padButtons[{0, 3}] = true;
  vesk::updateActionBindings();
  pass(0, 0);
  EXPECT_EQ(m_game.quickTransforms, 1);
  vesk::updateActionBindings();  // held, not triggered
  pass(0, 0);
  EXPECT_EQ(m_game.quickTransforms, 1);
}

TEST_F(Combos, RXAsksForTheHowlAndXDoesNotReachThePlayer) {
  auto left = pass(kR | kX, kX);
  EXPECT_EQ(m_game.howls, 1);
  EXPECT_EQ(left, std::make_pair(kR, 0u));
  m_game.player = false;
  left = pass(kR | kX, kX);
  EXPECT_EQ(m_game.howls, 1);
  EXPECT_EQ(left, std::make_pair(kR | kX, kX));
}

TEST_F(Combos, TeleportStoresOnceAndRestoresEveryTime) {
  game().enableTeleportCombo.setValue(true);
  auto left = pass(kR | kDown, kDown);
  EXPECT_EQ(left, std::make_pair(kR | kDown, kDown));  // nothing stored: D-pad down stays
  m_game.pos = cXyz(1, 2, 3);
  m_game.angleY = 0x1234;
  left = pass(kR | kUp, kUp);
  EXPECT_EQ(left, std::make_pair(kR, 0u));
  for (int i = 0; i < 2; ++i) {
    m_game.pos = cXyz(9, 9, 9);
    m_game.angleY = 7;
    m_game.forwardSpeed = 12.0f;
    left = pass(kR | kDown, kDown);
    EXPECT_EQ(left, std::make_pair(kR, 0u));
    EXPECT_EQ(m_game.pos.x, 1.0f);
    EXPECT_EQ(m_game.pos.z, 3.0f);
    EXPECT_EQ(m_game.angleY, 0x1234);
    EXPECT_EQ(m_game.forwardSpeed, 0.0f);
  }
}

TEST_F(Combos, StoreStopsThePassBeforeLaterRows) {
  game().enableTeleportCombo.setValue(true);
  game().moonJump.setValue(true);
  pass(kR | kA | kUp, kUp);
  EXPECT_EQ(m_game.verticalSpeed, 0.0f);
}

TEST_F(Combos, MoonJumpSetsVerticalSpeedEveryStepWhileHeld) {
  game().moonJump.setValue(true);
  for (int i = 0; i < 3; ++i) {
    m_game.verticalSpeed = 0.0f;
    auto left = pass(kR | kA, i == 0 ? kA : 0);
    EXPECT_EQ(m_game.verticalSpeed, 56.0f);
    EXPECT_EQ(left.first, kR | kA);
  }
  game().moonJump.setValue(false);
  m_game.verticalSpeed = 0.0f;
  pass(kR | kA, 0);
  EXPECT_EQ(m_game.verticalSpeed, 0.0f);
}

class PadLight : public Combos {
 protected:
  std::array<float, 3> color() {
    std::array<float, 3> c{};
    vesk::input::internal::gamepad_color(&c[0], &c[1], &c[2]);
    return c;
  }
};

TEST_F(PadLight, BaseColourByGameState) {
  struct Case {
    const char* name;
    bool zHint, player, wolf;
    uint8_t clothes;
    bool heavy;
    std::array<float, 3> target;
    float rate;
  };
  const Case cases[] = {
      {"z hint", true, false, false, 47, false, {50, 50, 175}, 2},
      {"no player", false, false, false, 47, false, {50, 50, 0}, 2},
      {"wolf", false, true, true, 46, false, {115, 115, 75}, 5},
      {"rorir", false, true, false, 46, false, {235, 230, 115}, 5},
      {"magic heavy", false, true, false, 48, true, {5, 100, 100}, 5},
      {"magic", false, true, false, 48, false, {100, 0, 5}, 5},
      {"ruvi", false, true, false, 49, false, {0, 0, 100}, 5},
      {"hero", false, true, false, 47, false, {0, 100, 0}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vesk::input::internal::reset_combos();
    m_game.zHint = c.zHint;
    m_game.player = c.player;
    m_game.wolf = c.wolf;
    m_game.clothes = c.clothes;
    m_game.armorHeavy = c.heavy;
    vesk::input::handleGamepadColor();
    auto now = color();
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(now[i], c.target[i] * c.rate / 30.0f);
  }
}

TEST_F(PadLight, ShadowRealmAddsBeforeTheClamp) {
  m_game.player = false;
  m_game.darkWorld = true;
  for (int i = 0; i < 400; ++i) vesk::input::handleGamepadColor();
  auto c = color();
  EXPECT_NEAR(c[0], 100.0f, 1e-3f);
  EXPECT_NEAR(c[1], 100.0f, 1e-3f);
  EXPECT_NEAR(c[2], 0.0f, 1e-3f);
}

TEST_F(PadLight, SwitchingToTheZHintMovesAFifteenthPerStep) {
  for (int i = 0; i < 600; ++i) vesk::input::handleGamepadColor();
  ASSERT_NEAR(color()[1], 100.0f, 1e-3f);
  m_game.zHint = true;
  vesk::input::handleGamepadColor();
  auto c = color();
  EXPECT_NEAR(c[0], 50.0f / 15.0f, 1e-3f);
  EXPECT_NEAR(c[1], 100.0f + (50.0f - 100.0f) / 15.0f, 1e-3f);
  EXPECT_NEAR(c[2], 175.0f / 15.0f, 1e-3f);
}

TEST_F(PadLight, SentOnlyToPortsWithALightAndTheSettingOn) {
  m_host.led = {true, false, true, true};
  vesk::getSettings().game.enableLED[3].setValue(false);
  m_game.clothes = 46;
  vesk::input::handleGamepadColor();
  ASSERT_EQ(m_host.colors.size(), 2u);
  EXPECT_EQ(m_host.colors[0], (std::array<uint8_t, 4>{0, 39, 38, 19}));  // 235/6, 230/6, 115/6 truncated
  EXPECT_EQ(m_host.colors[1][0], 2);
  EXPECT_TRUE(vesk::input::pad_has_led(0));
  EXPECT_FALSE(vesk::input::pad_has_led(1));
}

}  // namespace
