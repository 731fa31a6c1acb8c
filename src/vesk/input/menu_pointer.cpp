#include "vesk/input/menu_pointer.hpp"

#include <algorithm>

#include "J2DGraph/J2DPane.h"
#include "d/d_pane_class.h"
#include "m_Do/m_Do_graphic.h"
#include "vesk/input/host_input.hpp"
#include "vesk/settings/settings.hpp"

namespace vesk::menu_pointer {
namespace {

constexpr uint8_t kNoChoice = 255;
constexpr int kNoMouseCode = -1;
constexpr int kMouseLeft = -2;

struct Press {
  bool active = false;
  bool moved = false;
  bool hover_changed = false;
  bool hover_captured = false;
  int32_t context = 0;
  int16_t target = -1;
  float startX = 0.0f;
  float startY = 0.0f;
  int64_t startTime = 0;
};

struct ClickResult {
  bool pending = false;
  bool consumed = false;
  int32_t context = 0;
  int16_t target = -1;
  bool hasTarget = false;
};

struct DialogChoice {
  uint8_t choice = kNoChoice;
  bool set = false;
  bool click = false;
};

struct Module {
  State state;
  Press press;
  ClickResult click;
  int32_t currentContext = 0;
  int32_t previousContext = 0;
  bool hoverSet = false;
  int16_t hoverTarget = -1;
  DialogChoice choice;
  DialogChoice previousChoice;
  int32_t deferredContext = 0;
  int16_t deferredTarget = -1;
  bool buttonCaptured = false;
  int32_t capturedButton = -1;
  bool pointerSeen = false;
  uint32_t heldMask = 0;
  uint32_t readMask = 0;
};

Module s;

void clear_click_state() { s.click = ClickResult{}; }

void clear_press() { s.press = Press{}; }

void clear_input_state(bool keepDialogChoices) {
  s.state = State{};
  clear_click_state();
  if (!keepDialogChoices) {
    s.choice = DialogChoice{};
    s.previousChoice = DialogChoice{};
  }
  s.pointerSeen = false;
  s.buttonCaptured = false;
  s.capturedButton = -1;
  s.heldMask = 0;
  s.readMask = 0;
  s.deferredContext = 0;
  s.deferredTarget = -1;
  clear_press();
  s.hoverSet = false;
  s.hoverTarget = -1;
}

bool is_mouse_scancode(int code) { return code >= -6 && code <= -2; }

// Frontend mouse buttons: 0 left, 1 right, 2 middle.
int scancode_from_rml_button(int button) {
  switch (button) {
    case 0:
      return -2;
    case 1:
      return -4;
    case 2:
      return -3;
    default:
      return kNoMouseCode;
  }
}

int menu_confirm_mouse_scancode() {
  uint32_t count = 0;
  const PADKeyButtonBinding* bindings = input::host().key_bindings(0, &count);
  if (bindings == nullptr) {
    return kMouseLeft;
  }
  bool leftBound = false;
  for (uint32_t i = 0; i < count; ++i) {
    if (bindings[i].padButton == PAD_BUTTON_A && is_mouse_scancode(bindings[i].keyCode)) {
      return bindings[i].keyCode;
    }
    if (bindings[i].keyCode == kMouseLeft) {
      leftBound = true;
    }
  }
  // The left button confirms unless the user gave it to another pad button.
  return leftBound ? kNoMouseCode : kMouseLeft;
}

bool mouse_button_is_menu_confirm(int button) {
  int code = scancode_from_rml_button(button);
  return code != kNoMouseCode && code == menu_confirm_mouse_scancode();
}

uint32_t pad_button_for_scancode(int code) {
  uint32_t count = 0;
  const PADKeyButtonBinding* bindings = input::host().key_bindings(0, &count);
  if (bindings == nullptr) {
    return 0;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (bindings[i].keyCode == code) {
      return bindings[i].padButton;
    }
  }
  return 0;
}

void suppress_pad_for_mouse_button(int button, bool down) {
  int code = scancode_from_rml_button(button);
  if (code == kNoMouseCode) {
    return;
  }
  uint32_t pad = pad_button_for_scancode(code);
  if (pad == 0) {
    return;
  }
  s.readMask |= pad;
  if (down) {
    s.heldMask |= pad;
  } else {
    s.heldMask &= ~pad;
  }
}

float tap_move_threshold() {
  std::optional<input::FrontendContext> context = input::host().frontend_context();
  if (!context.has_value()) {
    return kTapRadius;
  }
  return kTapRadius * std::max(1.0f, context->dpRatio);
}

void update_gesture_movement(float x, float y) {
  if (!s.press.active || s.press.moved) {
    return;
  }
  float dx = x - s.press.startX;
  float dy = y - s.press.startY;
  float radius = tap_move_threshold();
  if (dx * dx + dy * dy > radius * radius) {
    s.press.moved = true;
  }
}

void set_position_from_rml(float x, float y) {
  std::optional<input::FrontendContext> context = input::host().frontend_context();
  if (!context.has_value()) {
    return;
  }
  s.state.x = mDoGph_gInf_c::getMinXF() + mDoGph_gInf_c::getWidthF() * x / std::max(1.0f, context->width);
  s.state.y = mDoGph_gInf_c::getMinYF() + mDoGph_gInf_c::getHeightF() * y / std::max(1.0f, context->height);
  s.state.valid = true;
}

struct Box {
  float x0, y0, x1, y1;
};

Box box_of(const Vec (&corners)[4]) {
  Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const Vec& v : corners) {
    b.x0 = std::min(b.x0, v.x);
    b.y0 = std::min(b.y0, v.y);
    b.x1 = std::max(b.x1, v.x);
    b.y1 = std::max(b.y1, v.y);
  }
  return b;
}

bool drawn_rect(const J2DPane& pane, Box* box) {
  Vec corners[4];
  for (u8 i = 0; i < 4; ++i) {
    corners[i] = pane.getGlbVtx(i);
  }
  *box = box_of(corners);
  return box->x1 - box->x0 > 0.0f && box->y1 - box->y0 > 0.0f;
}

bool hit_box(const Box& b, float margin) { return hit_rect(b.x0, b.y0, b.x1, b.y1, margin); }

}  // namespace

