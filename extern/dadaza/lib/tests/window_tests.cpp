#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "dadaza/config.h"
#include "dadaza/input.hpp"
#include "dadaza/sdl3.hpp"
#include "dadaza/time.hpp"
#include "dadaza/window.hpp"
#include "testing/sdk_log.hpp"

namespace {

using namespace dadaza;

struct Collected {
  std::vector<DadazaEvent> events;
  std::vector<uint32_t> types() const {
    std::vector<uint32_t> out;
    for (const auto& e : events) {
      out.push_back(e.type);
    }
    return out;
  }
  std::vector<sdl3::Event> sdl() const {
    std::vector<sdl3::Event> out;
    for (const auto& e : events) {
      if (e.type == DADAZA_EVENT_SDL_EVENT) {
        sdl3::Event copy;
        std::memcpy(&copy, e.sdl, sizeof(copy));
        out.push_back(copy);
      }
    }
    return out;
  }
};

Collected pump() {
  Collected out;
  for (const DadazaEvent* e = window::poll_events(); e->type != DADAZA_EVENT_NONE; ++e) {
    out.events.push_back(*e);
  }
  return out;
}

void push_window_event(SDL_Window* window, uint8_t sub, int32_t d1 = 0, int32_t d2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = sub;
  e.window.windowID = SDL_GetWindowID(window);
  e.window.data1 = d1;
  e.window.data2 = d2;
  SDL_PushEvent(&e);
}

// The window layer under SDL's dummy video driver.
class EventPump : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = g_config;
    DadazaConfig config{};
    config.appName = "VellumireWindowTest";
    config.windowWidth = 800;
    config.windowHeight = 600;
    apply_config(config);
    window::internal::reset();
    time::internal::reset();
    ASSERT_TRUE(window::initialize());
    g_sdlCustomEventsStart = SDL_RegisterEvents(2);
    ASSERT_TRUE(window::initialize_event_watch());
    ASSERT_TRUE(window::create_window(DADAZA_BACKEND_NULL));
    window::show_window();
    m_window = window::get_sdl_window();
    // A real display may give the window focus on its own; the tests decide the flags.
    window::internal::override_window_flags(SDL_WINDOW_SHOWN);
    pump();
  }

  void TearDown() override {
    input::internal::reset();
    window::shutdown();
    window::internal::reset();
    time::internal::reset();
    g_config = m_saved;
  }

  SDL_Window* m_window = nullptr;
  DadazaConfig m_saved{};
};

TEST_F(EventPump, ResizeGivesWindowResizedAndTheSdl3Event) {
  SDL_SetWindowSize(m_window, 1024, 768);
  Collected got = pump();
  auto types = got.types();
  ASSERT_GE(types.size(), 2u);
  auto resized = std::find(types.begin(), types.end(), DADAZA_EVENT_WINDOW_RESIZED);
  ASSERT_NE(resized, types.end());
  const DadazaEvent& e = got.events[static_cast<size_t>(resized - types.begin())];
  EXPECT_EQ(e.windowSize.width, 1024u);
  EXPECT_EQ(e.windowSize.fbWidth, 1024u);
  EXPECT_EQ(e.windowSize.nativeFbHeight, 768u);
  bool sawPixelSize = false;
  for (const auto& s : got.sdl()) {
    sawPixelSize = sawPixelSize || s.type == sdl3::EVENT_WINDOW_PIXEL_SIZE_CHANGED;
  }
  EXPECT_TRUE(sawPixelSize);
}

TEST_F(EventPump, QuitCloseAndMovesOfTheMainWindow) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  push_window_event(m_window, SDL_WINDOWEVENT_CLOSE);
  push_window_event(m_window, SDL_WINDOWEVENT_MOVED, 30, 40);
  Collected got = pump();
  std::vector<uint32_t> expected = {DADAZA_EVENT_EXIT, DADAZA_EVENT_SDL_EVENT, DADAZA_EVENT_EXIT,
                                    DADAZA_EVENT_SDL_EVENT, DADAZA_EVENT_WINDOW_MOVED, DADAZA_EVENT_SDL_EVENT};
  EXPECT_EQ(got.types(), expected);
  EXPECT_EQ(got.events[4].windowPos.x, 30);
  EXPECT_EQ(got.events[4].windowPos.y, 40);
  EXPECT_EQ(got.sdl()[0].type, sdl3::EVENT_QUIT);
  EXPECT_EQ(got.sdl()[1].type, sdl3::EVENT_WINDOW_CLOSE_REQUESTED);
}

