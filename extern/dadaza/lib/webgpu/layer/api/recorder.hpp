#pragma once
// Every entry point runs inside a Call: it holds the layer's lock (the interface may be used from any thread),
// records the call with its arguments and result in the call log, and runs the callbacks that the call made
// ready after the lock is released, so that callbacks may call the interface again.
#include <cstdint>
#include <functional>
#include <string>

namespace dadaza::wgpu_impl {

class Call {
 public:
  explicit Call(const char* name);
  // `record` false: the call holds the lock and runs ready callbacks afterwards, but leaves no log entry
  // (the null device's test hooks).
  Call(const char* name, bool record);
  ~Call();
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  bool recording() const { return m_recording; }
  std::string& out() { return m_args; }
  std::string& result() { return m_result; }

 private:
  const char* m_name;
  bool m_recording;
  std::string m_args;
  std::string m_result;
};

// Runs `callback` once the outermost Call on this thread has released the lock (at once without a Call).
void defer(std::function<void()> callback);

// Adds an entry for work the device carried out; it follows the entry of the call that did the work.
void log_executed(std::string name, std::string args);

// True while the calling thread holds the layer's lock.
bool in_call();

}  // namespace dadaza::wgpu_impl
