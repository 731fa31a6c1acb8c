#pragma once
// Per-thread naming, priority and pinning to the processors that share the main thread's cache.
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace dadaza::thread {

struct Options {
  std::string name;
  uint32_t priority = 1;          // 0 low, 1 normal, 2 high; anything else runs at normal priority
  uint32_t pinToSharedCache = 0;  // 1: pin to the shared-cache processor set
};

// Applies the options to the calling thread. Failures are ignored.
void set_current(const Options& options);

// A joinable thread that applies its options to itself before running its body.
class Thread {
 public:
  Thread() = default;
  template <typename F>
  Thread(Options options, F&& body)
      : m_thread([options = std::move(options), body = std::forward<F>(body)](std::stop_token token) mutable {
          set_current(options);
          body(std::move(token));
        }) {}

  bool joinable() const { return m_thread.joinable(); }
  void request_stop() { m_thread.request_stop(); }
  void join() { m_thread.join(); }
  std::jthread::id get_id() const { return m_thread.get_id(); }

 private:
  std::jthread m_thread;
};

struct Processor {
  uint16_t group = 0;   // always 0 on this host
  uint32_t number = 0;  // processor number
  bool operator==(const Processor&) const = default;
};

struct CacheDomain {
  std::vector<Processor> processors;
  uint8_t level = 0;
};

namespace detail {
// The nice value a priority runs at: SDL's values for low (19), normal (0) and high (-10); others count as normal.
int nice_value(uint32_t priority);
// The largest data or unified cache that `cpu` uses, read from a sysfs-style tree
// (`<root>/cpu<N>/cache/index<M>/{level,type,shared_cpu_list}`), narrowed to `allowed` when it is not empty.
// Empty processors when there is no such cache.
CacheDomain compute_cache_domain(const std::string& cpuRoot, uint32_t cpu, const std::vector<uint32_t>& allowed);
// "0-3,8,10-11" to {0,1,2,3,8,10,11}; malformed parts are skipped.
std::vector<uint32_t> parse_cpu_list(const std::string& text);
}  // namespace detail

}  // namespace dadaza::thread
