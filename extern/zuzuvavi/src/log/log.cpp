#include "zuzuvavi/log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>

#include "zuzuvavi/io.hpp"
#include "zuzuvavi/log_config.hpp"

namespace zuzuvavi {
namespace {

constexpr std::string_view kLevelNames[] = {"TRACE", "DEBUG", "INFO", "WARNING", "ERROR", "FATAL"};
constexpr const char* kLevelColours[] = {"\x1b[90m", "\x1b[36m", "\x1b[0m", "\x1b[33m", "\x1b[31m", "\x1b[1;31m"};
constexpr const char* kReset = "\x1b[0m";
constexpr size_t kBootstrapCapacity = 1024;

struct StoredMessage {
  LogLevel level;
  std::string module;
  std::string text;
};

struct State {
  std::mutex mutex;
  log::Options options;
  std::shared_ptr<const std::function<bool(const log::Message&)>> filter;
  LogLevel level = LogLevel::info;
  std::vector<std::pair<std::string, LogLevel>> module_levels;
  FILE* file = nullptr;
  std::string file_path;
  std::deque<StoredMessage> ring;
  std::deque<StoredMessage> bootstrap;
  std::vector<std::shared_ptr<log::Sink>> sinks;
  bool console_is_terminal = false;
  bool initialized = false;
};

std::atomic<bool> g_initialized_fast{false};
std::atomic<uint32_t> g_min_level{0};
std::atomic<int> g_file_descriptor{-1};

State& state() {
  static State* s = new State();
  return *s;
}

const char* colour_of(LogLevel level) {
  auto i = static_cast<uint32_t>(level);
  return i < std::size(kLevelColours) ? kLevelColours[i] : kReset;
}

void recompute_min_level_locked(State& s) {
  uint32_t lowest = static_cast<uint32_t>(s.level);
  for (const auto& rule : s.module_levels) {
    lowest = std::min(lowest, static_cast<uint32_t>(rule.second));
  }
  g_min_level.store(lowest, std::memory_order_relaxed);
}

LogLevel effective_level_locked(const State& s, std::string_view module) {
  LogLevel result = s.level;
  size_t best = 0;
  bool matched = false;
  for (const auto& [prefix, level] : s.module_levels) {
    if (module.substr(0, prefix.size()) != prefix) {
      continue;
    }
    if (!matched || prefix.size() >= best) {
      best = prefix.size();
      result = level;
      matched = true;
    }
  }
  return result;
}

bool should_flush(const State& s, LogLevel level) {
  return static_cast<uint32_t>(level) >= static_cast<uint32_t>(s.options.flush_level);
}

void write_console(const State& s, LogLevel level, std::string_view module, std::string_view text, bool flush) {
  FILE* out = static_cast<uint32_t>(level) >= static_cast<uint32_t>(LogLevel::error) ? stderr : stdout;
  auto name = to_string(level);
  if (s.console_is_terminal) {
    std::fprintf(out, "%s[%.*s | %.*s]%s ", colour_of(level), static_cast<int>(name.size()), name.data(),
                 static_cast<int>(module.size()), module.data(), kReset);
  } else {
    std::fprintf(out, "[%.*s | %.*s] ", static_cast<int>(name.size()), name.data(), static_cast<int>(module.size()),
                 module.data());
  }
  std::fwrite(text.data(), 1, text.size(), out);
  std::fputc('\n', out);
  if (flush) {
    std::fflush(out);
  }
}

void write_file(const State& s, LogLevel level, std::string_view module, std::string_view text, bool flush) {
  if (s.file == nullptr) {
    return;
  }
  auto name = to_string(level);
  std::fprintf(s.file, "[%.*s | %.*s] ", static_cast<int>(name.size()), name.data(), static_cast<int>(module.size()),
               module.data());
  std::fwrite(text.data(), 1, text.size(), s.file);
  std::fputc('\n', s.file);
  if (flush) {
    std::fflush(s.file);
  }
}

void write_outputs_locked(State& s, LogLevel level, std::string_view module, std::string_view text, bool console) {
  bool flush = should_flush(s, level);
  if (console && s.options.console) {
    write_console(s, level, module, text, flush);
  }
  write_file(s, level, module, text, flush);
  if (s.options.ring_capacity > 0) {
    s.ring.push_back({level, std::string(module), std::string(text)});
    while (s.ring.size() > s.options.ring_capacity) {
      s.ring.pop_front();
    }
  }
  log::Message message{level, module, text};
  for (const auto& sink : s.sinks) {
    sink->write(message);
    if (flush) {
      sink->flush();
    }
  }
}

void write_locked(State& s, LogLevel level, std::string_view module, std::string_view text) {
  write_outputs_locked(s, level, module, text, true);
}

void write_replayed_locked(State& s, LogLevel level, std::string_view module, std::string_view text) {
  write_outputs_locked(s, level, module, text, false);
}

void write_bootstrap_locked(State& s, LogLevel level, std::string_view module, std::string_view text) {
  if (s.options.console) {
    // Early lines are printed plainly: the terminal is not known yet.
    bool terminal = s.console_is_terminal;
    s.console_is_terminal = false;
    write_console(s, level, module, text, should_flush(s, level));
    s.console_is_terminal = terminal;
  }
  s.bootstrap.push_back({level, std::string(module), std::string(text)});
  while (s.bootstrap.size() > kBootstrapCapacity) {
    s.bootstrap.pop_front();
  }
}

void flush_locked(State& s) {
  if (s.options.console) {
    std::fflush(stdout);
    std::fflush(stderr);
  }
  if (s.file != nullptr) {
    std::fflush(s.file);
  }
  for (const auto& sink : s.sinks) {
    sink->flush();
  }
}

void close_file_locked(State& s) {
  if (s.file != nullptr) {
    g_file_descriptor.store(-1);
    std::fflush(s.file);
    std::fclose(s.file);
    s.file = nullptr;
  }
  s.file_path.clear();
}

void warn_stderr(const char* action, const std::filesystem::path& path, const std::string& reason) {
  std::fprintf(stderr, "[WARNING | zuzuvavi::log] Failed to %s '%s': %s\n", action,
               io::fs_path_to_string(path).c_str(), reason.c_str());
}

bool is_generated_log_file_name(const log::Options& options, std::string_view name) {
  if (log::detail::matches_generated_log_name(name, options.app_name)) {
    return true;
  }
  return std::any_of(options.legacy_prefixes.begin(), options.legacy_prefixes.end(),
                     [&](const std::string& p) { return log::detail::matches_generated_log_name(name, p); });
}

struct LogFileCandidate {
  std::filesystem::path path;
  std::string name;
  uint64_t size;
};

void prune_old_log_files(const log::Options& options, const std::filesystem::path& directory) {
  namespace fs = std::filesystem;
  std::vector<LogFileCandidate> candidates;
  std::error_code ec;
  fs::directory_iterator it(directory, ec);
  if (ec) {
    warn_stderr("inspect log directory", directory, ec.message());
    return;
  }
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) {
      break;
    }
    const auto& entry = *it;
    std::string name = io::fs_path_to_string(entry.path().filename());
    if (!is_generated_log_file_name(options, name)) {
      continue;
    }
    std::error_code type_ec;
    auto status = entry.symlink_status(type_ec);
    if (type_ec) {
      warn_stderr("inspect log file", entry.path(), type_ec.message());
      continue;
    }
    if (!fs::is_regular_file(status)) {
      continue;
    }
    std::error_code size_ec;
    uint64_t size = entry.file_size(size_ec);
    if (size_ec) {
      warn_stderr("inspect size of log file", entry.path(), size_ec.message());
      continue;
    }
    candidates.push_back({entry.path(), std::move(name), size});
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const LogFileCandidate& a, const LogFileCandidate& b) { return a.name > b.name; });
  size_t keep = options.max_files == 0 ? 0 : std::min<size_t>(candidates.size(), options.max_files - 1);
  while (keep > 0) {
    uint64_t total = 0;
    for (size_t i = 0; i < keep; ++i) {
      total += candidates[i].size;
    }
    if (total <= options.max_total_bytes) {
      break;
    }
    --keep;
  }
  for (size_t i = keep; i < candidates.size(); ++i) {
    std::error_code rm_ec;
    if (!fs::remove(candidates[i].path, rm_ec) || rm_ec) {
      warn_stderr("remove old log file", candidates[i].path, rm_ec ? rm_ec.message() : "not removed");
    }
  }
}