TEST_F(EventPump, EventsOfASecondWindowArePassedOnOnly) {
  SDL_Window* other = SDL_CreateWindow("other", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
  pump();
  push_window_event(other, SDL_WINDOWEVENT_MOVED, 5, 6);
  push_window_event(other, SDL_WINDOWEVENT_CLOSE);
  Collected got = pump();
  EXPECT_EQ(got.types(), (std::vector<uint32_t>{DADAZA_EVENT_SDL_EVENT, DADAZA_EVENT_SDL_EVENT}));
  EXPECT_EQ(got.sdl()[0].window.windowID, SDL_GetWindowID(other));
  SDL_DestroyWindow(other);
}

TEST_F(EventPump, FrameBufferResizeRequestGivesWindowResized) {
  window::set_frame_buffer_scale(2.0f);
  Collected got = pump();
  ASSERT_FALSE(got.events.empty());
  EXPECT_EQ(got.events[0].type, DADAZA_EVENT_WINDOW_RESIZED);
  // 800x600 window (4:3) and the VI's 640x480: height 960, width 1280.
  EXPECT_EQ(got.events[0].windowSize.fbWidth, 1280u);
  EXPECT_EQ(got.events[0].windowSize.fbHeight, 960u);
  window::set_frame_buffer_scale(2.0f);
  EXPECT_TRUE(pump().events.empty());
}

TEST_F(EventPump, PauseFollowsFocusHidingAndTheSetting) {
  constexpr uint32_t kShownFocused = SDL_WINDOW_SHOWN | SDL_WINDOW_INPUT_FOCUS;
  window::internal::override_window_flags(kShownFocused);
  push_window_event(m_window, SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_EQ(pump().types(), (std::vector<uint32_t>{DADAZA_EVENT_SDL_EVENT}));

  // Losing focus pauses only with pauseOnFocusLost.
  window::internal::override_window_flags(SDL_WINDOW_SHOWN);
  push_window_event(m_window, SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(pump().types(), (std::vector<uint32_t>{DADAZA_EVENT_SDL_EVENT}));
  g_config.pauseOnFocusLost = 1;
  push_window_event(m_window, SDL_WINDOWEVENT_EXPOSED);
  EXPECT_EQ(pump().types(), (std::vector<uint32_t>{DADAZA_EVENT_PAUSED, DADAZA_EVENT_SDL_EVENT}));
  int64_t frozen = time::game_clock::now();
  EXPECT_EQ(time::game_clock::now(), frozen);

  window::internal::override_window_flags(kShownFocused);
  push_window_event(m_window, SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_EQ(pump().types(), (std::vector<uint32_t>{DADAZA_EVENT_UNPAUSED, DADAZA_EVENT_SDL_EVENT}));

  // Hiding pauses whatever the setting says.
  g_config.pauseOnFocusLost = 0;
  window::internal::override_window_flags(SDL_WINDOW_HIDDEN);
  push_window_event(m_window, SDL_WINDOWEVENT_HIDDEN);
  EXPECT_EQ(pump().types(), (std::vector<uint32_t>{DADAZA_EVENT_PAUSED, DADAZA_EVENT_SDL_EVENT}));
  EXPECT_TRUE(window::is_paused());
}

TEST_F(EventPump, FirstFocusIsNotAPause) {
  window::internal::override_window_flags(SDL_WINDOW_SHOWN);
  g_config.pauseOnFocusLost = 1;
  push_window_event(m_window, SDL_WINDOWEVENT_EXPOSED);
  EXPECT_EQ(pump().types(), (std::vector<uint32_t>{DADAZA_EVENT_SDL_EVENT}));
}

TEST_F(EventPump, GamepadsGiveTheirOwnEventBeforeTheSdlEvent) {
  input::initialize();
  pump();
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.vendor_id = 0x045E;
  desc.product_id = 0x028E;
  desc.name = "Pump Pad";
  int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0);
  Collected added = pump();
  ASSERT_EQ(added.types(), (std::vector<uint32_t>{DADAZA_EVENT_CONTROLLER_ADDED, DADAZA_EVENT_SDL_EVENT}));
  uint32_t instance = added.events[0].controller;
  EXPECT_NE(instance, input::kInvalidInstance);
  EXPECT_EQ(added.sdl()[0].type, sdl3::EVENT_GAMEPAD_ADDED);
  EXPECT_EQ(added.sdl()[0].gdevice.which, instance);
  EXPECT_EQ(input::controller_count(), 1u);

  SDL_JoystickDetachVirtual(index);
  Collected removed = pump();
  ASSERT_EQ(removed.types(), (std::vector<uint32_t>{DADAZA_EVENT_CONTROLLER_REMOVED, DADAZA_EVENT_SDL_EVENT}));
  EXPECT_EQ(removed.events[0].controller, instance);
  EXPECT_EQ(input::controller_count(), 0u);
}

TEST_F(EventPump, WheelIsKeptForOnePumpAndDroppedFilesAreRetained) {
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = SDL_GetWindowID(m_window);
  wheel.wheel.preciseX = 1.0f;
  wheel.wheel.preciseY = -2.0f;
  SDL_PushEvent(&wheel);
  SDL_Event drop{};
  drop.type = SDL_DROPFILE;
  drop.drop.windowID = SDL_GetWindowID(m_window);
  drop.drop.file = SDL_strdup("/home/user/mod.zip");
  SDL_PushEvent(&drop);
  Collected got = pump();
  float x = 0;
  float y = 0;
  input::get_mouse_scroll(&x, &y);
  EXPECT_FLOAT_EQ(x, 1.0f);
  EXPECT_FLOAT_EQ(y, -2.0f);
  ASSERT_EQ(got.sdl().size(), 2u);
  EXPECT_EQ(got.sdl()[1].type, sdl3::EVENT_DROP_FILE);
  EXPECT_STREQ(got.sdl()[1].drop.data, "/home/user/mod.zip");
  pump();
  input::get_mouse_scroll(&x, &y);
  EXPECT_FLOAT_EQ(y, 0.0f);
}

}  // namespace
