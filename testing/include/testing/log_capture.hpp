#pragma once
// Records the host log's lines for a test. Header-only: include it only from test programs that
// link the zuzuvavi core library.
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "zuzuvavi/log_config.hpp"

namespace testing_support {

// Starts the host logger (no file; console on, so fatal lines still reach standard error) once per process and collects every line it writes
// while a LogCapture object lives. Lines read "LEVEL|module|text".
class LogCapture {
 public:
  LogCapture() {
    Recorder& r = recorder();
    std::lock_guard lock(r.mutex);
    r.lines.clear();
    r.active = true;
  }
  ~LogCapture() {
    Recorder& r = recorder();
    std::lock_guard lock(r.mutex);
    r.active = false;
    r.lines.clear();
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const {
    Recorder& r = recorder();
    std::lock_guard lock(r.mutex);
    return r.lines;
  }

  size_t count(const std::string& fragment) const {
    auto all = lines();
    return static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](const std::string& line) {
      return line.find(fragment) != std::string::npos;
    }));
  }
  bool contains(const std::string& fragment) const { return count(fragment) > 0; }

 private:
  struct Recorder : zuzuvavi::log::Sink {
    std::mutex mutex;
    std::vector<std::string> lines;
    bool active = false;

    void write(const zuzuvavi::log::Message& m) override {
      std::lock_guard lock(mutex);
      if (active) {
        lines.push_back(std::string(zuzuvavi::to_string(m.level)) + "|" + std::string(m.module) + "|" +
                        std::string(m.text));
      }
    }
    void flush() override {}
  };

  static Recorder& recorder() {
    static std::shared_ptr<Recorder> instance = [] {
      auto r = std::make_shared<Recorder>();
      zuzuvavi::log::Options options;
      options.console = true;
      options.level = zuzuvavi::LogLevel::info;
      options.ring_capacity = 0;
      zuzuvavi::log::init(options);
      zuzuvavi::log::add_sink(r);
      return r;
    }();
    return *instance;
  }
};

}  // namespace testing_support