FILE* open_log_file(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    return nullptr;
  }
  FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
  }
  return file;
}

}  // namespace

std::string_view to_string(LogLevel level) {
  auto i = static_cast<uint32_t>(level);
  return i < std::size(kLevelNames) ? kLevelNames[i] : std::string_view("??");
}

std::optional<LogLevel> level_from_string(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  for (uint32_t i = 0; i < std::size(kLevelNames); ++i) {
    if (upper == kLevelNames[i]) {
      return static_cast<LogLevel>(i);
    }
  }
  if (upper == "WARN") {
    return LogLevel::warning;
  }
  return std::nullopt;
}

namespace log {

namespace detail {

std::string vformat(fmt::string_view format, fmt::format_args args) { return fmt::vformat(format, args); }

void format_failed(std::string_view module, const char* what) {
  write_fatal(module, std::string("Log message formatting failed: ") + what);
}

bool enabled(LogLevel level, std::string_view module) {
  if (level == LogLevel::fatal || !g_initialized_fast.load(std::memory_order_acquire)) {
    return true;
  }
  if (static_cast<uint32_t>(level) < g_min_level.load(std::memory_order_relaxed)) {
    return false;
  }
  State& s = state();
  std::lock_guard lock(s.mutex);
  return static_cast<uint32_t>(level) >= static_cast<uint32_t>(effective_level_locked(s, module));
}

void write(LogLevel level, std::string_view module, std::string_view text) {
  State& s = state();
  std::shared_ptr<const std::function<bool(const Message&)>> filter;
  {
    std::lock_guard lock(s.mutex);
    if (!s.initialized) {
      write_bootstrap_locked(s, level, module, text);
      return;
    }
    filter = s.filter;
  }
  if (level != LogLevel::fatal && filter && (*filter)(Message{level, module, text})) {
    return;
  }
  std::lock_guard lock(s.mutex);
  write_locked(s, level, module, text);
}

void write_fatal(std::string_view module, std::string_view text) {
  State& s = state();
  std::function<void(std::string_view)> handler;
  {
    std::lock_guard lock(s.mutex);
    if (s.initialized) {
      write_locked(s, LogLevel::fatal, module, text);
    } else {
      write_bootstrap_locked(s, LogLevel::fatal, module, text);
    }
    flush_locked(s);
    handler = s.options.fatal_handler;
  }
  if (handler) {
    handler(text);
  }
  std::abort();
}

std::string make_timestamped_log_name(std::string_view prefix, unsigned n) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name(prefix);
  name += '-';
  name += stamp;
  if (n != 0) {
    name += '-';
    name += std::to_string(n);
  }
  name += ".log";
  return name;
}

bool matches_generated_log_name(std::string_view name, std::string_view prefix) {
  auto digits = [&](size_t pos, size_t count) {
    if (pos + count > name.size()) {
      return false;
    }
    for (size_t i = pos; i < pos + count; ++i) {
      if (name[i] < '0' || name[i] > '9') {
        return false;
      }
    }
    return true;
  };
  if (name.substr(0, prefix.size()) != prefix) {
    return false;
  }
  size_t pos = prefix.size();
  if (pos >= name.size() || name[pos] != '-' || !digits(pos + 1, 8)) {
    return false;
  }
  pos += 9;
  if (pos >= name.size() || name[pos] != '-' || !digits(pos + 1, 6)) {
    return false;
  }
  pos += 7;
  if (pos < name.size() && name[pos] == '-') {
    size_t start = ++pos;
    while (pos < name.size() && name[pos] >= '0' && name[pos] <= '9') {
      ++pos;
    }
    if (pos == start) {
      return false;
    }
  }
  return name.substr(pos) == ".log";
}

}  // namespace detail

