// The window layer's start-up and event pump. SDL2 events are turned into SDL3's records here and nowhere
// else; everything after this point sees SDL3's numbering and layouts.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "dadaza/input.hpp"
#include "dadaza/logging.hpp"
#include "dadaza/sdl3.hpp"
#include "dadaza/time.hpp"
#include "dadaza/window.hpp"
#include "imgui/imgui.hpp"
#include "rmlui/rmlui.hpp"
#include "webgpu/gpu.hpp"

namespace dadaza::window {
namespace {

const Module Log("dadaza::window");

bool g_gotFocus = false;
DadazaWindowSize g_windowSize{};
bool g_lastPaused = false;
bool g_watchInstalled = false;
std::vector<DadazaEvent> g_events;
sdl3::StringStore g_eventStrings;
sdl3::EventTranslator g_translator;

int SDLCALL event_watch(void*, SDL_Event*) { return 1; }

void set_hint(const char* name, const char* value) {
  if (SDL_SetHint(name, value) != SDL_TRUE) {
    Log.report(DADAZA_LOG_ERROR, "Error setting {}: {}", name, SDL_GetError());
  }
}

void append(DadazaEventType type) {
  DadazaEvent e{};
  e.type = type;
  g_events.push_back(e);
}

void append_size(DadazaEventType type, const DadazaWindowSize& size) {
  DadazaEvent e{};
  e.type = type;
  e.windowSize = size;
  g_events.push_back(e);
}

void append_controller(DadazaEventType type, uint32_t id) {
  DadazaEvent e{};
  e.type = type;
  e.controller = id;
  g_events.push_back(e);
}

void resize_swapchain() {
  DadazaWindowSize size = get_window_size();
  if (size == g_windowSize) {
    return;
  }
  if (size.scale != g_windowSize.scale && g_windowSize.scale > 0.0f) {
    Log.report(DADAZA_LOG_INFO, "Display scale changed to {}", size.scale);
  }
  g_windowSize = size;
  if (SDL_Renderer* renderer = get_sdl_renderer()) {
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    SDL_RenderSetScale(renderer, size.scale, size.scale);
  }
  webgpu::resize_swapchain(size.fbWidth, size.fbHeight, size.nativeFbWidth, size.nativeFbHeight, false);
}

void evaluate_pause() {
  bool paused = is_paused();
  if (paused == g_lastPaused) {
    return;
  }
  g_lastPaused = paused;
  time::internal::set_pause_reason(time::internal::PauseReason::WindowPaused, paused);
  append(paused ? DADAZA_EVENT_PAUSED : DADAZA_EVENT_UNPAUSED);
}

uint32_t window_of(const sdl3::Event& e) {
  uint32_t type = e.type;
  if (type >= sdl3::EVENT_WINDOW_SHOWN && type <= sdl3::EVENT_WINDOW_HDR_STATE_CHANGED) {
    return e.window.windowID;
  }
  switch (type) {
    case sdl3::EVENT_KEY_DOWN:
    case sdl3::EVENT_KEY_UP: return e.key.windowID;
    case sdl3::EVENT_TEXT_EDITING: return e.edit.windowID;
    case sdl3::EVENT_TEXT_INPUT: return e.text.windowID;
    case sdl3::EVENT_MOUSE_MOTION: return e.motion.windowID;
    case sdl3::EVENT_MOUSE_BUTTON_DOWN:
    case sdl3::EVENT_MOUSE_BUTTON_UP: return e.button.windowID;
    case sdl3::EVENT_MOUSE_WHEEL: return e.wheel.windowID;
    case sdl3::EVENT_FINGER_DOWN:
    case sdl3::EVENT_FINGER_UP:
    case sdl3::EVENT_FINGER_MOTION:
    case sdl3::EVENT_FINGER_CANCELED: return e.tfinger.windowID;
    case sdl3::EVENT_DROP_FILE:
    case sdl3::EVENT_DROP_TEXT:
    case sdl3::EVENT_DROP_BEGIN:
    case sdl3::EVENT_DROP_COMPLETE:
    case sdl3::EVENT_DROP_POSITION: return e.drop.windowID;
    default: return type >= sdl3::EVENT_USER ? e.user.windowID : 0;
  }
}

void handle(const sdl3::Event& e, uint32_t addedInstance) {
  SDL_Window* window = get_sdl_window();
  uint32_t id = window_of(e);
  bool main = id == 0 || (window != nullptr && id == SDL_GetWindowID(window));
  if (main) {
    rmlui::handle_event(e);
  }
  uint32_t base = g_sdlCustomEventsStart;
  switch (e.type) {
    case sdl3::EVENT_QUIT: append(DADAZA_EVENT_EXIT); break;
    case sdl3::EVENT_WINDOW_MOVED:
      if (main) {
        DadazaEvent moved{};
        moved.type = DADAZA_EVENT_WINDOW_MOVED;
        moved.windowPos.x = e.window.data1;
        moved.windowPos.y = e.window.data2;
        g_events.push_back(moved);
      }
      break;
    case sdl3::EVENT_WINDOW_PIXEL_SIZE_CHANGED:
      if (main) {
        resize_swapchain();
        append_size(DADAZA_EVENT_WINDOW_RESIZED, get_window_size());
      }
      break;
    case sdl3::EVENT_WINDOW_CLOSE_REQUESTED:
      if (main) {
        append(DADAZA_EVENT_EXIT);
      }
      break;
    case sdl3::EVENT_WINDOW_DISPLAY_SCALE_CHANGED:
      if (main) {
        resize_swapchain();
        append_size(DADAZA_EVENT_DISPLAY_SCALE_CHANGED, get_window_size());
      }
      break;
    case sdl3::EVENT_MOUSE_WHEEL:
      if (main) {
        input::set_mouse_scroll(e.wheel.x, e.wheel.y);
      }
      break;
    case sdl3::EVENT_GAMEPAD_ADDED: append_controller(DADAZA_EVENT_CONTROLLER_ADDED, addedInstance); break;
    case sdl3::EVENT_GAMEPAD_REMOVED:
      input::remove_controller(e.gdevice.which);
      append_controller(DADAZA_EVENT_CONTROLLER_REMOVED, e.gdevice.which);
      break;
    default:
      if (base != 0 && e.type == base + static_cast<uint32_t>(CustomEvent::FrameBufferResize)) {
        resize_swapchain();
        append_size(DADAZA_EVENT_WINDOW_RESIZED, get_window_size());
      } else if (base != 0 && e.type == base + static_cast<uint32_t>(CustomEvent::SurfaceRecreate)) {
        webgpu::refresh_surface(false);
      }
      break;
  }
  if (main) {
    evaluate_pause();
  }
  DadazaEvent copy{};
  copy.type = DADAZA_EVENT_SDL_EVENT;
  std::memcpy(copy.sdl, &e, sizeof(copy.sdl));
  g_events.push_back(copy);
}

void translate(SDL_Event& event) {
  // The registry opens a gamepad by SDL2's device index, which SDL3's record no longer carries.
  uint32_t added = input::kInvalidInstance;
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    added = input::add_controller(event.cdevice.which);
  }
  // The overlay's SDL2 back end reads SDL2's own records.
  imgui::process_event(event);
  sdl3::Event records[2];
  size_t count = g_translator.translate(event, records, g_eventStrings);
  for (size_t i = 0; i < count; ++i) {
    handle(records[i], added);
  }
}

}  // namespace

