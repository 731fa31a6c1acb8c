#include "m_Do/m_Do_main.h"

#include <SDL.h>

#include <cstdio>
#include <cxxopts.hpp>

#include "vesk/globals.hpp"
#include "vesk/logging.hpp"
#include "zuzuvavi/cli.hpp"
#include "zuzuvavi/log_config.hpp"

namespace {
const zuzuvavi::Log Log("vesk");

std::filesystem::path default_data_folder() {
  char* pref = SDL_GetPrefPath(nullptr, "Vellumire");
  if (pref == nullptr) {
    return {};
  }
  std::filesystem::path path(pref);
  SDL_free(pref);
  return path;
}
}  // namespace

int game_main(int argc, char** argv) {
  static bool started = false;
  if (started) {
    return 0;
  }
  started = true;

  cxxopts::Options options("vellumire", "Vellumire");
  zuzuvavi::cli::add_standard_options(options, {});
  options.add_options()("h,help", "Print usage");
  zuzuvavi::cli::StandardOptions standard;
  try {
    auto result = options.parse(argc, argv);
    if (result.count("help") != 0) {
      std::fputs(options.help().c_str(), stdout);
      return 0;
    }
    standard = zuzuvavi::cli::parse(result);
  } catch (const cxxopts::exceptions::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }

  vesk::ConfigPath = standard.user_dir.empty() ? default_data_folder() : standard.user_dir;
  vesk::CachePath = vesk::ConfigPath;
  vesk::InitializeLogging(vesk::CachePath, standard);
  Log.info("Vellumire starting");
  Log.info("Data folder: {}", vesk::ConfigPath.string());

  zuzuvavi::log::shutdown();
  return 0;
}
