#pragma once
// Mouse and touch pointing in the game's own 2D menus. The frontend forwards the pointer events that
// fall through its documents; menus declare their context each game step, report the item under the
// pointer and ask whether it was clicked. Main thread only.
#include <cstdint>

class CPaneMgr;
class J2DPane;

namespace vesk::menu_pointer {

enum class Context : int32_t {
  None = 0,
  FileSelect = 1,
  SaveMenu = 2,
  ItemRing = 3,
  CollectionScreens = 4,
  Options = 5,
  MessageChoice = 6,
};

enum class Phase : uint8_t { Move = 0, Down = 1, Up = 2, Cancel = 3 };

struct State {
  float x = 0.0f;
  float y = 0.0f;
  bool valid = false;
  bool down = false;
  bool pressed = false;
  bool released = false;
  bool clicked = false;
  bool touch = false;
};

// A press and release within this time and radius is a click.
constexpr int64_t kClickNanoseconds = 300'000'000;
constexpr float kTapRadius = 12.0f;

bool enabled();
// x, y in frontend context pixels; button 0 left, 1 right, 2 middle (-1 for touch).
bool handle_fallthrough_pointer(float x, float y, Phase phase, bool touch, int button);
void begin_game_frame();
void end_game_frame();
void begin_context(Context context);
bool active();
bool mouse_capture_active();
const State& state();
void set_hover_target(int16_t target);
bool click_matches_hover_target();
bool consume_click();
bool peek_click();
void set_dialog_choice(uint8_t choice, bool click);
bool get_dialog_choice(uint8_t* choice);
bool consume_dialog_click(uint8_t* choice);
void defer_activation(Context context, int16_t target);
bool consume_deferred_activation(Context context, int16_t target);
void clear_deferred_activation(Context context);
// Pad buttons that the pointer holds on a port (port 0 only); the pad read removes them.
uint32_t suppressed_pad_buttons(uint32_t port);
void finish_pad_suppression_read(uint32_t port);
bool hit_rect(float x0, float y0, float x1, float y1, float margin);
bool hit_pane(CPaneMgr* pane, float margin);
bool hit_pane(J2DPane* pane, float margin);

namespace internal {
// Back to the state of a fresh process (tests).
void reset();
}  // namespace internal

}  // namespace vesk::menu_pointer
