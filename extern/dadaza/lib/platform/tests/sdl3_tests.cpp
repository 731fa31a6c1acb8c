#include <gtest/gtest.h>

#include <SDL.h>

#include <cstddef>
#include <cstring>

#include "dadaza/sdl3.hpp"

namespace {

using namespace dadaza::sdl3;

// The records keep SDL3's layout: consumers and mods read them as SDL3 events.
static_assert(offsetof(CommonEvent, timestamp) == 8);
static_assert(offsetof(WindowEvent, windowID) == 16 && offsetof(WindowEvent, data2) == 24);
static_assert(offsetof(KeyboardEvent, scancode) == 24 && offsetof(KeyboardEvent, mod) == 32 &&
              offsetof(KeyboardEvent, down) == 36 && sizeof(KeyboardEvent) == 40);
static_assert(offsetof(TextInputEvent, text) == 24);
static_assert(offsetof(TextEditingEvent, start) == 32);
static_assert(offsetof(MouseMotionEvent, x) == 28 && sizeof(MouseMotionEvent) == 48);
static_assert(offsetof(MouseButtonEvent, x) == 28);
static_assert(offsetof(MouseWheelEvent, direction) == 32 && offsetof(MouseWheelEvent, mouse_y) == 40);
static_assert(offsetof(GamepadAxisEvent, value) == 24);
static_assert(offsetof(GamepadSensorEvent, data) == 24 && offsetof(GamepadSensorEvent, sensor_timestamp) == 40);
static_assert(offsetof(TouchFingerEvent, x) == 32 && offsetof(TouchFingerEvent, windowID) == 52);
static_assert(offsetof(DropEvent, x) == 20 && offsetof(DropEvent, source) == 32 && offsetof(DropEvent, data) == 40);
static_assert(offsetof(UserEvent, data1) == 24);

TEST(Sdl3Mapping, GamepadTypesFollowSdl3Numbering) {
  struct Case {
    int sdl2;
    uint16_t vendor;
    uint16_t product;
    GamepadType expected;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_TYPE_UNKNOWN, 0, 0, GAMEPAD_TYPE_UNKNOWN},
      {SDL_CONTROLLER_TYPE_XBOX360, 0, 0, GAMEPAD_TYPE_XBOX360},
      {SDL_CONTROLLER_TYPE_XBOXONE, 0, 0, GAMEPAD_TYPE_XBOXONE},
      {SDL_CONTROLLER_TYPE_PS3, 0, 0, GAMEPAD_TYPE_PS3},
      {SDL_CONTROLLER_TYPE_PS4, 0, 0, GAMEPAD_TYPE_PS4},
      {SDL_CONTROLLER_TYPE_PS5, 0, 0, GAMEPAD_TYPE_PS5},
      {SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO, 0x057E, 0x2009, GAMEPAD_TYPE_PRO_PAD},
      {SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT, 0, 0, GAMEPAD_TYPE_HALF_PAD_LEFT},
      {SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT, 0, 0, GAMEPAD_TYPE_HALF_PAD_RIGHT},
      {SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR, 0, 0, GAMEPAD_TYPE_HALF_PAD_PAIR},
      {SDL_CONTROLLER_TYPE_VIRTUAL, 0, 0, GAMEPAD_TYPE_STANDARD},
      {SDL_CONTROLLER_TYPE_AMAZON_LUNA, 0, 0, GAMEPAD_TYPE_STANDARD},
      {SDL_CONTROLLER_TYPE_UNKNOWN, 0x057E, 0x0337, GAMEPAD_TYPE_VANTOR},
      {99, 0, 0, GAMEPAD_TYPE_UNKNOWN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gamepad_type_from_sdl2(c.sdl2, c.vendor, c.product), c.expected) << "SDL2 type " << c.sdl2;
  }
}

TEST(Sdl3Mapping, HostHintsUseSdl2Names) {
  EXPECT_STREQ(sdl2_hint_name(HOST_HINT_VANTOR_RUMBLE_BRAKE), SDL_HINT_JOYSTICK_GAMECUBE_RUMBLE_BRAKE);
}

