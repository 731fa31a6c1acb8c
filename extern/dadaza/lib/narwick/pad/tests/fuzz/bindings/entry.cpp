// libFuzzer entry point: the bytes as "keyboard_bindings.dat" and as the "CTRL" mapping file of a virtual
// gamepad on port 0, both loaded as at start; then the gamepad's sticks and triggers are pushed to their
// ends and the ports read, so that whatever the files set is used.
#include <unistd.h>

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "dadaza/config.h"
#include "dadaza/input.hpp"
#include "narwick/pad.h"
#include "narwick/pad/pad_internal.hpp"

namespace bindings_fuzz {

void quiet_sink(DadazaLogLevel, const char*, const char*, uint32_t) {}

const u8* no_keys(int* length) {
  static const std::array<u8, 512> keys{};
  *length = static_cast<int>(keys.size());
  return keys.data();
}
u32 no_buttons() { return 0; }
const dadaza::pad::KeyboardMouseSource kNoKeys{&no_keys, &no_buttons};

constexpr u16 kVendor = 0x1234;
constexpr u16 kProduct = 0x5678;

// One virtual gamepad for the whole run; none when SDL cannot make one.
uint32_t gamepad() {
  static const uint32_t instance = [] {
    dadaza::input::initialize();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = kVendor;
    desc.product_id = kProduct;
    desc.name = "Pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    return index < 0 ? dadaza::input::kInvalidInstance : dadaza::input::add_controller(index);
  }();
  return instance;
}

std::filesystem::path scratch() {
  std::error_code ec;
  const std::filesystem::path base =
      std::filesystem::exists("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  return base / ("vellumire-bindings-fuzz-" + std::to_string(getpid()));
}

void write(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace bindings_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x10000) {
    return 0;
  }
  const uint32_t instance = bindings_fuzz::gamepad();
  if (instance == dadaza::input::kInvalidInstance) {
    return 0;
  }
  const std::filesystem::path folder = bindings_fuzz::scratch();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  bindings_fuzz::write(folder / "keyboard_bindings.dat", data, size);
  bindings_fuzz::write(folder / "Pad_1234_5678.controller", data, size);
  const std::string folderText = folder.string();
  const DadazaConfig saved = dadaza::g_config;
  dadaza::g_config.configDir = folderText.c_str();
  dadaza::g_config.logSink = &bindings_fuzz::quiet_sink;

  dadaza::pad::internal::reset();
  dadaza::pad::set_keyboard_mouse_source(&bindings_fuzz::kNoKeys);
  PADInit();
  dadaza::input::set_player_index(instance, 0);
  dadaza::input::GameController& controller = dadaza::input::g_GameControllers.at(instance);
  controller.mappingLoaded = false;
  dadaza::pad::__PADLoadMapping(controller);
  SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller.gamepad);
  for (Sint16 value : {Sint16(32767), Sint16(-32768)}) {
    for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) {
      SDL_JoystickSetVirtualAxis(joystick, axis, value);
    }
    SDL_GameControllerUpdate();
    std::array<PADStatus, 4> status{};
    PADRead(status.data());
  }
  dadaza::pad::internal::reset();
  dadaza::g_config = saved;
  std::filesystem::remove_all(folder, ec);
  return 0;
}
