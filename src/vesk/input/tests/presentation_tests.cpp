#include "input_test_support.hpp"
#include "vesk/input/presentation.hpp"

namespace {

using vesk::FrameInterpMode;

class PresentationRate : public input_test::InputTest {};

TEST_F(PresentationRate, FollowsInterpolationModeCapAndTurbo) {
  struct Case {
    FrameInterpMode mode;
    int cap;
    bool turbo;
    float rate;
  };
  const Case cases[] = {
      {FrameInterpMode::Off, 240, false, 30.0f},     {FrameInterpMode::Capped, 1, false, 1.0f},
      {FrameInterpMode::Capped, 2, false, 2.0f},     {FrameInterpMode::Capped, 144, false, 144.0f},
      {FrameInterpMode::Capped, 0, false, 1.0f},     {FrameInterpMode::Unlimited, 144, false, 0.0f},
      {static_cast<FrameInterpMode>(7), 144, false, 0.0f}, {FrameInterpMode::Off, 240, true, 0.0f},
      {FrameInterpMode::Capped, 144, true, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    vesk::getSettings().game.enableFrameInterpolation.setValue(c.mode);
    vesk::getSettings().video.maxFrameRate.setValue(c.cap);
    vesk::getTransientSettings().turboActive = c.turbo;
    EXPECT_FLOAT_EQ(vesk::presentation::preferred_frame_rate(), c.rate);
  }
  vesk::presentation::update_frame_rate_preference();
}

}  // namespace
