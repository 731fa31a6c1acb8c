#include "vesk/stub_log.hpp"

#include <atomic>
#include <mutex>

#include <fmt/format.h>

namespace vesk {
namespace {

const zuzuvavi::Log Log("vesk");

struct Buffer {
  std::mutex mutex;
  std::string text;
  std::vector<size_t> offsets;
};

Buffer& buffer() {
  static Buffer* b = new Buffer();
  return *b;
}

std::atomic<bool> g_paused{false};

}  // namespace

void SendToStubLog(zuzuvavi::LogLevel level, std::string_view module, std::string_view text) {
  if (g_paused.load()) {
    return;
  }
  bool full = false;
  {
    Buffer& b = buffer();
    std::lock_guard lock(b.mutex);
    if (b.text.size() > stub_log::kCapacity) {
      full = true;
    } else {
      b.offsets.push_back(b.text.size());
      fmt::format_to(std::back_inserter(b.text), "[{} | {}] {}\n", zuzuvavi::to_string(level), module, text);
    }
  }
  if (full) {
    Log.warn("Stub log FULL. Dropping logs!");
  }
}

namespace stub_log {
void set_paused(bool paused) { g_paused.store(paused); }
bool paused() { return g_paused.load(); }
void clear() {
  Buffer& b = buffer();
  std::lock_guard lock(b.mutex);
  b.text.clear();
  b.offsets.clear();
}
std::string text() {
  Buffer& b = buffer();
  std::lock_guard lock(b.mutex);
  return b.text;
}
std::vector<size_t> line_offsets() {
  Buffer& b = buffer();
  std::lock_guard lock(b.mutex);
  return b.offsets;
}
}  // namespace stub_log

}  // namespace vesk
