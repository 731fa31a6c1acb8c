#pragma once
// Standard command-line options shared by host programs.
#include <filesystem>
#include <optional>

#include "zuzuvavi/log.hpp"

namespace cxxopts {
class Options;
class ParseResult;
}  // namespace cxxopts

namespace zuzuvavi::log {
struct Options;
}

namespace zuzuvavi::cli {

struct StandardOptionSet {
  bool log_level = true;
  bool log_dir = true;
  bool user_dir = true;
  bool console = true;
};

struct StandardOptions {
  std::optional<LogLevel> log_level;
  std::filesystem::path log_dir;
  std::filesystem::path user_dir;
  bool console = false;

  void apply_to(log::Options& options) const;
};

void add_standard_options(cxxopts::Options& options, const StandardOptionSet& set);
// Throws cxxopts::exceptions::parsing on a bad value.
StandardOptions parse(const cxxopts::ParseResult& result);

}  // namespace zuzuvavi::cli
