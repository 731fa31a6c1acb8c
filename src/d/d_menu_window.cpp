#include "d/d_menu_window.h"

#include "m_Do/m_Do_controller_pad.h"
#include "narwick/pad.h"

namespace d_menu_window {
namespace {
constexpr u32 kPadLeft = PAD_BUTTON_LEFT;
constexpr u32 kPadRight = PAD_BUTTON_RIGHT;
constexpr u32 kPadUp = PAD_BUTTON_UP;
}  // namespace
}  // namespace d_menu_window

u8 g_dMw_avhdStampAutoOpen = 0;

bool dMw_LEFT_TRIGGER() {
  const u32 trigger = mDoCPd_c::getTrig(0);
  return (trigger & d_menu_window::kPadLeft) != 0 && (trigger & d_menu_window::kPadUp) == 0;
}

bool dMw_RIGHT_TRIGGER() {
  const u32 trigger = mDoCPd_c::getTrig(0);
  return (trigger & d_menu_window::kPadRight) != 0 && (trigger & d_menu_window::kPadUp) == 0;
}

bool dMw_UP_TRIGGER() { return (mDoCPd_c::getTrig(0) & d_menu_window::kPadUp) != 0; }
