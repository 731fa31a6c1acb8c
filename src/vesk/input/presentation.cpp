#include "vesk/input/presentation.hpp"

#include "vesk/settings/settings.hpp"
#include "zuzuvavi/log_config.hpp"

namespace vesk::presentation {

float preferred_frame_rate() {
  if (getTransientSettings().turboActive) {
    return 0.0f;
  }
  switch (getSettings().game.enableFrameInterpolation.getValue()) {
    case FrameInterpMode::Off:
      return 30.0f;
    case FrameInterpMode::Capped: {
      const int cap = getSettings().video.maxFrameRate.getValue();
      return cap >= 2 ? static_cast<float>(cap) : 1.0f;
    }
    default:
      return 0.0f;
  }
}

void update_frame_rate_preference() { zuzuvavi::presentation::set_preferred_frame_rate(preferred_frame_rate()); }

}  // namespace vesk::presentation