bool enabled() { return getSettings().game.enableMenuPointer.getValue(); }

bool handle_fallthrough_pointer(float x, float y, Phase phase, bool touch, int button) {
  if (!enabled()) {
    return false;
  }
  if (!touch) {
    switch (phase) {
      case Phase::Cancel:
        if (s.buttonCaptured) {
          suppress_pad_for_mouse_button(s.capturedButton, false);
          s.buttonCaptured = false;
          s.capturedButton = -1;
        } else if (!s.pointerSeen) {
          return false;
        }
        break;
      case Phase::Up:
        if (!s.buttonCaptured || s.capturedButton != button) {
          return false;
        }
        suppress_pad_for_mouse_button(button, false);
        s.buttonCaptured = false;
        s.capturedButton = -1;
        break;
      case Phase::Down:
        if (!mouse_button_is_menu_confirm(button)) {
          return false;
        }
        s.buttonCaptured = true;
        s.capturedButton = button;
        suppress_pad_for_mouse_button(button, true);
        break;
      case Phase::Move:
        break;
    }
    s.pointerSeen = true;
  }

  if (phase == Phase::Cancel) {
    s.state.touch = touch;
    clear_click_state();
    clear_press();
    s.state.down = false;
    return true;
  }

  update_gesture_movement(x, y);
  set_position_from_rml(x, y);
  s.state.touch = touch;

  const int64_t now = input::host().now_ns();
  if (phase == Phase::Down) {
    clear_click_state();
    s.press = Press{};
    s.press.active = true;
    s.press.startX = x;
    s.press.startY = y;
    s.press.startTime = now;
    s.state.down = true;
    s.state.pressed = true;
  } else if (phase == Phase::Up) {
    const bool click = s.press.active && !s.press.moved && !s.press.hover_changed &&
                       now - s.press.startTime <= kClickNanoseconds;
    s.click.context = s.press.context;
    s.click.target = s.press.target;
    s.click.hasTarget = s.press.hover_captured;
    s.click.pending = click;
    s.state.down = false;
    s.state.released = true;
    s.state.clicked = click;
    clear_press();
  }
  return true;
}

void begin_game_frame() {
  s.currentContext = 0;
  s.choice = DialogChoice{};
  s.click.consumed = false;
  if (!enabled()) {
    clear_input_state(false);
  }
}

void end_game_frame() {
  if (s.press.active && s.press.hover_captured && s.press.context == s.currentContext && !s.hoverSet) {
    // The pointer left every item while pressed.
    s.press.hover_changed = true;
  }
  s.previousContext = s.currentContext;
  s.previousChoice = s.choice;
  s.state.pressed = false;
  s.state.released = false;
  s.state.clicked = false;
  if (!s.state.down) {
    s.state.valid = false;
  }
  clear_click_state();
  s.hoverSet = false;
  s.hoverTarget = -1;
}

