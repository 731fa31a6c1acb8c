#include "vesk/ui/ui.hpp"

#include "dadaza/window.hpp"
#include "rmlui/ui_scale.hpp"
#include "vesk/settings/settings.hpp"

namespace vesk::ui {

void apply_scale() {
  int percent = getSettings().video.uiScale.getValue();
  if (percent == 0) {
    dadaza::rmlui::set_ui_scale(0.0f);
    return;
  }
  float display = dadaza::window::get_window_size().scale;
  if (!(display > 0.0f)) {
    display = 1.0f;
  }
  dadaza::rmlui::set_ui_scale(display * static_cast<float>(percent) / 100.0f);
}

}  // namespace vesk::ui
