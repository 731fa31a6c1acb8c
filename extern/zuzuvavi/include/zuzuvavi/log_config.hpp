#pragma once
// Set-up and inspection of the process-wide logger.
#include <cstdarg>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zuzuvavi/log.hpp"

namespace zuzuvavi::log {

struct Message {
  LogLevel level;
  std::string_view module;
  std::string_view text;
};

struct Options {
  LogLevel level = LogLevel::info;
  LogLevel flush_level = LogLevel::warning;
  bool console = true;
  std::filesystem::path directory;
  std::string app_name = "zuzuvavi";
  std::vector<std::string> legacy_prefixes;
  uint32_t max_files = 10;
  uint64_t max_total_bytes = 0x6400000;
  uint64_t ring_capacity = 1024;
  std::function<bool(const Message&)> filter;
  std::function<void(std::string_view)> fatal_handler;
};

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void write(const Message& message) = 0;
  virtual void flush() = 0;
};

void init(const Options& options);
void shutdown();
void flush();
LogLevel level();
void set_level(LogLevel level);
void set_module_level(std::string_view prefix, LogLevel level);
void clear_module_levels();
void add_sink(std::shared_ptr<Sink> sink);
const char* file_path();
int file_descriptor();
void visit_ring(const std::function<void(const Message&)>& visitor);

// The SDK layer's log callback and its level mapping (its levels are 0 debug ... 4 fatal).
using DadazaCallback = void (*)(uint32_t level, const char* module, const char* message, uint32_t length);
DadazaCallback dadaza_callback();
LogLevel from_dadaza_level(uint32_t level);
uint32_t to_dadaza_level(LogLevel level);

namespace detail {
// Generated log file names: "<prefix>-YYYYMMDD-HHMMSS[-n].log".
std::string make_timestamped_log_name(std::string_view prefix, unsigned n);
bool matches_generated_log_name(std::string_view name, std::string_view prefix);
}  // namespace detail

}  // namespace zuzuvavi::log

// Crash-report service: not available in this build.
namespace zuzuvavi::sentry {
enum class Consent { unknown = 0, given = 1, revoked = 2 };
struct Options {
  std::string dsn;
  std::string release;
  std::string environment;
  std::filesystem::path database_path;
  std::string log_file_path;
};
bool available();
bool initialize(const Options& options);
void shutdown();
Consent get_consent();
void set_consent(bool given);
}  // namespace zuzuvavi::sentry

namespace zuzuvavi::presentation {
bool set_preferred_frame_rate(float rate);
}

extern "C" {
void zuzuvavi_log_write(int level, const char* module, const char* text);
void zuzuvavi_log_printf(int level, const char* module, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void zuzuvavi_log_vprintf(int level, const char* module, const char* format, va_list args);
}
