#pragma once
// Module loggers of the host. Light enough to include everywhere.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include <fmt/core.h>

namespace zuzuvavi {

enum class LogLevel : uint32_t {
  trace = 0,
  debug = 1,
  info = 2,
  warning = 3,
  error = 4,
  fatal = 5,
};

std::string_view to_string(LogLevel level);
std::optional<LogLevel> level_from_string(std::string_view text);

namespace log::detail {
bool enabled(LogLevel level, std::string_view module);
void write(LogLevel level, std::string_view module, std::string_view text);
[[noreturn]] void write_fatal(std::string_view module, std::string_view text);
[[noreturn]] void format_failed(std::string_view module, const char* what);
std::string vformat(fmt::string_view format, fmt::format_args args);
}  // namespace log::detail

// A module's logger: checks the level first and formats only when the line is written.
class Log {
 public:
  constexpr explicit Log(const char* module) : m_module(module) {}

  const char* module() const { return m_module; }

  template <typename... Args>
  void report(LogLevel level, fmt::format_string<Args...> format, Args&&... args) const {
    if (level == LogLevel::fatal) {
      log::detail::write_fatal(m_module, render(format, std::forward<Args>(args)...));
    }
    if (!log::detail::enabled(level, m_module)) {
      return;
    }
    log::detail::write(level, m_module, render(format, std::forward<Args>(args)...));
  }

  template <typename... Args>
  void trace(fmt::format_string<Args...> format, Args&&... args) const {
    report(LogLevel::trace, format, std::forward<Args>(args)...);
  }
  template <typename... Args>
  void debug(fmt::format_string<Args...> format, Args&&... args) const {
    report(LogLevel::debug, format, std::forward<Args>(args)...);
  }
  template <typename... Args>
  void info(fmt::format_string<Args...> format, Args&&... args) const {
    report(LogLevel::info, format, std::forward<Args>(args)...);
  }
  template <typename... Args>
  void warn(fmt::format_string<Args...> format, Args&&... args) const {
    report(LogLevel::warning, format, std::forward<Args>(args)...);
  }
  template <typename... Args>
  void error(fmt::format_string<Args...> format, Args&&... args) const {
    report(LogLevel::error, format, std::forward<Args>(args)...);
  }
  template <typename... Args>
  [[noreturn]] void fatal(fmt::format_string<Args...> format, Args&&... args) const {
    log::detail::write_fatal(m_module, render(format, std::forward<Args>(args)...));
  }

 private:
  template <typename... Args>
  std::string render(fmt::format_string<Args...> format, Args&&... args) const {
    try {
      return log::detail::vformat(format, fmt::make_format_args(args...));
    } catch (const std::exception& e) {
      log::detail::format_failed(m_module, e.what());
    }
  }

  const char* m_module;
};

}  // namespace zuzuvavi

template <>
struct fmt::formatter<zuzuvavi::LogLevel> {
  constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
  template <typename Context>
  auto format(zuzuvavi::LogLevel level, Context& ctx) const {
    auto name = zuzuvavi::to_string(level);
    return fmt::format_to(ctx.out(), "{}", fmt::string_view(name.data(), name.size()));
  }
};
