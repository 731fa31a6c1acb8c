#include "J2DGraph/J2DPane.h"
#include "d/d_pane_class.h"
#include "input_test_support.hpp"
#include "m_Do/m_Do_graphic.h"

namespace mp = vesk::menu_pointer;
using mp::Context;
using mp::Phase;

namespace {

constexpr int kLeft = 0;
constexpr int kRight = 1;

class MenuPointer : public input_test::InputTest {
 protected:
  // One game step of a menu: declare the context, report the item under the pointer, then run `body`.
  template <typename F>
  void step(Context context, int16_t hover, F&& body) {
    mp::begin_game_frame();
    mp::begin_context(context);
    if (hover >= 0) mp::set_hover_target(hover);
    body();
    mp::end_game_frame();
  }
  void idle_step() {
    mp::begin_game_frame();
    mp::end_game_frame();
  }
  bool click_step(Context context, int16_t hover) {
    bool clicked = false;
    step(context, hover, [&] { clicked = mp::consume_click(); });
    return clicked;
  }
  void press(float x, float y, int button = kLeft) {
    EXPECT_TRUE(mp::handle_fallthrough_pointer(x, y, Phase::Down, false, button));
  }
  void release(float x, float y, int button = kLeft) {
    EXPECT_TRUE(mp::handle_fallthrough_pointer(x, y, Phase::Up, false, button));
  }
  // Port 0 driven by the keyboard with the left mouse button bound to pad A.
  void bind_left_to_a() {
    m_host.keyboardPort[0] = true;
    for (auto& b : m_host.keyTables[0]) b = PADKeyButtonBinding{PAD_KEY_INVALID, 0, 0};
    m_host.keyTables[0][0] = PADKeyButtonBinding{SDL_SCANCODE_X_ALIAS, PAD_BUTTON_B, 0};
    m_host.keyTables[0][1] = PADKeyButtonBinding{PAD_KEY_MOUSE_LEFT, PAD_BUTTON_A, 0};
  }
  static constexpr int SDL_SCANCODE_X_ALIAS = 27;

