#include "zuzuvavi/cli.hpp"

#include <cxxopts.hpp>

#include "zuzuvavi/io.hpp"
#include "zuzuvavi/log_config.hpp"

namespace zuzuvavi::cli {
namespace {

constexpr const char* kLevelHelp = "Log level: trace, debug, info, warning, error or fatal";

bool given(const std::string& name, const cxxopts::ParseResult& result) {
  try {
    return result.count(name) != 0;
  } catch (const cxxopts::exceptions::exception&) {
    return false;
  }
}

std::filesystem::path read_path(const cxxopts::ParseResult& result, const std::string& name) {
  if (!given(name, result)) {
    return {};
  }
  auto value = result[name].as<std::string>();
  if (value.empty()) {
    throw cxxopts::exceptions::parsing("--" + name + " expects a directory path");
  }
  return io::fs_path_from_utf8(value);
}

}  // namespace

void add_standard_options(cxxopts::Options& options, const StandardOptionSet& set) {
  auto adder = options.add_options("Standard");
  if (set.log_level) {
    adder("L,log-level", kLevelHelp, cxxopts::value<std::string>(), "");
  }
  if (set.log_dir) {
    adder("log-dir", "Directory to write log files to", cxxopts::value<std::string>(), "");
  }
  if (set.user_dir) {
    adder("user-dir", "Directory to read and write user data from", cxxopts::value<std::string>(), "");
  }
  if (set.console) {
    adder("console", "Show the Windows console window for logs",
          cxxopts::value<bool>()->default_value("false")->implicit_value("true"), "");
  }
}

StandardOptions parse(const cxxopts::ParseResult& result) {
  StandardOptions options;
  if (given("log-level", result)) {
    auto text = result["log-level"].as<std::string>();
    auto level = level_from_string(text);
    if (!level) {
      throw cxxopts::exceptions::parsing("--log-level: unknown level '" + text + "' (" + kLevelHelp + ")");
    }
    options.log_level = level;
  }
  options.log_dir = read_path(result, "log-dir");
  options.user_dir = read_path(result, "user-dir");
  if (given("console", result)) {
    options.console = result["console"].as<bool>();
  }
  return options;
}

void StandardOptions::apply_to(log::Options& options) const {
  if (log_level) {
    options.level = *log_level;
  }
  if (!log_dir.empty()) {
    options.directory = log_dir;
  }
}

}  // namespace zuzuvavi::cli
