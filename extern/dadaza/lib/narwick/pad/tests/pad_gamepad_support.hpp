#pragma once
// Gamepads for the PAD tests: SDL virtual joysticks registered with the controller registry, scripted
// through SDL, with their rumble and LED commands recorded.
#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dadaza/input.hpp"
#include "pad_test_support.hpp"

namespace pad_test {

struct Recorded {
  std::vector<std::pair<u16, u16>> rumble;
  std::vector<std::array<u8, 3>> led;
};

struct PadOptions {
  bool rumble = true;
  bool led = false;
};

class GamepadTest : public PadTest {
 protected:
  void SetUp() override {
    PadTest::SetUp();
    dadaza::input::internal::reset();
    dadaza::input::initialize();
  }

  void TearDown() override {
    dadaza::input::internal::reset();
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i) {
      if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    PadTest::TearDown();
  }

  // Attaches and registers a gamepad and puts it on `port` (-1: no port). Triggers start released.
  u32 add_pad(u16 vendor, u16 product, const char* name, int port, PadOptions options = PadOptions()) {
    m_recorded.emplace_back(std::make_unique<Recorded>());
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = vendor;
    desc.product_id = product;
    desc.name = name;
    desc.userdata = m_recorded.back().get();
    if (options.rumble) desc.Rumble = &record_rumble;
    if (options.led) desc.SetLED = &record_led;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    u32 instance = dadaza::input::add_controller(index);
    EXPECT_NE(instance, dadaza::input::kInvalidInstance);
    m_records[instance] = m_recorded.back().get();
    dadaza::input::set_player_index(instance, port);
    axis(instance, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    axis(instance, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    return instance;
  }

  static SDL_Joystick* joystick(u32 instance) {
    return SDL_GameControllerGetJoystick(dadaza::input::g_GameControllers.at(instance).gamepad);
  }

  static void button(u32 instance, int sdlButton, bool down = true) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick(instance), sdlButton, down ? 1 : 0), 0) << SDL_GetError();
    SDL_GameControllerUpdate();
  }

  // Gamepad axis value as SDL reports it: sticks -32768..32767, triggers 0..32767.
  static void axis(u32 instance, int sdlAxis, int value) {
    // SDL scales a trigger's -32768..32767 onto 0..32767 and truncates: 2v - 32767 lands on v.
    bool trigger = sdlAxis >= SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    int raw = trigger ? value * 2 - 32767 : value;
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick(instance), sdlAxis, static_cast<Sint16>(raw)), 0) << SDL_GetError();
    SDL_GameControllerUpdate();
  }

  static dadaza::input::GameController& pad(u32 instance) { return dadaza::input::g_GameControllers.at(instance); }
  Recorded& recorded(u32 instance) { return *m_records.at(instance); }

 private:
  static int SDLCALL record_rumble(void* userdata, Uint16 low, Uint16 high) {
    static_cast<Recorded*>(userdata)->rumble.emplace_back(low, high);
    return 0;
  }
  static int SDLCALL record_led(void* userdata, Uint8 r, Uint8 g, Uint8 b) {
    static_cast<Recorded*>(userdata)->led.push_back({r, g, b});
    return 0;
  }

  std::vector<std::unique_ptr<Recorded>> m_recorded;
  std::map<u32, Recorded*> m_records;
};

}  // namespace pad_test