  // What the pad read does with the pointer's suppression for port 0.
  static uint32_t pad_read(uint32_t hold) {
    uint32_t result = hold & ~mp::suppressed_pad_buttons(0);
    mp::finish_pad_suppression_read(0);
    return result;
  }
};

TEST_F(MenuPointer, QuickTapOnAnItemClicksOnceInTheNextStep) {
  step(Context::ItemRing, 2, [] {});
  press(100, 100);
  step(Context::ItemRing, 2, [] {});
  m_host.now += 200'000'000;
  release(103, 104);
  EXPECT_TRUE(mp::state().clicked);
  bool first = false;
  bool second = false;
  step(Context::ItemRing, 2, [&] {
    EXPECT_TRUE(mp::peek_click());
    first = mp::consume_click();
    second = mp::consume_click();
    EXPECT_FALSE(mp::peek_click());
  });
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  // The click does not outlive its step.
  EXPECT_FALSE(click_step(Context::ItemRing, 2));
}

TEST_F(MenuPointer, SlowOrMovedPressIsNoClick) {
  struct Case {
    int64_t held;
    float moveX;
    float ratio;
    bool click;
  };
  const Case cases[] = {
      {300'000'000, 0.0f, 1.0f, true},
      {301'000'000, 0.0f, 1.0f, false},
      {100'000'000, 12.0f, 1.0f, true},
      {100'000'000, 13.0f, 1.0f, false},
      {100'000'000, 20.0f, 2.0f, true},  // 24 px at a pixel ratio of 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moveX);
    vesk::menu_pointer::internal::reset();
    m_host.frontend->dpRatio = c.ratio;
    step(Context::Options, 1, [] {});
    press(200, 200);
    ASSERT_TRUE(mp::handle_fallthrough_pointer(200 + c.moveX, 200, Phase::Move, false, -1));
    m_host.now += c.held;
    release(200, 200);
    EXPECT_EQ(click_step(Context::Options, 1), c.click);
  }
}

TEST_F(MenuPointer, ReleasingOverAnotherItemLosesTheClick) {
  step(Context::ItemRing, 2, [] {});
  press(10, 10);
  step(Context::ItemRing, 2, [] {});
  step(Context::ItemRing, 3, [] {});
  release(10, 10);
  EXPECT_FALSE(click_step(Context::ItemRing, 3));
}

TEST_F(MenuPointer, LeavingEveryItemDuringThePressLosesTheClick) {
  step(Context::ItemRing, 2, [] {});
  press(10, 10);
  step(Context::ItemRing, 2, [] {});
  step(Context::ItemRing, -1, [] {});  // hover lost
  step(Context::ItemRing, 2, [] {});
  release(10, 10);
  EXPECT_FALSE(click_step(Context::ItemRing, 2));
}

TEST_F(MenuPointer, PressWithoutHoverTargetClicksWhateverItemIsReported) {
  step(Context::SaveMenu, -1, [] {});
  press(10, 10);
  release(10, 10);
  EXPECT_TRUE(click_step(Context::SaveMenu, 5));
}

TEST_F(MenuPointer, ClickNeedsAHoverTargetInTheConsumingStep) {
  step(Context::SaveMenu, -1, [] {});
  press(10, 10);
  release(10, 10);
  EXPECT_FALSE(click_step(Context::SaveMenu, -1));
}

TEST_F(MenuPointer, MapsFrontendPixelsOntoTheGameScreen) {
  m_host.frontend = vesk::input::FrontendContext{1216.0f, 896.0f, 1.0f};
  ASSERT_TRUE(mp::handle_fallthrough_pointer(608, 224, Phase::Move, false, -1));
  EXPECT_TRUE(mp::state().valid);
  EXPECT_FLOAT_EQ(mp::state().x, mDoGph_gInf_c::getMinXF() + mDoGph_gInf_c::getWidthF() * 0.5f);
  EXPECT_FLOAT_EQ(mp::state().y, mDoGph_gInf_c::getMinYF() + mDoGph_gInf_c::getHeightF() * 0.25f);
  EXPECT_TRUE(mp::hit_rect(300, 110, 310, 114, 0));
  EXPECT_FALSE(mp::hit_rect(305, 113, 310, 120, 0));
  EXPECT_TRUE(mp::hit_rect(305, 113, 310, 120, 1));
  // Without a frontend context nothing moves.
  m_host.frontend.reset();
  ASSERT_TRUE(mp::handle_fallthrough_pointer(0, 0, Phase::Move, true, -1));
  EXPECT_FLOAT_EQ(mp::state().x, 304.0f);
  EXPECT_TRUE(mp::state().touch);
}

TEST_F(MenuPointer, OtherMouseButtonIsRefusedWhileTheLeftConfirms) {
  EXPECT_FALSE(mp::handle_fallthrough_pointer(10, 10, Phase::Down, false, kRight));
  EXPECT_FALSE(mp::state().down);
  EXPECT_FALSE(mp::mouse_capture_active());
  EXPECT_FALSE(mp::handle_fallthrough_pointer(10, 10, Phase::Up, false, kRight));
  // Nothing seen yet: a cancel is not taken either.
  EXPECT_FALSE(mp::handle_fallthrough_pointer(10, 10, Phase::Cancel, false, kRight));
  EXPECT_TRUE(mp::handle_fallthrough_pointer(10, 10, Phase::Move, false, -1));
  EXPECT_TRUE(mp::handle_fallthrough_pointer(10, 10, Phase::Cancel, false, kRight));
}

TEST_F(MenuPointer, ConfirmButtonFollowsTheKeyboardBindings) {
  // Right mouse bound to A confirms; the left does not.
  m_host.keyboardPort[0] = true;
  for (auto& b : m_host.keyTables[0]) b = PADKeyButtonBinding{PAD_KEY_INVALID, 0, 0};
  m_host.keyTables[0][0] = PADKeyButtonBinding{PAD_KEY_MOUSE_RIGHT, PAD_BUTTON_A, 0};
  EXPECT_FALSE(mp::handle_fallthrough_pointer(1, 1, Phase::Down, false, kLeft));
  EXPECT_TRUE(mp::handle_fallthrough_pointer(1, 1, Phase::Down, false, kRight));
  EXPECT_TRUE(mp::handle_fallthrough_pointer(1, 1, Phase::Up, false, kRight));
  // Left bound to B and no mouse button on A: no mouse button confirms.
  m_host.keyTables[0][0] = PADKeyButtonBinding{PAD_KEY_MOUSE_LEFT, PAD_BUTTON_B, 0};
  EXPECT_FALSE(mp::handle_fallthrough_pointer(1, 1, Phase::Down, false, kLeft));
  EXPECT_FALSE(mp::handle_fallthrough_pointer(1, 1, Phase::Down, false, kRight));
  // Touch passes no button gate.
  EXPECT_TRUE(mp::handle_fallthrough_pointer(1, 1, Phase::Down, true, -1));
}

TEST_F(MenuPointer, HeldConfirmButtonHidesPadAUntilOneReadAfterRelease) {
  bind_left_to_a();
  const uint32_t a = PAD_BUTTON_A;
  press(10, 10);
  EXPECT_TRUE(mp::mouse_capture_active());
  EXPECT_EQ(pad_read(a | PAD_BUTTON_B), static_cast<uint32_t>(PAD_BUTTON_B));
  EXPECT_EQ(pad_read(a), 0u);
  release(10, 10);
  EXPECT_FALSE(mp::mouse_capture_active());
  EXPECT_EQ(pad_read(a), 0u);  // the read that follows the release
  EXPECT_EQ(pad_read(a), a);
  EXPECT_EQ(mp::suppressed_pad_buttons(1), 0u);
}

TEST_F(MenuPointer, CancelReleasesTheCapturedButton) {
  bind_left_to_a();
  press(10, 10);
  EXPECT_TRUE(mp::handle_fallthrough_pointer(10, 10, Phase::Cancel, false, kLeft));
  EXPECT_FALSE(mp::mouse_capture_active());
  EXPECT_FALSE(mp::state().down);
  EXPECT_EQ(pad_read(PAD_BUTTON_A), 0u);
  EXPECT_EQ(pad_read(PAD_BUTTON_A), static_cast<uint32_t>(PAD_BUTTON_A));
}

TEST_F(MenuPointer, IdleStepClearsStalePress) {
  step(Context::FileSelect, 1, [] {});
  press(10, 10);
  idle_step();
  idle_step();
  EXPECT_FALSE(mp::active());
  step(Context::FileSelect, 1, [] {});
  // The capture went with the cleared state, so the release is not taken.
  EXPECT_FALSE(mp::handle_fallthrough_pointer(10, 10, Phase::Up, false, kLeft));
  EXPECT_FALSE(mp::state().released);
  EXPECT_FALSE(click_step(Context::FileSelect, 1));
}

TEST_F(MenuPointer, ActiveForTheDeclaringStepAndTheOneAfter) {
  EXPECT_FALSE(mp::active());
  step(Context::MessageChoice, -1, [] { EXPECT_TRUE(mp::active()); });
  mp::begin_game_frame();
  EXPECT_TRUE(mp::active());
  mp::end_game_frame();
  mp::begin_game_frame();
  EXPECT_FALSE(mp::active());
  mp::end_game_frame();
}

TEST_F(MenuPointer, DeferredActivationMatchesContextAndTarget) {
  mp::defer_activation(Context::ItemRing, 4);
  EXPECT_FALSE(mp::consume_deferred_activation(Context::ItemRing, 3));
  EXPECT_FALSE(mp::consume_deferred_activation(Context::Options, 4));
  EXPECT_TRUE(mp::consume_deferred_activation(Context::ItemRing, 4));
  EXPECT_FALSE(mp::consume_deferred_activation(Context::ItemRing, 4));
  mp::defer_activation(Context::ItemRing, 4);
  mp::defer_activation(Context::SaveMenu, 1);  // one slot: replaces
  mp::clear_deferred_activation(Context::ItemRing);
  EXPECT_TRUE(mp::consume_deferred_activation(Context::SaveMenu, 1));
  mp::defer_activation(Context::SaveMenu, 1);
  mp::clear_deferred_activation(Context::SaveMenu);
  EXPECT_FALSE(mp::consume_deferred_activation(Context::SaveMenu, 1));
}

TEST_F(MenuPointer, DialogChoiceLastsIntoTheNextStep) {
  uint8_t choice = 0;
  step(Context::MessageChoice, -1, [] { mp::set_dialog_choice(1, true); });
  mp::begin_game_frame();
  EXPECT_TRUE(mp::get_dialog_choice(&choice));
  EXPECT_EQ(choice, 1);
  EXPECT_TRUE(mp::consume_dialog_click(&choice));
  EXPECT_FALSE(mp::consume_dialog_click(&choice));
  EXPECT_TRUE(mp::get_dialog_choice(&choice));
  mp::end_game_frame();
  mp::begin_game_frame();
  EXPECT_FALSE(mp::get_dialog_choice(&choice));
  mp::end_game_frame();
}

TEST_F(MenuPointer, SettingOffRefusesEventsAndClearsEveryStep) {
  press(10, 10);
  vesk::getSettings().game.enableMenuPointer.setValue(false);
  EXPECT_FALSE(mp::enabled());
  EXPECT_FALSE(mp::handle_fallthrough_pointer(10, 10, Phase::Move, true, -1));
  mp::begin_game_frame();
  EXPECT_FALSE(mp::state().down);
  mp::begin_context(Context::ItemRing);
  EXPECT_FALSE(mp::active());
  mp::end_game_frame();
}

TEST_F(MenuPointer, HitsVisiblePanesByTheirDrawnBox) {
  m_host.frontend = vesk::input::FrontendContext{608.0f, 448.0f, 1.0f};
  ASSERT_TRUE(mp::handle_fallthrough_pointer(50, 40, Phase::Move, false, -1));
  J2DPane pane;
  pane.mBounds = {{0.0f, 0.0f}, {20.0f, 10.0f}};
  // Drawn at (40, 35): a translation in the global matrix.
  pane.mGlobalMtx[0][0] = pane.mGlobalMtx[1][1] = pane.mGlobalMtx[2][2] = 1.0f;
  pane.mGlobalMtx[0][3] = 40.0f;
  pane.mGlobalMtx[1][3] = 35.0f;
  EXPECT_TRUE(mp::hit_pane(&pane, 0.0f));
  pane.hide();
  EXPECT_FALSE(mp::hit_pane(&pane, 0.0f));
  EXPECT_FALSE(mp::hit_pane(static_cast<J2DPane*>(nullptr), 0.0f));
  EXPECT_FALSE(mp::hit_pane(static_cast<CPaneMgr*>(nullptr), 0.0f));
}

TEST_F(MenuPointer, UndrawnPaneFallsBackToItsBoundsOrTheManagersCorners) {
  m_host.frontend = vesk::input::FrontendContext{608.0f, 448.0f, 1.0f};
  ASSERT_TRUE(mp::handle_fallthrough_pointer(50, 40, Phase::Move, false, -1));
  J2DPane parent;
  parent.mPositionMtx[0][3] = 45.0f;  // the layout puts the parent at (45, 38)
  parent.mPositionMtx[1][3] = 38.0f;
  J2DPane child;
  parent.appendChild(&child);
  child.mBounds = {{0.0f, 0.0f}, {10.0f, 5.0f}};
  CPaneMgr manager(&child);
  EXPECT_TRUE(mp::hit_pane(&manager, 0.0f));
  // The pane form tests the child's own box in its parent's space.
  EXPECT_FALSE(mp::hit_pane(&child, 0.0f));
  child.mBounds = {{45.0f, 35.0f}, {55.0f, 45.0f}};
  EXPECT_TRUE(mp::hit_pane(&child, 0.0f));
}

}  // namespace