void begin_context(Context context) {
  if (context == Context::None || !enabled()) {
    return;
  }
  if (s.currentContext == 0 && s.previousContext == 0) {
    // Idle for a whole step: nothing from before may act on the menu that appears now.
    clear_input_state(true);
  }
  s.currentContext = static_cast<int32_t>(context);
}

bool active() { return s.currentContext != 0 || s.previousContext != 0; }

bool mouse_capture_active() { return enabled() && s.buttonCaptured; }

const State& state() { return s.state; }

void set_hover_target(int16_t target) {
  s.hoverSet = true;
  s.hoverTarget = target;
  if (!s.press.active) {
    return;
  }
  if (!s.press.hover_captured && s.state.down) {
    s.press.hover_captured = true;
    s.press.context = s.currentContext;
    s.press.target = target;
  }
  if (s.press.hover_captured && (s.currentContext != s.press.context || target != s.press.target)) {
    s.press.hover_changed = true;
  }
}

bool click_matches_hover_target() {
  if (!s.click.pending || !s.hoverSet) {
    return false;
  }
  if (!s.click.hasTarget) {
    return true;
  }
  return s.currentContext == s.click.context && s.hoverTarget == s.click.target;
}

bool consume_click() {
  if (s.click.consumed || !click_matches_hover_target()) {
    return false;
  }
  s.click.consumed = true;
  s.click.pending = false;
  s.state.clicked = false;
  return true;
}

bool peek_click() { return !s.click.consumed && click_matches_hover_target(); }

void set_dialog_choice(uint8_t choice, bool click) { s.choice = DialogChoice{choice, true, click}; }

bool get_dialog_choice(uint8_t* choice) {
  for (const DialogChoice* c : {&s.choice, &s.previousChoice}) {
    if (c->set) {
      *choice = c->choice;
      return true;
    }
  }
  return false;
}

bool consume_dialog_click(uint8_t* choice) {
  for (DialogChoice* c : {&s.choice, &s.previousChoice}) {
    if (c->set && c->click) {
      c->click = false;
      *choice = c->choice;
      return true;
    }
  }
  return false;
}

void defer_activation(Context context, int16_t target) {
  s.deferredContext = static_cast<int32_t>(context);
  s.deferredTarget = target;
}

bool consume_deferred_activation(Context context, int16_t target) {
  if (s.deferredContext != static_cast<int32_t>(context) || s.deferredTarget != target) {
    return false;
  }
  s.deferredContext = 0;
  s.deferredTarget = -1;
  return true;
}

void clear_deferred_activation(Context context) {
  if (s.deferredContext == static_cast<int32_t>(context)) {
    s.deferredContext = 0;
    s.deferredTarget = -1;
  }
}

uint32_t suppressed_pad_buttons(uint32_t port) { return port == 0 ? s.heldMask | s.readMask : 0; }

void finish_pad_suppression_read(uint32_t port) {
  if (port == 0) {
    s.readMask = 0;
  }
}

bool hit_rect(float x0, float y0, float x1, float y1, float margin) {
  if (!s.state.valid) {
    return false;
  }
  return std::min(x0, x1) - margin <= s.state.x && s.state.x <= std::max(x0, x1) + margin &&
         std::min(y0, y1) - margin <= s.state.y && s.state.y <= std::max(y0, y1) + margin;
}

bool hit_pane(CPaneMgr* manager, float margin) {
  J2DPane* pane = manager != nullptr ? manager->getPanePtr() : nullptr;
  if (pane == nullptr || !pane->isVisible()) {
    return false;
  }
  Box box{};
  if (drawn_rect(*pane, &box)) {
    return hit_box(box, margin);
  }
  Vec corners[4];
  for (u8 i = 0; i < 4; ++i) {
    corners[i] = manager->getGlobalVtx(i);
  }
  return hit_box(box_of(corners), margin);
}

bool hit_pane(J2DPane* pane, float margin) {
  if (pane == nullptr || !pane->isVisible()) {
    return false;
  }
  Box box{};
  if (drawn_rect(*pane, &box)) {
    return hit_box(box, margin);
  }
  const JGeometry::TBox2<f32>& bounds = pane->getBounds();
  return hit_rect(bounds.i.x, bounds.i.y, bounds.f.x, bounds.f.y, margin);
}

namespace internal {
void reset() { s = Module{}; }
}  // namespace internal

}  // namespace vesk::menu_pointer
