#include "dadaza/sdl3.hpp"
#include "input_test_support.hpp"

namespace mouse = vesk::mouse;

namespace {

class Mouse : public input_test::InputTest {
 protected:
  vesk::GameSettings& game() { return vesk::getSettings().game; }
  static void event(uint32_t type) {
    dadaza::sdl3::Event e{};
    e.type = type;
    mouse::handle_event(e);
  }
  std::pair<float, float> camera() {
    float x = 0, y = 0;
    mouse::get_camera_deltas(&x, &y);
    return {x, y};
  }
  std::pair<float, float> aim() {
    float x = 0, y = 0;
    mouse::get_aim_deltas(&x, &y);
    return {x, y};
  }
};

TEST_F(Mouse, BothSettingsOffNoCaptureAndTheCursorHidesWhenIdle) {
  m_host.motionX = 50;
  mouse::read();
  EXPECT_FALSE(m_host.relative);
  EXPECT_EQ(camera(), std::make_pair(0.0f, 0.0f));
  EXPECT_TRUE(m_host.cursorShown);
  m_host.now += 999'999'999;
  mouse::read();
  EXPECT_TRUE(m_host.cursorShown);
  m_host.now += 1;
  mouse::read();
  EXPECT_FALSE(m_host.cursorShown);
  EXPECT_FALSE(m_host.overlayCursorChange);
  event(dadaza::sdl3::EVENT_MOUSE_MOTION);
  mouse::read();
  EXPECT_TRUE(m_host.cursorShown);
  EXPECT_TRUE(m_host.overlayCursorChange);
}

TEST_F(Mouse, ConnectedGamepadKeepsTheCursorHiddenEvenOverADocument) {
  m_host.controllers = 1;
  m_host.documentVisible = true;
  mouse::read();
  EXPECT_FALSE(m_host.cursorShown);
}

TEST_F(Mouse, CursorIsLeftAloneWithoutFocus) {
  m_host.focused = false;
  m_host.controllers = 1;
  mouse::read();
  EXPECT_TRUE(m_host.cursorShown);
  EXPECT_EQ(m_host.cursorCalls, 0);
}

TEST_F(Mouse, CameraCaptureCentresThePointerAndTurnsMotionIntoRadians) {
  game().enableMouseCamera.setValue(true);
  m_host.motionX = 7;  // motion before the capture is dropped
  mouse::read();
  EXPECT_TRUE(m_host.relative);
  EXPECT_TRUE(m_host.grabbed);
  ASSERT_EQ(m_host.warps.size(), 1u);
  EXPECT_EQ(m_host.warps[0], std::make_pair(608.0f, 448.0f));
  EXPECT_FALSE(m_host.cursorShown);

  struct Case {
    bool mirror;
    bool invert;
    float sensitivity;
    float x;
    float y;
  };
  const Case cases[] = {
      {false, false, 1.0f, -0.25f, -0.1f},
      {true, false, 1.0f, 0.25f, -0.1f},
      {false, true, 1.0f, -0.25f, 0.1f},
      {false, false, 2.0f, -0.5f, -0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sensitivity);
    game().enableMirrorMode.setValue(c.mirror);
    game().invertMouseY.setValue(c.invert);
    game().mouseCameraSensitivity.setValue(c.sensitivity);
    m_host.motionX = 100;
    m_host.motionY = 40;
    mouse::read();
    auto [x, y] = camera();
    EXPECT_FLOAT_EQ(x, c.x);
    EXPECT_FLOAT_EQ(y, c.y);
    EXPECT_EQ(aim(), std::make_pair(0.0f, 0.0f));
  }
  EXPECT_EQ(m_host.warps.size(), 1u);
}

TEST_F(Mouse, AimOnlyCapturesWhileTheCameraReportsAiming) {
  game().enableMouseAim.setValue(true);
  mouse::read();
  EXPECT_FALSE(m_host.relative);
  m_camera.mAimActive = true;
  mouse::read();
  ASSERT_TRUE(m_host.relative);
  m_host.motionX = 100;
  m_host.motionY = 40;
  mouse::read();
  auto [x, y] = aim();
  EXPECT_FLOAT_EQ(x, -0.25f);
  EXPECT_FLOAT_EQ(y, 0.1f);  // opposite sign to the camera's Y
  EXPECT_EQ(camera(), std::make_pair(0.0f, 0.0f));

  m_camera.mAimActive = false;
  mouse::read();
  EXPECT_FALSE(m_host.relative);
  EXPECT_FALSE(m_host.grabbed);
  EXPECT_EQ(aim(), std::make_pair(0.0f, 0.0f));
}

TEST_F(Mouse, DocumentOpeningEndsTheCaptureAndShowsTheCursor) {
  game().enableMouseCamera.setValue(true);
  mouse::read();
  m_host.motionX = 10;
  mouse::read();
  ASSERT_NE(camera().first, 0.0f);
  m_host.documentVisible = true;
  mouse::read();
  EXPECT_FALSE(m_host.relative);
  EXPECT_EQ(camera(), std::make_pair(0.0f, 0.0f));
  EXPECT_TRUE(m_host.cursorShown);
}

TEST_F(Mouse, NoCaptureOverOverlayWindowsOrAnActiveMenuPointer) {
  game().enableMouseCamera.setValue(true);
  m_host.overlayWindows = 1;
  mouse::read();
  EXPECT_FALSE(m_host.relative);
  EXPECT_TRUE(m_host.cursorShown);
  m_host.overlayWindows = 0;
  vesk::menu_pointer::begin_game_frame();
  vesk::menu_pointer::begin_context(vesk::menu_pointer::Context::Options);
  mouse::read();
  EXPECT_FALSE(m_host.relative);
  EXPECT_TRUE(m_host.cursorShown);
  vesk::menu_pointer::end_game_frame();
}

TEST_F(Mouse, NoWindowNoCapture) {
  game().enableMouseCamera.setValue(true);
  m_host.window = false;
  mouse::read();
  EXPECT_FALSE(m_host.relative);
}

TEST_F(Mouse, FocusLossReleasesAndShowsFocusGainRecaptures) {
  game().enableMouseCamera.setValue(true);
  mouse::read();
  ASSERT_TRUE(m_host.relative);
  m_host.focused = false;
  event(dadaza::sdl3::EVENT_WINDOW_FOCUS_LOST);
  EXPECT_FALSE(m_host.relative);
  EXPECT_TRUE(m_host.cursorShown);
  m_host.focused = true;
  event(dadaza::sdl3::EVENT_WINDOW_FOCUS_GAINED);
  EXPECT_TRUE(m_host.relative);
  EXPECT_FALSE(m_host.cursorShown);
}

TEST_F(Mouse, RefusedRelativeModeCountsAsNotCaptured) {
  game().enableMouseCamera.setValue(true);
  m_host.relativeRefused = true;
  m_host.motionX = 10;
  mouse::read();
  EXPECT_EQ(camera(), std::make_pair(0.0f, 0.0f));
  EXPECT_TRUE(m_host.warps.empty());
}

TEST_F(Mouse, TouchCameraAccumulatesUntilConsumed) {
  float x = 1, y = 1;
  vesk::touch_camera::clear();
  EXPECT_FALSE(vesk::touch_camera::consume_delta(&x, &y));
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
  vesk::touch_camera::add_delta(1, 2);
  vesk::touch_camera::add_delta(3, 4);
  EXPECT_TRUE(vesk::touch_camera::consume_delta(&x, &y));
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(4.0f, 6.0f));
  EXPECT_FALSE(vesk::touch_camera::consume_delta(&x, &y));
  game().enableMirrorMode.setValue(true);
  vesk::touch_camera::add_delta(1, 2);
  vesk::touch_camera::add_delta(3, 4);
  EXPECT_TRUE(vesk::touch_camera::consume_delta(&x, &y));
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(-4.0f, 6.0f));
}

}  // namespace
