#pragma once
// Small helpers of the OS shim tests.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "narwick/os.h"
#include "vesk/globals.hpp"
#include "zuzuvavi/log_config.hpp"

namespace os_test {

// Polls a condition that another thread makes true; gives up after a bounded time.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(500)) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::yield();
  }
  return true;
}

inline u16 state_of(OSThread& thread) { return std::atomic_ref<u16>(thread.state).load(); }

inline void* as_message(uintptr_t value) { return reinterpret_cast<void*>(value); }
inline uintptr_t from_message(void* message) { return reinterpret_cast<uintptr_t>(message); }

// A queue with its own storage.
struct Queue {
  explicit Queue(s32 capacity) : slots(static_cast<size_t>(capacity)) {
    OSInitMessageQueue(&queue, slots.data(), capacity);
  }
  OSMessageQueue queue{};
  std::vector<OSMessage> slots;
};

// A console thread with its own stack record.
struct ConsoleThread {
  OSThread thread{};
  std::vector<u8> stack = std::vector<u8>(4096);
  u8* stack_top() { return stack.data() + stack.size(); }
};

class RecordingSink : public zuzuvavi::log::Sink {
 public:
  void write(const zuzuvavi::log::Message& m) override {
    std::lock_guard guard(lock);
    lines.push_back(std::string(m.module) + ": " + std::string(m.text));
  }
  void flush() override {}
  std::vector<std::string> take() {
    std::lock_guard guard(lock);
    return std::exchange(lines, {});
  }

 private:
  std::mutex lock;
  std::vector<std::string> lines;
};

// Installs one recording sink for the whole program.
inline RecordingSink& log_sink() {
  static std::shared_ptr<RecordingSink> sink = [] {
    auto created = std::make_shared<RecordingSink>();
    zuzuvavi::log::add_sink(created);
    zuzuvavi::log::Options options;
    options.console = false;
    options.level = zuzuvavi::LogLevel::debug;
    // Death tests look for the fatal line on the standard error stream.
    options.fatal_handler = [](std::string_view text) {
      std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    };
    zuzuvavi::log::init(options);
    return created;
  }();
  return *sink;
}

// A system reset is process-wide; tests that reset put the flag back for the tests after them.
struct ResetGuard {
  ~ResetGuard() { vesk::IsShuttingDown = false; }
};

}  // namespace os_test