TEST(Sdl3Mapping, ButtonsAxesAndPowerStates) {
  EXPECT_EQ(button_from_sdl2(SDL_CONTROLLER_BUTTON_A), GAMEPAD_BUTTON_SOUTH);
  EXPECT_EQ(button_from_sdl2(SDL_CONTROLLER_BUTTON_Y), GAMEPAD_BUTTON_NORTH);
  EXPECT_EQ(button_from_sdl2(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), GAMEPAD_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(button_from_sdl2(SDL_CONTROLLER_BUTTON_PADDLE1), GAMEPAD_BUTTON_RIGHT_PADDLE1);
  EXPECT_EQ(button_from_sdl2(SDL_CONTROLLER_BUTTON_PADDLE2), GAMEPAD_BUTTON_LEFT_PADDLE1);
  EXPECT_EQ(button_from_sdl2(SDL_CONTROLLER_BUTTON_TOUCHPAD), GAMEPAD_BUTTON_TOUCHPAD);
  EXPECT_EQ(button_from_sdl2(SDL_CONTROLLER_BUTTON_MAX), GAMEPAD_BUTTON_INVALID);
  EXPECT_EQ(button_to_sdl2(GAMEPAD_BUTTON_MISC3), -1);
  EXPECT_EQ(button_to_sdl2(GAMEPAD_BUTTON_START), SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(axis_from_sdl2(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), GAMEPAD_AXIS_RIGHT_TRIGGER);
  EXPECT_EQ(axis_to_sdl2(GAMEPAD_AXIS_COUNT), -1);
  EXPECT_EQ(power_state_from_sdl2(SDL_JOYSTICK_POWER_UNKNOWN), POWERSTATE_UNKNOWN);
  EXPECT_EQ(power_state_from_sdl2(SDL_JOYSTICK_POWER_LOW), POWERSTATE_ON_BATTERY);
  EXPECT_EQ(power_state_from_sdl2(SDL_JOYSTICK_POWER_FULL), POWERSTATE_ON_BATTERY);
  EXPECT_EQ(power_state_from_sdl2(SDL_JOYSTICK_POWER_WIRED), POWERSTATE_NO_BATTERY);
  EXPECT_EQ(battery_percent_from_sdl2(SDL_JOYSTICK_POWER_FULL), -1);
}

SDL_Event window_event(uint8_t sub, uint32_t windowID, int32_t d1 = 0, int32_t d2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.timestamp = 7;
  e.window.event = sub;
  e.window.windowID = windowID;
  e.window.data1 = d1;
  e.window.data2 = d2;
  return e;
}

TEST(Sdl3Translation, WindowEventsBecomeTheirOwnTypes) {
  struct Case {
    uint8_t sub;
    uint32_t expected;
  };
  const Case cases[] = {
      {SDL_WINDOWEVENT_SHOWN, EVENT_WINDOW_SHOWN},           {SDL_WINDOWEVENT_HIDDEN, EVENT_WINDOW_HIDDEN},
      {SDL_WINDOWEVENT_MOVED, EVENT_WINDOW_MOVED},           {SDL_WINDOWEVENT_RESIZED, EVENT_WINDOW_RESIZED},
      {SDL_WINDOWEVENT_MINIMIZED, EVENT_WINDOW_MINIMIZED},   {SDL_WINDOWEVENT_RESTORED, EVENT_WINDOW_RESTORED},
      {SDL_WINDOWEVENT_LEAVE, EVENT_WINDOW_MOUSE_LEAVE},     {SDL_WINDOWEVENT_FOCUS_GAINED, EVENT_WINDOW_FOCUS_GAINED},
      {SDL_WINDOWEVENT_FOCUS_LOST, EVENT_WINDOW_FOCUS_LOST}, {SDL_WINDOWEVENT_CLOSE, EVENT_WINDOW_CLOSE_REQUESTED},
  };
  EventTranslator translator([](uint32_t) { return 0.0f; });
  StringStore strings;
  for (const Case& c : cases) {
    SDL_Event in = window_event(c.sub, 3, 10, 20);
    Event out[2];
    ASSERT_EQ(translator.translate(in, out, strings), 1u);
    EXPECT_EQ(out[0].type, c.expected);
    EXPECT_EQ(out[0].window.windowID, 3u);
    EXPECT_EQ(out[0].common.timestamp, 7000000u);
    EXPECT_EQ(out[0].window.data1, 10);
  }
  SDL_Event takeFocus = window_event(SDL_WINDOWEVENT_TAKE_FOCUS, 3);
  Event out[2];
  EXPECT_EQ(translator.translate(takeFocus, out, strings), 0u);
}

TEST(Sdl3Translation, SizeChangeWithNewDisplayScaleAddsScaleEvent) {
  float scale = 1.0f;
  EventTranslator translator([&](uint32_t) { return scale; });
  StringStore strings;
  Event out[2];
  SDL_Event shown = window_event(SDL_WINDOWEVENT_SHOWN, 5);
  EXPECT_EQ(translator.translate(shown, out, strings), 1u);
  SDL_Event size = window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 5, 800, 600);
  ASSERT_EQ(translator.translate(size, out, strings), 1u);
  EXPECT_EQ(out[0].type, EVENT_WINDOW_PIXEL_SIZE_CHANGED);
  scale = 2.0f;
  ASSERT_EQ(translator.translate(size, out, strings), 2u);
  EXPECT_EQ(out[0].type, EVENT_WINDOW_PIXEL_SIZE_CHANGED);
  EXPECT_EQ(out[1].type, EVENT_WINDOW_DISPLAY_SCALE_CHANGED);
  EXPECT_EQ(out[1].window.windowID, 5u);
  EXPECT_EQ(translator.translate(size, out, strings), 1u);
}

TEST(Sdl3Translation, InputEventsKeepTheirValuesInSdl3Layout) {
  EventTranslator translator([](uint32_t) { return 0.0f; });
  StringStore strings;
  Event out[2];

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = 2;
  key.key.state = SDL_PRESSED;
  key.key.repeat = 1;
  key.key.keysym.scancode = SDL_SCANCODE_RETURN;
  key.key.keysym.sym = SDLK_RETURN;
  key.key.keysym.mod = KMOD_LSHIFT;
  ASSERT_EQ(translator.translate(key, out, strings), 1u);
  EXPECT_EQ(out[0].type, EVENT_KEY_DOWN);
  EXPECT_EQ(out[0].key.scancode, static_cast<uint32_t>(SDL_SCANCODE_RETURN));
  EXPECT_EQ(out[0].key.key, static_cast<uint32_t>(SDLK_RETURN));
  EXPECT_EQ(out[0].key.mod, KMOD_LSHIFT);
  EXPECT_TRUE(out[0].key.down);
  EXPECT_TRUE(out[0].key.repeat);

  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "h\xC3\xA9");
  ASSERT_EQ(translator.translate(text, out, strings), 1u);
  EXPECT_EQ(out[0].type, EVENT_TEXT_INPUT);
  EXPECT_STREQ(out[0].text.text, "h\xC3\xA9");

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseX = 0.5f;
  wheel.wheel.preciseY = -1.5f;
  wheel.wheel.mouseX = 40;
  ASSERT_EQ(translator.translate(wheel, out, strings), 1u);
  EXPECT_EQ(out[0].type, EVENT_MOUSE_WHEEL);
  EXPECT_FLOAT_EQ(out[0].wheel.y, -1.5f);
  EXPECT_FLOAT_EQ(out[0].wheel.mouse_x, 40.0f);

  SDL_Event button{};
  button.type = SDL_CONTROLLERBUTTONDOWN;
  button.cbutton.which = 12;
  button.cbutton.button = SDL_CONTROLLER_BUTTON_B;
  button.cbutton.state = SDL_PRESSED;
  ASSERT_EQ(translator.translate(button, out, strings), 1u);
  EXPECT_EQ(out[0].type, EVENT_GAMEPAD_BUTTON_DOWN);
  EXPECT_EQ(out[0].gbutton.which, 12u);
  EXPECT_EQ(out[0].gbutton.button, GAMEPAD_BUTTON_EAST);
  EXPECT_TRUE(out[0].gbutton.down);

  SDL_Event finger{};
  finger.type = SDL_FINGERMOTION;
  finger.tfinger.fingerId = 4;
  finger.tfinger.x = 0.25f;
  finger.tfinger.windowID = 9;
  ASSERT_EQ(translator.translate(finger, out, strings), 1u);
  EXPECT_EQ(out[0].type, EVENT_FINGER_MOTION);
  EXPECT_EQ(out[0].tfinger.fingerID, 4u);
  EXPECT_EQ(out[0].tfinger.windowID, 9u);

  SDL_Event other{};
  other.type = SDL_JOYAXISMOTION;
  EXPECT_EQ(translator.translate(other, out, strings), 0u);
}

TEST(Sdl3Translation, DroppedFileIsCopiedAndSdlStringFreed) {
  EventTranslator translator([](uint32_t) { return 0.0f; });
  StringStore strings;
  Event out[2];
  SDL_Event drop{};
  drop.type = SDL_DROPFILE;
  drop.drop.windowID = 4;
  drop.drop.file = SDL_strdup("/tmp/mod.zip");
  ASSERT_EQ(translator.translate(drop, out, strings), 1u);
  EXPECT_EQ(drop.drop.file, nullptr);
  EXPECT_EQ(out[0].type, EVENT_DROP_FILE);
  EXPECT_STREQ(out[0].drop.data, "/tmp/mod.zip");
  EXPECT_EQ(out[0].drop.source, nullptr);
  EXPECT_EQ(strings.size(), 1u);
  strings.clear();
  EXPECT_EQ(strings.size(), 0u);
}

}  // namespace
