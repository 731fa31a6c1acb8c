// The console's report functions, routed into the host log.
#include <cstdio>
#include <string>

#include "narwick/os.h"
#include "vesk/logging.hpp"
#include "zuzuvavi/log.hpp"

extern "C" {
u8 __OSReport_disable = 0;
}

namespace vesk::detail {
namespace {
const zuzuvavi::Log Log("vesk::osReport");
}

bool checkEnabled() { return __OSReport_disable == 0 || OSReportReallyForceEnable; }

std::string FormatToString(const char* format, va_list args) {
  size_t size = 2 * std::char_traits<char>::length(format) + 50;
  std::string text;
  for (int attempt = 0; attempt < 3; ++attempt) {
    text.assign(size, '\0');
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(text.data(), text.size(), format, copy);
    va_end(copy);
    if (needed < 0) {
      if (attempt == 2) {
        text.clear();
        break;
      }
      size *= 2;
      continue;
    }
    if (static_cast<size_t>(needed) < size) {
      text.resize(static_cast<size_t>(needed));
      break;
    }
    if (attempt == 2) {
      text.clear();
      break;
    }
    size = static_cast<size_t>(needed) + 1;
  }
  while (!text.empty() && text.back() == '\n') {
    text.pop_back();
  }
  return text;
}

namespace {
void report(zuzuvavi::LogLevel level, const char* format, va_list args) {
  if (!checkEnabled()) {
    return;
  }
  std::string text = FormatToString(format, args);
  Log.report(level, "{}", text);
}
}  // namespace

}  // namespace vesk::detail

using vesk::detail::report;

#define VESK_REPORT_BODY(level)   \
  va_list args;                   \
  va_start(args, format);         \
  report(level, format, args);    \
  va_end(args)

extern "C" {

void OSReport(const char* format, ...) { VESK_REPORT_BODY(zuzuvavi::LogLevel::info); }
void OSReport_Warning(const char* format, ...) { VESK_REPORT_BODY(zuzuvavi::LogLevel::warning); }
void OSReport_Error(const char* format, ...) { VESK_REPORT_BODY(zuzuvavi::LogLevel::error); }
void OSReport_System(const char* format, ...) { VESK_REPORT_BODY(zuzuvavi::LogLevel::info); }
void OSAttention(const char* format, ...) { VESK_REPORT_BODY(zuzuvavi::LogLevel::info); }
void OSVAttention(const char* format, va_list args) { report(zuzuvavi::LogLevel::info, format, args); }
void OSReport_FatalError(const char* format, ...) { VESK_REPORT_BODY(zuzuvavi::LogLevel::fatal); }

void OSPanic(const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vesk::detail::FormatToString(format, args);
  va_end(args);
  vesk::detail::Log.fatal("[{}:{}] {}", file != nullptr ? file : "", line, text);
}

void OSReportDisable(void) { __OSReport_disable = 1; }
void OSReportEnable(void) { __OSReport_disable = 0; }

}
