#include "vesk/logging.hpp"

#include "vesk/stub_log.hpp"
#include "zuzuvavi/cli.hpp"
#include "zuzuvavi/log_config.hpp"

namespace vesk {

bool OSReportReallyForceEnable = false;
bool StubLogEnabled = true;

namespace detail {

bool is_for_stub_log(std::string_view text) {
  static constexpr std::string_view kMarkers[] = {
      "is a stub",
      "Unimplemented: BP register",
      "Unhandled BP register",
      "Unhandled XF register",
      "Unhandled XF memory write",
      "but selective updates are not implemented",
  };
  for (auto marker : kMarkers) {
    if (text.find(marker) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

bool divert_stub_messages(const zuzuvavi::log::Message& message) {
  if (!StubLogEnabled || !is_for_stub_log(message.text)) {
    return false;
  }
  SendToStubLog(message.level, message.module, message.text);
  return true;
}

zuzuvavi::log::Options make_log_options(const std::filesystem::path& cacheDir,
                                        const zuzuvavi::cli::StandardOptions& options) {
  zuzuvavi::log::Options result;
  result.level = zuzuvavi::LogLevel::debug;
  result.flush_level = zuzuvavi::LogLevel::warning;
  result.console = true;
  if (!cacheDir.empty()) {
    result.directory = cacheDir / "logs";
  }
  result.app_name = "vellumire";
  result.legacy_prefixes = {"brevane", "vesk"};
  result.max_files = 10;
  result.max_total_bytes = 104857600;
  result.ring_capacity = 1024;
  result.filter = &divert_stub_messages;
  options.apply_to(result);
  return result;
}

}  // namespace detail

void InitializeLogging(const std::filesystem::path& cacheDir, const zuzuvavi::cli::StandardOptions& options) {
  zuzuvavi::log::init(detail::make_log_options(cacheDir, options));
}

}  // namespace vesk
