#pragma once
// The SDK layer's module loggers; lines go to the host's log sink.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "dadaza/config.h"

namespace dadaza {

void log_internal(DadazaLogLevel level, const char* module, const char* message, size_t length);
std::string_view log_level_name(DadazaLogLevel level);
[[noreturn]] void log_abort();

class Module {
 public:
  constexpr explicit Module(const char* name) : m_name(name) {}
  const char* name() const { return m_name; }

  template <typename... Args>
  void report(DadazaLogLevel level, fmt::format_string<Args...> format, Args&&... args) const {
    if (level < g_config.logLevel) {
      return;
    }
    std::string text = fmt::vformat(format, fmt::make_format_args(args...));
    log_internal(level, m_name, text.data(), text.size());
  }

  template <typename... Args>
  [[noreturn]] void fatal(fmt::format_string<Args...> format, Args&&... args) const {
    std::string text = fmt::vformat(format, fmt::make_format_args(args...));
    log_internal(DADAZA_LOG_FATAL, m_name, text.data(), text.size());
    log_abort();
  }

 private:
  const char* m_name;
};

}  // namespace dadaza