void init(const Options& options) {
  State& s = state();
  std::deque<StoredMessage> replay;
  {
    std::lock_guard lock(s.mutex);
    close_file_locked(s);
    s.options = options;
    if (s.options.app_name.empty()) {
      s.options.app_name = "zuzuvavi";
    }
    s.filter = options.filter ? std::make_shared<const std::function<bool(const Message&)>>(options.filter) : nullptr;
    s.level = options.level;
    s.ring.clear();
    recompute_min_level_locked(s);
    s.console_is_terminal = ::isatty(STDOUT_FILENO) != 0;
    if (!s.initialized) {
      replay.swap(s.bootstrap);
      s.initialized = true;
    }
    if (!s.options.directory.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(s.options.directory, ec);
      if (ec) {
        std::fprintf(stderr, "[WARNING | zuzuvavi::log] Failed to create log directory '%s': %s\n",
                     io::fs_path_to_string(s.options.directory).c_str(), ec.message().c_str());
      } else {
        prune_old_log_files(s.options, s.options.directory);
        std::filesystem::path last;
        for (unsigned n = 0; n < 10 && s.file == nullptr; ++n) {
          last = s.options.directory / detail::make_timestamped_log_name(s.options.app_name, n);
          s.file = open_log_file(last);
        }
        if (s.file != nullptr) {
          s.file_path = io::fs_path_to_string(last);
          g_file_descriptor.store(::fileno(s.file));
        } else {
          std::fprintf(stderr, "[WARNING | zuzuvavi::log] Failed to open log file '%s'\n",
                       io::fs_path_to_string(last).c_str());
        }
      }
    }
  }
  g_initialized_fast.store(true, std::memory_order_release);

  for (const auto& message : replay) {
    std::shared_ptr<const std::function<bool(const Message&)>> filter;
    {
      std::lock_guard lock(s.mutex);
      if (static_cast<uint32_t>(message.level) <
          static_cast<uint32_t>(effective_level_locked(s, message.module))) {
        continue;
      }
      filter = s.filter;
    }
    if (filter && (*filter)(Message{message.level, message.module, message.text})) {
      continue;
    }
    std::lock_guard lock(s.mutex);
    write_replayed_locked(s, message.level, message.module, message.text);
  }

  std::lock_guard lock(s.mutex);
  write_file(s, LogLevel::info, "zuzuvavi::log", "File logging initialized", true);
}

