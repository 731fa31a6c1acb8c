#pragma once
// SDL3's numbering and event layouts, and their mapping from SDL2, which this host runs on.
// Everything the SDK layer hands out (the event records of dadaza_update, gamepad types, buttons, axes, power
// states) keeps SDL3's values; SDL2 values are translated here and nowhere else.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

union SDL_Event;
struct _SDL_GameController;

namespace dadaza::sdl3 {

// Event types.
enum EventType : uint32_t {
  EVENT_FIRST = 0,
  EVENT_QUIT = 0x100,
  EVENT_TERMINATING = 0x101,
  EVENT_LOW_MEMORY = 0x102,
  EVENT_WILL_ENTER_BACKGROUND = 0x103,
  EVENT_DID_ENTER_BACKGROUND = 0x104,
  EVENT_WILL_ENTER_FOREGROUND = 0x105,
  EVENT_DID_ENTER_FOREGROUND = 0x106,
  EVENT_LOCALE_CHANGED = 0x107,
  EVENT_SYSTEM_THEME_CHANGED = 0x108,
  EVENT_DISPLAY_ORIENTATION = 0x151,
  EVENT_DISPLAY_ADDED = 0x152,
  EVENT_DISPLAY_REMOVED = 0x153,
  EVENT_DISPLAY_MOVED = 0x154,
  EVENT_DISPLAY_DESKTOP_MODE_CHANGED = 0x155,
  EVENT_DISPLAY_CURRENT_MODE_CHANGED = 0x156,
  EVENT_DISPLAY_CONTENT_SCALE_CHANGED = 0x157,
  EVENT_WINDOW_SHOWN = 0x202,
  EVENT_WINDOW_HIDDEN = 0x203,
  EVENT_WINDOW_EXPOSED = 0x204,
  EVENT_WINDOW_MOVED = 0x205,
  EVENT_WINDOW_RESIZED = 0x206,
  EVENT_WINDOW_PIXEL_SIZE_CHANGED = 0x207,
  EVENT_WINDOW_METAL_VIEW_RESIZED = 0x208,
  EVENT_WINDOW_MINIMIZED = 0x209,
  EVENT_WINDOW_MAXIMIZED = 0x20A,
  EVENT_WINDOW_RESTORED = 0x20B,
  EVENT_WINDOW_MOUSE_ENTER = 0x20C,
  EVENT_WINDOW_MOUSE_LEAVE = 0x20D,
  EVENT_WINDOW_FOCUS_GAINED = 0x20E,
  EVENT_WINDOW_FOCUS_LOST = 0x20F,
  EVENT_WINDOW_CLOSE_REQUESTED = 0x210,
  EVENT_WINDOW_HIT_TEST = 0x211,
  EVENT_WINDOW_ICCPROF_CHANGED = 0x212,
  EVENT_WINDOW_DISPLAY_CHANGED = 0x213,
  EVENT_WINDOW_DISPLAY_SCALE_CHANGED = 0x214,
  EVENT_WINDOW_SAFE_AREA_CHANGED = 0x215,
  EVENT_WINDOW_OCCLUDED = 0x216,
  EVENT_WINDOW_ENTER_FULLSCREEN = 0x217,
  EVENT_WINDOW_LEAVE_FULLSCREEN = 0x218,
  EVENT_WINDOW_DESTROYED = 0x219,
  EVENT_WINDOW_HDR_STATE_CHANGED = 0x21A,
  EVENT_KEY_DOWN = 0x300,
  EVENT_KEY_UP = 0x301,
  EVENT_TEXT_EDITING = 0x302,
  EVENT_TEXT_INPUT = 0x303,
  EVENT_KEYMAP_CHANGED = 0x304,
  EVENT_MOUSE_MOTION = 0x400,
  EVENT_MOUSE_BUTTON_DOWN = 0x401,
  EVENT_MOUSE_BUTTON_UP = 0x402,
  EVENT_MOUSE_WHEEL = 0x403,
  EVENT_JOYSTICK_AXIS_MOTION = 0x600,
  EVENT_JOYSTICK_ADDED = 0x605,
  EVENT_JOYSTICK_REMOVED = 0x606,
  EVENT_GAMEPAD_AXIS_MOTION = 0x650,
  EVENT_GAMEPAD_BUTTON_DOWN = 0x651,
  EVENT_GAMEPAD_BUTTON_UP = 0x652,
  EVENT_GAMEPAD_ADDED = 0x653,
  EVENT_GAMEPAD_REMOVED = 0x654,
  EVENT_GAMEPAD_REMAPPED = 0x655,
  EVENT_GAMEPAD_TOUCHPAD_DOWN = 0x656,
  EVENT_GAMEPAD_TOUCHPAD_MOTION = 0x657,
  EVENT_GAMEPAD_TOUCHPAD_UP = 0x658,
  EVENT_GAMEPAD_SENSOR_UPDATE = 0x659,
  EVENT_GAMEPAD_UPDATE_COMPLETE = 0x65A,
  EVENT_FINGER_DOWN = 0x700,
  EVENT_FINGER_UP = 0x701,
  EVENT_FINGER_MOTION = 0x702,
  EVENT_FINGER_CANCELED = 0x703,
  EVENT_CLIPBOARD_UPDATE = 0x900,
  EVENT_DROP_FILE = 0x1000,
  EVENT_DROP_TEXT = 0x1001,
  EVENT_DROP_BEGIN = 0x1002,
  EVENT_DROP_COMPLETE = 0x1003,
  EVENT_DROP_POSITION = 0x1004,
  EVENT_USER = 0x8000,
  EVENT_LAST = 0xFFFF,
};

enum GamepadType : int32_t {
  GAMEPAD_TYPE_UNKNOWN = 0,
  GAMEPAD_TYPE_STANDARD = 1,
  GAMEPAD_TYPE_XBOX360 = 2,
  GAMEPAD_TYPE_XBOXONE = 3,
  GAMEPAD_TYPE_PS3 = 4,
  GAMEPAD_TYPE_PS4 = 5,
  GAMEPAD_TYPE_PS5 = 6,
  GAMEPAD_TYPE_PRO_PAD = 7,
  GAMEPAD_TYPE_HALF_PAD_LEFT = 8,
  GAMEPAD_TYPE_HALF_PAD_RIGHT = 9,
  GAMEPAD_TYPE_HALF_PAD_PAIR = 10,
  GAMEPAD_TYPE_VANTOR = 11,
  GAMEPAD_TYPE_COUNT = 12,
};

enum GamepadButton : int32_t {
  GAMEPAD_BUTTON_INVALID = -1,
  GAMEPAD_BUTTON_SOUTH = 0,
  GAMEPAD_BUTTON_EAST = 1,
  GAMEPAD_BUTTON_WEST = 2,
  GAMEPAD_BUTTON_NORTH = 3,
  GAMEPAD_BUTTON_BACK = 4,
  GAMEPAD_BUTTON_GUIDE = 5,
  GAMEPAD_BUTTON_START = 6,
  GAMEPAD_BUTTON_LEFT_STICK = 7,
  GAMEPAD_BUTTON_RIGHT_STICK = 8,
  GAMEPAD_BUTTON_LEFT_SHOULDER = 9,
  GAMEPAD_BUTTON_RIGHT_SHOULDER = 10,
  GAMEPAD_BUTTON_DPAD_UP = 11,
  GAMEPAD_BUTTON_DPAD_DOWN = 12,
  GAMEPAD_BUTTON_DPAD_LEFT = 13,
  GAMEPAD_BUTTON_DPAD_RIGHT = 14,
  GAMEPAD_BUTTON_MISC1 = 15,
  GAMEPAD_BUTTON_RIGHT_PADDLE1 = 16,
  GAMEPAD_BUTTON_LEFT_PADDLE1 = 17,
  GAMEPAD_BUTTON_RIGHT_PADDLE2 = 18,
  GAMEPAD_BUTTON_LEFT_PADDLE2 = 19,
  GAMEPAD_BUTTON_TOUCHPAD = 20,
  GAMEPAD_BUTTON_MISC2 = 21,
  GAMEPAD_BUTTON_MISC3 = 22,
  GAMEPAD_BUTTON_MISC4 = 23,
  GAMEPAD_BUTTON_MISC5 = 24,
  GAMEPAD_BUTTON_MISC6 = 25,
  GAMEPAD_BUTTON_COUNT = 26,
};

enum GamepadAxis : int32_t {
  GAMEPAD_AXIS_INVALID = -1,
  GAMEPAD_AXIS_LEFTX = 0,
  GAMEPAD_AXIS_LEFTY = 1,
  GAMEPAD_AXIS_RIGHTX = 2,
  GAMEPAD_AXIS_RIGHTY = 3,
  GAMEPAD_AXIS_LEFT_TRIGGER = 4,
  GAMEPAD_AXIS_RIGHT_TRIGGER = 5,
  GAMEPAD_AXIS_COUNT = 6,
};

enum PowerState : int32_t {
  POWERSTATE_ERROR = -1,
  POWERSTATE_UNKNOWN = 0,
  POWERSTATE_ON_BATTERY = 1,
  POWERSTATE_NO_BATTERY = 2,
  POWERSTATE_CHARGING = 3,
  POWERSTATE_CHARGED = 4,
};

// Sensor kinds have the same numbers in both versions (1 accelerometer, 2 gyroscope ...).
enum SensorType : int32_t {
  SENSOR_INVALID = -1,
  SENSOR_UNKNOWN = 0,
  SENSOR_ACCEL = 1,
  SENSOR_GYRO = 2,
};

// Event records, laid out as SDL3 lays them out (every one begins with type, reserved and a nanosecond time).
struct CommonEvent {
  uint32_t type;
  uint32_t reserved;
  uint64_t timestamp;
};
struct WindowEvent {
  uint32_t type;
  uint32_t reserved;
  uint64_t timestamp;
  uint32_t windowID;
  int32_t data1;
  int32_t data2;
};
struct KeyboardEvent {
  uint32_t type;
  uint32_t reserved;
  uint64_t timestamp;
  uint32_t windowID;
  uint32_t which;
  uint32_t scancode;
  uint32_t key;
  uint16_t mod;
  uint16_t raw;
  bool down;
  bool repeat;
};
struct TextEditingEvent {
  uint32_t type;
  uint32_t reserved;
  uint64_t timestamp;
  uint32_t windowID;
  const char* text;
  int32_t start;
  int32_t length;
};
struct TextInputEvent {
  uint32_t type;
  uint32_t reserved;
  uint64_t timestamp;
  uint32_t windowID;
  const char* text;
};
struct MouseMotionEvent {
  uint32_t type;
  uint32_t reserved;
  uint64_t timestamp;
  uint32_t windowID;
  uint32_t which;
  uint32_t state;
  float x;
  float y;
  float xrel;
  float yrel;
};
struct MouseButtonEvent {
  uint32_t type;
  uint32_t reserved;
  uint64_t timestamp;
  uint32_t windowID;
  uint32_t which;
  uint8_t button;
  bool down;
  uint8_t clicks;
  uint8_t padding;
  float x;
  float y;
};
struct MouseWheelEvent {
  uint32_t type;
  uint32_t reserved;
  uint64_t timestamp;
  uint32_t windowID;
  uint32_t which;
  float x;
  float y;
  uint32_t direction;
  float mouse_x;
  float mouse_y;
};
struct GamepadDeviceEvent {
  uint32_t type;
  uint32_t reserved;
  uint64_t timestamp;
  uint32_t which;
};
struct GamepadAxisEvent {
  uint32_t type;
  uint32_t reserved;
  uint64_t timestamp;
  uint32_t which;
  uint8_t axis;
  uint8_t padding1;
  uint8_t padding2;
  uint8_t padding3;
  int16_t value;
  uint16_t padding4;
};
struct GamepadButtonEvent {
  uint32_t type;
  uint32_t reserved;
  uint64_t timestamp;
  uint32_t which;
  uint8_t button;
  bool down;
  uint8_t padding1;
  uint8_t padding2;
};
struct GamepadTouchpadEvent {
  uint32_t type;
  uint32_t reserved;
  uint64_t timestamp;
  uint32_t which;
  int32_t touchpad;
  int32_t finger;
  float x;
  float y;
  float pressure;
};
struct GamepadSensorEvent {
  uint32_t type;
  uint32_t reserved;
  uint64_t timestamp;
  uint32_t which;
  int32_t sensor;
  float data[3];
  uint64_t sensor_timestamp;
};
struct TouchFingerEvent {
  uint32_t type;
  uint32_t reserved;
  uint64_t timestamp;
  uint64_t touchID;
  uint64_t fingerID;
  float x;
  float y;
  float dx;
  float dy;
  float pressure;
  uint32_t windowID;
};
struct DropEvent {
  uint32_t type;
  uint32_t reserved;
  uint64_t timestamp;
  uint32_t windowID;
  float x;
  float y;
  const char* source;
  const char* data;
};
struct UserEvent {
  uint32_t type;
  uint32_t reserved;
  uint64_t timestamp;
  uint32_t windowID;
  int32_t code;
  void* data1;
  void* data2;
};

union Event {
  uint32_t type;
  CommonEvent common;
  WindowEvent window;
  KeyboardEvent key;
  TextEditingEvent edit;
  TextInputEvent text;
  MouseMotionEvent motion;
  MouseButtonEvent button;
  MouseWheelEvent wheel;
  GamepadDeviceEvent gdevice;
  GamepadAxisEvent gaxis;
  GamepadButtonEvent gbutton;
  GamepadTouchpadEvent gtouchpad;
  GamepadSensorEvent gsensor;
  TouchFingerEvent tfinger;
  DropEvent drop;
  UserEvent user;
  uint8_t padding[128];
};
static_assert(sizeof(Event) == 128);
static_assert(alignof(Event) == 8);

// Value mappings from SDL2. Values SDL2 does not know map to the "invalid" or "unknown" value of SDL3.
GamepadType gamepad_type_from_sdl2(int sdl2Type, uint16_t vendor, uint16_t product);
GamepadButton button_from_sdl2(int sdl2Button);
int button_to_sdl2(int sdl3Button);  // -1 for buttons SDL2 lacks (21..25)
GamepadAxis axis_from_sdl2(int sdl2Axis);
int axis_to_sdl2(int sdl3Axis);
PowerState power_state_from_sdl2(int sdl2PowerLevel);
// SDL2 reports no battery percentage: always -1.
int battery_percent_from_sdl2(int sdl2PowerLevel);
// The SDL3 gamepad type of an open SDL2 game controller.
GamepadType gamepad_type_of(_SDL_GameController* gamepad);
// SDL3 window event type for an SDL2 window sub-event, EVENT_FIRST when SDL3 has none.
uint32_t window_event_from_sdl2(uint8_t sdl2WindowEvent);

// Hints we set on SDL, by our own names.
enum HostHint : int32_t {
  HOST_HINT_VANTOR_RUMBLE_BRAKE = 0,  // stop the Vantor pads' rumble motors with a brake
};
// SDL2's name of a hint.
const char* sdl2_hint_name(HostHint hint);

// Owned copies of the strings that translated events point at; they live until `clear`.
class StringStore {
 public:
  const char* keep(std::string_view text);
  void clear() { m_strings.clear(); }
  size_t size() const { return m_strings.size(); }

 private:
  std::deque<std::string> m_strings;
};

// Turns one SDL2 event into the SDL3 records that consumers use (quit, window, key, text, mouse, wheel,
// gamepad, touch, drop). An SDL2 event can give two records: a size change of a window whose display
// scale changed also gives EVENT_WINDOW_DISPLAY_SCALE_CHANGED, which SDL2 does not have.
class EventTranslator {
 public:
  // Display scale of a window (pixel width / logical width); 0 when the window is unknown.
  using ScaleQuery = std::function<float(uint32_t windowID)>;
  EventTranslator();
  explicit EventTranslator(ScaleQuery query);

  // Writes up to two records to `out`; returns how many. Strings are copied into `strings`. Strings that SDL2
  // allocated for the event (dropped file names, long edit texts) are freed here, so the caller must not.
  size_t translate(SDL_Event& in, Event out[2], StringStore& strings);

 private:
  ScaleQuery m_query;
  std::unordered_map<uint32_t, float> m_scales;
};

}  // namespace dadaza::sdl3
