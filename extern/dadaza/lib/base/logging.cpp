#include "dadaza/logging.hpp"

#include <cstdio>
#include <cstdlib>

namespace dadaza {

std::string_view log_level_name(DadazaLogLevel level) {
  switch (level) {
    case DADAZA_LOG_DEBUG: return "debug";
    case DADAZA_LOG_INFO: return "info";
    case DADAZA_LOG_WARNING: return "warning";
    case DADAZA_LOG_ERROR: return "error";
    case DADAZA_LOG_FATAL: return "fatal";
    default: return "unknown";
  }
}

void log_internal(DadazaLogLevel level, const char* module, const char* message, size_t length) {
  const char* name = module != nullptr ? module : "";
  if (g_config.logSink != nullptr) {
    g_config.logSink(level, name, message, static_cast<uint32_t>(length));
    return;
  }
  auto level_name = log_level_name(level);
  std::fprintf(stderr, "[%.*s] [%s] %.*s", static_cast<int>(level_name.size()), level_name.data(), name,
               static_cast<int>(length), message);
}

void log_abort() { std::abort(); }

}  // namespace dadaza
