#pragma once
// Test doubles for the DVD layer: host files in memory behind the four callbacks, with an optional gate that
// holds reads on the worker until the test opens it, and a log recorder.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "dadaza/config.h"
#include "narwick/dvd.h"
#include "narwick/dvd/dvd_impl.hpp"

namespace dvd_test {

using namespace std::chrono_literals;
inline constexpr auto kWait = 500ms;

// A one-way latch with bounded waits.
class Latch {
 public:
  void open() {
    std::lock_guard lock(m_mutex);
    m_open = true;
    m_cv.notify_all();
  }
  bool wait() {
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, kWait, [&] { return m_open; });
  }
  bool is_open() {
    std::lock_guard lock(m_mutex);
    return m_open;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_open = false;
};

struct MemoryFile {
  std::string bytes;
  Latch* entered = nullptr;  // opened when a read starts
  Latch* gate = nullptr;     // reads wait for it
  int opens = 0;
  int closes = 0;
};

struct MemoryHandle {
  MemoryFile* file;
  size_t position = 0;
};

inline void* memory_open(void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  ++file->opens;
  return new MemoryHandle{file};
}

inline void memory_close(void* handle) {
  auto* h = static_cast<MemoryHandle*>(handle);
  ++h->file->closes;
  delete h;
}

inline s64 memory_read(void* handle, void* destination, u64 count) {
  auto* h = static_cast<MemoryHandle*>(handle);
  if (h->file->entered != nullptr) {
    h->file->entered->open();
  }
  if (h->file->gate != nullptr) {
    h->file->gate->wait();
  }
  if (h->position >= h->file->bytes.size()) {
    return 0;
  }
  size_t n = std::min<size_t>(count, h->file->bytes.size() - h->position);
  std::memcpy(destination, h->file->bytes.data() + h->position, n);
  h->position += n;
  return static_cast<s64>(n);
}

inline s64 memory_seek(void* handle, s64 offset, s32 whence) {
  auto* h = static_cast<MemoryHandle*>(handle);
  if (whence != 0 || offset < 0) {
    return -1;
  }
  h->position = static_cast<size_t>(offset);
  return offset;
}

inline const DadazaOverlayCallbacks kMemoryCallbacks{memory_open, memory_close, memory_read, memory_seek};

// Every line of the layer's log, by level.
struct LogRecorder {
  static std::vector<std::string>& lines() {
    static std::vector<std::string> recorded;
    return recorded;
  }
  static void sink(DadazaLogLevel level, const char* module, const char* message, uint32_t length) {
    std::string line = std::string(dadaza::log_level_name(level)) + ": " + std::string(message, length);
    lines().push_back(line);
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  static bool contains(const std::string& text) {
    for (const auto& line : lines()) {
      if (line.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
};

// Every test starts with nothing mounted and no overlays, and records the layer's log.
class DvdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dadaza_dvd_close();
    dadaza::dvd::impl::resetOverlays();
    LogRecorder::lines().clear();
    m_savedSink = dadaza::g_config.logSink;
    dadaza::g_config.logSink = LogRecorder::sink;
    dadaza::g_config.logLevel = DADAZA_LOG_DEBUG;
  }
  void TearDown() override {
    dadaza_dvd_close();
    dadaza::dvd::impl::resetOverlays();
    dadaza::g_config.logSink = m_savedSink;
  }

 private:
  DadazaLogCallback m_savedSink = nullptr;
};

}  // namespace dvd_test
