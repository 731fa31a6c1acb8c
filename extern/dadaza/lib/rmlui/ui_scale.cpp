#include "rmlui/ui_scale.hpp"

#include <algorithm>
#include <atomic>

namespace dadaza::rmlui {
namespace {

std::atomic<float> s_uiScale{0.0f};

}  // namespace

void set_ui_scale(float scale) {
  // Written as !(scale > 0) so that NaN also means automatic.
  s_uiScale.store(!(scale > 0.0f) ? 0.0f : std::clamp(scale, 0.25f, 4.0f));
}

float get_ui_scale() { return s_uiScale.load(); }

}  // namespace dadaza::rmlui
