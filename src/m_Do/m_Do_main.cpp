#include "m_Do/m_Do_main.h"

#include <cstdio>
#include <cstdlib>
#include <cxxopts.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "JUtility/JUTFader.h"
#include "JUtility/JUTGamePad.h"
#include "m_Do/m_Do_build_info.h"
#include "m_Do/m_Do_main_state.h"
#include "vesk/config/config.hpp"
#include "vesk/avhd/hd_asset_layer.hpp"
#include "vesk/data/data.hpp"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/globals.hpp"
#include "vesk/input/action_binds.hpp"
#include "vesk/logging.hpp"
#include "vesk/os/os_shims.hpp"
#include "vesk/settings_registration/settings_registration.hpp"
#include "zuzuvavi/cli.hpp"
#include "zuzuvavi/log_config.hpp"
#include "zuzuvavi/task.hpp"

namespace {

const zuzuvavi::Log Log("vesk");

void log_build_info() {
  Log.info("Build: {} (rev {}, built {}, type {})", VELLUMIRE_BUILD_VERSION, VELLUMIRE_BUILD_REVISION,
           VELLUMIRE_BUILD_TIME, VELLUMIRE_BUILD_TYPE);
  Log.info("Platform: {}", "linux");
}

void ApplyCVarOverrides(const std::vector<std::string>& values) {
  for (const auto& value : values) {
    vesk::config::apply_cvar_option(value);
  }
}

void add_game_options(cxxopts::Options& options) {
  options.add_options()("h,help", "Print usage")("dvd", "Path to DVD image file", cxxopts::value<std::string>())(
      "mods", "Path to mods directory", cxxopts::value<std::string>())(
      "backend", "Graphics API backend to use (auto, d3d12, d3d11, metal, vulkan, null)",
      cxxopts::value<std::string>())("fullscreen", "Force fullscreen presentation on startup",
                                     cxxopts::value<bool>()->default_value("false")->implicit_value("true"))(
      "windowed", "Force windowed presentation on startup (overrides Game Mode fullscreen)",
      cxxopts::value<bool>()->default_value("false")->implicit_value("true"))(
      "cvar", "Override configuration variables without modifying config",
      cxxopts::value<std::vector<std::string>>())(
      "develop", "Enable the game's developer mode and OSReport for debugging",
      cxxopts::value<bool>()->default_value("false")->implicit_value("true"))(
      "load-save", "Skip the opening and load a save from slot 1-3", cxxopts::value<uint8_t>()->default_value("0"))(
      "stage",
      "Upon launching, load a stage, room, spawn point, and layer. When using --load-save, it uses the specified "
      "save on the loaded stage. Format (STAGE,ROOM,POINT,LAYER). Example: (STAGE) or (STAGE,0,0,-1)",
      cxxopts::value<std::string>());
  options.parse_positional({"dvd"});
  options.positional_help("<dvd-image>");
}

// Every "cvar" text as given: the option's own value list would split texts at commas.
std::vector<std::string> cvar_values(const cxxopts::ParseResult& result) {
  std::vector<std::string> values;
  for (const auto& argument : result.arguments()) {
    if (argument.key() == "cvar") {
      values.push_back(argument.value());
    }
  }
  return values;
}

}  // namespace

namespace mDoMain {

StageParse parse_stage(std::string_view text, vesk::StageRequest& request) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    fields.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) {
      break;
    }
    start = comma + 1;
  }
  int numbers[3] = {0, 0, -1};
  for (size_t i = 1; i < fields.size() && i <= 3; ++i) {
    try {
      numbers[i - 1] = std::stoi(fields[i]);
    } catch (const std::invalid_argument&) {
      return StageParse::InvalidArgument;
    } catch (const std::out_of_range&) {
      return StageParse::OutOfRange;
    }
  }
  request.stage = fields[0];
  request.active = true;
  request.room = static_cast<int8_t>(numbers[0]);
  request.point = static_cast<int16_t>(numbers[1]);
  request.layer = static_cast<int8_t>(numbers[2]);
  return StageParse::Ok;
}

namespace {
bool main_presentation_decoupled() { return vesk::game_clock::g_frameTiming.separatePresentation; }
}  // namespace

void install_engine_hooks() {
  JUTGamePad::sReadHook = &vesk::updateActionBindings;
  JUTFader::FrameTiming timing;
  timing.isDecoupled = &main_presentation_decoupled;
  timing.interpolationStep = &vesk::game_clock::sample_interpolation_step;
  JUTFader::setFrameTiming(timing);
}

}  // namespace mDoMain

int game_main(int argc, char** argv) {
  static bool started = false;
  if (started) {
    return 0;
  }
  started = true;

  cxxopts::Options options("Vellumire", "Native Sollix Ashveil HD port");
  zuzuvavi::cli::add_standard_options(options, {});
  add_game_options(options);
  cxxopts::ParseResult result;
  zuzuvavi::cli::StandardOptions standard;
  try {
    result = options.parse(argc, argv);
    standard = zuzuvavi::cli::parse(result);
  } catch (const cxxopts::exceptions::exception& e) {
    std::fprintf(stderr, "Argument Error: %s\n", e.what());
    std::exit(1);
  }

  if (result.count("help") != 0) {
    std::printf("%s", (options.help() + "\n").c_str());
    std::exit(0);
  }
  if (result.count("stage") != 0) {
    switch (mDoMain::parse_stage(result["stage"].as<std::string>(), vesk::StageRequested)) {
      case mDoMain::StageParse::Ok:
        break;
      case mDoMain::StageParse::InvalidArgument:
        std::fputs("Fatal: Invalid Argument When Parsing Stage\n", stderr);
        std::exit(1);
      case mDoMain::StageParse::OutOfRange:
        std::fputs("Fatal: Argument Out of Range In Parsing Stage\n", stderr);
        std::exit(1);
    }
  }
  if (result.count("load-save") != 0) {
    uint8_t slot = result["load-save"].as<uint8_t>();
    if (slot >= 1 && slot <= 3) {
      vesk::SaveRequested = slot;
    }
  }

  vesk::os::bind_main_thread();
  vesk::avhd::install_archive_hooks();
  mDoMain::install_engine_hooks();
  vesk::registerSettings();
  zuzuvavi::data::Paths paths = vesk::data::initialize_data(standard.user_dir);
  vesk::ConfigPath = paths.data;
  vesk::CachePath = paths.cache;
  vesk::InitializeLogging(vesk::CachePath, standard);

  if (result.count("develop") != 0) {
    bool develop = result["develop"].as<bool>();
    mDoMain::developmentMode = develop ? 1 : -1;
    vesk::OSReportReallyForceEnable = develop;
  }
  log_build_info();
  vesk::config::load_from_user_preferences();
  ApplyCVarOverrides(cvar_values(result));

  Log.info("Data folder: {}", vesk::ConfigPath.string());
  Log.info("The game itself does not run yet; stopping after start-up");

  zuzuvavi::shutdown();
  zuzuvavi::log::shutdown();
  vesk::config::shutdown();
  return 0;
}