bool initialize() {
  set_hint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  // OpenGL presents into X11 windows only: in a Wayland session SDL is asked for its X11 driver when OpenGL
  // may be chosen. A driver named in SDL_VIDEODRIVER still wins.
  bool openGl = g_config.backend == DADAZA_BACKEND_OPENGL || g_config.backend == DADAZA_BACKEND_AUTO;
  bool askX11 = openGl && std::getenv("WAYLAND_DISPLAY") != nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr;
  if (askX11) {
    set_hint(SDL_HINT_VIDEODRIVER, "x11");
  }
  int failed = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (failed != 0 && askX11) {
    // No X server: SDL picks its own driver and the OpenGL backend reports itself not available.
    Log.report(DADAZA_LOG_WARNING, "SDL's X11 video driver failed ({}), trying the default", SDL_GetError());
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    failed = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  if (failed != 0) {
    Log.report(DADAZA_LOG_ERROR, "Error initializing SDL: {}", SDL_GetError());
    return false;
  }
  set_surface_ready(detail::surface_ready());
  set_hint(SDL_HINT_SCREENSAVER_INHIBIT_ACTIVITY_NAME, g_config.appName != nullptr ? g_config.appName : "Dadaza");
  set_hint(sdl3::sdl2_hint_name(sdl3::HOST_HINT_VANTOR_RUMBLE_BRAKE), "1");
  // SDL2 spells SDL3's enhanced reports as the rumble hints of the two pad families that have them; the
  // driver for the console maker's newest pads does not exist in SDL2.
  set_hint(SDL_HINT_JOYSTICK_HIDAPI_PS4_RUMBLE, "1");
  set_hint(SDL_HINT_JOYSTICK_HIDAPI_PS5_RUMBLE, "1");
  SDL_DisableScreenSaver();
  if (g_config.backgroundInput != 0) {
    set_hint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  }
  return true;
}

bool initialize_event_watch() {
  SDL_AddEventWatch(event_watch, nullptr);
  g_watchInstalled = true;
  return true;
}

void shutdown() {
  if (g_watchInstalled) {
    SDL_DelEventWatch(event_watch, nullptr);
    g_watchInstalled = false;
  }
  destroy_window();
  SDL_EnableScreenSaver();
  g_events.clear();
  g_eventStrings.clear();
  SDL_Quit();
}

bool create_window(DadazaBackend backend) {
  detail::WindowParams params = detail::window_params(g_config);
  const char* title = g_config.appName != nullptr ? g_config.appName : "Dadaza";
  SDL_Window* window = SDL_CreateWindow(title, params.x, params.y, params.width, params.height, params.flags);
  if (window == nullptr) {
    Log.report(DADAZA_LOG_ERROR, "Failed to create window: {}", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window, 640, 480);
  if (g_config.iconPixels != nullptr && g_config.iconWidth > 0 && g_config.iconHeight > 0) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(const_cast<void*>(g_config.iconPixels),
                                                 static_cast<int>(g_config.iconWidth),
                                                 static_cast<int>(g_config.iconHeight), 32,
                                                 static_cast<int>(g_config.iconWidth * 4), 0x000000FF, 0x0000FF00,
                                                 0x00FF0000, 0xFF000000);
    if (icon == nullptr) {
      Log.fatal("Failed to create icon surface: {}", SDL_GetError());
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
  detail::set_window(window);
  g_windowSize = {};
  g_gotFocus = false;
  g_lastPaused = false;
  return true;
}

bool create_renderer() {
  SDL_Window* window = get_sdl_window();
  if (window == nullptr) {
    return false;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) {
    Log.report(DADAZA_LOG_ERROR, "Failed to create renderer: {}", SDL_GetError());
    return false;
  }
  detail::set_renderer(renderer);
  return true;
}

void destroy_window() {
  if (SDL_Renderer* renderer = get_sdl_renderer()) {
    SDL_DestroyRenderer(renderer);
    detail::set_renderer(nullptr);
  }
  if (SDL_Window* window = get_sdl_window()) {
    SDL_DestroyWindow(window);
    detail::set_window(nullptr);
  }
}

void show_window() {
  if (SDL_Window* window = get_sdl_window()) {
    SDL_ShowWindow(window);
  }
}

bool is_paused() {
  if (!is_presentable()) {
    return true;
  }
  uint32_t flags = internal::window_flags();
  if ((flags & SDL_WINDOW_HIDDEN) != 0) {
    return true;
  }
  if (g_gotFocus) {
    bool away = (flags & SDL_WINDOW_MINIMIZED) != 0 || (flags & SDL_WINDOW_INPUT_FOCUS) == 0;
    return away && g_config.pauseOnFocusLost != 0;
  }
  g_gotFocus = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
  return false;
}

const DadazaEvent* poll_events() {
  g_events.clear();
  g_eventStrings.clear();
  input::set_mouse_scroll(0.0f, 0.0f);
  SDL_Event event;
  if (is_paused()) {
    if (SDL_WaitEvent(&event) == 0) {
      Log.report(DADAZA_LOG_WARNING, "SDL_WaitEvent failed: {}", SDL_GetError());
    } else {
      translate(event);
    }
  }
  while (SDL_PollEvent(&event) != 0) {
    translate(event);
  }
  append(DADAZA_EVENT_NONE);
  return g_events.data();
}

}  // namespace dadaza::window
