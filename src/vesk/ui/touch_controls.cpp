#include "vesk/ui/touch_controls.hpp"

namespace vesk::ui {

void sync_virtual_input() {}

}  // namespace vesk::ui