void shutdown() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  flush_locked(s);
  close_file_locked(s);
}

void flush() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  flush_locked(s);
}

LogLevel level() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.level;
}

void set_level(LogLevel level) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.level = level;
  recompute_min_level_locked(s);
}

void set_module_level(std::string_view prefix, LogLevel level) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto it = std::find_if(s.module_levels.begin(), s.module_levels.end(),
                         [&](const auto& rule) { return rule.first == prefix; });
  if (it != s.module_levels.end()) {
    it->second = level;
  } else {
    s.module_levels.emplace_back(std::string(prefix), level);
  }
  recompute_min_level_locked(s);
}

void clear_module_levels() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.module_levels.clear();
  recompute_min_level_locked(s);
}

void add_sink(std::shared_ptr<Sink> sink) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.sinks.push_back(std::move(sink));
}

const char* file_path() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.file == nullptr ? nullptr : s.file_path.c_str();
}

int file_descriptor() { return g_file_descriptor.load(); }

void visit_ring(const std::function<void(const Message&)>& visitor) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  for (const auto& message : s.ring) {
    visitor(Message{message.level, message.module, message.text});
  }
}

LogLevel from_dadaza_level(uint32_t level) {
  switch (level) {
    case 0: return LogLevel::debug;
    case 1: return LogLevel::info;
    case 2: return LogLevel::warning;
    case 3: return LogLevel::error;
    case 4: return LogLevel::fatal;
    default: return LogLevel::info;
  }
}

uint32_t to_dadaza_level(LogLevel level) {
  switch (level) {
    case LogLevel::trace:
    case LogLevel::debug: return 0;
    case LogLevel::info: return 1;
    case LogLevel::warning: return 2;
    case LogLevel::error: return 3;
    case LogLevel::fatal: return 4;
  }
  return 1;
}

namespace {
void dadaza_log_callback_impl(uint32_t level, const char* module, const char* message, uint32_t length) {
  std::string_view mod = module != nullptr ? std::string_view(module) : std::string_view("dadaza");
  std::string_view text = message != nullptr ? std::string_view(message, length) : std::string_view();
  LogLevel mapped = from_dadaza_level(level);
  if (mapped == LogLevel::fatal) {
    detail::write_fatal(mod, text);
  }
  if (detail::enabled(mapped, mod)) {
    detail::write(mapped, mod, text);
  }
}
}  // namespace

DadazaCallback dadaza_callback() { return &dadaza_log_callback_impl; }

}  // namespace log

namespace sentry {
bool available() { return false; }
bool initialize(const Options&) { return false; }
void shutdown() {}
Consent get_consent() { return Consent::unknown; }
void set_consent(bool) {}
}  // namespace sentry

namespace presentation {
bool set_preferred_frame_rate(float) { return false; }
}  // namespace presentation

}  // namespace zuzuvavi

namespace {
zuzuvavi::LogLevel c_level(int level) {
  return level >= 0 && level <= 5 ? static_cast<zuzuvavi::LogLevel>(level) : zuzuvavi::LogLevel::info;
}

void c_write(zuzuvavi::LogLevel level, const char* module, std::string_view text) {
  std::string_view mod = module != nullptr ? std::string_view(module) : std::string_view("app");
  if (level == zuzuvavi::LogLevel::fatal) {
    zuzuvavi::log::detail::write_fatal(mod, text);
  }
  if (zuzuvavi::log::detail::enabled(level, mod)) {
    zuzuvavi::log::detail::write(level, mod, text);
  }
}
}  // namespace

extern "C" void zuzuvavi_log_write(int level, const char* module, const char* text) {
  c_write(c_level(level), module, text != nullptr ? std::string_view(text) : std::string_view());
}

extern "C" void zuzuvavi_log_vprintf(int level, const char* module, const char* format, va_list args) {
  zuzuvavi::LogLevel lvl = c_level(level);
  if (format == nullptr) {
    c_write(lvl, module, {});
    return;
  }
  std::string_view mod = module != nullptr ? std::string_view(module) : std::string_view("app");
  if (lvl != zuzuvavi::LogLevel::fatal && !zuzuvavi::log::detail::enabled(lvl, mod)) {
    return;
  }
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length < 0) {
    c_write(zuzuvavi::LogLevel::error, "zuzuvavi::log", "Log message formatting failed");
    return;
  }
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(length));
  c_write(lvl, module, text);
}

extern "C" void zuzuvavi_log_printf(int level, const char* module, const char* format, ...) {
  va_list args;
  va_start(args, format);
  zuzuvavi_log_vprintf(level, module, format, args);
  va_end(args);
}
