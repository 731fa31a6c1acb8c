#pragma once
// Captures the SDK layer's log lines for a test: installs itself as the log sink (at level debug) and restores
// the previous sink and level when it goes away. Header-only: only programs that link the SDK layer use it.
#include <mutex>
#include <string>
#include <vector>

#include "dadaza/config.h"

namespace testing_support {

struct SdkLogLine {
  DadazaLogLevel level;
  std::string module;
  std::string message;
};

class SdkLogCapture {
 public:
  SdkLogCapture() : m_previousSink(dadaza::g_config.logSink), m_previousLevel(dadaza::g_config.logLevel) {
    clear();
    dadaza::g_config.logSink = &SdkLogCapture::sink;
    dadaza::g_config.logLevel = DADAZA_LOG_DEBUG;
  }
  ~SdkLogCapture() {
    dadaza::g_config.logSink = m_previousSink;
    dadaza::g_config.logLevel = m_previousLevel;
  }
  SdkLogCapture(const SdkLogCapture&) = delete;
  SdkLogCapture& operator=(const SdkLogCapture&) = delete;

  std::vector<SdkLogLine> lines() const {
    std::lock_guard guard(mutex());
    return store();
  }

  // Messages at or above `level`, in order.
  std::vector<std::string> messages(DadazaLogLevel level = DADAZA_LOG_DEBUG) const {
    std::vector<std::string> out;
    for (const SdkLogLine& line : lines()) {
      if (line.level >= level) {
        out.push_back(line.message);
      }
    }
    return out;
  }

  size_t count(const std::string& message) const {
    size_t n = 0;
    for (const SdkLogLine& line : lines()) {
      n += line.message == message ? 1 : 0;
    }
    return n;
  }

  bool contains(const std::string& fragment) const {
    for (const SdkLogLine& line : lines()) {
      if (line.message.find(fragment) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  // Index of the first message containing `fragment`, or -1.
  int index_of(const std::string& fragment) const {
    auto all = lines();
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i].message.find(fragment) != std::string::npos) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  void clear() {
    std::lock_guard guard(mutex());
    store().clear();
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<SdkLogLine>& store() {
    static std::vector<SdkLogLine> lines;
    return lines;
  }
  static void sink(DadazaLogLevel level, const char* module, const char* message, uint32_t length) {
    std::lock_guard guard(mutex());
    store().push_back({level, module != nullptr ? module : "", std::string(message, length)});
  }

  DadazaLogCallback m_previousSink;
  DadazaLogLevel m_previousLevel;
};

}  // namespace testing_support
