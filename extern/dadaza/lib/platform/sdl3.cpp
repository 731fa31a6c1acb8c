#include "dadaza/sdl3.hpp"

#include <SDL.h>

#include <cstring>

namespace dadaza::sdl3 {
namespace {

constexpr uint16_t kVantorAdapterVendor = 0x057E;
constexpr uint16_t kVantorAdapterProduct = 0x0337;

uint64_t nanoseconds(Uint32 milliseconds) { return static_cast<uint64_t>(milliseconds) * 1000000ull; }

void begin(Event& out, uint32_t type, Uint32 timestamp) {
  std::memset(&out, 0, sizeof(out));
  out.common.type = type;
  out.common.timestamp = nanoseconds(timestamp);
}

float window_scale(uint32_t windowID) {
  SDL_Window* window = SDL_GetWindowFromID(windowID);
  if (window == nullptr) {
    return 0.0f;
  }
  int w = 0;
  int h = 0;
  int pw = 0;
  int ph = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GetWindowSizeInPixels(window, &pw, &ph);
  return w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 0.0f;
}

}  // namespace

GamepadType gamepad_type_from_sdl2(int sdl2Type, uint16_t vendor, uint16_t product) {
  // SDL2 has no type of its own for the Vantor controller adapter.
  if (vendor == kVantorAdapterVendor && product == kVantorAdapterProduct) {
    return GAMEPAD_TYPE_VANTOR;
  }
  switch (sdl2Type) {
    case SDL_CONTROLLER_TYPE_XBOX360: return GAMEPAD_TYPE_XBOX360;
    case SDL_CONTROLLER_TYPE_XBOXONE: return GAMEPAD_TYPE_XBOXONE;
    case SDL_CONTROLLER_TYPE_PS3: return GAMEPAD_TYPE_PS3;
    case SDL_CONTROLLER_TYPE_PS4: return GAMEPAD_TYPE_PS4;
    case SDL_CONTROLLER_TYPE_PS5: return GAMEPAD_TYPE_PS5;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO: return GAMEPAD_TYPE_PRO_PAD;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT: return GAMEPAD_TYPE_HALF_PAD_LEFT;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT: return GAMEPAD_TYPE_HALF_PAD_RIGHT;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR: return GAMEPAD_TYPE_HALF_PAD_PAIR;
    // SDL3 folds these into the standard layout.
    case SDL_CONTROLLER_TYPE_VIRTUAL:
    case SDL_CONTROLLER_TYPE_AMAZON_LUNA:
    case SDL_CONTROLLER_TYPE_GOOGLE_STADIA:
    case SDL_CONTROLLER_TYPE_NVIDIA_SHIELD: return GAMEPAD_TYPE_STANDARD;
    default: return GAMEPAD_TYPE_UNKNOWN;
  }
}

// SDL2's A, B, X, Y are positional (the host turns button labels off), so the face buttons keep their numbers;
// SDL2's paddles 1..4 are SDL3's right 1, left 1, right 2 and left 2, which also keep their numbers.
GamepadButton button_from_sdl2(int sdl2Button) {
  if (sdl2Button < 0 || sdl2Button >= SDL_CONTROLLER_BUTTON_MAX) {
    return GAMEPAD_BUTTON_INVALID;
  }
  return static_cast<GamepadButton>(sdl2Button);
}

int button_to_sdl2(int sdl3Button) {
  if (sdl3Button < 0 || sdl3Button >= SDL_CONTROLLER_BUTTON_MAX) {
    return SDL_CONTROLLER_BUTTON_INVALID;
  }
  return sdl3Button;
}

GamepadAxis axis_from_sdl2(int sdl2Axis) {
  if (sdl2Axis < 0 || sdl2Axis >= SDL_CONTROLLER_AXIS_MAX) {
    return GAMEPAD_AXIS_INVALID;
  }
  return static_cast<GamepadAxis>(sdl2Axis);
}

int axis_to_sdl2(int sdl3Axis) {
  if (sdl3Axis < 0 || sdl3Axis >= GAMEPAD_AXIS_COUNT) {
    return SDL_CONTROLLER_AXIS_INVALID;
  }
  return sdl3Axis;
}

PowerState power_state_from_sdl2(int sdl2PowerLevel) {
  switch (sdl2PowerLevel) {
    case SDL_JOYSTICK_POWER_EMPTY:
    case SDL_JOYSTICK_POWER_LOW:
    case SDL_JOYSTICK_POWER_MEDIUM:
    case SDL_JOYSTICK_POWER_FULL: return POWERSTATE_ON_BATTERY;
    case SDL_JOYSTICK_POWER_WIRED: return POWERSTATE_NO_BATTERY;
    default: return POWERSTATE_UNKNOWN;
  }
}

int battery_percent_from_sdl2(int) { return -1; }

GamepadType gamepad_type_of(_SDL_GameController* gamepad) {
  if (gamepad == nullptr) {
    return GAMEPAD_TYPE_UNKNOWN;
  }
  return gamepad_type_from_sdl2(SDL_GameControllerGetType(gamepad), SDL_GameControllerGetVendor(gamepad),
                                SDL_GameControllerGetProduct(gamepad));
}

const char* sdl2_hint_name(HostHint hint) {
  switch (hint) {
    case HOST_HINT_VANTOR_RUMBLE_BRAKE: return SDL_HINT_JOYSTICK_GAMECUBE_RUMBLE_BRAKE;
  }
  return "";
}

uint32_t window_event_from_sdl2(uint8_t sdl2WindowEvent) {
  switch (sdl2WindowEvent) {
    case SDL_WINDOWEVENT_SHOWN: return EVENT_WINDOW_SHOWN;
    case SDL_WINDOWEVENT_HIDDEN: return EVENT_WINDOW_HIDDEN;
    case SDL_WINDOWEVENT_EXPOSED: return EVENT_WINDOW_EXPOSED;
    case SDL_WINDOWEVENT_MOVED: return EVENT_WINDOW_MOVED;
    case SDL_WINDOWEVENT_RESIZED: return EVENT_WINDOW_RESIZED;
    case SDL_WINDOWEVENT_SIZE_CHANGED: return EVENT_WINDOW_PIXEL_SIZE_CHANGED;
    case SDL_WINDOWEVENT_MINIMIZED: return EVENT_WINDOW_MINIMIZED;
    case SDL_WINDOWEVENT_MAXIMIZED: return EVENT_WINDOW_MAXIMIZED;
    case SDL_WINDOWEVENT_RESTORED: return EVENT_WINDOW_RESTORED;
    case SDL_WINDOWEVENT_ENTER: return EVENT_WINDOW_MOUSE_ENTER;
    case SDL_WINDOWEVENT_LEAVE: return EVENT_WINDOW_MOUSE_LEAVE;
    case SDL_WINDOWEVENT_FOCUS_GAINED: return EVENT_WINDOW_FOCUS_GAINED;
    case SDL_WINDOWEVENT_FOCUS_LOST: return EVENT_WINDOW_FOCUS_LOST;
    case SDL_WINDOWEVENT_CLOSE: return EVENT_WINDOW_CLOSE_REQUESTED;
    case SDL_WINDOWEVENT_HIT_TEST: return EVENT_WINDOW_HIT_TEST;
    case SDL_WINDOWEVENT_ICCPROF_CHANGED: return EVENT_WINDOW_ICCPROF_CHANGED;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: return EVENT_WINDOW_DISPLAY_CHANGED;
    default: return EVENT_FIRST;
  }
}

const char* StringStore::keep(std::string_view text) {
  m_strings.emplace_back(text);
  return m_strings.back().c_str();
}

EventTranslator::EventTranslator() : m_query(window_scale) {}

EventTranslator::EventTranslator(ScaleQuery query) : m_query(std::move(query)) {}

size_t EventTranslator::translate(SDL_Event& in, Event out[2], StringStore& strings) {
  Event& e = out[0];
  switch (in.type) {
    case SDL_QUIT:
      begin(e, EVENT_QUIT, in.quit.timestamp);
      return 1;

    case SDL_WINDOWEVENT: {
      uint32_t type = window_event_from_sdl2(in.window.event);
      if (type == EVENT_FIRST) {
        return 0;
      }
      begin(e, type, in.window.timestamp);
      e.window.windowID = in.window.windowID;
      e.window.data1 = in.window.data1;
      e.window.data2 = in.window.data2;
      if (type == EVENT_WINDOW_PIXEL_SIZE_CHANGED) {
        if (SDL_Window* window = SDL_GetWindowFromID(in.window.windowID)) {
          SDL_GetWindowSizeInPixels(window, &e.window.data1, &e.window.data2);
        }
      } else if (type == EVENT_WINDOW_DISPLAY_CHANGED) {
        // SDL3 numbers displays from 1; SDL2 gives the display index.
        e.window.data1 = in.window.data1 + 1;
      }
      if (type != EVENT_WINDOW_PIXEL_SIZE_CHANGED && type != EVENT_WINDOW_DISPLAY_CHANGED &&
          type != EVENT_WINDOW_SHOWN) {
        return 1;
      }
      float scale = m_query ? m_query(in.window.windowID) : 0.0f;
      if (scale <= 0.0f) {
        return 1;
      }
      auto known = m_scales.find(in.window.windowID);
      bool changed = known != m_scales.end() && known->second != scale;
      m_scales[in.window.windowID] = scale;
      if (!changed) {
        return 1;
      }
      begin(out[1], EVENT_WINDOW_DISPLAY_SCALE_CHANGED, in.window.timestamp);
      out[1].window.windowID = in.window.windowID;
      return 2;
    }

    case SDL_KEYDOWN:
    case SDL_KEYUP:
      begin(e, in.type == SDL_KEYDOWN ? EVENT_KEY_DOWN : EVENT_KEY_UP, in.key.timestamp);
      e.key.windowID = in.key.windowID;
      e.key.scancode = static_cast<uint32_t>(in.key.keysym.scancode);
      e.key.key = static_cast<uint32_t>(in.key.keysym.sym);
      e.key.mod = in.key.keysym.mod;  // the modifier bits are the same in both versions
      e.key.down = in.key.state == SDL_PRESSED;
      e.key.repeat = in.key.repeat != 0;
      return 1;

    case SDL_TEXTEDITING:
      begin(e, EVENT_TEXT_EDITING, in.edit.timestamp);
      e.edit.windowID = in.edit.windowID;
      e.edit.text = strings.keep(std::string_view(in.edit.text, strnlen(in.edit.text, sizeof(in.edit.text))));
      e.edit.start = in.edit.start;
      e.edit.length = in.edit.length;
      return 1;

    case SDL_TEXTEDITING_EXT:
      begin(e, EVENT_TEXT_EDITING, in.editExt.timestamp);
      e.edit.windowID = in.editExt.windowID;
      e.edit.text = strings.keep(in.editExt.text != nullptr ? in.editExt.text : "");
      e.edit.start = in.editExt.start;
      e.edit.length = in.editExt.length;
      SDL_free(in.editExt.text);
      in.editExt.text = nullptr;
      return 1;

    case SDL_TEXTINPUT:
      begin(e, EVENT_TEXT_INPUT, in.text.timestamp);
      e.text.windowID = in.text.windowID;
      e.text.text = strings.keep(std::string_view(in.text.text, strnlen(in.text.text, sizeof(in.text.text))));
      return 1;

    case SDL_KEYMAPCHANGED:
      begin(e, EVENT_KEYMAP_CHANGED, in.common.timestamp);
      return 1;

    case SDL_MOUSEMOTION:
      begin(e, EVENT_MOUSE_MOTION, in.motion.timestamp);
      e.motion.windowID = in.motion.windowID;
      e.motion.which = in.motion.which;
      e.motion.state = in.motion.state;
      e.motion.x = static_cast<float>(in.motion.x);
      e.motion.y = static_cast<float>(in.motion.y);
      e.motion.xrel = static_cast<float>(in.motion.xrel);
      e.motion.yrel = static_cast<float>(in.motion.yrel);
      return 1;

    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      begin(e, in.type == SDL_MOUSEBUTTONDOWN ? EVENT_MOUSE_BUTTON_DOWN : EVENT_MOUSE_BUTTON_UP,
            in.button.timestamp);
      e.button.windowID = in.button.windowID;
      e.button.which = in.button.which;
      e.button.button = in.button.button;
      e.button.down = in.button.state == SDL_PRESSED;
      e.button.clicks = in.button.clicks;
      e.button.x = static_cast<float>(in.button.x);
      e.button.y = static_cast<float>(in.button.y);
      return 1;

    case SDL_MOUSEWHEEL:
      begin(e, EVENT_MOUSE_WHEEL, in.wheel.timestamp);
      e.wheel.windowID = in.wheel.windowID;
      e.wheel.which = in.wheel.which;
      e.wheel.x = in.wheel.preciseX;
      e.wheel.y = in.wheel.preciseY;
      e.wheel.direction = in.wheel.direction;
      e.wheel.mouse_x = static_cast<float>(in.wheel.mouseX);
      e.wheel.mouse_y = static_cast<float>(in.wheel.mouseY);
      return 1;

    case SDL_CONTROLLERAXISMOTION:
      begin(e, EVENT_GAMEPAD_AXIS_MOTION, in.caxis.timestamp);
      e.gaxis.which = static_cast<uint32_t>(in.caxis.which);
      e.gaxis.axis = static_cast<uint8_t>(axis_from_sdl2(in.caxis.axis));
      e.gaxis.value = in.caxis.value;
      return 1;

    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      begin(e, in.type == SDL_CONTROLLERBUTTONDOWN ? EVENT_GAMEPAD_BUTTON_DOWN : EVENT_GAMEPAD_BUTTON_UP,
            in.cbutton.timestamp);
      e.gbutton.which = static_cast<uint32_t>(in.cbutton.which);
      e.gbutton.button = static_cast<uint8_t>(button_from_sdl2(in.cbutton.button));
      e.gbutton.down = in.cbutton.state == SDL_PRESSED;
      return 1;

    case SDL_CONTROLLERDEVICEADDED:
      // SDL2 names the device by its index; SDL3 by its joystick instance id.
      begin(e, EVENT_GAMEPAD_ADDED, in.cdevice.timestamp);
      e.gdevice.which = static_cast<uint32_t>(SDL_JoystickGetDeviceInstanceID(in.cdevice.which));
      return 1;

    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMAPPED:
      begin(e, in.type == SDL_CONTROLLERDEVICEREMOVED ? EVENT_GAMEPAD_REMOVED : EVENT_GAMEPAD_REMAPPED,
            in.cdevice.timestamp);
      e.gdevice.which = static_cast<uint32_t>(in.cdevice.which);
      return 1;

    case SDL_CONTROLLERTOUCHPADDOWN:
    case SDL_CONTROLLERTOUCHPADMOTION:
    case SDL_CONTROLLERTOUCHPADUP: {
      uint32_t type = in.type == SDL_CONTROLLERTOUCHPADDOWN     ? EVENT_GAMEPAD_TOUCHPAD_DOWN
                      : in.type == SDL_CONTROLLERTOUCHPADMOTION ? EVENT_GAMEPAD_TOUCHPAD_MOTION
                                                                : EVENT_GAMEPAD_TOUCHPAD_UP;
      begin(e, type, in.ctouchpad.timestamp);
      e.gtouchpad.which = static_cast<uint32_t>(in.ctouchpad.which);
      e.gtouchpad.touchpad = in.ctouchpad.touchpad;
      e.gtouchpad.finger = in.ctouchpad.finger;
      e.gtouchpad.x = in.ctouchpad.x;
      e.gtouchpad.y = in.ctouchpad.y;
      e.gtouchpad.pressure = in.ctouchpad.pressure;
      return 1;
    }

    case SDL_CONTROLLERSENSORUPDATE:
      begin(e, EVENT_GAMEPAD_SENSOR_UPDATE, in.csensor.timestamp);
      e.gsensor.which = static_cast<uint32_t>(in.csensor.which);
      e.gsensor.sensor = in.csensor.sensor;
      std::memcpy(e.gsensor.data, in.csensor.data, sizeof(e.gsensor.data));
      e.gsensor.sensor_timestamp = in.csensor.timestamp_us * 1000ull;
      return 1;

    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      uint32_t type = in.type == SDL_FINGERDOWN ? EVENT_FINGER_DOWN
                      : in.type == SDL_FINGERUP ? EVENT_FINGER_UP
                                                : EVENT_FINGER_MOTION;
      begin(e, type, in.tfinger.timestamp);
      e.tfinger.touchID = static_cast<uint64_t>(in.tfinger.touchId);
      e.tfinger.fingerID = static_cast<uint64_t>(in.tfinger.fingerId);
      e.tfinger.x = in.tfinger.x;
      e.tfinger.y = in.tfinger.y;
      e.tfinger.dx = in.tfinger.dx;
      e.tfinger.dy = in.tfinger.dy;
      e.tfinger.pressure = in.tfinger.pressure;
      e.tfinger.windowID = in.tfinger.windowID;
      return 1;
    }

    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPBEGIN:
    case SDL_DROPCOMPLETE: {
      uint32_t type = in.type == SDL_DROPFILE   ? EVENT_DROP_FILE
                      : in.type == SDL_DROPTEXT ? EVENT_DROP_TEXT
                      : in.type == SDL_DROPBEGIN ? EVENT_DROP_BEGIN
                                                 : EVENT_DROP_COMPLETE;
      begin(e, type, in.drop.timestamp);
      e.drop.windowID = in.drop.windowID;
      if (in.drop.file != nullptr) {
        e.drop.data = strings.keep(in.drop.file);
        SDL_free(in.drop.file);
        in.drop.file = nullptr;
      }
      return 1;
    }

    default:
      if (in.type >= SDL_USEREVENT && in.type <= SDL_LASTEVENT) {
        begin(e, in.type, in.user.timestamp);
        e.user.windowID = in.user.windowID;
        e.user.code = in.user.code;
        e.user.data1 = in.user.data1;
        e.user.data2 = in.user.data2;
        return 1;
      }
      return 0;
  }
}

}  // namespace dadaza::sdl3
