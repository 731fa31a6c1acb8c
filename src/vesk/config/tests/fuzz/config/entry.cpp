// libFuzzer entry point: "config.json" loaded from the bytes into settings of each plain type, saved, loaded
// again and saved again; the second save must not be larger than the first.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "vesk/config/config.hpp"
#include "vesk/globals.hpp"

namespace config_fuzz {

std::filesystem::path folder() {
  static const std::filesystem::path made = [] {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::exists("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                         : std::filesystem::temp_directory_path();
    std::filesystem::path dir = base / ("vellumire-config-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir, ec);
    return dir;
  }();
  return made;
}

uintmax_t saved_size() {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(folder() / "config.json", ec);
  return ec ? 0 : size;
}

struct Settings {
  vesk::config::ConfigVar<bool> flag{"fuzz.flag", false};
  vesk::config::ConfigVar<int> number{"fuzz.number", 3};
  vesk::config::ConfigVar<unsigned char> byte{"fuzz.byte", 7};
  vesk::config::ConfigVar<unsigned long long> wide{"fuzz.wide", 0};
  vesk::config::ConfigVar<float> scale{"fuzz.scale", 1.0f};
  vesk::config::ConfigVar<double> ratio{"fuzz.ratio", 0.5};
  vesk::config::ConfigVar<std::string> name{"fuzz.name", "x"};

  Settings() {
    for (vesk::config::ConfigVarBase* var : all()) {
      vesk::config::Register(*var);
    }
  }
  ~Settings() {
    for (vesk::config::ConfigVarBase* var : all()) {
      vesk::config::unregister(*var);
    }
  }
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  std::array<vesk::config::ConfigVarBase*, 7> all() { return {&flag, &number, &byte, &wide, &scale, &ratio, &name}; }
};

}  // namespace config_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) {
    return 0;
  }
  const std::filesystem::path saved = vesk::ConfigPath;
  vesk::ConfigPath = config_fuzz::folder();
  {
    std::ofstream out(config_fuzz::folder() / "config.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    config_fuzz::Settings settings;
    vesk::config::load_from_user_preferences();
    vesk::config::save();
    const uintmax_t first = config_fuzz::saved_size();
    vesk::config::load_from_user_preferences();
    vesk::config::save();
    if (config_fuzz::saved_size() > first) {
      std::abort();
    }
  }
  vesk::config::shutdown();
  vesk::ConfigPath = saved;
  std::error_code ec;
  std::filesystem::remove_all(config_fuzz::folder(), ec);
  std::filesystem::create_directories(config_fuzz::folder(), ec);
  return 0;
}
