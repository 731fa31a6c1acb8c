#pragma once
// Bounded waits for tests that meet background threads. Nothing here sleeps to make a test pass:
// each wait ends as soon as its condition holds and fails the test when the bound passes first.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace testing_support {

// Polls `condition` until it holds or `bound` passes; returns whether it held.
inline bool wait_until(const std::function<bool()>& condition,
                       std::chrono::milliseconds bound = std::chrono::milliseconds(2000)) {
  auto end = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) {
      return condition();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

// A gate that threads wait at until the test opens it.
class Gate {
 public:
  void open() {
    std::lock_guard lock(m_mutex);
    m_open = true;
    m_cv.notify_all();
  }
  // Returns false when the bound passed with the gate still shut.
  bool wait(std::chrono::milliseconds bound = std::chrono::milliseconds(5000)) {
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, bound, [this] { return m_open; });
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

}  // namespace testing_support
