#pragma once
// Start of file logging and the routing of the game's reports.
#include <filesystem>
#include <string>
#include <string_view>

#include <stdarg.h>

namespace zuzuvavi::cli {
struct StandardOptions;
}
namespace zuzuvavi::log {
struct Message;
struct Options;
}  // namespace zuzuvavi::log

namespace vesk {

// Lets OSReport through even while the game has disabled reports ("develop", "OSReport Force").
extern bool OSReportReallyForceEnable;
// Sends the SDK layer's "not implemented" lines to the stub-log window instead of the log.
extern bool StubLogEnabled;

void InitializeLogging(const std::filesystem::path& cacheDir, const zuzuvavi::cli::StandardOptions& options);

namespace detail {
zuzuvavi::log::Options make_log_options(const std::filesystem::path& cacheDir,
                                        const zuzuvavi::cli::StandardOptions& options);
bool is_for_stub_log(std::string_view text);
bool divert_stub_messages(const zuzuvavi::log::Message& message);
bool checkEnabled();
std::string FormatToString(const char* format, va_list args);
}  // namespace detail

}  // namespace vesk
